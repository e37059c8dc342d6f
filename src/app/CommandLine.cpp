/*
 * Turns the program's arguments into a CommandLine through QCommandLineParser, or into nullopt
 * plus a text in error. The checks run in order (syntax, help, stray arguments, address) and the
 * first that stops the run decides the text.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QHostAddress>

std::optional<CommandLine> CommandLine::parse(const QStringList& arguments, QString& error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Internet link node for an amateur-radio repeater station."));
    parser.addHelpOption();
    const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("The program folder."),
                                    QStringLiteral("DIR"), QDir::currentPath());
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("The local address both link ends bind to."),
                                     QStringLiteral("ADDR"));
    parser.addOption(folder);
    parser.addOption(address);
    // parse() only reports a problem, where process() would print it and exit the program; the
    // first argument is skipped as the program name.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    // Help also comes back as nullopt, with the help text in error.
    if (parser.isSet(QStringLiteral("help"))) {
        error = parser.helpText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("Unexpected argument: ") + parser.positionalArguments().first();
        return std::nullopt;
    }
    CommandLine line;
    // A relative folder is resolved against the current directory: started in /opt, "data" becomes
    // /opt/data.
    line.folder = QDir(parser.value(folder)).absolutePath();
    line.address = parser.value(address);
    // Host names fail here too, since QHostAddress parses only numeric addresses; empty skips the
    // test.
    if (!line.address.isEmpty() && QHostAddress(line.address).isNull()) {
        error = QStringLiteral("Not an IP address: ") + line.address;
        return std::nullopt;
    }
    return line;
}
