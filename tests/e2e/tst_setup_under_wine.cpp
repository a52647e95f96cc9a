// Setup for Windows, run under this machine's real Wine by the command lines Windows itself uses
// (a raw line, as Explorer and Apps and Features give it), each case in a fresh prefix of its own
// in a private X server, judged from outside: the files of the paint program's folder, the Start
// menu shortcut, Apps and Features' entry in the registry, the menu entry Wine makes from the
// shortcut, the assistant started from that shortcut, and what the uninstaller leaves.
#include "support/files.h"
#include "wine_session.h"
#include "x_session.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <functional>
#include <optional>

using namespace titles;

namespace {

const QString kPaint = "Quillmoor V1s.exe";
const QString kAssistant = "quillmoor-assistant.exe";
const QString kOwn = "Quillmoor Assistant"; // the assistant's subfolder of the paint program's folder
const QString kUninstallKey = R"(Software\Microsoft\Windows\CurrentVersion\Uninstall\QuillmoorAssistant)";
const QString kStartMenu = R"(C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Quillmoor Assistant.lnk)";
const QString kProgramFiles = R"(C:\Program Files\Quillmoor)";
const QString kDesktop = R"(C:\users\Public\Desktop\Quillmoor Assistant.lnk)";
const QString kSetupTitle = "Quillmoor Assistant Setup";
const QByteArray kHelpText = "Welcome to Quillmoor\r\nBrushes, pens\r\n";
const QString kHelpShown = "Welcome to Quillmoor\nBrushes\npens\n"; // an item a line

// Every file under a folder, by its path inside it, with its SHA-256.
QMap<QString, QByteArray> filesUnder(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path),
            QCryptographicHash::hash(bytesOf(path), QCryptographicHash::Sha256).toHex());
    }
    return files;
}

// A string of Wine's registry file: \\, \", and \x with up to four hex digits for the others.
QString unescapeRegistry(QStringView text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const QChar next = text[++i];
        if (next == 'x') {
            qsizetype end = i + 1;
            while (end < text.size() && end < i + 5 && isxdigit(text[end].toLatin1()))
                ++end;
            plain += QChar(char16_t(text.mid(i + 1, end - i - 1).toUInt(nullptr, 16)));
            i = end - 1;
        } else {
            plain += next == 'n' ? QChar('\n') : next;
        }
    }
    return plain;
}

// The values of a key of HKEY_LOCAL_MACHINE as the prefix's system.reg holds them once Wine's
// server has ended (strings as they are, DWORDs as "dword:" and eight hex digits); nothing when
// the key is not there.
std::optional<QMap<QString, QString>> registryKey(const QString& prefix, const QString& key)
{
    const QString header = '[' + QString(key).replace('\\', "\\\\") + ']';
    const QStringList lines = QString::fromUtf8(bytesOf(prefix + "/system.reg")).split('\n');
    const QRegularExpression value(R"re(^"((?:[^"\\]|\\.)*)"=(?:"((?:[^"\\]|\\.)*)"|(dword:[0-9a-f]{8}))$)re");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(header + ' ', Qt::CaseInsensitive))
            continue;
        QMap<QString, QString> values;
        for (++i; i < lines.size() && !lines[i].isEmpty() && !lines[i].startsWith('['); ++i) {
            const QRegularExpressionMatch match = value.match(lines[i]);
            if (match.hasMatch())
                values.insert(unescapeRegistry(match.captured(1)),
                    match.capturedLength(3) ? match.captured(3) : unescapeRegistry(match.captured(2)));
        }
        return values;
    }
    return std::nullopt;
}

// What a Shell Link (.lnk) names: its target's local path, its working folder and its icon's path.
struct Shortcut {
    QString target;
    QString workingFolder;
    QString icon;
};

std::optional<Shortcut> readShortcut(const QString& path)
{
    const QByteArray link = bytesOf(path);
    if (link.size() < 0x4c || qFromLittleEndian<quint32>(link.constData()) != 0x4c)
        return std::nullopt;
    const auto u16
        = [&](qsizetype at) { return at + 2 <= link.size() ? qFromLittleEndian<quint16>(link.constData() + at) : 0; };
    const auto u32
        = [&](qsizetype at) { return at + 4 <= link.size() ? qFromLittleEndian<quint32>(link.constData() + at) : 0; };
    const quint32 flags = u32(0x14);
    qsizetype at = 0x4c;
    if (flags & 0x1) // an item ID list
        at += 2 + u16(at);
    Shortcut shortcut;
    if (flags & 0x2) { // LinkInfo: the local base path, in the ANSI code page (Windows-1252 here)
        const quint32 size = u32(at);
        const qsizetype base = at + u32(at + 16);
        shortcut.target = QString::fromLatin1(link.mid(base, link.indexOf('\0', base) - base));
        at += size;
    }
    const auto text = [&](quint32 bit) {
        if (!(flags & bit))
            return QString();
        const qsizetype count = u16(at);
        QString said = QString::fromUtf16(reinterpret_cast<const char16_t*>(link.constData() + at + 2), count);
        at += 2 + 2 * count;
        while (said.endsWith(QChar('\0')))
            said.chop(1);
        return said;
    };
    text(0x4); // the description
    text(0x8); // the relative path
    shortcut.workingFolder = text(0x10);
    text(0x20); // the arguments
    shortcut.icon = text(0x40);
    return shortcut;
}

// One case: a fresh prefix copied from the suite's, a home of its own for Wine's menu entries, and
// Setup and its uninstaller run there by their raw command lines.
class SetupCase {
public:
    // A 32-bit Windows, booted for the case alone.
    struct Win32 { };
    explicit SetupCase(Win32)
    {
        const QString why = wine::boot(prefix(), "win32");
        if (!why.isEmpty())
            QFAIL(qPrintable(why));
        QVERIFY(QDir().mkpath(home()));
    }
    explicit SetupCase(const QString& bootedPrefix)
    {
        QProcess copy;
        copy.start("cp", {"-a", bootedPrefix, prefix()});
        if (!copy.waitForFinished(300000) || copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 0)
            QFAIL(qPrintable("the prefix could not be copied: " + copy.readAllStandardError()));
        QVERIFY(QDir().mkpath(home()));
    }
    // A failed case shows what Setup, its uninstaller and Wine said, for its prefix goes with it.
    ~SetupCase()
    {
        if (QTest::currentTestFailed())
            qInfo().noquote() << "Setup's log:" << log() << "\nWine said:" << wineSaid();
        wine::end(prefix());
    }

    QString prefix() const { return folder_.filePath("prefix"); }
    QString home() const { return folder_.filePath("home"); }
    // A path of drive C: in Linux's form.
    QString onLinux(const QString& winPath) const { return prefix() + "/drive_c/" + winPath.mid(3).replace('\\', '/'); }
    QProcessEnvironment environment() const { return wine::environment(prefix(), home()); }
    // Starts wine with these arguments in the case's prefix, not waiting for it: a program on the
    // screen, as a user starts it.
    void startWine(QProcess& process, const QStringList& arguments) const
    {
        process.setProcessEnvironment(environment());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start("wine", arguments);
    }

    // Runs a raw command line (Windows' CreateProcess takes it as it stands) and waits until every
    // program of the prefix has ended, for Setup's uninstaller starts a copy of itself and ends at
    // once (but where untilIdle is false, as while the assistant runs in the prefix); the status of
    // the program the line starts, or -1.
    int run(const QString& commandLine, bool untilIdle = true)
    {
        QProcess wine;
        startLine(wine, commandLine);
        const bool ended = wine.waitForFinished(300000);
        if (untilIdle)
            wine::waitForIdle(prefix());
        return ended && wine.exitStatus() == QProcess::NormalExit ? wine.exitCode() : -1;
    }

