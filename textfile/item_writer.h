#pragma once

// The other way round from the item reader: the lines of an edited text box back into a file that
// the item reader, and the paint program, read item by item. Plain C++, like the reader.
//
// The form is one item per line, each line ended by CR LF, the last one too: the form of the
// paint program's own defaults file ("3" CR LF "1" CR LF). A line goes in bare where the item
// reader gives it back unchanged. Otherwise (a comma, leading blanks, a leading double quote) its
// text up to its first double quote goes between double quotes, and the rest follows the closing
// quote, where the reader takes it as it stands. A line that neither form brings back whole (a
// comma after a double quote, a line break inside a line) cannot be written.

#include "item_reader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace textfile {

// The lines of a text box's text (UTF-8, lines broken by '\n'). A final line break ends the last
// line and starts no new one, so "3\n1\n" and "3\n1" are both the lines "3" and "1", and an empty
// box has none.
std::vector<std::string> linesOf(std::string_view boxText);

// A line that cannot be written, counted from 1, and why, in a sentence.
struct UnwritableLine {
    std::size_t number;
    std::string why;
};
std::optional<UnwritableLine> firstUnwritableLine(const std::vector<std::string>& lines);

// The file's bytes for these lines, every one of which can be written: in the encoding asked for,
// with its byte-order mark where it has one. Windows-1252 is kept where every character has a
// place in it and the bytes do not read as UTF-8 instead; otherwise the text goes as UTF-8 (with a
// mark only where the first line begins with U+FEFF).
// encoding is then the one used. The bytes are read back through the item reader before they are
// given: whatever they are, the next load shows exactly these lines.
std::string itemsFile(const std::vector<std::string>& lines, Encoding& encoding);

// The text a text box shows for these lines after a load: each followed by a line break.
std::u16string shownLines(const std::vector<std::string>& lines);

} // namespace textfile
