// The launch's plain parts, without the windows: what a program file's first bytes say it is, what
// the Wine on PATH can run as its files tell, and the failure when it cannot.
#include "core/failure.h"
#include "launch/executable_format.h"
#include "launch/wine_support.h"
#include "support/files.h"
#include "textfile/name_in_any_case.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

Q_DECLARE_METATYPE(ExecutableFormat)

namespace {

// A DOS header pointing at offset, and there the given bytes.
QByteArray program(quint32 offset, const QByteArray& there)
{
    QByteArray bytes(0x40, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    for (int i = 0; i < 4; ++i)
        bytes[0x3C + i] = char(offset >> (8 * i));
    if (offset < 0x1000) {
        bytes.resize(std::max<qsizetype>(bytes.size(), offset));
        bytes.replace(offset, there.size(), there);
        bytes.resize(std::max<qsizetype>(bytes.size(), offset + there.size()));
    }
    return bytes;
}

QByteArray pe(quint16 machine)
{
    return QByteArray("PE\0\0", 4) + char(machine & 0xFF) + char(machine >> 8) + QByteArray(18, '\0');
}

FormatReading readBytes(const QByteArray& bytes)
{
    return readExecutableFormat([&](unsigned char* buffer, std::size_t size, std::uint64_t offset) -> long {
        if (offset >= std::uint64_t(bytes.size()))
            return 0;
        const std::size_t count = std::min<std::size_t>(size, std::size_t(bytes.size()) - offset);
        std::memcpy(buffer, bytes.constData() + offset, count);
        return long(count);
    });
}

// A machine laid out as Debian's Wine packages lay it out, under a folder of its own.
struct DebianWine {
    QTemporaryDir root;
    bool with32 = false;
    bool with64 = false;

    DebianWine(bool has32, bool has64)
        : with32(has32)
        , with64(has64)
    {
        // Without its folder (a full disk) the layout would be written over the machine's own Wine.
        if (!root.isValid())
            qFatal("no folder for a Wine layout: %s", qPrintable(root.errorString()));
        const QString r = root.path();
        writeExecutable(r + "/usr/bin/wine-stable", "#!/bin/sh -e\n");
        QFile::link("wine-stable", r + "/usr/bin/wine");
        QDir().mkpath(r + "/usr/lib/wine");
        // libwine:amd64 puts this one here without wine32: it proves nothing.
        writeFile(r + "/usr/lib/x86_64-linux-gnu/wine/i386-windows/zlib1.dll", "MZ");
        if (has32) {
            writeExecutable(r + "/usr/lib/wine/wine",
                "\x7F"
                "ELF");
            writeFile(r + "/usr/lib/i386-linux-gnu/wine/i386-windows/ntdll.dll", "MZ");
        }
        if (has64) {
            writeExecutable(r + "/usr/lib/wine/wine64",
                "\x7F"
                "ELF");
            writeFile(r + "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/ntdll.dll", "MZ");
        }
    }
    std::string rootPath() const { return root.path().toStdString(); }
    std::string wine() const { return (root.path() + "/usr/bin/wine").toStdString(); }
};

} // namespace

class TestLaunch : public QObject {
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void aFailedReadIsNoFormat();

    void debianWineParts();
    void hiddenPartsAreMissing();
    void anotherWineIsNeverJudged();

    void prefixKinds_data();
    void prefixKinds();

    void whatWineCanRun_data();
    void whatWineCanRun();
    void prefixFolder_data();
    void prefixFolder();
    void aRelativePrefixIsRefused();
    void foldersWineCannotName_data();
    void foldersWineCannotName();
    void namesInAnyCase_data();
    void namesInAnyCase();

    void failureLineReadsAsOneSentence_data();
    void failureLineReadsAsOneSentence();
};

void TestLaunch::formats_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ExecutableFormat>("format");

