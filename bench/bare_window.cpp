// The baseline for the start-up and help-load benchmarks: a bare Qt window with the same widgets
// as the assistant's main window (a menu bar, six buttons, a 212 x 114 picture), with no slots, no
// assets, no wrapping and no failure path.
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

#include <memory>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Main Menu"));
    window.menuBar()->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("Quillmoor Help"));
    auto* client = new QWidget;
    client->setFixedSize(418, 206);
    window.setCentralWidget(client);
    const struct {
        const char* caption;
        QRect place;
    } buttons[] = {
        {"Color Helper", {104, 136, 97, 57}},
        {"About Quillmoor", {328, 16, 81, 81}},
        {"Watch Marrowby Animation Videos online", {8, 112, 81, 81}},
        {"Launch Quillmoor", {8, 16, 81, 81}},
        {"Quillmoor Help", {328, 112, 81, 81}},
        {"Defaults Changer", {216, 136, 97, 57}},
    };
    std::unique_ptr<QWidget> help;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), client);
        button->setGeometry(b.place);
        if (argc > 1 && QByteArray(b.caption) == "Quillmoor Help")
            QObject::connect(button, &QPushButton::clicked, [&] {
                help = std::make_unique<QWidget>();
                help->setWindowTitle(QStringLiteral("Bare Help"));
                help->setFixedSize(330, 393);
                auto* text = new QPlainTextEdit(help.get());
                text->setGeometry(16, 8, 297, 345);
                text->setReadOnly(true);
                text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                QFile file(QString::fromLocal8Bit(argv[1]));
                if (file.open(QIODevice::ReadOnly))
                    text->setPlainText(QString::fromUtf8(file.readAll()));
                (new QPushButton(QStringLiteral("Close"), help.get()))->setGeometry(16, 360, 297, 25);
                help->show();
            });
    }
    QPixmap picture(212, 114);
    picture.fill(Qt::white);
    auto* label = new QLabel(client);
    label->setGeometry(104, 8, 212, 114);
    label->setPixmap(picture);
    window.show();
    return QApplication::exec();
}
