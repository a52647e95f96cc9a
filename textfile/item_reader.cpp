#include "item_reader.h"

#include <array>
#include <cstdint>

namespace textfile {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEndChar(char c) { return c == '\r' || c == '\n'; }

} // namespace

bool ItemReader::atLineEnd() const { return pos_ < text_.size() && isLineEndChar(text_[pos_]); }

void ItemReader::skipBlanks()
{
    while (pos_ < text_.size() && isBlank(text_[pos_]))
        ++pos_;
}

void ItemReader::consumeSeparator()
{
    if (pos_ == text_.size())
        return;
    if (text_[pos_] == ',') {
        ++pos_;
        itemOwedAfterComma_ = pos_ == text_.size();
        return;
    }
    // A line end: CR LF counts as one.
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n')
        ++pos_;
    ++pos_;
}

std::string ItemReader::takeUnquoted()
{
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEndChar(text_[pos_]))
        ++pos_;
    return std::string(text_.substr(start, pos_ - start));
}

std::string ItemReader::next()
{
    itemOwedAfterComma_ = false;
    skipBlanks();
    std::string item;
    if (pos_ < text_.size() && text_[pos_] == '"') {
        const std::size_t open = pos_ + 1;
        const std::size_t close = text_.find('"', open);
        if (close == std::string_view::npos) {
            item = std::string(text_.substr(open));
            pos_ = text_.size();
        } else {
            item = std::string(text_.substr(open, close - open));
            pos_ = close + 1;
        }
    }
    item += takeUnquoted();
    consumeSeparator();
    return item;
}

std::vector<std::string> readItems(std::string_view text)
{
    std::vector<std::string> items;
    ItemReader reader(text);
    while (!reader.atEnd())
        items.push_back(reader.next());
    return items;
}

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the valid UTF-8 sequence at the start of s, or 0 where it is not valid (overlong
// forms, surrogates and values past U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view s)
{
    const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const auto cont = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    const std::uint8_t lead = b(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return cont(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        if ((lead == 0xE0 && b(1) < 0xA0) || (lead == 0xED && b(1) >= 0xA0))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        if ((lead == 0xF0 && b(1) < 0x90) || (lead == 0xF4 && b(1) >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

bool isValidUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = utf8SequenceLength(s.substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// Windows-1252 for 0x80..0x9F; 0 marks the five values the code page leaves undefined.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC,
    0,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0,
    0x017D,
    0,
    0,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0,
    0x017E,
    0x0178,
};

} // namespace

std::string decodeText(std::string_view bytes)
{
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (bytes.substr(0, bom.size()) == bom)
        bytes.remove_prefix(bom.size());

    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    if (isValidUtf8(bytes)) {
        for (const char c : bytes) {
            if (c == '\0')
                out += kReplacement;
            else
                out += c;
        }
        return out;
    }
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == 0)
            out += kReplacement;
        else if (byte >= 0x80 && byte <= 0x9F && kCp1252High[byte - 0x80] == 0)
            out += kReplacement;
        else if (byte >= 0x80 && byte <= 0x9F)
            appendUtf8(out, kCp1252High[byte - 0x80]);
        else
            appendUtf8(out, byte);
    }
    return out;
}

std::string itemsAsLines(const std::vector<std::string>& items)
{
    std::string out;
    std::size_t total = 0;
    for (const std::string& item : items)
        total += item.size() + 1;
    out.reserve(total);
    for (const std::string& item : items) {
        for (std::size_t i = 0; i < item.size(); ++i) {
            if (item[i] == '\r') {
                if (i + 1 < item.size() && item[i + 1] == '\n')
                    ++i;
                out += '\n';
            } else {
                out += item[i];
            }
        }
        out += '\n';
    }
    return out;
}

} // namespace textfile
