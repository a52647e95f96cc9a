#include "x_session.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QThread>

namespace x11 {

QString run(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForStarted(10000))
        return {};
    if (!input.isEmpty())
        tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QList<quint64> windowsTitled(const QString& title)
{
    const QString pattern = '^' + QRegularExpression::escape(title) + '$';
    QList<quint64> found;
    for (const QString& line :
        run("xdotool", {"search", "--onlyvisible", "--name", pattern}).split('\n', Qt::SkipEmptyParts))
        found << line.trimmed().toULongLong();
    return found;
}

quint64 waitForWindow(const QString& title, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        const QList<quint64> found = windowsTitled(title);
        if (!found.isEmpty())
            return found.first();
        QTest::qWait(50);
    } while (!deadline.hasExpired());
    return 0;
}

bool waitForNoWindow(const QString& title, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        if (windowsTitled(title).isEmpty())
            return true;
        QTest::qWait(50);
    } while (!deadline.hasExpired());
    return false;
}

QRect clientGeometry(quint64 window)
{
    const QString info = run("xwininfo", {"-id", QString::number(window)});
    const auto number = [&](const char* label) {
        const QRegularExpression expression(QString::fromLatin1(label) + ":\\s+(-?\\d+)");
        return expression.match(info).captured(1).toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

QString property(quint64 window, const char* name)
{
    return run("xprop", {"-id", QString::number(window), QString::fromLatin1(name)}).trimmed();
}

void activate(quint64 window)
{
    run("xdotool", {"windowactivate", "--sync", QString::number(window)});
    QTest::qWait(100);
}

void key(const QStringList& keys)
{
    run("xdotool", QStringList{"key", "--delay", "60"} + keys);
    QTest::qWait(150);
}

void clickAt(QPoint p)
{
    run("xdotool", {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
    run("xdotool", {"click", "1"});
    QTest::qWait(150);
}

void closeFromTitleBar(quint64 window)
{
    // _NET_FRAME_EXTENTS: left, right, top, bottom of the frame around the client area.
    const QStringList extents = property(window, "_NET_FRAME_EXTENTS").section('=', 1).split(',');
    const int right = extents.value(1).trimmed().toInt();
    const int top = extents.value(2).trimmed().toInt();
    const QRect client = clientGeometry(window);
    // The close box is the rightmost button in the title bar.
    clickAt(QPoint(client.right() + right - top / 2, client.top() - top / 2));
}

QImage screenshot() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

QString clipboardText() { return run("xclip", {"-o", "-selection", "clipboard"}); }

} // namespace x11

namespace {

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

AssistantRun::AssistantRun(PaintProgram paint)
{
    const QString executable = folder_.filePath("quillmoor-assistant");
    QFile::copy(QStringLiteral(ASSISTANT_EXECUTABLE), executable);
    QFile(executable).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    writeFile(helpFile(), "Welcome to Quillmoor\r\nBrushes, pens\r\n\"Save, often\"\r\n\r\n   The end\r\n");
    writeFile(folder_.filePath("defaults.txt"), "3\r\n1\r\n");
    if (paint == PaintProgram::Present)
        writeFile(folder_.filePath("Quillmoor V1s.exe"),
            "#!/bin/sh\nprintf '%s\\n' \"$0\" >> \"$(dirname \"$0\")/paint-starts\"\n", true);
    writeFile(tools_.filePath("xdg-open"),
        "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + tools_.filePath("opened").toUtf8() + "\"\n", true);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", tools_.path() + ':' + environment.value("PATH"));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("BROWSER");
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(QDir::rootPath());
}

AssistantRun::~AssistantRun()
{
    if (isRunning()) {
        process_.kill();
        process_.waitForFinished();
    }
}

QStringList AssistantRun::paintProgramStarts() const { return linesOf(folder_.filePath("paint-starts")); }

QStringList AssistantRun::openedAddresses() const { return linesOf(tools_.filePath("opened")); }

quint64 AssistantRun::start()
{
    process_.start(folder_.filePath("quillmoor-assistant"), {});
    if (!process_.waitForStarted(10000))
        return 0;
    return x11::waitForWindow("Quillmoor Assistant - Main Menu");
}

int AssistantRun::waitForExit(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (isRunning() && !deadline.hasExpired())
        QTest::qWait(50);
    if (isRunning())
        return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
}

QByteArray AssistantRun::standardError() { return process_.readAllStandardError(); }
