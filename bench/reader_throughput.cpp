// Reader benchmark: how fast the help file's bytes become the text box's text, against a plain
// split of the same bytes into lines. The file is 10 MiB of ordinary short lines (CR LF, a comma
// in some), made here from a fixed seed. Three ways over the same bytes, in turn, each repeated:
// - split: std::string_view lines up to each LF, the baseline;
// - one pass: writeItemLines, bytes to UTF-16 in one scan, as the assistant loads a file;
// - item by item: decodeText, readItems, itemsAsLines and QString::fromStdString, the sequential
//   reader's way, as the assistant loaded a file before the one pass.
// Prints the median throughput of each in MB/s and the ratios to the split.
//
// Usage: reader_throughput [ROUNDS]
//        reader_throughput --write MEBIBYTES FILE    (writes such a file, for the help-load benchmark)
//        reader_throughput --shown FILE OUT          (writes the text a text box shows for FILE, as
//                                                     UTF-8 lines: the help-load baseline's text)
#include "support/item_reference.h"
#include "textfile/item_reader.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string ordinaryLines(std::size_t size)
{
    static const char* const words[] = {"brush", "the", "colour", "of", "a", "line", "Quillmoor", "polygon", "fill",
        "width", "press", "and", "to", "canvas", "save", "your", "picture", "menu", "open", "tool"};
    std::mt19937 random(20261224);
    std::string text;
    text.reserve(size + 128);
    while (text.size() < size) {
        const int count = 5 + static_cast<int>(random() % 10);
        for (int w = 0; w < count; ++w) {
            if (w > 0)
                text += random() % 12 == 0 ? ", " : " ";
            text += words[random() % std::size(words)];
        }
        text += "\r\n";
    }
    return text;
}

template <class Work> double seconds(Work work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
        const std::string text = ordinaryLines(std::strtoul(argv[2], nullptr, 10) * 1024u * 1024u);
        std::ofstream file(argv[3], std::ios::binary);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        return file ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--shown") == 0) {
        std::ifstream in(argv[2], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string shown = reference::itemsAsLines(reference::readItems(reference::decodeText(bytes)));
        std::ofstream file(argv[3], std::ios::binary);
        file.write(shown.data(), static_cast<std::streamsize>(shown.size()));
        return in && file ? 0 : 1;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    const std::string bytes = ordinaryLines(10u * 1024u * 1024u);
    std::vector<char16_t> out(textfile::itemLinesCapacity(bytes));

    // Each way leaves a number behind, compared at the end, so that none can be left out.
    std::size_t splitLines = 0, onePassUnits = 0, itemUnits = 0;
    std::vector<double> split, onePass, itemByItem;
    for (int round = 0; round < rounds; ++round) {
        split.push_back(seconds([&] {
            std::size_t lines = 0, length = 0;
            const std::string_view all(bytes);
            for (std::size_t start = 0; start < all.size();) {
                const std::size_t end = std::min(all.find('\n', start), all.size());
                const std::string_view line = all.substr(start, end - start);
                length += line.size();
                ++lines;
                start = end + 1;
            }
            splitLines = lines + (length == 0);
        }));
        onePass.push_back(seconds([&] { onePassUnits = textfile::writeItemLines(bytes, out.data()); }));
        itemByItem.push_back(seconds([&] {
            const QString lines
                = QString::fromStdString(reference::itemsAsLines(reference::readItems(reference::decodeText(bytes))));
            itemUnits = static_cast<std::size_t>(lines.size());
        }));
    }
    if (onePassUnits != itemUnits || splitLines == 0) {
        std::fprintf(stderr, "reader_throughput: the two paths disagree\n");
        return 1;
    }

    const double megabytes = static_cast<double>(bytes.size()) / 1e6;
    const double base = megabytes / median(split);
    std::printf("reader on %.1f MB of short lines, %d rounds, medians\n", megabytes, rounds);
    std::printf("  line split (baseline)   %8.0f MB/s\n", base);
    std::printf("  one pass                %8.0f MB/s   ratio %.3f\n", megabytes / median(onePass),
        megabytes / median(onePass) / base);
    std::printf("  item by item            %8.0f MB/s   ratio %.3f\n", megabytes / median(itemByItem),
        megabytes / median(itemByItem) / base);
    return 0;
}