    using F = ExecutableFormat;
    QTest::newRow("empty") << QByteArray() << F::NotWindows;
    QTest::newRow("a script") << QByteArray("#!/bin/sh\n") << F::NotWindows;
    QTest::newRow("a Linux program") << QByteArray("\x7F"
                                                   "ELF\x02\x01\x01")
                                     << F::NotWindows;
    QTest::newRow("M alone") << QByteArray("M") << F::NotWindows;
    QTest::newRow("MZ alone") << QByteArray("MZ") << F::NotAProgram;
    QTest::newRow("MZ text") << QByteArray("MZ is where the painter's notes begin\r\n") << F::NotAProgram;
    QTest::newRow("DOS header cut short") << program(0x40, pe(0x8664)).left(0x3F) << F::NotAProgram;
    QTest::newRow("AMD64") << program(0x40, pe(0x8664)) << F::Windows64;
    QTest::newRow("i386") << program(0x40, pe(0x014C)) << F::Windows32;
    QTest::newRow("i386, header further on") << program(0x80, pe(0x014C)) << F::Windows32;
    QTest::newRow("ARM64") << program(0x40, pe(0xAA64)) << F::OtherMachine;
    QTest::newRow("ARMNT") << program(0x40, pe(0x01C4)) << F::OtherMachine;
    QTest::newRow("IA-64") << program(0x40, pe(0x0200)) << F::OtherMachine;
    QTest::newRow("no machine after PE") << program(0x40, QByteArray("PE\0\0", 4)) << F::NotAProgram;
    QTest::newRow("PE signature cut short") << program(0x40, "PE") << F::NotAProgram;
    QTest::newRow("lower-case pe") << program(0x40, QByteArray("pe\0\0\x64\x86", 6)) << F::NotAProgram;
    QTest::newRow("16-bit NE") << program(0x80, QByteArray("NE\x05\x0A", 4)) << F::Windows16;
    QTest::newRow("NE at the very end") << program(0x40, "NE") << F::Windows16;
    QTest::newRow("an OS/2 LE") << program(0x80, "LE") << F::NotAProgram;
    QTest::newRow("offset past the end") << program(0x7FFFFFFF, {}) << F::NotAProgram;
    QTest::newRow("offset beyond 4 GiB's reach") << program(0xFFFFFFFF, {}) << F::NotAProgram;
}

void TestLaunch::formats()
{
    QFETCH(QByteArray, bytes);
    const FormatReading reading = readBytes(bytes);
    QVERIFY(!reading.readFailed);
    QTEST(reading.format, "format");
}

void TestLaunch::aFailedReadIsNoFormat()
{
    // The first read, and the read of the Windows header, may each fail.
    for (const int failingRead : {1, 2}) {
        int reads = 0;
        const QByteArray bytes = program(0x40, pe(0x8664));
        const FormatReading reading
            = readExecutableFormat([&](unsigned char* buffer, std::size_t size, std::uint64_t offset) -> long {
                  if (++reads == failingRead) {
                      errno = EIO;
                      return -1;
                  }
                  const std::size_t count = std::min<std::size_t>(size, std::size_t(bytes.size()) - offset);
                  std::memcpy(buffer, bytes.constData() + offset, count);
                  return long(count);
              });
        QVERIFY(reading.readFailed);
        QCOMPARE(reading.error, EIO);
    }
}

void TestLaunch::debianWineParts()
{
    for (const bool has32 : {false, true})
        for (const bool has64 : {false, true}) {
            const DebianWine machine(has32, has64);
            const WineParts parts = winePartsOf(machine.wine(), machine.rootPath());
            QVERIFY(parts.known);
            QCOMPARE(parts.runs32, has32);
            QCOMPARE(parts.runs64, has64);
        }
}

