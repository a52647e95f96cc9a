#include "fill_text_from_file.h"

#include "textfile/item_reader.h"
#include "textfile/name_in_any_case.h"
#include "textfile/numbered_file.h"

#include <QPlainTextEdit>

LoadedFile FillTextFromFile(
    QPlainTextEdit* textBox, const std::string& assistantFolder, std::string_view name, int fileNumber)
{
    textBox->clear();
    // The paint program's files are found as on its own platform, whatever the case of their
    // letters, and where that platform keeps the copy the paint program reads.
    LoadedFile loaded{textfile::fileThePaintProgramReads(assistantFolder + std::string(name)), {}};
    QString lines;
    {
        textfile::NumberedFile file(fileNumber, loaded.path);
        loaded.bytes = file.readAll();
        const std::string& bytes = loaded.bytes;
        lines.resize(static_cast<qsizetype>(textfile::itemLinesCapacity(bytes)));
        lines.resize(
            static_cast<qsizetype>(textfile::writeItemLines(bytes, reinterpret_cast<char16_t*>(lines.data()))));
    }
    textBox->setPlainText(lines);
    return loaded;
}
