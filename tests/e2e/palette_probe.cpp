// Prints the colours of the desktop's scheme as a Qt program started like the assistant sees them:
// the application's palette and the palettes the platform theme gives the kinds of control the
// assistant's windows hold, one colour role a line ("ButtonText #232629"), then the window
// background alone ("Window #eff0f1"). The end-to-end style tests judge screenshots against it.
#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QSet>
#include <QStyle>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QPalette::ColorRole textRoles[] = {QPalette::WindowText, QPalette::ButtonText, QPalette::Text,
        QPalette::HighlightedText, QPalette::BrightText, QPalette::PlaceholderText};
    const char* const roleNames[]
        = {"WindowText", "ButtonText", "Text", "HighlightedText", "BrightText", "PlaceholderText"};
    QSet<QString> printed;
    for (const char* kind :
        {"", "QPushButton", "QPlainTextEdit", "QLineEdit", "QMenuBar", "QMenu", "QGroupBox", "QLabel"}) {
        const QPalette palette = *kind ? QApplication::palette(kind) : QApplication::palette();
        for (int i = 0; i < int(std::size(textRoles)); ++i) {
            const QString line = QStringLiteral("%1 %2").arg(
                QLatin1String(roleNames[i]), palette.color(QPalette::Active, textRoles[i]).name());
            if (!printed.contains(line))
                std::printf("%s\n", qPrintable(line));
            printed.insert(line);
        }
    }
    std::printf("Window %s\n", qPrintable(QApplication::palette().color(QPalette::Active, QPalette::Window).name()));
    std::printf("Style %s\n", qPrintable(QApplication::style()->name()));
    return 0;
}
