#include "item_reader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace textfile {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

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

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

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

} // namespace

std::optional<char32_t> nextCharacter(std::string_view text, std::size_t& pos)
{
    const std::size_t length = utf8SequenceLength(text.substr(pos));
    const auto lead = static_cast<unsigned char>(text[pos]);
    const auto b
        = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[pos + i]) & 0x3F); };
    char32_t c = 0;
    switch (length) {
    case 1:
        c = lead;
        break;
    case 2:
        c = (lead & 0x1F) << 6 | b(1);
        break;
    case 3:
        c = (lead & 0x0F) << 12 | b(1) << 6 | b(2);
        break;
    case 4:
        c = (lead & 0x07) << 18 | b(1) << 12 | b(2) << 6 | b(3);
        break;
    default:
        return std::nullopt;
    }
    pos += length;
    return c;
}

namespace {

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

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

// UTF-16 text after its byte-order mark, as UTF-8. Every two bytes take at most three.
std::string utf16AsUtf8(std::string_view bytes, bool bigEndian)
{
    const auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<std::uint8_t>(bytes[i]);
        const auto second = static_cast<std::uint8_t>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const char16_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF)
            out += kReplacement;
        else
            appendUtf8(out, unit);
    }
    if (i < bytes.size())
        out += kReplacement;
    return out;
}

} // namespace

char16_t fromWindows1252(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F ? kCp1252High[byte - 0x80] : byte; }

namespace {

// The encoding the file's first bytes name, if they name one.
std::optional<Encoding> markedEncoding(std::string_view bytes)
{
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        return Encoding::Utf8WithMark;
    if (bytes.substr(0, 2) == kUtf16LEMark)
        return Encoding::Utf16LE;
    if (bytes.substr(0, 2) == kUtf16BEMark)
        return Encoding::Utf16BE;
    return std::nullopt;
}

} // namespace

Encoding encodingOf(std::string_view bytes)
{
    if (const auto marked = markedEncoding(bytes))
        return *marked;
    return isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
}

namespace {

// The bytes the item rules scan: without a UTF-8 byte-order mark, and UTF-16 turned into UTF-8,
// kept in store. UTF-16 is rare enough among these files to be turned whole.
std::string_view scannedBytes(std::string_view bytes, std::string& store)
{
    const Encoding encoding = markedEncoding(bytes).value_or(Encoding::Utf8);
    if (encoding == Encoding::Utf8WithMark)
        return bytes.substr(kByteOrderMark.size());
    if (encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE) {
        store = utf16AsUtf8(bytes.substr(2), encoding == Encoding::Utf16BE);
        return store;
    }
    return bytes;
}

} // namespace