    // Starts a raw command line, not waiting for it: a program on the screen, as Apps and Features
    // starts it.
    void startLine(QProcess& wine, const QString& commandLine)
    {
        const QString line = folder_.filePath(QString("line-%1.txt").arg(++lines_));
        writeFile(line, commandLine.toUtf8());
        wine.setProcessEnvironment(environment());
        wine.setStandardOutputFile(folder_.filePath("wine.out"), QIODevice::Append);
        wine.setStandardErrorFile(folder_.filePath("wine.err"), QIODevice::Append);
        wine.start("wine", {QStringLiteral(RUN_COMMAND_LINE), wine::fromLinux(line)});
    }

    // A value written with Windows' reg, in the registry's 64-bit view or, with "/reg:32", its 32-bit one.
    void regAdd(const QStringList& arguments)
    {
        QCOMPARE(runWine(QStringList{"reg", "add"} + arguments + QStringList{"/f"}), 0);
    }

    // Runs a program of Wine's by wine's own arguments, and waits until the prefix is idle again;
    // the program's status, or -1.
    int runWine(const QStringList& arguments)
    {
        QProcess wine;
        wine.setProcessEnvironment(environment());
        wine.setStandardOutputFile(QProcess::nullDevice());
        wine.setStandardErrorFile(folder_.filePath("wine.err"), QIODevice::Append);
        wine.start("wine", arguments);
        const bool ended = wine.waitForFinished(300000);
        wine::waitForIdle(prefix());
        return ended && wine.exitStatus() == QProcess::NormalExit ? wine.exitCode() : -1;
    }

    // The paint program's folder, made here with the paint program in it; its path.
    QString makePaintFolderIn(const QString& folder)
    {
        makePaintFolder(folder + '\\' + kPaint);
        return folder;
    }
    // The paint program's folder: a stand-in for the paint program, its help text and defaults.
    void makePaintFolder(const QString& paintProgram)
    {
        const QString folder = QFileInfo(onLinux(paintProgram)).path();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QStringLiteral(WIN_STAND_IN), onLinux(paintProgram)));
        writeFile(folder + "/helptext.txt", kHelpText);
        writeFile(folder + "/defaults.txt", "3\r\n1\r\n");
    }

    QString wineSaid() const { return QString::fromUtf8(bytesOf(folder_.filePath("wine.err"))).right(2000); }
    // Setup's and the uninstaller's log in the temporary folder; empty where there is none.
    QString logPath() const
    {
        QDirIterator it(
            prefix() + "/drive_c/users", {"Quillmoor Assistant Setup.log"}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }
    // What Setup and the uninstaller said in that log; empty where there is none.
    QString log() const
    {
        const QString path = logPath();
        return path.isEmpty() ? QString() : QString::fromLatin1(bytesOf(path));
    }

private:
    QTemporaryDir folder_;
    int lines_ = 0;
};

QString setupLine(const QString& setup, const QString& arguments)
{
    return '"' + wine::fromLinux(setup) + "\" /S" + (arguments.isEmpty() ? "" : ' ' + arguments);
}

// The next page of Setup, once drawn: two pictures of it in a row are the same, and unlike the one
// before; the last picture taken, if the time ran out first.
QImage nextPicture(const std::function<QImage()>& shoot, const QImage& before)
{
    QImage last;
    waitUntil(
        [&] {
            const QImage now = shoot();
            const bool still = !now.isNull() && now != before && now == last;
            last = now;
            return still;
        },
        30000);
    return last;
}

// The version Apps and Features shows.
// Apps and Features' entry as the prefix's registry holds it; empty where there is none.
QMap<QString, QString> uninstallEntry(const SetupCase& at)
{
    return registryKey(at.prefix(), kUninstallKey).value_or(QMap<QString, QString>());
}

QString installedVersion(const SetupCase& at) { return uninstallEntry(at).value("DisplayVersion"); }

// A text on a window of Setup's, as page-texts.exe finds it in Setup's own process: whether it is
// whole in its control, what it says and where it lies on the screen.
struct PageText {
    bool whole;
    QString line; // as page-texts.exe said it
    QString text;
    QRect place;
};

QList<PageText> pageTexts(const SetupCase& at, const QString& title)
{
    QProcess judge;
    judge.setProcessEnvironment(at.environment());
    judge.setStandardErrorFile(QProcess::nullDevice());
    judge.start("wine", {QStringLiteral(PAGE_TEXTS), wine::fromLinux(QStringLiteral(PAGE_TEXTS_HOOK)), title});
    if (!judge.waitForFinished(120000) || judge.exitCode() != 0)
        return {};
    QList<PageText> texts;
    for (const QString& line : QString::fromUtf8(judge.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        if (fields.size() != 6)
            continue;
        const QStringList place = fields[2].split(',');
        texts << PageText{fields[0] == "whole", line, QString(fields[5]).replace("\\n", "\n"),
            QRect(place.value(0).toInt(), place.value(1).toInt(), place.value(2).toInt(), place.value(3).toInt())};
    }
    return texts;
}

// What is wrong with the texts on Setup's windows of this title, now: a text cut short by its
// control, or one of these words missing; empty where each text is whole and every one is there.
QString textsNotWhole(const SetupCase& at, const QString& title, const QStringList& words)
{
    const QList<PageText> texts = pageTexts(at, title);
    QStringList wrong;
    for (const PageText& text : texts)
        if (!text.whole)
            wrong << "cut: " + text.line;
    for (const QString& said : words)
        if (std::none_of(texts.begin(), texts.end(), [&](const PageText& text) { return text.text.contains(said); }))
            wrong << "nowhere: \"" + said + '"';
    return wrong.join("; ");
}

// Setup's or the uninstaller's windows on the screen, in the order they came: the wizard, whose
// title ends in a blank past its first page, and a message box of the same title above it.
QList<quint64> windowsOf(const QString& title)
{
    QList<quint64> found;
    for (const x11::ClientWindow& window : x11::visibleClients())
        if (window.title.trimmed() == title)
            found << window.id;
    return found;
}

// Whether some text on the windows of this title says this.
bool shows(const SetupCase& at, const QString& title, const QString& said)
{
    const QList<PageText> texts = pageTexts(at, title);
    return std::any_of(texts.begin(), texts.end(), [&](const PageText& text) { return text.text.contains(said); });
}

// Wine's menu entry for the Start menu shortcut, made by its menu builder.
QString menuEntry(const SetupCase& at)
{
    return at.home() + "/.local/share/applications/wine/Programs/Quillmoor Assistant.desktop";
}

} // namespace

class TestSetupUnderWine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void installsBesideThePaintProgram_data();
    void installsBesideThePaintProgram();
    void upgradeKeepsTheFolderItChose();
    void uninstallsAfterTheAssistantWasDeletedByHand();
    void changesNothingWhileTheAssistantRuns();
    void endsWithTheReasonWhereAFileIsInUse();
    void pagesOnScreenByKeys_data();
    void pagesOnScreenByKeys();
    void installAndUninstallPagesByKeys_data();
    void installAndUninstallPagesByKeys();
    void earlierSetupAsksBeforeReplacingALaterOne();
    void desktopShortcutStaysAsTheUserHadIt_data();
    void desktopShortcutStaysAsTheUserHadIt();
    void finishPageStartsTheAssistant();
    void setupNamesItsVersionAndBearsTheIcon();
    void refusesA32BitWindowsWithTheReason();

