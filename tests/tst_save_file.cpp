// Replacing a file whole on Linux: what a Save leaves on the disk when it works and when it fails
// at each step.
#include "core/failure.h"
#include "support/files.h"
#include "support/unprivileged.h"
#include "textfile/system_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The failure's number from replacing the file with these bytes; 0 where it worked. What the
// failure names goes to named.
int replaceWhole(const QString& path, const QByteArray& bytes, QString* named = nullptr)
{
    try {
        textfile::system::replaceWhole(path.toStdString(), std::string_view(bytes.constData(), bytes.size()));
        return 0;
    } catch (const Failure& failure) {
        if (named)
            *named = QString::fromStdString(failure.subject());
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

struct stat statOf(const QString& path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// A user of the machine as the table names them: "root", or "member", nobody with the group
// "users" beside its own, as another member of a shared group is.
struct User {
    uid_t uid;
    gid_t gid;
};
User userNamed(const QString& name)
{
    if (name == "root")
        return {0, 0};
    const struct passwd* nobody = ::getpwnam("nobody");
    return nobody ? User{nobody->pw_uid, nobody->pw_gid} : User{65534, 65534};
}
gid_t usersGroup()
{
    const struct group* users = ::getgrnam("users");
    return users ? users->gr_gid : 100;
}

// The failure's number and subject from replacing the file as the user, in a child process that
// takes on that user and the group "users"; 0 where it worked.
std::pair<int, QString> replaceWholeAs(const QString& user, const QString& path, const QByteArray& bytes)
{
    int report[2];
    if (::pipe(report) != 0)
        return {-1, "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        const User as = userNamed(user);
        const gid_t groups[] = {as.gid, usersGroup()};
        int number = 0;
        std::string subject;
        if (as.uid != 0 && (::setgroups(2, groups) != 0 || ::setgid(as.gid) != 0 || ::setuid(as.uid) != 0)) {
            number = -2;
        } else {
            try {
                textfile::system::replaceWhole(path.toStdString(), std::string_view(bytes.constData(), bytes.size()));
            } catch (const Failure& failure) {
                number = failure.number();
                subject = failure.subject();
            }
        }
        const std::string line = std::to_string(number) + "\n" + subject;
        (void)!::write(report[1], line.data(), line.size());
        ::_exit(0);
    }
    ::close(report[1]);
    QByteArray said;
    char chunk[512];
    for (ssize_t got; (got = ::read(report[0], chunk, sizeof chunk)) > 0;)
        said.append(chunk, got);
    ::close(report[0]);
    ::waitpid(child, nullptr, 0);
    const qsizetype end = said.indexOf('\n');
    return {end < 0 ? -1 : said.left(end).toInt(), QString::fromUtf8(said.mid(end + 1))};
}

} // namespace

class TestSaveFile : public QObject {
    Q_OBJECT

private slots:
    void replacesTheBytesAndKeepsThePermissions();
    void makesAMissingFileAsTheUmaskSays();
    void writesThroughALink();
    void aFolderInPlaceOfTheFileFails();
    void aWriteThatFailsLeavesTheOldFileWhole_data();
    void aWriteThatFailsLeavesTheOldFileWhole();
    void aReadOnlyFolderFails();
    void keepsModeOwnerAndLinks_data();
    void keepsModeOwnerAndLinks();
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
    QString named;
    QCOMPARE(replaceWhole(path, "3\r\n", &named), EISDIR);
    QCOMPARE(named, path);
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(entriesOf(folder.path()), QStringList{"defaults.txt"});
}

// A disk that fills up halfway through the new file: the old file stays whole, and the part
// written is gone. The limit on a file's size fails the write as a full disk would. Written in
// place (the file has a second name), the old bytes are put back from their copy.
void TestSaveFile::aWriteThatFailsLeavesTheOldFileWhole_data()
{
    QTest::addColumn<bool>("secondName");
    QTest::newRow("a new file renamed over it") << false;
    QTest::newRow("written in place") << true;
}

void TestSaveFile::aWriteThatFailsLeavesTheOldFileWhole()
{
    QFETCH(bool, secondName);
    QTemporaryDir folder;
    const QString path = folder.filePath("defaults.txt");
    writeFile(path, "3\r\n1\r\n");
    QTemporaryDir elsewhere;
    if (secondName)
        QVERIFY(
            ::link(QFile::encodeName(path).constData(), QFile::encodeName(elsewhere.filePath("x")).constData()) == 0);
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
    QCOMPARE(statOf(path).st_nlink, nlink_t(secondName ? 2 : 1));
}

void TestSaveFile::aReadOnlyFolderFails()
{
    SKIP_AS_ROOT("tst_save_file_unprivileged");
    QTemporaryDir folder;
    const QString path = folder.filePath("defaults.txt");
    writeFile(path, "3\r\n1\r\n");
    QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 0555) == 0);
    QString named;
    const int status = replaceWhole(path, "5\r\n0\r\n", &named);
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    QCOMPARE(status, EACCES);
    // The folder is the cause, and the failure names it.
    QCOMPARE(named, folder.path());
    QCOMPARE(bytesOf(path), QByteArray("3\r\n1\r\n"));
    QCOMPARE(entriesOf(folder.path()), QStringList{"defaults.txt"});
}

