#pragma once

#include <string>
#include <string_view>

class QPlainTextEdit;

// What a load read, for a window that may write the file back: the path the file was found at,
// and its bytes then.
struct LoadedFile {
    std::string path;
    std::string bytes;
};

// Fills a text box from the file named by name (which begins with "/") in the assistant folder,
// read item by item under the given file number: every item on a line of its own, each followed
// by a line break. The box is emptied before the file is looked at. Throws Failure when the file
// cannot be opened or read; the file number is free again on every way out. Gives what it read.
//
// The text is built once and assigned once: assigning the growing text for every item would make
// a large file take quadratic time.
LoadedFile FillTextFromFile(
    QPlainTextEdit* textBox, const std::string& assistantFolder, std::string_view name, int fileNumber);
