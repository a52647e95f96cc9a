#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

namespace {

// Qt's own options, as its application objects take them: hidden here, so that they are neither
// refused nor listed. Those with a value take it as the next argument or after "=".
const char* const kQtOptionsWithValue[]
    = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry", "qwindowicon",
        "icon", "qwindowtitle", "title", "session", "display", "style", "stylesheet", "qmljsdebugger", "name", "visual",
        "fn", "font", "bg", "background", "fg", "foreground", "btn", "button", "im", "inputstyle"};
const char* const kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

const QString kDescription = QStringLiteral(
    "A small companion beside the Quillmoor paint program: it starts the paint program, mixes colours\n"
    "and shows its help and defaults. It reads helptext.txt and defaults.txt from its own folder.");

// The options the help lists.
QList<QCommandLineOption> listedOptions()
{
    return {QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help.")),
        QCommandLineOption(
            {QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Displays version information."))};
}

void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(kDescription);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QCommandLineOption& option : listedOptions())
        parser.addOption(option);
    for (const char* name : kQtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

} // namespace

CommandLine readCommandLine(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    describe(parser);
    const QString program = QStringLiteral("quillmoor-assistant");
    if (!parser.parse(arguments)) {
        const std::string wrong = (program + ": " + parser.errorText() + " Try --help.").toStdString();
        return {CommandLine::Wrong, wrong, wrong, 2};
    }
    if (!parser.positionalArguments().isEmpty()) {
        const std::string wrong = (program + ": takes no arguments, but was given \""
            + parser.positionalArguments().join("\", \"") + "\". Try --help.")
                                      .toStdString();
        return {CommandLine::Wrong, wrong, wrong, 2};
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // The help text names the program as it was called, which Qt reads from an application
        // object; one without any display serves.
        QCoreApplication core(argc, argv);
        const QString help = parser.helpText();
        QString box = help.section('\n', 0, 0) + "\n\n" + QString(kDescription).replace('\n', ' ') + "\n";
        for (const QCommandLineOption& option : listedOptions())
            box += "\n-" + option.names().value(0) + ", --" + option.names().value(1) + ": " + option.description();
        return {CommandLine::Answered, help.toStdString(), box.toStdString(), 0};
    }
    if (parser.isSet(QStringLiteral("version"))) {
        const std::string version = (program + ' ' + QCoreApplication::applicationVersion() + '\n').toStdString();
        return {CommandLine::Answered, version, version, 0};
    }
    return {};
}
