/*
 * Turns the argument list into a folder and an address, or into a text to print, without printing
 * or exiting itself. parse() checks in a fixed order: syntax, help and version, stray arguments,
 * then the address. The first check that applies decides the result.
 */
#include "app/CommandLine.h"

#include "shell/Version.h"

#include <QCommandLineParser>
#include <QDir>
#include <QHostAddress>

namespace {

const QString ProgramName = QStringLiteral("quorvn32");

QString versionLine()
{
    return ProgramName + QStringLiteral(" (Quorvane) ") + Version::text() + QLatin1Char('\n');
}

// Written here rather than by the parser, which names the program only once the
// application object exists, and the help must not wait for one.
QString helpText()
{
    return versionLine() +
           QStringLiteral("Internet link node for an amateur-radio repeater station.\n"
                          "\n"
                          "Usage: quorvn32 [--folder DIR] [--address ADDR]\n"
                          "\n"
                          "Options:\n"
                          "  --folder DIR    The program folder (default: the current folder).\n"
                          "  --address ADDR  The local address both link ends bind to (default: any).\n"
                          "  -h, --help      Shows this help and ends.\n"
                          "  -v, --version   Shows the program's name and version and ends.\n");
}

} // namespace

std::optional<CommandLine> CommandLine::parse(const QStringList& arguments, QString& error)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("The program folder."),
                                    QStringLiteral("DIR"), QDir::currentPath());
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("The local address both link ends bind to."),
                                     QStringLiteral("ADDR"));
    parser.addOptions({help, version, folder, address});
    // parse() only records an error, where process() would print it and exit. An unknown option
    // fails here even beside --help.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    // Tested before stray arguments and the address, so "--help extra" still gives the help. With
    // both options set the help wins; folder and address stay empty.
    if (parser.isSet(help) || parser.isSet(version)) {
        CommandLine line;
        line.information = parser.isSet(help) ? helpText() : versionLine();
        return line;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("Unexpected argument: ") + parser.positionalArguments().first();
        return std::nullopt;
    }
    CommandLine line;
    // A relative folder is resolved against the current one: "--folder data" started in /srv/node
    // gives /srv/node/data. Whether the folder exists is not checked.
    line.folder = QDir(parser.value(folder)).absolutePath();
    line.address = parser.value(address);
    // An empty address skips the check and means any. QHostAddress reads numeric addresses and
    // looks up no names, so "localhost" is refused.
    if (!line.address.isEmpty() && QHostAddress(line.address).isNull()) {
        error = QStringLiteral("Not an IP address: ") + line.address;
        return std::nullopt;
    }
    return line;
}
