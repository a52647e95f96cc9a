#pragma once

// The reference the fast reader (textfile::writeItemLines) is held to by the tests, the fuzzer and
// the benchmarks: the item rules of textfile/item_reader.h applied one step at a time, with a
// string for every item, in the shape of the paint program's own sequential input. Plain C++.

#include <string>
#include <string_view>
#include <vector>

namespace reference {

// Reads items one at a time from UTF-8 text: test atEnd() before each next().
class ItemReader {
public:
    explicit ItemReader(std::string_view text)
        : text_(text)
    {
    }

    bool atEnd() const { return pos_ == text_.size() && !itemOwedAfterComma_; }
    // The next item, without its quotes and without the comma or line end that ended it. Line ends
    // inside a quoted item are kept as they stand in the file.
    std::string next();

private:
    void skipBlanks();
    void consumeSeparator();
    std::string takeUnquoted();

    std::string_view text_;
    std::size_t pos_ = 0;
    bool itemOwedAfterComma_ = false;
};

// All items of a text, in order.
std::vector<std::string> readItems(std::string_view text);

// The file's bytes as UTF-8 text, by the encoding rules of textfile/item_reader.h.
std::string decodeText(std::string_view bytes);

// The text a text box shows for these items: every item followed by a line break, line breaks
// inside an item included, all as '\n'.
std::string itemsAsLines(const std::vector<std::string>& items);

} // namespace reference