private:
    // Setup's files in the folder, its shortcut, its entry in Apps and Features and Wine's menu
    // entry, as a fresh install leaves them; the paint program's own files as they were.
    void checkInstalled(SetupCase& at, const QString& folder, const QMap<QString, QByteArray>& before, bool hasPaint);
    // The assistant started from the Start menu shortcut, as Wine's menu entry starts it, reads the
    // folder's help text and starts the paint program there, minimised.
    void checkStartsFromTheShortcut(SetupCase& at, const QString& folder);
    // The uninstaller, by Apps and Features' quiet command line (which runs it in place) or by this
    // one: status 0, nothing of the assistant is left, and the paint program's folder is as it was
    // before Setup.
    void checkUninstalls(SetupCase& at, const QString& folder, const QMap<QString, QByteArray>& before, bool madeFolder,
        const QString& line = {});

    QTemporaryDir home_;
    QString booted() const { return home_.filePath("prefix"); }
};

void TestSetupUnderWine::initTestCase()
{
    QVERIFY(QDir().mkpath(E2E_ARTIFACTS));
    // One prefix booted for the suite, copied for each case: making one takes Wine a while.
    const QString why = wine::boot(booted());
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY(wine::waitForIdle(booted()));
}

void TestSetupUnderWine::cleanupTestCase() { wine::end(booted()); }

