// Fuzzes the item reader with properties, not only for crashes. For any bytes:
// - decoding gives valid UTF-8 without NUL, and leaves valid UTF-8 without NUL or byte-order mark
//   as it was;
// - the reader ends, gives at most one item more than the text has characters, and gives the same
//   items as a character-by-character model of the item rules;
// - every character of the text is either in an item or is a separator, a quote or a skipped
//   blank, so nothing vanishes; no unquoted item holds a comma or a line end;
// - the shown text has one line per item plus one per line break inside an item;
// - the one-pass path from bytes to UTF-16 writes exactly that shown text, within its capacity.
#include "support/item_reference.h"
#include "textfile/item_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

bool validUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > s.size())
            return false;
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

struct ModelItem {
    std::string text;
    bool quoted;
};

// The item rules, one character at a time. Counts the characters that belong to no item.
std::vector<ModelItem> model(std::string_view t, std::size_t& dropped)
{
    std::vector<ModelItem> items;
    std::size_t i = 0;
    bool owed = false;
    dropped = 0;
    const auto isEnd = [&](std::size_t k) { return t[k] == ',' || t[k] == '\r' || t[k] == '\n'; };
    while (i < t.size() || owed) {
        owed = false;
        ModelItem item{{}, false};
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
            ++i, ++dropped;
        if (i < t.size() && t[i] == '"') {
            item.quoted = true;
            ++i, ++dropped;
            while (i < t.size() && t[i] != '"')
                item.text += t[i++];
            if (i < t.size())
                ++i, ++dropped;
        }
        while (i < t.size() && !isEnd(i))
            item.text += t[i++];
        if (i < t.size()) {
            if (t[i] == ',') {
                ++i, ++dropped;
                owed = i == t.size();
            } else if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
                i += 2, dropped += 2;
            } else {
                ++i, ++dropped;
            }
        }
        items.push_back(item);
    }
    return items;
}

// Valid UTF-8 as UTF-16, the plain way.
std::u16string utf16(std::string_view s)
{
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += length;
    }
    return out;
}

std::size_t lineBreaksIn(std::string_view s)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            ++i;
        if (s[i] == '\r' || s[i] == '\n')
            ++count;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = reference::decodeText(bytes);
    require(validUtf8(text), "decoded text is valid UTF-8");
    require(text.find('\0') == std::string::npos, "decoded text holds no NUL");
    if (validUtf8(bytes) && bytes.find('\0') == std::string_view::npos && bytes.substr(0, 3) != "\xEF\xBB\xBF")
        require(text == bytes, "valid UTF-8 is left as it is");

    std::vector<std::string> items;
    reference::ItemReader reader(text);
    while (!reader.atEnd()) {
        items.push_back(reader.next());
        require(items.size() <= text.size() + 1, "reading ends");
    }

    std::size_t dropped = 0;
    const std::vector<ModelItem> expected = model(text, dropped);
    require(items.size() == expected.size(), "as many items as the model");
    std::size_t kept = 0;
    std::size_t innerBreaks = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        require(items[i] == expected[i].text, "the same items as the model");
        if (!expected[i].quoted)
            require(items[i].find_first_of(",\r\n") == std::string::npos, "no comma or line end unquoted");
        kept += items[i].size();
        innerBreaks += lineBreaksIn(items[i]);
    }
    require(kept + dropped == text.size(), "every character is in an item or is a separator");

    const std::string shown = reference::itemsAsLines(items);
    std::size_t lines = 0;
    for (const char c : shown)
        lines += c == '\n';
    require(lines == items.size() + innerBreaks, "one line per item and per line break inside one");
    require(shown.find('\r') == std::string::npos, "the shown text breaks lines with LF only");

    // The one-pass path, into a buffer with a guard unit past its capacity.
    const std::size_t capacity = textfile::itemLinesCapacity(bytes);
    std::u16string direct(capacity + 1, u'\xABCD');
    const std::size_t written = textfile::writeItemLines(bytes, direct.data());
    require(written <= capacity && direct[capacity] == u'\xABCD', "the one pass stays within its capacity");
    direct.resize(written);
    require(direct == utf16(shown), "the one pass writes what the item-by-item path shows");
    return 0;
}
