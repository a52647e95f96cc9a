#include "wine_session.h"

#include "x_session.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace wine {

QProcessEnvironment environment(const QString& prefix, const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("WINEPREFIX", prefix);
    environment.insert("WINEDEBUG", "-all,err+all");
    if (!home.isEmpty()) {
        environment.insert("HOME", home);
        environment.remove("XDG_DATA_HOME");
        environment.remove("XDG_CONFIG_HOME");
    }
    return environment;
}

QString boot(const QString& prefix, const QString& arch)
{
    QProcess boot;
    QProcessEnvironment bootEnvironment = environment(prefix);
    if (!arch.isEmpty())
        bootEnvironment.insert("WINEARCH", arch);
    boot.setProcessEnvironment(bootEnvironment);
    boot.setStandardOutputFile(QProcess::nullDevice());
    boot.start("wineboot", {"-i"});
    if (!boot.waitForFinished(240000))
        return "wineboot did not end: " + boot.readAllStandardError();
    if (!waitForIdle(prefix))
        return "the new prefix's server did not end";
    const QString fonts = prefix + "/drive_c/windows/Fonts";
    QDir().mkpath(fonts);
    for (const char* face : {"tahoma.ttf", "tahomabd.ttf"}) {
        if (!QFile::copy(QStringLiteral("/usr/share/wine/fonts/") + face, fonts + '/' + face)
            && !QFile::exists(fonts + '/' + face))
            return "fonts-wine is not installed";
    }
    return {};
}

bool waitForIdle(const QString& prefix, int timeoutMs)
{
    QProcess wait;
    wait.setProcessEnvironment(environment(prefix));
    wait.start("wineserver", {"-w"});
    return wait.waitForFinished(timeoutMs) && wait.exitStatus() == QProcess::NormalExit;
}

void end(const QString& prefix)
{
    QProcess kill;
    kill.setProcessEnvironment(environment(prefix));
    kill.start("wineserver", {"-k"});
    kill.waitForFinished(60000);
    waitForIdle(prefix, 60000);
}

QString fromLinux(const QString& path) { return "Z:" + QString(path).replace('/', '\\'); }

QString versionValue(const QByteArray& program, const QString& key)
{
    // A String entry: its key in UTF-16 with its terminator, padding to a 32-bit boundary, then its
    // value, also ended by a terminator.
    const QByteArray name
        = QByteArray(reinterpret_cast<const char*>(key.utf16()), key.size() * 2) + QByteArray(2, '\0');
    const qsizetype at = program.indexOf(name);
    if (at < 0)
        return {};
    qsizetype valueAt = at + name.size();
    while (valueAt % 4 && valueAt < program.size() && program[valueAt] == '\0')
        ++valueAt;
    QString value;
    for (qsizetype i = valueAt; i + 1 < program.size(); i += 2) {
        const char16_t unit = char16_t(uchar(program[i]) | uchar(program[i + 1]) << 8);
        if (!unit)
            break;
        value += QChar(unit);
    }
    return value;
}

} // namespace wine

namespace assistant {

using namespace titles;

double scaleOf(quint64 menu) { return x11::clientGeometry(menu).width() / double(sizes::kMain.width()); }

QPoint mainButton(quint64 menu, QPoint button)
{
    const double s = scaleOf(menu);
    return x11::onScreen(
        menu, qRound(sizes::kMain.height() * s), QPoint(qRound(button.x() * s), qRound(button.y() * s)));
}

QPoint defaultsBox(quint64 menu, quint64 defaults)
{
    const double s = scaleOf(menu);
    return x11::onScreen(defaults, qRound(sizes::kDefaults.height() * s),
        QPoint(qRound(places::kDefaultsBox.x() * s), qRound(places::kDefaultsBox.y() * s)));
}

std::optional<QString> helpBoxText(quint64 menu, const QString& expected, quint64* help)
{
    *help = 0;
    // Under load Wine may let the first click on a window that has just come up go to no control:
    // the button is clicked again while no help window has come, which brings the one window to
    // the front should the first click have opened it meanwhile.
    for (int click = 0; click < 3 && !*help; ++click) {
        x11::clickAt(mainButton(menu, mainButtons::kHelp));
        *help = x11::waitForWindow(kHelp, 20000);
    }
    if (!*help)
        return std::nullopt;
    x11::activate(*help);
    x11::key({"ctrl+a", "ctrl+c"});
    const auto copied = [] { return x11::clipboardText().remove('\r'); };
    waitUntil([&] { return copied() == expected; }, 20000);
    return copied();
}

QString boxSaysOrWhy(const QRegularExpression& expected, const QString& answer)
{
    const quint64 box = x11::waitForWindow(kReport, 60000);
    if (!box)
        return "no message box";
    x11::activate(box);
    x11::key({"ctrl+c"});
    if (!waitUntil([&] { return expected.match(x11::clipboardText()).hasMatch(); }, 20000))
        return "the message box says " + x11::clipboardText();
    x11::key({answer});
    return {};
}

} // namespace assistant
