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

// The encoding a Save writes a file of these bytes in: its own, but Windows-1252, the paint
// program's own, for a file of plain ASCII or an empty one, so that a first letter beyond ASCII
// goes in the paint program's code page rather than in UTF-8.
Encoding encodingToKeep(std::string_view fileBytes);

// The encoding's name as a user knows it: "Windows-1252", "UTF-8", "UTF-16".
std::string nameOf(Encoding encoding);

// The file's bytes for lines every one of which can be written, with its byte-order mark where
// the encoding has one, and the encoding they are in. That is the encoding asked for, where it
// holds every character and its bytes read back as the lines: Windows-1252 bytes that happen to
// be valid UTF-8 would read back as UTF-8 instead. Otherwise the bytes are UTF-8 (with a mark only
// where the first line begins with U+FEFF), and whyNotAsAsked says why, naming the line and the
// character: "line 2 holds "Ω" (U+03A9), which Windows-1252 has no place for". The bytes are read
// back through the item reader before they are given: whatever they are, the next load shows
// exactly these lines.
struct ItemsFile {
    std::string bytes;
    Encoding encoding;
    std::string whyNotAsAsked; // empty where the encoding asked for is kept
};
ItemsFile itemsFile(const std::vector<std::string>& lines, Encoding encoding);

// The text a text box shows for these lines after a load: each followed by a line break.
std::u16string shownLines(const std::vector<std::string>& lines);

} // namespace textfile