void TestSetupUnderWine::checkInstalled(
    SetupCase& at, const QString& folder, const QMap<QString, QByteArray>& before, bool hasPaint)
{
    const QMap<QString, QByteArray> after = filesUnder(at.onLinux(folder));
    for (auto it = before.begin(); it != before.end(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + " changed or went"));
    QStringList added;
    for (const QString& name : after.keys()) {
        if (!before.contains(name))
            added << name;
    }
    // The assistant alone beside the paint program; the rest in its own subfolder.
    for (const QString& name : added)
        QVERIFY2(
            name == kAssistant || name.startsWith(kOwn + '/'), qPrintable(name + " added beside the paint program"));
    QCOMPARE(bytesOf(at.onLinux(folder) + '/' + kAssistant), bytesOf(QStringLiteral(WIN_EXECUTABLE)));
    for (const char* name :
        {"uninstall.exe", "LICENSE.txt", "LGPL-3.0-only.txt", "GPL-3.0-only.txt", "Qt.copyright.txt", "SOURCE.txt"})
        QVERIFY2(added.contains(kOwn + "/" + name), qPrintable(QString(name) + " missing; added: " + added.join(", ")));
    QCOMPARE(added.contains(kOwn + "/setup.log"), !hasPaint);
    if (!hasPaint) {
        const QByteArray log = bytesOf(at.onLinux(folder) + '/' + kOwn + "/setup.log"); // UTF-16
        const QString said = QString::fromUtf16(reinterpret_cast<const char16_t*>(log.constData()), log.size() / 2);
        QVERIFY2(said.contains("does not hold the paint program"), qPrintable(said));
    }

    const std::optional<Shortcut> shortcut = readShortcut(at.onLinux(kStartMenu));
    QVERIFY2(shortcut, "no Start menu shortcut");
    QCOMPARE(shortcut->workingFolder, folder);
    QCOMPARE(shortcut->icon, folder + '\\' + kAssistant);
    QCOMPARE(shortcut->target, folder + '\\' + kAssistant);
    QVERIFY2(!QFile::exists(at.onLinux(kDesktop)), "a desktop shortcut, which is unticked");

    const std::optional<QMap<QString, QString>> entry = registryKey(at.prefix(), kUninstallKey);
    QVERIFY2(entry, "no entry in Apps and Features");
    const QString uninstaller = '"' + folder + '\\' + kOwn + "\\uninstall.exe\"";
    const QString inPlace = " _?=" + folder + '\\' + kOwn;
    const QMap<QString, QString> expected{{"DisplayName", "Quillmoor Assistant"}, {"DisplayVersion", QUILLMOOR_VERSION},
        {"Publisher", "Marrowby Animation"}, {"DisplayIcon", folder + '\\' + kAssistant + ",0"},
        {"InstallLocation", folder}, {"UninstallString", uninstaller + inPlace},
        {"QuietUninstallString", uninstaller + " /S" + inPlace}, {"NoModify", "dword:00000001"},
        {"NoRepair", "dword:00000001"}, {"URLInfoAbout", "https://www.example.org/quillmoor/source"},
        {"HelpLink", "https://www.example.org/quillmoor/source"},
        {"VersionMajor",
            QString("dword:%1").arg(QString(QUILLMOOR_VERSION).section('.', 0, 0).toUInt(), 8, 16, QChar('0'))},
        {"VersionMinor",
            QString("dword:%1").arg(QString(QUILLMOOR_VERSION).section('.', 1, 1).toUInt(), 8, 16, QChar('0'))}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(entry->value(it.key()), it.value());
    // The day of the install, in the prefix's local time, Linux's: today, or yesterday just past
    // midnight.
    const QString installed = entry->value("InstallDate");
    QVERIFY2(installed == QDate::currentDate().toString("yyyyMMdd")
            || installed == QDate::currentDate().addDays(-1).toString("yyyyMMdd"),
        qPrintable("InstallDate " + installed));
    const quint64 kibibytes = entry->value("EstimatedSize").mid(6).toULongLong(nullptr, 16);
    QVERIFY2(kibibytes * 1024 >= quint64(QFileInfo(QStringLiteral(WIN_EXECUTABLE)).size())
            && kibibytes * 1024 < quint64(QFileInfo(QStringLiteral(WIN_EXECUTABLE)).size()) + 4 * 1024 * 1024,
        qPrintable(entry->value("EstimatedSize")));

    // Wine's menu entry runs the shortcut in this prefix, in the paint program's folder.
    const QString desktopEntry = QString::fromUtf8(bytesOf(menuEntry(at)));
    const QRegularExpression exec(
        "\nExec=env WINEPREFIX=\"" + QRegularExpression::escape(at.prefix()) + "\" \\S+ [^\n]*Assistant\\.lnk\n");
    QVERIFY2(exec.match(desktopEntry).hasMatch(), qPrintable("Wine's menu entry: " + desktopEntry));
    const QString path = QRegularExpression("\nPath=([^\n]*)\n").match(desktopEntry).captured(1);
    QCOMPARE(QFileInfo(path).canonicalFilePath(), QFileInfo(at.onLinux(folder)).canonicalFilePath());
}

void TestSetupUnderWine::checkStartsFromTheShortcut(SetupCase& at, const QString& folder)
{
    QProcess start;
    at.startWine(start, {"start", kStartMenu});
    const quint64 menu = x11::waitForWindow(kMain, 120000);
    QVERIFY2(menu, qPrintable("the assistant did not start from its shortcut; Wine said: " + at.wineSaid()));
    quint64 help = 0;
    const std::optional<QString> held = assistant::helpBoxText(menu, kHelpShown, &help);
    QVERIFY2(held, "the help window did not open");
    QCOMPARE(*held, kHelpShown);
    x11::clickAt(assistant::mainButton(menu, mainButtons::kLaunch));
    const QString log = at.onLinux(folder) + "/standin.log";
    QVERIFY2(waitUntil([&] { return QString::fromLatin1(bytesOf(log)).contains("nCmdShow="); }, 60000),
        "the paint program did not start");
    const QStringList said = QString::fromLatin1(bytesOf(log)).split('\n');
    QVERIFY2(said.contains("nCmdShow=2") && said.contains("folder=" + folder), qPrintable(said.join(" | ")));
    wine::end(at.prefix());
    QVERIFY(QFile::remove(log)); // the stand-in's, not the paint program's
}

void TestSetupUnderWine::checkUninstalls(
    SetupCase& at, const QString& folder, const QMap<QString, QByteArray>& before, bool madeFolder, const QString& line)
{
    const std::optional<QMap<QString, QString>> entry = registryKey(at.prefix(), kUninstallKey);
    QVERIFY(entry);
    QCOMPARE(at.run(line.isEmpty() ? entry->value("QuietUninstallString") : line), 0);
    QCOMPARE(filesUnder(at.onLinux(folder)), before);
    QCOMPARE(QFileInfo::exists(at.onLinux(folder)), !madeFolder);
    QVERIFY2(!registryKey(at.prefix(), kUninstallKey), "the entry in Apps and Features is left");
    QVERIFY2(!QFile::exists(at.onLinux(kStartMenu)), "the Start menu shortcut is left");
    // Wine takes a menu entry away once its shortcut has gone, the next time a program of the
    // prefix starts.
    at.runWine({"cmd", "/c", "exit"});
    QVERIFY2(!QFile::exists(menuEntry(at)), "Wine's menu entry is left");
    QStringList left;
    QDirIterator it(
        at.prefix() + "/drive_c", QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        if (name.contains("quillmoor-assistant", Qt::CaseInsensitive) || name.contains(kOwn, Qt::CaseInsensitive))
            left << it.filePath();
    }
    QVERIFY2(left.isEmpty(), qPrintable("left behind: " + left.join(", ")));
}

// Where Setup puts the assistant, with no folder given and with /D=: the paint program's folder,
// found in Program Files in any letter case, or through the registry; or where /D= says, blanks
// and letters beyond ASCII and all; or, with no paint program anywhere, Program Files\Quillmoor,
// with the warning in its log. A second paint program in Program Files shows that /D= wins.
void TestSetupUnderWine::installsBesideThePaintProgram_data()
{
    QTest::addColumn<QString>("paintProgram"); // its Windows path, or none
    QTest::addColumn<QStringList>("registry"); // reg add's arguments, one value a row, '|' between
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("folder");
    QTest::newRow("Program Files") << R"(C:\Program Files\Quillmoor\Quillmoor V1s.exe)" << QStringList() << ""
                                   << R"(C:\Program Files\Quillmoor)";
    QTest::newRow("Program Files (x86), another letter case")
        << R"(C:\Program Files (x86)\Quillmoor\QUILLMOOR v1s.EXE)" << QStringList() << ""
        << R"(C:\Program Files (x86)\Quillmoor)";
    QTest::newRow("App Paths")
        << R"(C:\Games\Quill Paint\Quillmoor V1s.exe)"
        << QStringList{R"(HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\Quillmoor V1s.exe|/ve|/d|C:\Games\Quill Paint\Quillmoor V1s.exe)"}
        << ""
        << R"(C:\Games\Quill Paint)";
    QTest::newRow("its own key, in the 32-bit view")
        << R"(C:\Marrowby\Quillmoor\Quillmoor V1s.exe)"
        << QStringList{R"(HKLM\Software\Marrowby Animation\Quillmoor|/v|InstallDir|/d|C:\Marrowby\Quillmoor\|/reg:32)"}
        << ""
        << R"(C:\Marrowby\Quillmoor)";
    QTest::newRow("/D= with blanks and beyond ASCII")
        << QString::fromUtf8(R"(C:\users\Public\Peintures Élodie\Quillmoor\Quillmoor V1s.exe)") << QStringList()
        << QString::fromUtf8(R"(/D=C:\users\Public\Peintures Élodie\Quillmoor)")
        << QString::fromUtf8(R"(C:\users\Public\Peintures Élodie\Quillmoor)");
    QTest::newRow("no paint program") << "" << QStringList() << ""
                                      << R"(C:\Program Files\Quillmoor)";
}

void TestSetupUnderWine::installsBesideThePaintProgram()
{
    QFETCH(QString, paintProgram);
    QFETCH(QStringList, registry);
    QFETCH(QString, arguments);
    QFETCH(QString, folder);
    SetupCase at(booted());
    if (!paintProgram.isEmpty())
        at.makePaintFolder(paintProgram);
    if (arguments.startsWith("/D="))
        at.makePaintFolder(R"(C:\Program Files\Quillmoor\Quillmoor V1s.exe)");
    for (const QString& value : registry)
        at.regAdd(value.split('|'));
    const QMap<QString, QByteArray> before = filesUnder(at.onLinux(folder));

    QCOMPARE(at.run(setupLine(QStringLiteral(WIN_SETUP), arguments)), 0);
    checkInstalled(at, folder, before, !paintProgram.isEmpty());
    if (QTest::currentTestFailed())
        return;
    if (arguments.startsWith("/D="))
        QVERIFY2(!QFile::exists(at.onLinux(R"(C:\Program Files\Quillmoor\)") + kAssistant), "put in Program Files too");
    if (!paintProgram.isEmpty())
        checkStartsFromTheShortcut(at, folder);
    if (QTest::currentTestFailed())
        return;
    checkUninstalls(at, folder, before, paintProgram.isEmpty());
}

// An earlier version put in a folder of the user's choice (/D=) is upgraded there, though the paint
// program is in Program Files too; Apps and Features then lists the new version, once.
void TestSetupUnderWine::upgradeKeepsTheFolderItChose()
{
    SetupCase at(booted());
    const QString chosen = R"(C:\Chosen Place\Quillmoor)";
    at.makePaintFolder(chosen + '\\' + kPaint);
    at.makePaintFolder(R"(C:\Program Files\Quillmoor\Quillmoor V1s.exe)");
    const QMap<QString, QByteArray> before = filesUnder(at.onLinux(chosen));
    const QMap<QString, QByteArray> programFiles = filesUnder(at.onLinux(R"(C:\Program Files\Quillmoor)"));
    QCOMPARE(at.run(setupLine(QStringLiteral(WIN_SETUP_EARLIER), "/D=" + chosen)), 0);
    QCOMPARE(installedVersion(at), QString(WIN_SETUP_EARLIER_VERSION));

    QCOMPARE(at.run(setupLine(QStringLiteral(WIN_SETUP), {})), 0);
    checkInstalled(at, chosen, before, true);
    QCOMPARE(filesUnder(at.onLinux(R"(C:\Program Files\Quillmoor)")), programFiles);
    if (QTest::currentTestFailed())
        return;
    checkUninstalls(at, chosen, before, false);
}

// The user deleted the assistant by hand, then runs the uninstaller from its subfolder, as from
// Explorer (without Apps and Features' _?=, so that the copy NSIS makes of it does the work): the
// rest goes, and the paint program's folder is as it was.
void TestSetupUnderWine::uninstallsAfterTheAssistantWasDeletedByHand()
{
    SetupCase at(booted());
    const QString folder = at.makePaintFolderIn(kProgramFiles);
    const QMap<QString, QByteArray> before = filesUnder(at.onLinux(folder));
    QCOMPARE(at.run(setupLine(QStringLiteral(WIN_SETUP), {})), 0);
    QVERIFY(QFile::remove(at.onLinux(folder) + '/' + kAssistant));
    checkUninstalls(at, folder, before, false, '"' + folder + '\\' + kOwn + "\\uninstall.exe\" /S");
}

// While the assistant runs, its file can be neither replaced nor removed: a silent Setup and a
// silent uninstall end with status 32, nothing changed and the reason in the log in the temporary
// folder; an interactive uninstaller and an interactive Setup ask, and Cancel changes
// nothing. Once the assistant has ended, Retry goes on, and Setup and the uninstaller work.
void TestSetupUnderWine::changesNothingWhileTheAssistantRuns()
{
    SetupCase at(booted());
    const QString folder = at.makePaintFolderIn(kProgramFiles);
    const QMap<QString, QByteArray> before = filesUnder(at.onLinux(folder));
    QCOMPARE(at.run(setupLine(QStringLiteral(WIN_SETUP_EARLIER), {})), 0);
    const QMap<QString, QByteArray> installed = filesUnder(at.onLinux(folder));
    const auto version = [&] { return installedVersion(at); };
    QProcess start;
    at.startWine(start, {"start", kStartMenu});
    const quint64 menu = x11::waitForWindow(kMain, 120000);
    QVERIFY2(menu, qPrintable("the assistant did not start; Wine said: " + at.wineSaid()));

    QCOMPARE(at.run(setupLine(QStringLiteral(WIN_SETUP), {}), false), 32);
    QCOMPARE(version(), QString(WIN_SETUP_EARLIER_VERSION));
    QCOMPARE(filesUnder(at.onLinux(folder)), installed);
    QVERIFY2(at.log().contains("is running, so Setup changed nothing"), qPrintable("Setup's log: " + at.log()));
    // Apps and Features runs the uninstaller in place, so its status is the caller's.
    QCOMPARE(at.run(uninstallEntry(at).value("QuietUninstallString"), false), 32);
    QVERIFY2(at.log().contains("so the uninstaller changed nothing"), qPrintable("the log says: " + at.log()));
    QCOMPARE(filesUnder(at.onLinux(folder)), installed);
    QCOMPARE(version(), QString(WIN_SETUP_EARLIER_VERSION));
    QVERIFY(QFile::exists(at.onLinux(kStartMenu)));
    QVERIFY(QFile::remove(at.logPath()));

    // The uninstaller started from Apps and Features, interactive, asks the same before it changes
    // anything: Cancel ends it with status 1223 and leaves everything as it was.
    QProcess uninstalling;
    at.startLine(uninstalling, uninstallEntry(at).value("UninstallString"));
    const quint64 uninstallBox = x11::waitForWindow("Quillmoor Assistant Uninstall", 120000);
    QVERIFY2(uninstallBox, "no box from the uninstaller while the assistant runs");
    x11::activate(uninstallBox);
    QVERIFY(
        x11::screenshot().copy(x11::clientGeometry(uninstallBox)).save(E2E_ARTIFACTS "/uninstall-while-running.png"));
    const QString uninstallSaid = textsNotWhole(at, "Quillmoor Assistant Uninstall",
        {"The Quillmoor Assistant is running. Close all its windows, then press Retry.",
            "Cancel ends the uninstaller with nothing changed.", "Retry", "Cancel"});
    QVERIFY2(uninstallSaid.isEmpty(), qPrintable(uninstallSaid));
    x11::key({"Escape"});
    QVERIFY(x11::waitForNoWindow("Quillmoor Assistant Uninstall", 60000));
    QVERIFY2(uninstalling.state() == QProcess::NotRunning || uninstalling.waitForFinished(60000),
        "the uninstaller did not end after Cancel");
    QCOMPARE(uninstalling.exitCode(), 1223 & 0xFF);
    QCOMPARE(filesUnder(at.onLinux(folder)), installed);
    QCOMPARE(version(), QString(WIN_SETUP_EARLIER_VERSION));
    QVERIFY(QFile::exists(at.onLinux(kStartMenu)));

    // Interactive, a box asks for the assistant to be closed, in these words, before any page: Cancel
    // ends Setup with status 1223 and nothing changed; Retry, once the assistant has ended, goes on
    // to the welcome page.
    const QString& title = kSetupTitle;
    QProcess asking;
    at.startWine(asking, {QStringLiteral(WIN_SETUP)});
    quint64 box = x11::waitForWindow(title, 120000);
    QVERIFY2(box, "no box while the assistant runs");
    x11::activate(box);
    QVERIFY(x11::screenshot().copy(x11::clientGeometry(box)).save(E2E_ARTIFACTS "/setup-while-running.png"));
    const QString setupSaid = textsNotWhole(at, title,
        {"The Quillmoor Assistant is running. Close all its windows, then press Retry.",
            "Cancel ends Setup with nothing changed."});
    QVERIFY2(setupSaid.isEmpty(), qPrintable(setupSaid));
    x11::key({"Escape"});
    // A process that has ended already is one waitForFinished does not wait for.
    const auto ended = [&] { return asking.state() == QProcess::NotRunning || asking.waitForFinished(60000); };
    QVERIFY2(ended(), "Setup did not end after Cancel");
    // ERROR_CANCELLED, 1223, of which a Linux process's status keeps the low byte.
    QCOMPARE(asking.exitCode(), 1223 & 0xFF);
    QCOMPARE(filesUnder(at.onLinux(folder)), installed);
    QCOMPARE(version(), QString(WIN_SETUP_EARLIER_VERSION));

    asking.start("wine", {QStringLiteral(WIN_SETUP)});
    box = x11::waitForWindow(title, 120000);
    QVERIFY2(box, "no box while the assistant runs");
    x11::closeFromTitleBar(menu);
    QVERIFY(x11::waitForNoWindow(kMain, 60000));
    x11::activate(box);
    x11::key({"Return"}); // Retry, the default button
    const auto wizard = [&] {
        QList<quint64> found = windowsOf(title);
        found.removeAll(box);
        return found.value(0);
    };
    QVERIFY2(waitUntil([&] { return wizard() != 0; }, 60000), "Retry did not go on to the welcome page");
    // Escape, and Yes, the default, to Setup's question whether to quit: nothing changed.
    x11::activate(wizard());
    x11::key({"Escape"});
    QVERIFY(waitUntil([&] { return x11::windowsTitled(title).size() >= 2; }, 30000));
    x11::key({"Return"});
    QVERIFY2(ended(), "Setup did not end after Yes to its question whether to quit");
    QCOMPARE(filesUnder(at.onLinux(folder)), installed);
    QVERIFY(wine::waitForIdle(at.prefix()));
    QCOMPARE(at.run(setupLine(QStringLiteral(WIN_SETUP), {})), 0);
    QCOMPARE(version(), QString(QUILLMOOR_VERSION));
    checkUninstalls(at, folder, before, false);
}

// Another program that holds the assistant's file (here a program run from that file, which holds
// no mutex of the assistant's): a silent Setup cannot replace it and ends with status 2, a silent
// uninstall, run as Apps and Features runs it, cannot remove it and ends with status 5; each says
// why in its log, the uninstall with nothing changed. Once the program has ended, both work.
void TestSetupUnderWine::endsWithTheReasonWhereAFileIsInUse()
{
    SetupCase at(booted());
    const QString folder = at.makePaintFolderIn(kProgramFiles);
    const QMap<QString, QByteArray> before = filesUnder(at.onLinux(folder));
    QCOMPARE(at.run(setupLine(QStringLiteral(WIN_SETUP_EARLIER), {})), 0);
    const QString assistant = at.onLinux(folder) + '/' + kAssistant;
    QVERIFY(QFile::remove(assistant) && QFile::copy(QStringLiteral(WIN_STAND_IN), assistant));
    const QMap<QString, QByteArray> installed = filesUnder(at.onLinux(folder));
    QProcess holding;
    holding.setWorkingDirectory(at.home()); // where the stand-in writes its log
    at.startWine(holding, {folder + '\\' + kAssistant});
    QVERIFY2(x11::waitForWindow("Quillmoor Stand-in", 120000), qPrintable("Wine said: " + at.wineSaid()));

    QCOMPARE(at.run(setupLine(QStringLiteral(WIN_SETUP), {}), false), 2);
    QVERIFY2(
        at.log().contains("Setup could not write its files into " + folder), qPrintable("the log says: " + at.log()));
    QCOMPARE(bytesOf(assistant), bytesOf(QStringLiteral(WIN_STAND_IN)));
    QCOMPARE(installedVersion(at), QString(WIN_SETUP_EARLIER_VERSION));

    QCOMPARE(at.run(uninstallEntry(at).value("QuietUninstallString"), false), 5);
    const QString said = "The uninstaller could not remove " + folder + '\\' + kAssistant + ", so it changed nothing.";
    QVERIFY2(at.log().contains(said), qPrintable("the log says: " + at.log()));
    QCOMPARE(filesUnder(at.onLinux(folder)), installed);
    QCOMPARE(installedVersion(at), QString(WIN_SETUP_EARLIER_VERSION));
    QVERIFY(QFile::exists(at.onLinux(kStartMenu)));

    x11::closeFromTitleBar(x11::waitForWindow("Quillmoor Stand-in"));
    QVERIFY(holding.state() == QProcess::NotRunning || holding.waitForFinished(60000));
    QVERIFY(wine::waitForIdle(at.prefix()));
    QCOMPARE(at.run(setupLine(QStringLiteral(WIN_SETUP), {})), 0);
    QCOMPARE(installedVersion(at), QString(QUILLMOOR_VERSION));
    QCOMPARE(bytesOf(assistant), bytesOf(QStringLiteral(WIN_EXECUTABLE)));
    QVERIFY(QFile::remove(at.logPath()));
    checkUninstalls(at, folder, before, false);
}

// Setup's own pages on the screen, driven by keys as a user would: the welcome page, the directory
// page offering Program Files\Quillmoor where no paint program was found, its Browse's folder
// picker, and the warning for a folder without the paint program, whose default answer, No, keeps
// the page; then Escape and Setup's question whether to quit, whose default answer ends it with
// nothing changed. At 100, 125 and 150 % (the display's dots per inch, as Windows scales it), each
// text on them whole in its control; the screenshots are kept for a person to look at.
void TestSetupUnderWine::pagesOnScreenByKeys_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("100 %") << 96;
    QTest::newRow("125 %") << 120;
    QTest::newRow("150 %") << 144;
}

