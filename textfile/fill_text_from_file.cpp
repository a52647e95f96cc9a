#include "fill_text_from_file.h"

#include "item_reader.h"
#include "name_in_any_case.h"
#include "numbered_file.h"

#include <QPlainTextEdit>

void FillTextFromFile(
    QPlainTextEdit* textBox, const std::string& assistantFolder, std::string_view name, int fileNumber)
{
    textBox->clear();
    // The paint program's files are found as on its own platform, whatever the case of their
    // letters.
    const std::string path = textfile::nameInAnyCase(assistantFolder + std::string(name));
    QString lines;
    {
        textfile::NumberedFile file(fileNumber, path);
        const std::string bytes = file.readAll();
        lines.resize(static_cast<qsizetype>(textfile::itemLinesCapacity(bytes.size())));
        lines.resize(
            static_cast<qsizetype>(textfile::writeItemLines(bytes, reinterpret_cast<char16_t*>(lines.data()))));
    }
    textBox->setPlainText(lines);
}
