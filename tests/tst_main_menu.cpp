// The main window: its layout table, its frame, and what each button does.
#include "core/failure.h"
#include "forms/assistant.h"
#include "support/assistant_fixture.h"
#include "support/files.h"
#include "support/layout_check.h"
#include "windows/about/about.h"
#include "windows/colour_helper/colour_helper.h"
#include "windows/defaults/defaults.h"
#include "windows/help/help.h"
#include "windows/main_menu/main_menu.h"
#include "windows/main_menu/title_picture.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

QPushButton* button(QWidget* window, const char* name) { return window->findChild<QPushButton*>(name); }

constexpr auto kExecutable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The start of a Windows executable: a DOS header whose 32-bit value at 0x3C gives the offset of
// the "PE\0\0" signature, here or anywhere else, and then the COFF header's machine type.
constexpr quint16 kAmd64 = 0x8664, kI386 = 0x014C, kArm64 = 0xAA64;
QByteArray winHeader(
    quint32 peOffset = 0x40, const QByteArray& signature = QByteArray("PE\0\0", 4), quint16 machine = kAmd64)
{
    QByteArray bytes(0x40, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    for (int i = 0; i < 4; ++i)
        bytes[0x3C + i] = char(peOffset >> (8 * i));
    bytes.resize(std::max<qsizetype>(bytes.size(), std::min<quint32>(peOffset, 0x100)));
    return bytes + signature + char(machine & 0xFF) + char(machine >> 8) + QByteArray(14, '\0');
}

} // namespace

class TestMainMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useTheTablesOwnScale(); }
    void init();
    void cleanup();

    void layout();
    void frame();
    void captionsWrapInsideTheirButtons();
    void titlePictureAtItsOwnSize();
    void titlePictureGrowsInWholeBlocks_data();
    void titlePictureGrowsInWholeBlocks();
    void picturesAreThePixelsOfTheirFiles();
    void windowsIconHoldsEverySizeAsked();
    void helpMenu();
    void controlsHaveAccessibleNames();

    void buttonsShowTheirWindows();
    void helpButtonAndMenuReachOneWindow();
    void launchStartsOneProgramPerClick();
    void launchWindowsProgramThroughWine_data();
    void launchWindowsProgramThroughWine();
    void launchFailures_data();
    void launchFailures();
    void videoButtonHandsOverTheAddress();

private:
    // PATH as a test sets it, put back after each test.
    struct Path {
        QByteArray saved = qgetenv("PATH");
        void set(const QString& value) { qputenv("PATH", value.toLocal8Bit()); }
        void restore() { qputenv("PATH", saved); }
    } path_;
    std::unique_ptr<AssistantFixture> f_;
    MainMenu* menu_ = nullptr;
};

void TestMainMenu::init()
{
    f_ = std::make_unique<AssistantFixture>();
    f_->startWithShortFiles();
    menu_ = f_->app.mainmenu.window();
}

void TestMainMenu::cleanup()
{
    f_.reset();
    path_.restore();
}

void TestMainMenu::layout()
{
    using Row = ControlRow;
    checkLayout(menu_,
        {
            {"Command1", {104, 136, 97, 57}, "Color Helper", 0},
            {"Command2", {328, 16, 81, 81}, "About Quillmoor", 1},
            {"Command3", {8, 112, 81, 81}, "Watch Marrowby Animation Videos online", 2},
            {"Command4", {8, 16, 81, 81}, "Launch Quillmoor", 3},
            {"Command5", {328, 112, 81, 81}, "Quillmoor Help", 4},
            {"Command6", {216, 136, 97, 57}, "Defaults Changer", 5},
            {"Image1", {104, 8, 212, 114}, "", Row::kNoFocus},
        });
}

void TestMainMenu::frame()
{
    QCOMPARE(menu_->windowTitle(), QString("Quillmoor Assistant - Main Menu"));
    QCOMPARE(menu_->centralWidget()->size(), QSize(418, 206));
    QCOMPARE(menu_->minimumSize(), menu_->maximumSize());
    const Qt::WindowFlags flags = menu_->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window); // a normal window: in the task bar
    QVERIFY(!menu_->windowIcon().isNull());
    QCOMPARE(menu_->windowIcon().availableSizes().value(0), QSize(32, 32));
    for (QPushButton* b : menu_->findChildren<QPushButton*>()) {
        QVERIFY(!b->isDefault());
        QVERIFY(!b->autoDefault());
        QVERIFY(!b->text().contains('&'));
    }
}