void TestSetupUnderWine::pagesOnScreenByKeys()
{
    QFETCH(int, dpi);
    SetupCase at(booted());
    at.regAdd({R"(HKCU\Control Panel\Desktop)", "/v", "LogPixels", "/t", "REG_DWORD", "/d", QString::number(dpi)});
    QProcess setup;
    at.startWine(setup, {QStringLiteral(WIN_SETUP)});
    const QString& title = kSetupTitle;
    const quint64 wizard = x11::waitForWindow(title, 120000);
    QVERIFY2(wizard, "Setup's window did not come");
    // Setup's windows: the wizard (its title ends in a blank past the first page) and, above it, a
    // message box of the same title.
    const auto windows = [&] {
        QList<quint64> found = windowsOf(title);
        found.removeAll(wizard);
        found.prepend(wizard);
        return found;
    };
    const auto shot = [&] { return x11::screenshot().copy(x11::clientGeometry(windows().constLast())); };
    // Each page or box kept, and its texts judged whole, with the words it should show.
    const auto keep = [&](const char* page, const QStringList& words) {
        shot().save(QStringLiteral(E2E_ARTIFACTS "/setup-%1-%2.png").arg(page).arg(dpi * 100 / 96));
        return textsNotWhole(at, title, words);
    };
    const auto boxes = [&] { return windows().size() - 1; };
    // Wine's own message boxes give their text to no clipboard: a box is known by when it comes, its
    // words are read in Setup's process, and its picture is kept.
    const auto boxCame = [&] {
        if (!waitUntil([&] { return boxes() == 1; }, 30000))
            return false;
        x11::activate(windows().constLast());
        return true;
    };
    const auto settled = [&](const QImage& before) { return nextPicture(shot, before); };
    const QImage welcome = settled({});
    const QString welcomeSaid = keep("welcome", {"Quillmoor Assistant " QUILLMOOR_VERSION, "Setup never changes"});
    QVERIFY2(welcomeSaid.isEmpty(), qPrintable(welcomeSaid));
    x11::activate(wizard);
    x11::key({"Return"}); // Next: the directory page
    QImage directory = settled(welcome);
    QVERIFY2(directory != welcome, "the welcome page stayed");
    const QString directorySaid = keep("directory",
        {"The paint program's folder", "Choose the folder that holds Quillmoor V1s.exe.",
            "This folder does not hold Quillmoor V1s.exe", "Space required"});
    QVERIFY2(directorySaid.isEmpty(), qPrintable(directorySaid));
    // Browse, by its key: the system's folder picker, with Setup's words above the folders.
    x11::key({"alt+r"});
    const QString browseTitle = "Browse for Folder";
    QVERIFY2(x11::waitForWindow(browseTitle, 30000), "no folder picker");
    QVERIFY2(waitUntil([&] { return shows(at, browseTitle, "Select the paint program's folder"); }, 30000),
        qPrintable(textsNotWhole(at, browseTitle, {"Select the paint program's folder"})));
    x11::screenshot()
        .copy(x11::clientGeometry(x11::waitForWindow(browseTitle)))
        .save(QStringLiteral(E2E_ARTIFACTS "/setup-browse-%1.png").arg(dpi * 100 / 96));
    const QString browseSaid = textsNotWhole(at, browseTitle, {"the one that holds Quillmoor V1s.exe"});
    QVERIFY2(browseSaid.isEmpty(), qPrintable(browseSaid));
    x11::activate(x11::waitForWindow(browseTitle));
    x11::key({"Escape"});
    QVERIFY(x11::waitForNoWindow(browseTitle, 30000));
    directory = settled({}); // the focus on Browse now
    x11::activate(wizard);
    x11::key({"Return"}); // Next, with Program Files\Quillmoor and no paint program in it
    QVERIFY2(boxCame(), "no warning for a folder without the paint program");
    const QString warningSaid
        = keep("warning", {"does not hold the paint program", "Put it in this folder all the same?"});
    QVERIFY2(warningSaid.isEmpty(), qPrintable(warningSaid));
    x11::key({"Return"}); // No, the default: the same page again
    // The page's lines of disk space, bottom left, say the free space, which other programs
    // change meanwhile: they are left out of the comparison.
    const auto withoutDiskSpace = [](QImage page) {
        QPainter(&page).fillRect(0, page.height() * 69 / 100, page.width() / 2, page.height() * 13 / 100, Qt::black);
        return page;
    };
    QVERIFY2(waitUntil([&] { return boxes() == 0 && withoutDiskSpace(shot()) == withoutDiskSpace(directory); }, 20000),
        "the directory page did not come back as it was");
    QVERIFY(!QFile::exists(at.onLinux(R"(C:\Program Files\Quillmoor\)") + kAssistant));
    x11::activate(wizard);
    x11::key({"Escape"});
    QVERIFY2(boxCame(), "Escape did not ask whether to quit");
    const QString quitSaid = keep("quit", {"quit"});
    QVERIFY2(quitSaid.isEmpty(), qPrintable(quitSaid));
    x11::key({"Return"}); // Yes, the default
    if (setup.state() != QProcess::NotRunning && !setup.waitForFinished(60000)) {
        QStringList left;
        for (const x11::ClientWindow& window : x11::visibleClients())
            left << '"' + window.title + '"';
        QFAIL(qPrintable("Setup did not end; on the screen: " + left.join(", ") + "; "
            + x11::run("sh", {"-c", "ps -eo pid,args | grep -i [s]etup"})));
    }
    wine::waitForIdle(at.prefix());
    QVERIFY(!QFileInfo::exists(at.onLinux(R"(C:\Program Files\Quillmoor)")));
    QVERIFY(!registryKey(at.prefix(), kUninstallKey));
    QVERIFY(!QFile::exists(at.onLinux(kStartMenu)));
}

