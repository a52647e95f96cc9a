#pragma once

// The help and defaults files are read as a sequence of items, not as lines: an item ends at a
// comma as well as at a line end, and each item is shown on a line of its own. This is the plain
// C++ core of that reading; it knows nothing of windows or text boxes.
//
// The rules, with the points an old file may bring decided as follows:
// - Blanks (spaces and tabs) in front of an item are skipped.
// - An item that begins with a double quote runs to the next double quote; the quotes are removed
//   and commas and line ends between them belong to the item. A quote that is never closed runs
//   to the end of the file, and what it holds is still an item. Text between the closing quote and
//   the next comma or line end is kept, appended to the item.
// - Any other item runs to the next comma or line end. The comma or line end that ends an item is
//   consumed. A double quote inside such an item is an ordinary character.
// - CR LF, LF and a lone CR each end a line.
// - An empty line gives an empty item, and so does a comma right after a comma.
// - Items are shown as written: trailing blanks stay, numbers are not reformatted and text between
//   number signs is not interpreted.
// - The end-of-file test comes before every read, so an empty file gives no item. The file's final
//   line end gives no extra item; a last line without a line end is still an item; a comma at the
//   very end gives a last empty item; blanks alone at the end of the file give an empty item.
//   So every read finds an item, and nothing of the file silently vanishes.
//
// Encoding: a leading UTF-8 byte-order mark is skipped. A UTF-16 byte-order mark, little- or
// big-endian, means UTF-16 text; a surrogate without its pair, or an odd last byte, shows as
// U+FFFD. Bytes that are not valid UTF-8 mean an older file: the whole file is then read as
// Windows-1252, so its accented letters show; the five byte values that code page leaves undefined
// show as U+FFFD. NUL characters show as U+FFFD in every case, since a text box would end its text
// there.
//
// The tests, the fuzzer and the benchmarks hold writeItemLines to a plain reference reader that
// applies these rules one step at a time (tests/support/item_reference.h).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace textfile {

// How a text file's characters are written, as its first bytes and its bytes as a whole tell.
// Notepad's "Unicode" is UTF-16 little-endian with a byte-order mark, its "UTF-8 with BOM" UTF-8
// with one, and an older editor's ANSI text Windows-1252.
enum class Encoding { Utf8, Utf8WithMark, Windows1252, Utf16LE, Utf16BE };
Encoding encodingOf(std::string_view bytes);

// The character of the UTF-8 sequence at pos, which moves past it; none, with pos where it was,
// where the bytes there are no valid sequence (an overlong form, a surrogate, past U+10FFFF).
std::optional<char32_t> nextCharacter(std::string_view text, std::size_t& pos);

// The character's UTF-8 sequence, appended.
void appendUtf8(std::string& out, char32_t c);

// The character a Windows-1252 byte stands for; 0 for the five bytes the code page leaves
// undefined.
char16_t fromWindows1252(unsigned char byte);

// The text a text box shows for a file's bytes, made in one scan: every item followed by a line
// break, line breaks inside an item included, all as '\n'; written straight into out as UTF-16,
// with no copy of the decoded text and no string per item. out must have room for
// itemLinesCapacity(bytes) units; returns how many it wrote. A file that turns out not to be UTF-8
// is scanned once more, as Windows-1252; a UTF-16 file is turned into UTF-8 first.
std::size_t writeItemLines(std::string_view bytes, char16_t* out);

// No more units than bytes, and one more: every item writes at most as many units as the bytes it
// takes, its line break in place of the comma or line end that ended it; only the last item may
// have no such byte. A UTF-16 file is scanned as UTF-8, which takes up to three bytes for each
// two of UTF-16.
std::size_t itemLinesCapacity(std::string_view bytes);

// What writeItemLines gives, as a string of its own.
std::u16string itemLines(std::string_view bytes);

} // namespace textfile