// What a Save does to the file, by who saves it and what the file and its folder are: the bytes,
// the mode, the owner and group, the links and the inode after it, and the failure it met. A rename
// is used where it keeps everything; where it would give the file to the saver or split it from a
// second name, the file is written in place. A file made read-only is refused, whoever may write
// the folder; root may write it, as the system lets root.
void TestSaveFile::keepsModeOwnerAndLinks_data()
{
    QTest::addColumn<QString>("saver"); // "root", or "member": another user in the group "users"
    QTest::addColumn<QString>("owner"); // of the file and its folder: the saver's, or "root:users"
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<QString>("link"); // "none", "symbolic" (defaults.txt names the file), "hard"
    QTest::addColumn<int>("failure"); // the failure's number; 0 where it saved
    QTest::addColumn<bool>("inPlace"); // the same inode after it
    QTest::addColumn<QString>("subject"); // what a failure names: "file" or "folder"

    QTest::newRow("root's own, 644") << "root"
                                     << "saver" << 0644 << 0755 << "none" << 0 << false << "";
    QTest::newRow("root's own, 600") << "root"
                                     << "saver" << 0600 << 0755 << "none" << 0 << false << "";
    QTest::newRow("root's own, 444: root may") << "root"
                                               << "saver" << 0444 << 0755 << "none" << 0 << false << "";
    QTest::newRow("a member's own, 644") << "member"
                                         << "saver" << 0644 << 0755 << "none" << 0 << false << "";
    QTest::newRow("a member's own, 444") << "member"
                                         << "saver" << 0444 << 0755 << "none" << EACCES << false << "file";
    QTest::newRow("the group's 664, by a member") << "member"
                                                  << "root:users" << 0664 << 0775 << "none" << 0 << true << "";
    QTest::newRow("the group's 644, by a member")
        << "member"
        << "root:users" << 0644 << 0775 << "none" << EACCES << false << "file";
    QTest::newRow("the group's 664, the folder 755, by a member")
        << "member"
        << "root:users" << 0664 << 0755 << "none" << EACCES << false << "folder";
    QTest::newRow("a second hard link, by root") << "root"
                                                 << "saver" << 0644 << 0755 << "hard" << 0 << true << "";
    QTest::newRow("a second hard link, by a member") << "member"
                                                     << "saver" << 0640 << 0755 << "hard" << 0 << true << "";
    QTest::newRow("a symbolic link, by a member") << "member"
                                                  << "saver" << 0644 << 0755 << "symbolic" << 0 << false << "";
    QTest::newRow("a symbolic link to the group's 664, by a member")
        << "member"
        << "root:users" << 0664 << 0775 << "symbolic" << 0 << true << "";
}

void TestSaveFile::keepsModeOwnerAndLinks()
{
    QFETCH(QString, saver);
    QFETCH(QString, owner);
    QFETCH(int, mode);
    QFETCH(int, folderMode);
    QFETCH(QString, link);
    QFETCH(int, failure);
    QFETCH(bool, inPlace);
    QFETCH(QString, subject);
    if (::geteuid() != 0)
        QSKIP("only root can give the files of this table their owners and groups");

    QTemporaryDir top;
    QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
    const QString folder = top.filePath("Quillmoor");
    QVERIFY(QDir().mkdir(folder));
    const QString file = folder + (link == "symbolic" ? "/kept.txt" : "/defaults.txt");
    const QString saved = folder + "/defaults.txt";
    const QByteArray old = "3\r\n1\r\n";
    const QByteArray typed = "5\r\n0\r\n";
    writeFile(file, old);
    const User saverIs = userNamed(saver);
    const uid_t uid = owner == "saver" ? saverIs.uid : 0;
    const gid_t gid = owner == "saver" ? saverIs.gid : usersGroup();
    for (const QString& path : {folder, file})
        QVERIFY(::chown(QFile::encodeName(path).constData(), uid, gid) == 0);
    QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(mode)) == 0);
    const QString other = top.filePath("other name.txt");
    if (link == "hard")
        QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()) == 0);
    if (link == "symbolic")
        QVERIFY(::symlink("kept.txt", QFile::encodeName(saved).constData()) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)) == 0);
    const struct stat before = statOf(file);

    const auto [number, named] = replaceWholeAs(saver, saved, typed);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    const struct stat after = statOf(file);
    QCOMPARE(number, failure);
    QCOMPARE(named, subject.isEmpty() ? QString() : subject == "file" ? saved : folder);
    QCOMPARE(bytesOf(saved), failure == 0 ? typed : old);
    QCOMPARE(int(after.st_mode & 07777), mode);
    QCOMPARE(after.st_uid, uid);
    QCOMPARE(after.st_gid, gid);
    QCOMPARE(after.st_nlink, nlink_t(link == "hard" ? 2 : 1));
    QCOMPARE(after.st_ino == before.st_ino, failure != 0 || inPlace);
    if (link == "hard")
        QCOMPARE(bytesOf(other), failure == 0 ? typed : old);
    if (link == "symbolic")
        QVERIFY(QFileInfo(saved).isSymLink());
    // Nothing of the attempt is left: no new file, no copy of the old bytes.
    QStringList expected{"defaults.txt"};
    if (link == "symbolic")
        expected.prepend("kept.txt");
    QStringList entries = entriesOf(folder);
    entries.sort();
    expected.sort();
    QCOMPARE(entries, expected);
}

QTEST_APPLESS_MAIN(TestSaveFile)
#include "tst_save_file.moc"