// The rest of Setup's pages and the uninstaller's, driven by keys as a user would, where no paint
// program was found: Yes to the warning, the desktop shortcut's page, the finish page saying again
// that the folder holds no paint program, its box to start the assistant unticked, Finish; then the
// uninstaller, its confirm page, Uninstall, its last page, Close. At 100, 125 and 150 %, each text
// on them whole in its control; the screenshots are kept for a person to look at.
void TestSetupUnderWine::installAndUninstallPagesByKeys_data() { pagesOnScreenByKeys_data(); }

void TestSetupUnderWine::installAndUninstallPagesByKeys()
{
    QFETCH(int, dpi);
    SetupCase at(booted());
    at.regAdd({R"(HKCU\Control Panel\Desktop)", "/v", "LogPixels", "/t", "REG_DWORD", "/d", QString::number(dpi)});
    const QString uninstallTitle = "Quillmoor Assistant Uninstall";
    // Waits for the window of this title to show these words, keeps its picture and judges its texts.
    const auto pageCame = [&](const QString& title, const char* page, const QStringList& words) {
        if (!waitUntil([&] { return shows(at, title, words.first()); }, 120000))
            return QStringLiteral("no %1 page: %2").arg(page, textsNotWhole(at, title, words));
        const quint64 window = windowsOf(title).value(0);
        nextPicture([&] { return x11::screenshot().copy(x11::clientGeometry(window)); }, {})
            .save(QStringLiteral(E2E_ARTIFACTS "/%1-%2.png").arg(page).arg(dpi * 100 / 96));
        return textsNotWhole(at, title, words);
    };
    const auto press = [&](const QString& title, const QStringList& keys) {
        x11::activate(windowsOf(title).constLast());
        x11::key(keys);
    };
    QProcess setup;
    at.startWine(setup, {QStringLiteral(WIN_SETUP)});
    QString said = pageCame(kSetupTitle, "setup-welcome", {"Setup never changes"});
    QVERIFY2(said.isEmpty(), qPrintable(said));
    press(kSetupTitle, {"Return"}); // Next
    said = pageCame(kSetupTitle, "setup-directory", {"Choose the folder that holds"});
    QVERIFY2(said.isEmpty(), qPrintable(said));
    press(kSetupTitle, {"Return"}); // Next, to the warning for a folder without the paint program
    QVERIFY2(waitUntil([&] { return windowsOf(kSetupTitle).size() == 2; }, 30000), "no warning");
    press(kSetupTitle, {"y"}); // Yes
    said = pageCame(kSetupTitle, "setup-components", {"Tick the box", "A desktop shortcut", "Desktop shortcut"});
    QVERIFY2(said.isEmpty(), qPrintable(said));
    press(kSetupTitle, {"Return"}); // Install
    said = pageCame(kSetupTitle, "setup-finish-without-paint",
        {"Start the Quillmoor Assistant", "does not hold the paint program", "run Setup again"});
    QVERIFY2(said.isEmpty(), qPrintable(said));
    const QList<PageText> finish = pageTexts(at, kSetupTitle);
    const auto start = std::find_if(finish.begin(), finish.end(),
        [](const PageText& text) { return text.text == "Start the Quillmoor Assistant"; });
    QVERIFY(start != finish.end());
    x11::clickAt(start->place.center()); // unticked: the folder holds no paint program
    press(kSetupTitle, {"Return"}); // Finish
    QVERIFY2(setup.state() == QProcess::NotRunning || setup.waitForFinished(60000), "Setup did not end");
    QCOMPARE(setup.exitCode(), 0);
    wine::waitForIdle(at.prefix());
    QCOMPARE(installedVersion(at), QString(QUILLMOOR_VERSION));

    QProcess uninstalling;
    at.startLine(uninstalling, uninstallEntry(at).value("UninstallString"));
    said
        = pageCame(uninstallTitle, "uninstall-confirm", {"its help text and its defaults stay as they are", "Folder:"});
    QVERIFY2(said.isEmpty(), qPrintable(said));
    press(uninstallTitle, {"Return"}); // Uninstall
    said = pageCame(uninstallTitle, "uninstall-done", {"Uninstallation Complete"});
    QVERIFY2(said.isEmpty(), qPrintable(said));
    press(uninstallTitle, {"Return"}); // Close
    QVERIFY(waitUntil([&] { return windowsOf(uninstallTitle).isEmpty(); }, 60000));
    QVERIFY2(uninstalling.state() == QProcess::NotRunning || uninstalling.waitForFinished(60000),
        "the uninstaller did not end");
    QCOMPARE(uninstalling.exitCode(), 0);
    wine::waitForIdle(at.prefix());
    QVERIFY(!registryKey(at.prefix(), kUninstallKey));
    QVERIFY(!QFileInfo::exists(at.onLinux(kProgramFiles)));
}