void TestMainMenu::captionsWrapInsideTheirButtons()
{
    menu_->show();
    QVERIFY(QTest::qWaitForWindowExposed(menu_));
    QPushButton* videos = button(menu_, "Command3");
    const QFontMetrics metrics(videos->font());
    // On one line the caption is far wider than its square; wrapped, it fits inside it.
    QVERIFY(metrics.horizontalAdvance(videos->text()) > videos->width());
    for (QPushButton* b : menu_->findChildren<QPushButton*>()) {
        const QRect inside = b->rect().adjusted(4, 4, -4, -4);
        const QRect needed = metrics.boundingRect(inside, Qt::AlignCenter | Qt::TextWordWrap, b->text());
        QVERIFY2(inside.contains(needed), qPrintable(b->text()));
    }
    // The caption is drawn: the button's picture differs from the same button without text.
    const QImage withText = videos->grab().toImage();
    const QString caption = videos->text();
    videos->setText(QString());
    const QImage without = videos->grab().toImage();
    videos->setText(caption);
    QVERIFY(withText != without);
}

void TestMainMenu::titlePictureAtItsOwnSize()
{
    auto* picture = menu_->findChild<QLabel*>("Image1");
    QCOMPARE(picture->pixmap().size(), QSize(212, 114));
    QCOMPARE(picture->pixmap().depth(), 32);
    QVERIFY(!picture->hasScaledContents());
    const QImage image = picture->pixmap().toImage();
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
}

// Grown to the device pixels of a larger font or screen, each pixel of the picture becomes a block
// of whole device pixels, in order: no source column or row left out, none shown twice apart, no
// colour that is not the picture's, and every block as wide as the growth or one pixel wider.
// Each source pixel has a colour of its own, scattered so that a blend of two is neither's.
void TestMainMenu::titlePictureGrowsInWholeBlocks_data()
{
    QTest::addColumn<QSize>("device");
    QTest::newRow("own size") << QSize(212, 114);
    QTest::newRow("125 %") << QSize(265, 143);
    QTest::newRow("the stock face's 1.234") << QSize(262, 141);
    QTest::newRow("150 %") << QSize(318, 171);
    QTest::newRow("200 %") << QSize(424, 228);
    QTest::newRow("a font and 175 %") << QSize(457, 246);
}

void TestMainMenu::titlePictureGrowsInWholeBlocks()
{
    QFETCH(QSize, device);
    QImage source(212, 114, QImage::Format_RGB32);
    QHash<QRgb, QPoint> placeOf;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const int column = (x * 40503) & 0xFFFF;
            source.setPixel(x, y, qRgb(column >> 8, column & 0xFF, (y * 73) & 0xFF));
            placeOf.insert(source.pixel(x, y) & 0xFFFFFF, {x, y});
        }
    }
    const QImage grown = TitlePicture::inBlocks(source, device);
    QCOMPARE(grown.size(), device);
    QList<int> columns(device.width(), -1), rows(device.height(), -1);
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
            const auto place = placeOf.constFind(grown.pixel(x, y) & 0xFFFFFF);
            QVERIFY2(place != placeOf.cend(), qPrintable(QStringLiteral("%1, %2 is not the picture's").arg(x).arg(y)));
            // A device column shows one source column all the way down, a row one source row.
            if (y == 0)
                columns[x] = place->x();
            if (x == 0)
                rows[y] = place->y();
            QCOMPARE(*place, QPoint(columns[x], rows[y]));
        }
    }
    const auto runs = [](const QList<int>& sourceAt, int sourceLength) -> QString {
        const int deviceLength = int(sourceAt.size());
        const int narrow = deviceLength / sourceLength;
        const int wide = narrow + (deviceLength % sourceLength ? 1 : 0);
        if (sourceAt.first() != 0 || sourceAt.last() != sourceLength - 1)
            return QStringLiteral("shows %1 to %2 of %3").arg(sourceAt.first()).arg(sourceAt.last()).arg(sourceLength);
        int run = 1;
        for (qsizetype i = 1; i <= sourceAt.size(); ++i) {
            if (i < sourceAt.size() && sourceAt[i] == sourceAt[i - 1]) {
                ++run;
                continue;
            }
            if (run < narrow || run > wide)
                return QStringLiteral("source %1 shown %2 pixels wide").arg(sourceAt[i - 1]).arg(run);
            if (i < sourceAt.size() && sourceAt[i] != sourceAt[i - 1] + 1)
                return QStringLiteral("source %1 followed by %2").arg(sourceAt[i - 1]).arg(sourceAt[i]);
            run = 1;
        }
        return {};
    };
    QVERIFY2(runs(columns, source.width()).isEmpty(), qPrintable(runs(columns, source.width())));
    QVERIFY2(runs(rows, source.height()).isEmpty(), qPrintable(runs(rows, source.height())));
}

