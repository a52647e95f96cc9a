#include "fill_text_from_file.h"

#include "item_reader.h"
#include "numbered_file.h"

#include <QPlainTextEdit>

void FillTextFromFile(
    QPlainTextEdit* textBox, const std::string& assistantFolder, std::string_view name, int fileNumber)
{
    textBox->clear();
    const std::string path = assistantFolder + std::string(name);
    std::string lines;
    {
        textfile::NumberedFile file(fileNumber, path);
        lines = textfile::itemsAsLines(textfile::readItems(textfile::decodeText(file.readAll())));
    }
    textBox->setPlainText(QString::fromStdString(lines));
}