// Setup's own version resource gives the project's one version, as the .exe's does, and Setup
// shows the assistant's icon; the earlier Setup, made for the upgrade, gives its own.
void TestSetupUnderWine::setupNamesItsVersionAndBearsTheIcon()
{
    const QByteArray setup = bytesOf(QStringLiteral(WIN_SETUP));
    const QPair<QString, QString> values[] = {{"ProductName", "Quillmoor Assistant"},
        {"CompanyName", "Marrowby Animation"}, {"FileDescription", "Quillmoor Assistant Setup"},
        {"LegalCopyright", "Copyright (c) 2026 Marrowby Animation"}, {"FileVersion", QUILLMOOR_VERSION},
        {"ProductVersion", QUILLMOOR_VERSION},
        {"OriginalFilename", QStringLiteral("quillmoor-assistant-%1-setup.exe").arg(QUILLMOOR_VERSION)}};
    for (const auto& [key, value] : values)
        QCOMPARE(wine::versionValue(setup, key), value);
    QCOMPARE(wine::versionValue(bytesOf(QStringLiteral(WIN_SETUP_EARLIER)), "ProductVersion"),
        QString(WIN_SETUP_EARLIER_VERSION));
    // Setup's icon is the assistant's: every picture of the assistant's .ico is in Setup as it is.
    const QByteArray icon = bytesOf(QStringLiteral(ICON_FILE));
    const int pictures = icon.size() >= 6 ? qFromLittleEndian<quint16>(icon.constData() + 4) : 0;
    QCOMPARE(pictures, 7);
    for (int i = 0; i < pictures; ++i) {
        const char* entry = icon.constData() + 6 + 16 * i; // ICONDIRENTRY
        const QByteArray picture
            = icon.mid(qFromLittleEndian<quint32>(entry + 12), qFromLittleEndian<quint32>(entry + 8));
        QVERIFY2(!picture.isEmpty() && setup.contains(picture), qPrintable(QString("picture %1 of the icon").arg(i)));
    }
}