// The pictures compiled into the program as pixels are those of the files drawn with them: the
// title picture shown, and the window icon.
void TestMainMenu::picturesAreThePixelsOfTheirFiles()
{
    const QImage title(QStringLiteral(TITLE_PICTURE));
    QCOMPARE(title.size(), QSize(212, 114));
    const QImage shown = menu_->findChild<QLabel*>("Image1")->pixmap().toImage();
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), title.convertToFormat(QImage::Format_RGB32));
    const QImage icon(QStringLiteral(ICON_PICTURE));
    QCOMPARE(icon.size(), QSize(32, 32));
    const QImage windowIcon = QApplication::windowIcon().pixmap(32).toImage();
    QCOMPARE(windowIcon.convertToFormat(QImage::Format_ARGB32_Premultiplied),
        icon.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// The Windows executable's icon holds the sizes Explorer, the task bar and the Start menu ask for,
// each a PNG image of its own size, the 256-pixel one too.
void TestMainMenu::windowsIconHoldsEverySizeAsked()
{
    QFile file(QStringLiteral(ICON_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray icon = file.readAll();
    const auto word = [&](qsizetype at) { return quint8(icon[at]) | quint8(icon[at + 1]) << 8; };
    const auto dword = [&](qsizetype at) { return quint32(word(at)) | quint32(word(at + 2)) << 16; };
    QCOMPARE(word(0), 0);
    QCOMPARE(word(2), 1); // an icon, not a cursor
    QList<int> sizes;
    for (int i = 0; i < word(4); ++i) {
        const qsizetype entry = 6 + 16 * i;
        const int side = quint8(icon[entry]) == 0 ? 256 : quint8(icon[entry]);
        QCOMPARE(quint8(icon[entry + 1]) == 0 ? 256 : quint8(icon[entry + 1]), side);
        const QImage image = QImage::fromData(icon.mid(dword(entry + 12), dword(entry + 8)), "PNG");
        QCOMPARE(image.size(), QSize(side, side));
        QVERIFY(image.hasAlphaChannel());
        sizes << side;
    }
    QCOMPARE(sizes, QList<int>({16, 24, 32, 48, 64, 128, 256}));
}

void TestMainMenu::helpMenu()
{
    const QList<QAction*> menus = menu_->menuBar()->actions();
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus[0]->text(), QString("Help"));
    QCOMPARE(menus[0]->menu()->objectName(), QString("mainhelpmenu"));
    const QList<QAction*> items = menus[0]->menu()->actions();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0]->text(), QString("Quillmoor Help"));
    QCOMPARE(items[0]->objectName(), QString("mainmenuquillmoorhelp"));
    QVERIFY(items[0]->shortcut().isEmpty());
}

void TestMainMenu::controlsHaveAccessibleNames()
{
    for (QPushButton* b : menu_->findChildren<QPushButton*>())
        QCOMPARE(accessibleName(b), b->text());
    QCOMPARE(accessibleName(button(menu_, "Command4")), QString("Launch Quillmoor"));
}