namespace {

enum class ScanAs { Utf8, Windows1252 };

// Plain bytes are ASCII text copied as they are: nothing that ends an item (a comma or line end
// outside quotes, the closing quote inside them), no CR to turn into a line break, no NUL to
// replace, nothing to decode. plainBlock writes kBlock bytes at p to out as units, whatever they
// are, and returns how many at the start are plain; the units past those are written over next.
// Eight bytes at a time, in plain C++. An SSE2 scan of 64 bytes at a time ran five times as fast
// (2.9 GB/s against 0.57 GB/s on 10 MiB of short lines), but that is 15 ms of the 1.16 s a 10 MiB
// help file takes to show, and nothing a user could see at a help file's usual size: not worth a
// second way of scanning to keep and test.
constexpr std::size_t kBlock = 8;

template <bool quoted> std::size_t plainBlock(const char* p, char16_t* out)
{
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = 0x8080808080808080;
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const auto has = [&](unsigned char byte) {
        const std::uint64_t v = word ^ (ones * byte);
        return ((v - ones) & ~v & highs) != 0;
    };
    for (std::size_t i = 0; i < kBlock; ++i)
        out[i] = static_cast<unsigned char>(p[i]);
    const bool stop = (word & highs) || has('\0') || has('\r') || (quoted ? has('"') : has(',') || has('\n'));
    return stop ? 0 : kBlock;
}

// The item rules of the header, applied to the file's bytes and written out as the box's lines.
// Every byte that shapes an item (blank, comma, quote, CR, LF) is ASCII, and ASCII bytes never
// occur inside a UTF-8 sequence nor mean anything else in Windows-1252, so the bytes can be split
// before they are decoded, and each item decoded as it is written.
template <ScanAs encoding> class OnePass {
public:
    OnePass(std::string_view bytes, char16_t* out)
        : s_(bytes)
        , out_(out)
    {
    }

    // The number of units written. A UTF-8 scan that meets a byte that is not UTF-8 stops there,
    // and valid() is false.
    std::size_t run()
    {
        char16_t* const start = out_;
        bool itemOwedAfterComma = false;
        while (pos_ < s_.size() || itemOwedAfterComma) {
            itemOwedAfterComma = false;
            while (pos_ < s_.size() && isBlank(s_[pos_]))
                ++pos_;
            if (pos_ < s_.size() && s_[pos_] == '"') {
                ++pos_;
                if (!copy<true>())
                    return 0;
                if (pos_ < s_.size())
                    ++pos_; // the closing quote
            }
            if (!copy<false>())
                return 0;
            if (pos_ < s_.size()) {
                if (s_[pos_] == ',') {
                    ++pos_;
                    itemOwedAfterComma = pos_ == s_.size();
                } else {
                    pos_ += s_[pos_] == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n' ? 2 : 1;
                }
            }
            *out_++ = u'\n';
        }
        valid_ = true;
        return static_cast<std::size_t>(out_ - start);
    }

    bool valid() const { return valid_; }

private:
    // Copies an item's text up to what ends it, which stays unread: the closing quote of a quoted
    // part (which keeps its line ends, each as '\n'), or the comma or line end of the rest. False
    // at a byte that is not UTF-8.
    template <bool quoted> bool copy()
    {
        const char* const data = s_.data();
        const std::size_t size = s_.size();
        while (pos_ < size) {
            // Nearly every byte of a text file is plain ASCII text, copied a block at a time.
            std::size_t pos = pos_;
            char16_t* out = out_;
            while (pos + kBlock <= size) {
                const std::size_t plain = plainBlock<quoted>(data + pos, out);
                out += plain;
                pos += plain;
                if (plain < kBlock)
                    break;
            }
            pos_ = pos;
            out_ = out;
            if (pos_ == size)
                break;
            const auto c = static_cast<unsigned char>(data[pos_]);
            if (!quoted && (c == ',' || c == '\r' || c == '\n'))
                return true;
            if (quoted && c == '"')
                return true;
            if (c >= 0x80) {
                if (!decode())
                    return false;
                continue;
            }
            if (c == '\r') { // inside quotes: CR LF and a lone CR are one line break
                pos_ += pos_ + 1 < size && data[pos_ + 1] == '\n' ? 2 : 1;
                *out_++ = u'\n';
                continue;
            }
            *out_++ = c == 0 ? u'\uFFFD' : c;
            ++pos_;
        }
        return true;
    }

    // One character from a byte of 0x80 or above.
    bool decode()
    {
        const auto lead = static_cast<unsigned char>(s_[pos_]);
        if constexpr (encoding == ScanAs::Windows1252) {
            const char16_t c = lead <= 0x9F ? kCp1252High[lead - 0x80] : lead;
            *out_++ = c == 0 ? u'\uFFFD' : c;
            ++pos_;
            return true;
        }
        const std::optional<char32_t> c = nextCharacter(s_, pos_);
        if (!c)
            return false;
        if (*c >= 0x10000) {
            *out_++ = static_cast<char16_t>(0xD800 + ((*c - 0x10000) >> 10));
            *out_++ = static_cast<char16_t>(0xDC00 + ((*c - 0x10000) & 0x3FF));
        } else {
            *out_++ = static_cast<char16_t>(*c);
        }
        return true;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    char16_t* out_;
    bool valid_ = false;
};

} // namespace

std::size_t writeItemLines(std::string_view file, char16_t* out)
{
    std::string fromUtf16;
    const std::string_view bytes = scannedBytes(file, fromUtf16);
    OnePass<ScanAs::Utf8> utf8(bytes, out);
    const std::size_t written = utf8.run();
    if (utf8.valid())
        return written;
    return OnePass<ScanAs::Windows1252>(bytes, out).run();
}

std::size_t itemLinesCapacity(std::string_view bytes)
{
    const Encoding encoding = markedEncoding(bytes).value_or(Encoding::Utf8);
    if (encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE)
        return bytes.size() / 2 * 3 + 1;
    return bytes.size() + 1;
}

std::u16string itemLines(std::string_view bytes)
{
    std::u16string lines(itemLinesCapacity(bytes), u'\0');
    lines.resize(writeItemLines(bytes, lines.data()));
    return lines;
}

} // namespace textfile
