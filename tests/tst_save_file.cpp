// Replacing a file whole on Linux: what a Save leaves on the disk when it works and when it fails
// at each step.
#include "core/failure.h"
#include "support/unprivileged.h"
#include "textfile/system_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The failure's number from replacing the file with these bytes; 0 where it worked.
int replaceWhole(const QString& path, const QByteArray& bytes)
{
    try {
        textfile::system::replaceWhole(path.toStdString(), std::string_view(bytes.constData(), bytes.size()));
        return 0;
    } catch (const Failure& failure) {
        if (failure.subject() != path.toStdString())
            qWarning("the failure names %s", failure.subject().c_str());
        return failure.number();
    }
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

ino_t inodeOf(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

mode_t modeOf(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

class TestSaveFile : public QObject {
    Q_OBJECT

private slots:
    void replacesTheBytesAndKeepsThePermissions();
    void makesAMissingFileAsTheUmaskSays();
    void writesThroughALink();
    void aFolderInPlaceOfTheFileFails();
    void aWriteThatFailsLeavesTheOldFileWhole();
    void aReadOnlyFolderFails();
};

void TestSaveFile::replacesTheBytesAndKeepsThePermissions()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("defaults.txt");
    writeFile(path, "3\r\n1\r\n");
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    const ino_t before = inodeOf(path);
    QCOMPARE(replaceWhole(path, "5\r\n0\r\n"), 0);
    QCOMPARE(bytesOf(path), QByteArray("5\r\n0\r\n"));
    QCOMPARE(modeOf(path), mode_t(0640));
    // A new file put in place, not the old one written over.
    QVERIFY(inodeOf(path) != before);
    QCOMPARE(entriesOf(folder.path()), QStringList{"defaults.txt"});
}

void TestSaveFile::makesAMissingFileAsTheUmaskSays()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("defaults.txt");
    const mode_t mask = ::umask(027);
    const int status = replaceWhole(path, "3\r\n");
    ::umask(mask);
    QCOMPARE(status, 0);
    QCOMPARE(bytesOf(path), QByteArray("3\r\n"));
    QCOMPARE(modeOf(path), mode_t(0640));
}

// The paint program's folder may hold a link to defaults kept elsewhere: the file it names is
// written, and the link stays a link.
void TestSaveFile::writesThroughALink()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("kept"));
    writeFile(folder.filePath("kept/real.txt"), "3\r\n1\r\n");
    const QString link = folder.filePath("defaults.txt");
    QVERIFY(::symlink("kept/real.txt", QFile::encodeName(link).constData()) == 0);
    QCOMPARE(replaceWhole(link, "4\r\n1\r\n"), 0);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(bytesOf(folder.filePath("kept/real.txt")), QByteArray("4\r\n1\r\n"));
    QCOMPARE(entriesOf(folder.filePath("kept")), QStringList{"real.txt"});
    // A link whose file is gone makes the file where the link points.
    QVERIFY(QFile::remove(folder.filePath("kept/real.txt")));
    QCOMPARE(replaceWhole(link, "6\r\n"), 0);
    QCOMPARE(bytesOf(folder.filePath("kept/real.txt")), QByteArray("6\r\n"));
}

void TestSaveFile::aFolderInPlaceOfTheFileFails()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("defaults.txt");
    QVERIFY(QDir(folder.path()).mkdir("defaults.txt"));
    QCOMPARE(replaceWhole(path, "3\r\n"), EISDIR);
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(entriesOf(folder.path()), QStringList{"defaults.txt"});
}

// A disk that fills up halfway through the new file: the old file stays whole, and the part
// written is gone. The limit on a file's size fails the write as a full disk would.
void TestSaveFile::aWriteThatFailsLeavesTheOldFileWhole()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("defaults.txt");
    writeFile(path, "3\r\n1\r\n");
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit before = {};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &before) == 0);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    const int status = replaceWhole(path, QByteArray(64 * 1024, 'w'));
    ::setrlimit(RLIMIT_FSIZE, &before);
    QCOMPARE(status, EFBIG);
    QCOMPARE(bytesOf(path), QByteArray("3\r\n1\r\n"));
    QCOMPARE(entriesOf(folder.path()), QStringList{"defaults.txt"});
}

void TestSaveFile::aReadOnlyFolderFails()
{
    SKIP_AS_ROOT("tst_save_file_unprivileged");
    QTemporaryDir folder;
    const QString path = folder.filePath("defaults.txt");
    writeFile(path, "3\r\n1\r\n");
    QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 0555) == 0);
    const int status = replaceWhole(path, "5\r\n0\r\n");
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    QCOMPARE(status, EACCES);
    QCOMPARE(bytesOf(path), QByteArray("3\r\n1\r\n"));
    QCOMPARE(entriesOf(folder.path()), QStringList{"defaults.txt"});
}

QTEST_APPLESS_MAIN(TestSaveFile)
#include "tst_save_file.moc"