// A part hidden as the end-to-end test hides it, with an empty folder and an empty file without
// its execute bit bound over it, is missing.
void TestLaunch::hiddenPartsAreMissing()
{
    DebianWine machine(true, true);
    const QString r = machine.root.path();
    writeFile(r + "/usr/lib/wine/wine", {});
    QVERIFY(QFile::setPermissions(r + "/usr/lib/wine/wine", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(winePartsOf(machine.wine(), machine.rootPath()).runs32, false);

    DebianWine loaderOnly(true, true);
    QVERIFY(QDir(loaderOnly.root.path() + "/usr/lib/i386-linux-gnu/wine").removeRecursively());
    QDir().mkpath(loaderOnly.root.path() + "/usr/lib/i386-linux-gnu/wine");
    const WineParts parts = winePartsOf(loaderOnly.wine(), loaderOnly.rootPath());
    QCOMPARE(parts.runs32, false);
    QCOMPARE(parts.runs64, true);
}

// A Wine built by hand or from another distribution is started as it is: its layout is not known,
// so nothing of it is judged missing.
void TestLaunch::anotherWineIsNeverJudged()
{
    const DebianWine machine(false, false);
    const QString own = machine.root.path() + "/usr/local/bin/wine";
    writeExecutable(own, "#!/bin/sh\n");
    QVERIFY(!winePartsOf(own.toStdString(), machine.rootPath()).known);
    QVERIFY(!winePartsOf(machine.root.path().toStdString() + "/nowhere/wine", machine.rootPath()).known);
    for (const auto format : {ExecutableFormat::Windows16, ExecutableFormat::Windows32, ExecutableFormat::Windows64})
        checkWineCanRun(format, "/p/Quillmoor V1s.exe", own.toStdString(), "/nowhere", machine.rootPath());
}

void TestLaunch::prefixKinds_data()
{
    QTest::addColumn<bool>("made");
    QTest::addColumn<QByteArray>("systemReg");
    QTest::addColumn<int>("kind");
    const QByteArray head = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n";
    QTest::newRow("no prefix yet") << false << QByteArray() << int(PrefixKind::NotMadeYet);
    QTest::newRow("32-bit") << true << head + "#arch=win32\n\n[Software]\n" << int(PrefixKind::Bits32);
    QTest::newRow("64-bit") << true << head + "#arch=win64\n" << int(PrefixKind::Bits64);
    QTest::newRow("CR LF") << true << head + "#arch=win32\r\n" << int(PrefixKind::Bits32);
    QTest::newRow("no arch line") << true << head + "[Software]\n" << int(PrefixKind::Unknown);
    QTest::newRow("empty") << true << QByteArray() << int(PrefixKind::Unknown);
    QTest::newRow("arch far below") << true << head + QByteArray(40, '\n') + "#arch=win32\n"
                                    << int(PrefixKind::Unknown);
    QTest::newRow("binary") << true << QByteArray(4096, '\xFF') << int(PrefixKind::Unknown);
}

void TestLaunch::prefixKinds()
{
    QFETCH(bool, made);
    QFETCH(QByteArray, systemReg);
    QFETCH(int, kind);
    QTemporaryDir prefix;
    if (made)
        writeFile(prefix.filePath("system.reg"), systemReg);
    QCOMPARE(int(prefixKindOf(prefix.path().toStdString())), kind);
}

void TestLaunch::whatWineCanRun_data()
{
    QTest::addColumn<ExecutableFormat>("format");
    QTest::addColumn<bool>("has32");
    QTest::addColumn<bool>("has64");
    QTest::addColumn<QByteArray>("arch"); // the prefix's, empty for none yet
    QTest::addColumn<int>("failure"); // 0 for none
    QTest::addColumn<QString>("says");

    using F = ExecutableFormat;
    const QString bring32 = "dpkg --add-architecture i386 && apt-get update && apt-get install wine32:i386";
    QTest::newRow("64-bit, wine64") << F::Windows64 << false << true << QByteArray() << 0 << "";
    QTest::newRow("32-bit, both parts") << F::Windows32 << true << true << QByteArray("win64") << 0 << "";
    QTest::newRow("16-bit, both parts") << F::Windows16 << true << true << QByteArray() << 0 << "";
    QTest::newRow("32-bit, only wine32, 32-bit prefix")
        << F::Windows32 << true << false << QByteArray("win32") << 0 << "";
    QTest::newRow("32-bit without wine32")
        << F::Windows32 << false << true << QByteArray() << int(Failure::Wine32Missing)
        << "Wine's 32-bit part is needed to start a 32-bit Windows program (on "
           "Debian, as root: "
            + bring32 + ")";
    QTest::newRow("16-bit without wine32")
        << F::Windows16 << false << true << QByteArray() << int(Failure::Wine32Missing) << "16-bit Windows program";
    QTest::newRow("64-bit without wine64")
        << F::Windows64 << true << false << QByteArray() << int(Failure::Wine64Missing) << "apt-get install wine64";
    QTest::newRow("64-bit into a 32-bit prefix")
        << F::Windows64 << true << true << QByteArray("win32") << int(Failure::PrefixIs32Bit) << "is 32-bit";
}

void TestLaunch::whatWineCanRun()
{
    QFETCH(ExecutableFormat, format);
    QFETCH(bool, has32);
    QFETCH(bool, has64);
    QFETCH(QByteArray, arch);
    QFETCH(int, failure);
    QFETCH(QString, says);

    const DebianWine machine(has32, has64);
    QTemporaryDir prefix;
    if (!arch.isEmpty())
        writeFile(prefix.filePath("system.reg"), "WINE REGISTRY Version 2\n\n#arch=" + arch + "\n");
    const std::string paintProgram = "/home/u/Quillmoor/Quillmoor V1s.exe";
    try {
        checkWineCanRun(format, paintProgram, machine.wine(), prefix.path().toStdString(), machine.rootPath());
        QCOMPARE(0, failure);
    } catch (const Failure& f) {
        QCOMPARE(f.number(), failure);
        QCOMPARE(f.subject(), paintProgram);
        QVERIFY2(QString::fromStdString(f.text()).contains(says), f.what());
        if (failure == Failure::PrefixIs32Bit)
            QVERIFY2(QString::fromStdString(f.text()).contains(prefix.path()), f.what());
    }
}

// Sets an environment variable for the life of the object, or takes it away (a null value), and
// puts it back as it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name)
        , saved_(qgetenv(name))
        , wasSet_(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (wasSet_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray saved_;
    bool wasSet_;
};

// Which prefix a Windows program starts in, from a tree of prefixes laid out as Wine makes them:
// "pfx" and "inner" hold a system.reg, "bare" is a drive_c without one; "c:" in dosdevices leads to
// drive_c as Wine's own link does, and "linked" is a link from elsewhere to the program's folder.
// The paths are relative to that tree; "~/.wine" is the user's home prefix.
void TestLaunch::prefixFolder_data()
{
    QTest::addColumn<QByteArray>("winePrefix");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("ofTheProgram");
    const QString installed = "pfx/drive_c/Program Files (x86)/Quillmoor/Quillmoor V1s.exe";
    QTest::newRow("installed in a prefix") << QByteArray() << installed << "pfx" << true;
    QTest::newRow("an empty WINEPREFIX counts as unset") << QByteArray("") << installed << "pfx" << true;
    QTest::newRow("through dosdevices/c:")
        << QByteArray() << "pfx/dosdevices/c:/Program Files (x86)/Quillmoor/Quillmoor V1s.exe"
        << "pfx" << true;
    QTest::newRow("through a link to its folder") << QByteArray() << "linked/Quillmoor V1s.exe"
                                                  << "pfx" << true;
    QTest::newRow("the nearest of two prefixes")
        << QByteArray() << "pfx/drive_c/users/painter/inner/drive_c/Quillmoor/Quillmoor V1s.exe"
        << "pfx/drive_c/users/painter/inner" << true;
    QTest::newRow("a drive_c without a registry") << QByteArray() << "bare/drive_c/Quillmoor/Quillmoor V1s.exe"
                                                  << "~/.wine" << false;
    QTest::newRow("a folder of its own") << QByteArray() << "Quillmoor/Quillmoor V1s.exe"
                                         << "~/.wine" << false;
    QTest::newRow("the user's WINEPREFIX stands")
        << QByteArray("/srv/prefixes/quillmoor") << installed << "/srv/prefixes/quillmoor" << false;
}

void TestLaunch::prefixFolder()
{
    QFETCH(QByteArray, winePrefix);
    QFETCH(QString, program);
    QFETCH(QString, prefix);
    QFETCH(bool, ofTheProgram);
    QTemporaryDir tree;
    const QString inner = "pfx/drive_c/users/painter/inner";
    for (const QString& made : {QString("pfx"), inner})
        writeFile(tree.filePath(made + "/system.reg"), "WINE REGISTRY Version 2\n\n#arch=win64\n");
    for (const char* exe : {"pfx/drive_c/Program Files (x86)/Quillmoor/Quillmoor V1s.exe",
             "pfx/drive_c/users/painter/inner/drive_c/Quillmoor/Quillmoor V1s.exe",
             "bare/drive_c/Quillmoor/Quillmoor V1s.exe", "Quillmoor/Quillmoor V1s.exe"})
        writeFile(tree.filePath(exe), "MZ");
    QVERIFY(QDir().mkpath(tree.filePath("pfx/dosdevices")));
    QVERIFY(QFile::link("../drive_c", tree.filePath("pfx/dosdevices/c:")));
    QVERIFY(QFile::link(tree.filePath("pfx/drive_c/Program Files (x86)/Quillmoor"), tree.filePath("linked")));

    const ScopedVariable home("HOME", QFile::encodeName(tree.filePath("home")));
    const ScopedVariable chosen("WINEPREFIX", winePrefix);
    const WinePrefix found = winePrefixFor(QFile::encodeName(tree.filePath(program)).toStdString());
    const QString expected = prefix == "~/.wine" ? tree.filePath("home/.wine")
        : prefix.startsWith('/')                 ? prefix
                                                 : QFileInfo(tree.filePath(prefix)).canonicalFilePath();
    QCOMPARE(QString::fromStdString(found.folder), expected);
    QCOMPARE(found.ofTheProgram, ofTheProgram);
}

// Wine refuses a relative WINEPREFIX without a word to the user: the assistant says so first.
void TestLaunch::aRelativePrefixIsRefused()
{
    const ScopedVariable chosen("WINEPREFIX", "wineuser/other");
    try {
        winePrefixFor("/home/u/Quillmoor/Quillmoor V1s.exe");
        QFAIL("a relative WINEPREFIX was taken");
    } catch (const Failure& f) {
        QCOMPARE(f.number(), int(Failure::PrefixNotAbsolute));
        QCOMPARE(f.subject(), std::string("wineuser/other"));
        QVERIFY2(QString::fromStdString(f.text()).contains("not an absolute path"), f.what());
    }
}

// The characters that make Wine's start fail on a folder's name, as found with the real Wine, are
// reported with the folder that holds them; every other name is Wine's to take.
void TestLaunch::foldersWineCannotName_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder"); // the folder reported; empty where Wine can name them all
    QTest::addColumn<QString>("character");
    for (const char* c : {"\"", "\\", "<", ">", "|", "?", "*"})
        QTest::addRow("%s", c) << QString("/home/u/Q%1uote/Quillmoor/Quillmoor V1s.exe").arg(c)
                               << QString("/home/u/Q%1uote").arg(c) << QString(c);
    QTest::newRow("in the innermost folder") << "/home/u/Mes programmes/Quill*moor/Quillmoor V1s.exe"
                                             << "/home/u/Mes programmes/Quill*moor"
                                             << "*";
    for (const char* fine : {":", "'", "%", "&", ";", "$", "#", "!", "^", "~", "`", " ", "ö"})
        QTest::addRow("%s is fine", fine)
            << QString("/home/u/Q%1uote/Quillmoor/Quillmoor V1s.exe").arg(fine) << QString() << QString();
}

void TestLaunch::foldersWineCannotName()
{
    QFETCH(QString, program);
    QFETCH(QString, folder);
    QFETCH(QString, character);
    try {
        checkWineCanName(program.toStdString());
        QVERIFY2(folder.isEmpty(), "not reported");
    } catch (const Failure& f) {
        QVERIFY2(!folder.isEmpty(), f.what());
        QCOMPARE(f.number(), int(Failure::FolderWineCannotName));
        QCOMPARE(QString::fromStdString(f.subject()), folder);
        QVERIFY2(QString::fromStdString(f.text()).contains("character " + character + ","), f.what());
    }
}

// The paint program's files as a copy from its own platform may name them: the exact name first,
// else the one that differs in ASCII letter case alone, else the first of several in byte order;
// none gives the exact name back, for the failure to name.
void TestLaunch::namesInAnyCase_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("found");
    QTest::newRow("exact") << QStringList{"helptext.txt", "HELPTEXT.TXT"} << "helptext.txt"
                           << "helptext.txt";
    QTest::newRow("upper case") << QStringList{"HELPTEXT.TXT", "defaults.txt"} << "helptext.txt"
                                << "HELPTEXT.TXT";
    QTest::newRow("mixed case") << QStringList{"Helptext.txt"} << "helptext.txt"
                                << "Helptext.txt";
    QTest::newRow("several: byte order") << QStringList{"Helptext.txt", "HELPTEXT.TXT", "helpText.txt"}
                                         << "helptext.txt"
                                         << "HELPTEXT.TXT";
    QTest::newRow("the program") << QStringList{"QUILLMOOR V1S.EXE"} << "Quillmoor V1s.exe"
                                 << "QUILLMOOR V1S.EXE";
    QTest::newRow("a folder of that name counts") << QStringList{"DEFAULTS.TXT/"} << "defaults.txt"
                                                  << "DEFAULTS.TXT";
    QTest::newRow("none") << QStringList{"helptext.txt.bak", "elptext.txt"} << "helptext.txt"
                          << "helptext.txt";
    QTest::newRow("other letters than ASCII's are not folded") << QStringList{"QUILLMOÖR.EXE"} << "quillmoör.exe"
                                                               << "quillmoör.exe";
}

void TestLaunch::namesInAnyCase()
{
    QFETCH(QStringList, present);
    QFETCH(QString, asked);
    QFETCH(QString, found);
    QTemporaryDir folder;
    for (const QString& name : present) {
        if (name.endsWith('/'))
            QVERIFY(QDir().mkpath(folder.filePath(name)));
        else
            writeFile(folder.filePath(name), "x");
    }
    const std::string path = QFile::encodeName(folder.filePath(asked)).toStdString();
    QCOMPARE(QFile::decodeName(textfile::nameInAnyCase(path).c_str()), folder.filePath(found));
    // A folder that is not there leaves the name as it was asked for.
    QCOMPARE(textfile::nameInAnyCase("/nowhere/at/all/HELPTEXT.TXT"), std::string("/nowhere/at/all/HELPTEXT.TXT"));
}

// The report's line: the system's text, then the file. Windows' texts end with a full stop, which
// gives way to the colon before the file; a text alone keeps it.
void TestLaunch::failureLineReadsAsOneSentence_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("line");
    QTest::newRow("Linux") << 2 << "No such file or directory"
                           << "/x/helptext.txt"
                           << "Failure 2: No such file or directory: \"/x/helptext.txt\"";
    QTest::newRow("Windows") << 2 << "The system cannot find the file specified."
                             << "C:\\Q\\helptext.txt"
                             << "Failure 2: The system cannot find the file specified: \"C:\\Q\\helptext.txt\"";
    QTest::newRow("Windows, no file") << 5 << "Access is denied."
                                      << ""
                                      << "Failure 5: Access is denied.";
    QTest::newRow("a stop inside the text") << 1004 << "Stopped at v1.2 here."
                                            << "a.txt"
                                            << "Failure 1004: Stopped at v1.2 here: \"a.txt\"";
}

void TestLaunch::failureLineReadsAsOneSentence()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(QString, subject);
    const Failure failure(number, text.toStdString(), subject.toStdString());
    QTEST(QString::fromStdString(failure.line()), "line");
    QCOMPARE(QString::fromStdString(failure.text()), text);
}

QTEST_APPLESS_MAIN(TestLaunch)
#include "tst_launch.moc"
