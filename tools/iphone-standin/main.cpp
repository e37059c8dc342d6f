// iphone-standin: a stand-in for the Internet Phone voice program, for demos and tests of the
// station. It serves the station's DDE requests and takes its caller from standard input.

#include "PhoneStandIn.h"
#include "StdinLines.h"
#include "TerminationSignals.h"

#include "platform/dde/DdeClient.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

void printLine(std::FILE* stream, const QString& text)
{
    // The temporary byte array lives until the end of this full expression, so the pointer stays
    // valid for the whole call.
    std::fputs(text.toUtf8().append('\n').constData(), stream);
    // A piped stdout is block-buffered; without the flush, a reader would not see "ready" or a
    // served line when it is printed.
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv)
{
    // From here on, a SIGTERM stays pending until the signalfd is read, so one that arrives during
    // startup is acted on once the event loop runs.
    TerminationSignals::block();
    std::signal(SIGPIPE, SIG_IGN); // a client gone before its answer is not a reason to end

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("iphone-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stand-in for the Internet Phone voice program: answers the station's DDE requests "
                       "(JoinTopic, GetIP, Connect, Disconnect). Standard input takes \"call ADDR\" and "
                       "\"hangup\"; one line per request served goes to standard output."));
    parser.addHelpOption();
    const QCommandLineOption dirOption(
        QStringLiteral("dir"),
        QStringLiteral("Folder of the DDE sockets (default: %1).").arg(DdeClient::defaultSocketDir()),
        QStringLiteral("DIR"), DdeClient::defaultSocketDir());
    parser.addOption(dirOption);
    // Exits the process itself on --help or an unknown option, so only stray positional arguments
    // are left to check.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        printLine(stderr, QStringLiteral("iphone-standin: unexpected argument %1")
                              .arg(parser.positionalArguments().first()));
        // Status 2 means bad usage, 1 a failed start; a signal ends the loop through quit(), which
        // gives 0.
        return 2;
    }

    PhoneStandIn standIn(parser.value(dirOption));
    if (!standIn.start()) {
        printLine(stderr, QStringLiteral("iphone-standin: ") + standIn.lastError());
        return 1;
    }
    QObject::connect(&standIn, &PhoneStandIn::served, [](const QString& line) { printLine(stdout, line); });

    TerminationSignals terminations;
    QObject::connect(&terminations, &TerminationSignals::received, &app, [](int number) {
        printLine(stderr, QStringLiteral("iphone-standin: ending on signal %1").arg(number));
        QCoreApplication::quit();
    });

    // Declared after standIn, which its handler captures by reference, so it is destroyed first.
    StdinLines input(STDIN_FILENO);
    QObject::connect(&input, &StdinLines::line, [&standIn](const QString& line) {
        const QString note = standIn.command(line);
        if (!note.isEmpty())
            printLine(stderr, note);
    });
    QObject::connect(&input, &StdinLines::tooLong,
                     [] { printLine(stderr, QStringLiteral("input line too long, dropped")); });

    // Printed only after start() has succeeded and the handlers are connected, so a script can
    // wait for this line before using the socket path.
    printLine(stdout, QStringLiteral("ready ") + standIn.socketPath());
    return app.exec();
}
