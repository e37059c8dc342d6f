/*
 * Starts the program as a child process with different arguments and checks its exit code, its two
 * output streams and the folder it was given. Both tests go through runStation, and each case gets
 * a fresh folder, so nothing left by one case can affect the next.
 */
#include "support/TempFolder.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    // Stays -1 when the program could not start, timed out or crashed, so such a run matches
    // neither the 0 nor the 2 the tests expect.
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome runStation(const QStringList& arguments, const QString& workingFolder)
{
    QProcess station;
    station.setWorkingDirectory(workingFolder);
    station.start(QStringLiteral(QUORVN32_BIN), arguments);
    Outcome run;
    // A run over ten seconds is killed and its output dropped: a station that really started shows
    // up as exit code -1 instead of hanging the test.
    if (!station.waitForFinished(10000)) {
        station.kill();
        station.waitForFinished(2000);
        return run;
    }
    run.exitCode = station.exitStatus() == QProcess::NormalExit ? station.exitCode() : -1;
    run.out = QString::fromLocal8Bit(station.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(station.readAllStandardError());
    return run;
}

// --help and --version answer on standard output and end at once: no station starts,
// nothing is written to the program folder, no lock is taken.
TEST(CommandLine, helpAndVersionPrintNameOptionsAndVersionWithoutTouchingTheFolder)
{
    // The shown texts are fragments looked for anywhere in the output, so wording and layout
    // around them may change freely.
    struct Case {
        QStringList arguments;
        QStringList shown;
    } cases[] = {
        {{QStringLiteral("--help")},
         {QStringLiteral("quorvn32"), QStringLiteral("5.0.84"), QStringLiteral("--folder DIR"),
          QStringLiteral("--address ADDR"), QStringLiteral("--help"), QStringLiteral("--version")}},
        {{QStringLiteral("-h")}, {QStringLiteral("Usage: quorvn32")}},
        {{QStringLiteral("--version")}, {QStringLiteral("quorvn32"), QStringLiteral("5.0.84")}},
        {{QStringLiteral("-v")}, {QStringLiteral("5.0.84")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.arguments.join(QLatin1Char(' '))));
        TempFolder folder;
        // The same folder serves as --folder and as working directory, so a file written to either
        // place breaks the emptiness check below, hidden files included.
        const Outcome run =
            runStation(QStringList{QStringLiteral("--folder"), folder.path()} + c.arguments, folder.path());
        EXPECT_EQ(run.exitCode, 0);
        for (const QString& text : c.shown)
            EXPECT_TRUE(run.out.contains(text)) << qPrintable(run.out);
        EXPECT_FALSE(run.out.contains(QLatin1String("<executable_name>")));
        EXPECT_FALSE(run.out.contains(QLatin1String("--help-all"))) << "offered only where honoured";
        EXPECT_TRUE(run.err.isEmpty()) << qPrintable(run.err);
        EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            << qPrintable(QDir(folder.path())
                              .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                              .join(QLatin1Char(' ')));
    }
}

// Arguments the program does not take are named on standard error with a pointer to
// the help; nothing starts.
TEST(CommandLine, anUnknownOptionIsAnErrorOnStandardErrorAndStartsNothing)
{
    // The cases cover unknown options, a stray positional argument and a known option with an
    // unusable value; for "--address nowhere" the message must name the value.
    const struct {
        QStringList arguments;
        const char* named; // what the message names
    } cases[] = {
        {{QStringLiteral("--help-all")}, "help-all"},
        {{QStringLiteral("--nonsense")}, "nonsense"},
        {{QStringLiteral("stray")}, "stray"},
        {{QStringLiteral("--address"), QStringLiteral("nowhere")}, "nowhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        TempFolder folder;
        const Outcome run =
            runStation(QStringList{QStringLiteral("--folder"), folder.path()} + c.arguments, folder.path());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(QLatin1String(c.named))) << qPrintable(run.err);
        // The leading line break requires the hint to stand on its own line after the message, and
        // nothing may follow it.
        EXPECT_TRUE(run.err.endsWith(QLatin1String("\nTry 'quorvn32 --help' for the options.\n")))
            << qPrintable(run.err);
        EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

} // namespace
