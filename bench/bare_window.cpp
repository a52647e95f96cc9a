// The baseline for the start-up benchmark: a bare Qt window with the same widgets as the
// assistant's main window (a menu bar, six buttons, a 212 x 114 picture), with no slots, no
// assets, no wrapping and no failure path.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>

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
    for (const auto& b : buttons)
        (new QPushButton(QString::fromLatin1(b.caption), client))->setGeometry(b.place);
    QPixmap picture(212, 114);
    picture.fill(Qt::white);
    auto* label = new QLabel(client);
    label->setGeometry(104, 8, 212, 114);
    label->setPixmap(picture);
    window.show();
    return QApplication::exec();
}
