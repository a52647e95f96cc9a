#include "item_writer.h"

#include <algorithm>
#include <cstdio>

namespace textfile {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The characters of UTF-8 text; a byte that begins no valid sequence counts as U+FFFD.
std::u32string characters(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<char32_t> c = nextCharacter(text, i);
        out += c.value_or(U'\uFFFD');
        i += c ? 0 : 1;
    }
    return out;
}

void appendUnits(std::u16string& out, char32_t c)
{
    if (c >= 0x10000) {
        out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        out += static_cast<char16_t>(c);
    }
}

// The line as it stands in the file: bare, or with its text up to its first double quote between
// double quotes; empty where neither form reads back as the line.
std::optional<std::string> itemForm(const std::string& line)
{
    if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return std::nullopt;
    const bool bare = line.find(',') == std::string::npos && (line.empty() || (!isBlank(line[0]) && line[0] != '"'));
    if (bare)
        return line;
    const std::size_t quote = line.find('"');
    if (quote != std::string::npos && line.find(',', quote) != std::string::npos)
        return std::nullopt;
    const std::size_t split = quote == std::string::npos ? line.size() : quote;
    return '"' + line.substr(0, split) + '"' + line.substr(split);
}

std::string whyUnwritable(const std::string& line)
{
    if (line.find('\r') != std::string::npos)
        return "it holds a carriage return, which the file would read as a line break";
    if (line.find('\0') != std::string::npos)
        return "it holds a NUL character, which the file cannot keep";
    return "it has a comma after a double quote: the file can hold a comma only before the first "
           "double quote of a line";
}

std::string itemsText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += *itemForm(line) + "\r\n";
    return text;
}

void appendUtf16(std::string& out, char16_t unit, bool bigEndian)
{
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

std::string asUtf16(std::string_view text, bool bigEndian)
{
    std::u16string units;
    for (const char32_t c : characters(text))
        appendUnits(units, c);
    std::string out;
    appendUtf16(out, 0xFEFF, bigEndian);
    for (const char16_t unit : units)
        appendUtf16(out, unit, bigEndian);
    return out;
}

// The Windows-1252 byte for a character; none where the code page has no place for it.
std::optional<char> inWindows1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (unsigned byte = 0x80; byte <= 0x9F; ++byte) {
        if (fromWindows1252(static_cast<unsigned char>(byte)) == c)
            return static_cast<char>(byte);
    }
    return std::nullopt;
}

// The text in Windows-1252; empty where a character has no place in it.
std::optional<std::string> asWindows1252(std::string_view text)
{
    std::string out;
    for (const char32_t c : characters(text)) {
        const std::optional<char> byte = inWindows1252(c);
        if (!byte)
            return std::nullopt;
        out += *byte;
    }
    return out;
}

// "line 2 holds "Ω" (U+03A9)": the character shown and named, for one that cannot be seen too.
std::string lineHolds(std::size_t line, char32_t c)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    std::string text = "line " + std::to_string(line) + " holds \"";
    appendUtf8(text, c);
    return text + "\" (" + code + ")";
}

// Why the lines cannot go as they stand in the encoding asked for.
std::string whyNot(const std::vector<std::string>& lines, Encoding encoding)
{
    if (encoding == Encoding::Windows1252) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            for (const char32_t c : characters(lines[i])) {
                if (!inWindows1252(c))
                    return lineHolds(i + 1, c) + ", which Windows-1252 has no place for";
            }
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::u32string line = characters(lines[i]);
            if (std::any_of(line.begin(), line.end(), [](char32_t c) { return c >= 0x80; }))
                return "line " + std::to_string(i + 1)
                    + " would read back as other letters: in Windows-1252 its bytes are those of UTF-8 text";
        }
    }
    return lineHolds(1, U'\uFEFF') + " at its start, which a file without a byte-order mark reads as its mark";
}

std::optional<std::string> encoded(const std::string& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return text;
    case Encoding::Utf8WithMark:
        return "\xEF\xBB\xBF" + text;
    case Encoding::Utf16LE:
        return asUtf16(text, false);
    case Encoding::Utf16BE:
        return asUtf16(text, true);
    case Encoding::Windows1252:
        return asWindows1252(text);
    }
    return std::nullopt;
}

} // namespace

std::vector<std::string> linesOf(std::string_view boxText)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < boxText.size()) {
        const std::size_t end = boxText.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(boxText.substr(start));
            break;
        }
        lines.emplace_back(boxText.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::optional<UnwritableLine> firstUnwritableLine(const std::vector<std::string>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!itemForm(lines[i]))
            return UnwritableLine{i + 1, whyUnwritable(lines[i])};
    }
    return std::nullopt;
}

std::u16string shownLines(const std::vector<std::string>& lines)
{
    std::u16string shown;
    for (const std::string& line : lines) {
        for (const char32_t c : characters(line))
            appendUnits(shown, c);
        shown += u'\n';
    }
    return shown;
}

Encoding encodingToKeep(std::string_view fileBytes)
{
    const bool ascii = std::all_of(fileBytes.begin(), fileBytes.end(), [](char c) { return (c & 0x80) == 0; });
    return ascii ? Encoding::Windows1252 : encodingOf(fileBytes);
}

std::string nameOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return "UTF-8";
    case Encoding::Utf8WithMark:
        return "UTF-8 with a byte-order mark";
    case Encoding::Windows1252:
        return "Windows-1252";
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        return "UTF-16";
    }
    return {};
}

ItemsFile itemsFile(const std::vector<std::string>& lines, Encoding encoding)
{
    const std::string text = itemsText(lines);
    const std::u16string shown = shownLines(lines);
    // Windows-1252 bytes that happen to be valid UTF-8 would read back as UTF-8: such text, and
    // text with a character the code page lacks, goes as UTF-8. A first line that begins with
    // U+FEFF would lose it as a byte-order mark, unless the file has a mark of its own.
    for (const Encoding candidate : {encoding, Encoding::Utf8, Encoding::Utf8WithMark}) {
        std::optional<std::string> bytes = encoded(text, candidate);
        if (bytes && itemLines(*bytes) == shown)
            return {std::move(*bytes), candidate, candidate == encoding ? std::string() : whyNot(lines, encoding)};
    }
    // Not reached: every line has a form the reader gives back, and UTF-8 after a mark keeps every
    // character.
    return {*encoded(text, Encoding::Utf8WithMark), Encoding::Utf8WithMark, whyNot(lines, encoding)};
}

} // namespace textfile
