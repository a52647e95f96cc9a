// The baseline for the start-up and help-load benchmarks: a bare Qt window with the same widgets
// as the assistant's main window (a menu bar, six buttons, a picture), with no window holders, no assets, no
// wrapping and no failure path. Its places are the main window's twips, grown with the font as the
// assistant's layouts grow, so that both windows have the same size and the same widgets' sizes.
//
// Given a file, its "Quillmoor Help" button shows a bare window with a QPlainTextEdit of the help
// window's size and settings, given the file's bytes decoded as UTF-8 in one call.
//
// Usage: bare_window [HELP_FILE]
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "forms/twips.h"

#include <memory>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Main Menu"));
    window.menuBar()->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("Quillmoor Help"));
    auto* client = new QWidget;
    client->setFixedSize(twips::sizeToPixels(6270, 3090));
    window.setCentralWidget(client);
    const struct {
        const char* caption;
        twips::Rect place;
    } buttons[] = {
        {"Color Helper", {1560, 2040, 1455, 855}},
        {"About Quillmoor", {4920, 240, 1215, 1215}},
        {"Watch Marrowby Animation Videos online", {120, 1680, 1215, 1215}},
        {"Launch Quillmoor", {120, 240, 1215, 1215}},
        {"Quillmoor Help", {4920, 1680, 1215, 1215}},
        {"Defaults Changer", {3240, 2040, 1455, 855}},
    };
    std::unique_ptr<QWidget> help;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), client);
        button->setGeometry(twips::toPixels(b.place));
        if (argc > 1 && QByteArray(b.caption) == "Quillmoor Help")
            QObject::connect(button, &QPushButton::clicked, [&] {
                help = std::make_unique<QWidget>();
                help->setWindowTitle(QStringLiteral("Bare Help"));
                help->setFixedSize(twips::sizeToPixels(4950, 5895));
                auto* text = new QPlainTextEdit(help.get());
                text->setGeometry(twips::toPixels({240, 120, 4455, 5175}));
                text->setReadOnly(true);
                text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                QFile file(QString::fromLocal8Bit(argv[1]));
                if (file.open(QIODevice::ReadOnly))
                    text->setPlainText(QString::fromUtf8(file.readAll()));
                (new QPushButton(QStringLiteral("Close"), help.get()))
                    ->setGeometry(twips::toPixels({240, 5400, 4455, 375}));
                help->show();
            });
    }
    const QRect picturePlace = twips::toPixels({1560, 120, 3180, 1710});
    QPixmap picture(picturePlace.size());
    picture.fill(Qt::white);
    auto* label = new QLabel(client);
    label->setGeometry(picturePlace);
    label->setPixmap(picture);
    window.show();
    return QApplication::exec();
}