void TestMainMenu::buttonsShowTheirWindows()
{
    button(menu_, "Command1")->click();
    QVERIFY(f_->app.colorchooser.isVisible());
    button(menu_, "Command2")->click();
    QVERIFY(f_->app.about.isVisible());
    button(menu_, "Command6")->click();
    QVERIFY(f_->app.defaults.isVisible());
    // Every show is modeless and names no owner: the main window stays usable.
    for (WindowHolder* holder :
        std::initializer_list<WindowHolder*>{&f_->app.colorchooser, &f_->app.about, &f_->app.defaults}) {
        QVERIFY(!holder->widget()->parentWidget());
        QCOMPARE(holder->widget()->windowModality(), Qt::NonModal);
    }
    QVERIFY(menu_->isVisible() && menu_->isEnabled());
    QVERIFY(f_->outside.failures.empty());
}

void TestMainMenu::helpButtonAndMenuReachOneWindow()
{
    button(menu_, "Command5")->click();
    QuillmoorHelp* fromButton = f_->app.quillmoorhelp.window();
    QVERIFY(fromButton && fromButton->isVisible());
    menu_->findChild<QAction*>("mainmenuquillmoorhelp")->trigger();
    QCOMPARE(f_->app.quillmoorhelp.window(), fromButton);
    int helpWindows = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        helpWindows += qobject_cast<QuillmoorHelp*>(window) != nullptr;
    QCOMPARE(helpWindows, 1);
}

void TestMainMenu::launchStartsOneProgramPerClick()
{
    // The paint program's name holds a space; the stand-in notes the path it was started by and
    // the folder it runs in, which is its own, not the assistant's working folder.
    QVERIFY(QDir::currentPath() != f_->folder.path());
    const QString program = f_->folder.filePath("Quillmoor V1s.exe");
    writeFile(program,
        "#!/bin/sh\nprintf '%s\\n' \"$0\" >> \"$(dirname \"$0\")/started\"\n"
        "pwd >> \"$(dirname \"$0\")/folders\"\n",
        kExecutable);
    f_->outside.startProgramsForReal = true;
    button(menu_, "Command4")->click();
    button(menu_, "Command4")->click();
    QVERIFY(f_->outside.failures.empty());
    QCOMPARE(f_->outside.startFolders, std::vector<std::string>(2, f_->outside.folder));
    QFile folders(f_->folder.filePath("folders"));
    QTRY_COMPARE_WITH_TIMEOUT(
        folders.exists() && folders.size() == 2 * (f_->folder.path().toUtf8().size() + 1), true, 10000);
    QVERIFY(folders.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(folders.readAll()), f_->folder.path() + "\n" + f_->folder.path() + "\n");
    QFile started(f_->folder.filePath("started"));
    QVERIFY(started.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(started.readAll()), program + "\n" + program + "\n");
}

void TestMainMenu::launchWindowsProgramThroughWine_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<bool>("executable");
    QTest::newRow("64-bit, copied without its execute bit") << winHeader() << false;
    QTest::newRow("64-bit, with its execute bit") << winHeader() << true;
    QTest::newRow("32-bit") << winHeader(0x40, QByteArray("PE\0\0", 4), kI386) << false;
    QTest::newRow("16-bit") << winHeader(0x80, "NE") << false;
}

