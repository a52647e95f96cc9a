// What the suites that run Windows programs under this machine's real Wine share: a prefix of
// their own with Wine's Tahoma, its server ended and waited for, and the assistant's main window
// and message boxes read from outside through the private X server.
#pragma once

#include "support/files.h"
#include <QPoint>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace wine {

// This machine's environment, with Wine's programs in PREFIX and Wine's own log quiet but for its
// errors; Wine's menu builder, which would write the desktop's menu entries for the shortcuts a
// program makes, writes them under HOME when one is given.
QProcessEnvironment environment(const QString& prefix, const QString& home = {});

// Makes a fresh prefix with Windows' dialog font, Tahoma, from fonts-wine: Debian's Wine lists the
// fonts of its own data folder only once they are in the prefix's Fonts folder, as on Windows.
// Empty when it is ready, else why not. A prefix of "win32" is a 32-bit Windows.
QString boot(const QString& prefix, const QString& arch = {});

// Waits until every program of the prefix has ended and its server with them (the server then
// writes the registry to system.reg); true when it did within the time.
bool waitForIdle(const QString& prefix, int timeoutMs = 120000);

// Ends every program of the prefix, and its server, and waits for them.
void end(const QString& prefix);

// A Linux path as Windows names it under Wine: Z: is the root of the Linux file system.
QString fromLinux(const QString& path);

// A value of a Windows program's version resource, which Explorer's Details show ("ProductVersion"),
// read from the program's bytes; empty when it has none of that name.
QString versionValue(const QByteArray& program, const QString& key);

} // namespace wine

namespace assistant {

// The layouts' scale under Wine's Tahoma: 1, or what the main window's width says.
double scaleOf(quint64 menu);

// Where a button of the main window's layout lies on the screen.
QPoint mainButton(quint64 menu, QPoint button);

// Where the middle of the Defaults Changer's box lies on the screen, at the main window's scale.
QPoint defaultsBox(quint64 menu, quint64 defaults);

// Opens the help window from the main window and gives what its box holds, copied out through
// the clipboard, once it is the expected text or the wait is over; nothing when no help window
// opened. Windows' clipboard holds CR LF line ends; Wine hands them on as they are, or as LF.
std::optional<QString> helpBoxText(quint64 menu, const QString& expected, quint64* help);

// Whether the message box titled "Quillmoor Assistant" says what is expected, read with Ctrl+C,
// which copies a message box's text; nothing when it does, and it is then answered with the key
// (Return, the default button, unless another is given).
QString boxSaysOrWhy(const QRegularExpression& expected, const QString& answer = QStringLiteral("Return"));

} // namespace assistant
