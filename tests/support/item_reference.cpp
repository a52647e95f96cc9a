#include "item_reference.h"

#include "textfile/item_reader.h"

#include <cstdint>

namespace reference {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEndChar(char c) { return c == '\r' || c == '\n'; }

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

bool isUtf8(std::string_view bytes)
{
    for (std::size_t pos = 0; pos < bytes.size();)
        if (!textfile::nextCharacter(bytes, pos))
            return false;
    return true;
}

// UTF-16 text after its byte-order mark, as UTF-8.
std::string fromUtf16(std::string_view bytes, bool bigEndian)
{
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<std::uint8_t>(bytes[i]);
        const auto second = static_cast<std::uint8_t>(bytes[i + 1]);
        units += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            textfile::appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out += kReplacement;
        } else {
            textfile::appendUtf8(out, unit);
        }
    }
    if (bytes.size() % 2 != 0)
        out += kReplacement;
    return out;
}

} // namespace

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

std::string decodeText(std::string_view file)
{
    std::string text;
    switch (textfile::encodingOf(file)) {
    case textfile::Encoding::Utf16LE:
    case textfile::Encoding::Utf16BE:
        text = fromUtf16(file.substr(2), textfile::encodingOf(file) == textfile::Encoding::Utf16BE);
        break;
    case textfile::Encoding::Utf8WithMark:
        text = std::string(file.substr(3));
        break;
    default:
        text = std::string(file);
    }
    std::string out;
    if (isUtf8(text)) {
        for (const char c : text)
            out += c == '\0' ? std::string(kReplacement) : std::string(1, c);
        return out;
    }
    for (const char c : text) {
        const char16_t shown = c == '\0' ? 0 : textfile::fromWindows1252(static_cast<unsigned char>(c));
        if (shown == 0)
            out += kReplacement;
        else
            textfile::appendUtf8(out, shown);
    }
    return out;
}

std::string itemsAsLines(const std::vector<std::string>& items)
{
    std::string out;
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

} // namespace reference