void TestMainMenu::launchWindowsProgramThroughWine()
{
    // A stand-in wine notes how many arguments it had, each of them, and its working folder: Wine's
    // start, asked for a minimised window in the assistant folder, with the whole path last.
    QFETCH(QByteArray, header);
    QFETCH(bool, executable);
    QTemporaryDir tools;
    writeFile(tools.filePath("wine"),
        "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" \"$(pwd)\" > \"$(dirname \"$0\")/wine-run\"\n", kExecutable);
    path_.set(tools.path() + ":/usr/bin:/bin");
    const QString program = f_->folder.filePath("Quillmoor V1s.exe");
    writeFile(program, header, executable ? kExecutable : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f_->outside.startProgramsForReal = true;
    button(menu_, "Command4")->click();
    // A Wine of its own making: nothing is known of its parts, so nothing is refused.
    QVERIFY(f_->outside.failures.empty());
    QFile run(tools.filePath("wine-run"));
    const QByteArray folder = f_->folder.path().toUtf8();
    const QByteArray expected = "6\nstart\n/min\n/d\n" + folder + "\n/unix\n" + program.toUtf8() + "\n" + folder + "\n";
    QTRY_COMPARE_WITH_TIMEOUT(run.exists() && run.size() == expected.size(), true, 10000);
    QVERIFY(run.open(QIODevice::ReadOnly));
    QCOMPARE(run.readAll(), expected);
}

void TestMainMenu::launchFailures_data()
{
    QTest::addColumn<QString>("kind"); // "file", "folder" or "none"
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<int>("number");

    QTest::newRow("no paint program") << "none" << QByteArray() << false << ENOENT;
    QTest::newRow("not executable") << "file" << QByteArray("#!/bin/sh\n") << false << EACCES;
    QTest::newRow("not a program") << "file"
                                   << QByteArray("\x7F"
                                                 "ELF broken")
                                   << true << ENOEXEC;
    QTest::newRow("empty and not executable") << "file" << QByteArray() << false << EACCES;
    QTest::newRow("a folder of that name") << "folder" << QByteArray() << false << EISDIR;
    QTest::newRow("a Windows program and no wine") << "file" << winHeader() << false << int(Failure::WineMissing);
    // Text that only starts like a Windows program never reaches Wine.
    QTest::newRow("MZ and nothing more") << "file" << QByteArray("MZ") << false << ENOEXEC;
    QTest::newRow("MZ text") << "file" << QByteArray("MZ is where the notes begin\n") << false << ENOEXEC;
    QTest::newRow("signature offset past the end") << "file" << winHeader(0x7fffffff, {}) << false << ENOEXEC;
    QTest::newRow("no signature at the offset") << "file" << winHeader(0x80, "XY\0\0") << false << ENOEXEC;
    QTest::newRow("signature cut short") << "file" << winHeader(0x40, "PE").left(0x42) << true << ENOEXEC;
    QTest::newRow("no machine type after PE") << "file" << winHeader().left(0x44) << false << ENOEXEC;
    // Windows programs for other processors, which Wine here cannot run.
    QTest::newRow("ARM64") << "file" << winHeader(0x40, QByteArray("PE\0\0", 4), kArm64) << false << ENOEXEC;
    QTest::newRow("ARMNT") << "file" << winHeader(0x40, QByteArray("PE\0\0", 4), 0x01C4) << false << ENOEXEC;
    QTest::newRow("a 16-bit program and no wine")
        << "file" << winHeader(0x80, "NE") << false << int(Failure::WineMissing);
}

void TestMainMenu::launchFailures()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(int, number);
    // PATH holds no wine, whatever this machine has installed.
    QTemporaryDir noTools;
    path_.set(noTools.path());
    const QString program = f_->folder.filePath("Quillmoor V1s.exe");
    if (kind == "file")
        writeFile(program, content, executable ? kExecutable : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (kind == "folder")
        QVERIFY(QDir().mkdir(program));
    f_->outside.startProgramsForReal = true;
    button(menu_, "Command4")->click();
    QCOMPARE(f_->outside.failures.size(), std::size_t(1));
    QCOMPARE(f_->outside.failures[0].number(), number);
    QCOMPARE(QString::fromStdString(f_->outside.failures[0].subject()), program);
    if (number == Failure::WineMissing)
        QVERIFY(f_->outside.failures[0].line().find("Wine is needed to start a Windows program") != std::string::npos);
}

void TestMainMenu::videoButtonHandsOverTheAddress()
{
    button(menu_, "Command3")->click();
    QCOMPARE(f_->outside.openedAddresses, std::vector<std::string>{"https://www.example.com/marrowby/videos/"});
    QCOMPARE(f_->outside.openedAddresses[0].size(), std::size_t(40));
    QVERIFY(f_->outside.failures.empty());
    QVERIFY(f_->outside.startedPrograms.empty());
}

QTEST_MAIN(TestMainMenu)
#include "tst_main_menu.moc"