// An earlier version's Setup over a later install says so before it changes anything: interactive,
// a question before any page, whose default answer, No, ends Setup with status 1223 and nothing
// changed; silent, it goes on, and its log says first what it does.
void TestSetupUnderWine::earlierSetupAsksBeforeReplacingALaterOne()
{
    SetupCase at(booted());
    const QString folder = at.makePaintFolderIn(kProgramFiles);
    const QMap<QString, QByteArray> before = filesUnder(at.onLinux(folder));
    QCOMPARE(at.run(setupLine(QStringLiteral(WIN_SETUP), {})), 0);
    const QMap<QString, QByteArray> installed = filesUnder(at.onLinux(folder));

    QProcess asking;
    at.startWine(asking, {QStringLiteral(WIN_SETUP_EARLIER)});
    const quint64 box = x11::waitForWindow(kSetupTitle, 120000);
    QVERIFY2(box, "no question before an earlier version");
    x11::activate(box);
    QVERIFY(x11::screenshot().copy(x11::clientGeometry(box)).save(E2E_ARTIFACTS "/setup-earlier-version.png"));
    const QString asked = textsNotWhole(at, kSetupTitle,
        {"The Quillmoor Assistant " QUILLMOOR_VERSION
         " is installed, a later version than this Setup's " WIN_SETUP_EARLIER_VERSION ", in:\n\n"
                + kProgramFiles + "\n\nSetup would put the earlier version in its place.",
            "No ends Setup with nothing changed."});
    QVERIFY2(asked.isEmpty(), qPrintable(asked));
    x11::key({"Return"}); // No, the default
    QVERIFY2(asking.state() == QProcess::NotRunning || asking.waitForFinished(60000), "Setup did not end after No");
    QCOMPARE(asking.exitCode(), 1223 & 0xFF);
    wine::waitForIdle(at.prefix());
    QCOMPARE(installedVersion(at), QString(QUILLMOOR_VERSION));
    QCOMPARE(filesUnder(at.onLinux(folder)), installed);
    QVERIFY(at.log().isEmpty());

    QCOMPARE(at.run(setupLine(QStringLiteral(WIN_SETUP_EARLIER), {})), 0);
    QCOMPARE(installedVersion(at), QString(WIN_SETUP_EARLIER_VERSION));
    const QString said = "The Quillmoor Assistant " QUILLMOOR_VERSION " is installed in " + folder
        + ": Setup puts the earlier " WIN_SETUP_EARLIER_VERSION " in its place.";
    QVERIFY2(at.log().contains(said), qPrintable("the log says: " + at.log()));
    // The log stays in the temporary folder, as Setup's logs do; the uninstaller leaves the rest
    // as it was.
    QVERIFY(QFile::remove(at.logPath()));
    checkUninstalls(at, folder, before, false);
}

// The desktop shortcut stays as the user had it: an upgrade keeps one the user ticked and makes
// none where the box was left unticked; unticked on a later run (/DESKTOPSHORTCUT=no, as the box
// on the page), it goes, and the uninstaller has nothing of it left to take away.
void TestSetupUnderWine::desktopShortcutStaysAsTheUserHadIt_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("ticked") << true;
    QTest::newRow("unticked") << false;
}

void TestSetupUnderWine::desktopShortcutStaysAsTheUserHadIt()
{
    QFETCH(bool, ticked);
    SetupCase at(booted());
    const QString folder = at.makePaintFolderIn(kProgramFiles);
    const QMap<QString, QByteArray> before = filesUnder(at.onLinux(folder));
    QCOMPARE(at.run(setupLine(QStringLiteral(WIN_SETUP_EARLIER), ticked ? "/DESKTOPSHORTCUT=yes" : "")), 0);
    QCOMPARE(QFile::exists(at.onLinux(kDesktop)), ticked);

    QCOMPARE(at.run(setupLine(QStringLiteral(WIN_SETUP), {})), 0);
    QCOMPARE(installedVersion(at), QString(QUILLMOOR_VERSION));
    QCOMPARE(QFile::exists(at.onLinux(kDesktop)), ticked);
    if (ticked) {
        const std::optional<Shortcut> shortcut = readShortcut(at.onLinux(kDesktop));
        QVERIFY2(shortcut, "the desktop shortcut is no shortcut");
        QCOMPARE(shortcut->target, folder + '\\' + kAssistant);
        QCOMPARE(shortcut->workingFolder, folder);
    }

    QCOMPARE(at.run(setupLine(QStringLiteral(WIN_SETUP), "/DESKTOPSHORTCUT=no")), 0);
    QVERIFY(!QFile::exists(at.onLinux(kDesktop)));
    QVERIFY(!uninstallEntry(at).contains("DesktopShortcut"));
    checkInstalled(at, folder, before, true);
    if (QTest::currentTestFailed())
        return;
    checkUninstalls(at, folder, before, false);
}

// Through the pages by keys, with the paint program found: Next, Next, Install, then Finish with
// its box "Start the Quillmoor Assistant" ticked, as it comes: the assistant starts, through the
// desktop's own shell, and Setup has ended.
void TestSetupUnderWine::finishPageStartsTheAssistant()
{
    SetupCase at(booted());
    const QString folder = at.makePaintFolderIn(kProgramFiles);
    QProcess setup;
    at.startWine(setup, {QStringLiteral(WIN_SETUP)});
    const quint64 wizard = x11::waitForWindow(kSetupTitle, 120000);
    QVERIFY2(wizard, "Setup's window did not come");
    const auto shot = [&] { return x11::screenshot().copy(x11::clientGeometry(wizard)); };
    const auto nextPage = [&](const QImage& before) { return nextPicture(shot, before); };
    const QImage welcome = nextPage({});
    QImage page = welcome;
    for (const char* name : {"directory", "components"}) {
        x11::activate(wizard);
        x11::key({"Return"});
        const QImage next = nextPage(page);
        QVERIFY2(next != page, qPrintable(QString("no %1 page").arg(name)));
        page = next;
    }
    page.save(E2E_ARTIFACTS "/setup-components.png");
    x11::activate(wizard);
    x11::key({"Return"}); // Install
    // The finish page shows the welcome page's picture down its left side, where the pages between
    // show none.
    const auto side = [](const QImage& picture) {
        return picture.copy(0, picture.height() / 10, picture.width() / 4, picture.height() / 2);
    };
    QVERIFY2(waitUntil(
                 [&] {
                     const QImage now = shot();
                     return now != page && side(now) == side(welcome);
                 },
                 120000),
        "no finish page");
    const QImage finish = nextPage(welcome);
    finish.save(E2E_ARTIFACTS "/setup-finish.png");
    x11::activate(wizard);
    x11::key({"Return"}); // Finish, the assistant's box ticked
    QVERIFY2(x11::waitForWindow(kMain, 120000), qPrintable("the assistant did not start; Wine said: " + at.wineSaid()));
    QVERIFY2(setup.state() == QProcess::NotRunning || setup.waitForFinished(60000), "Setup did not end");
    QCOMPARE(setup.exitCode(), 0);
    x11::closeFromTitleBar(x11::waitForWindow(kMain));
    QVERIFY(x11::waitForNoWindow(kMain, 60000));
}

// On a 32-bit Windows Setup ends before it changes anything, with status 1; a silent one says why in
// its log.
void TestSetupUnderWine::refusesA32BitWindowsWithTheReason()
{
    SetupCase at{SetupCase::Win32{}};
    const QString folder = at.makePaintFolderIn(kProgramFiles);
    const QMap<QString, QByteArray> before = filesUnder(at.onLinux(folder));
    QCOMPARE(at.runWine({QStringLiteral(WIN_SETUP), "/S"}), 1); // the runner of raw lines is 64-bit
    QVERIFY2(at.log().contains("The Quillmoor Assistant needs a 64-bit Windows. Nothing has been changed."),
        qPrintable("the log says: " + at.log()));
    QCOMPARE(filesUnder(at.onLinux(folder)), before);
    QVERIFY(!registryKey(at.prefix(), kUninstallKey));
    QVERIFY(!QFile::exists(at.onLinux(kStartMenu)));
}

QTEST_MAIN(TestSetupUnderWine)
#include "tst_setup_under_wine.moc"
