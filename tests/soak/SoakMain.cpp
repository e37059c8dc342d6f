// quorvn32-soak N: N calls in a row between two stations on one machine, then the
// descriptors, resident memory and INI files of both checked against their state
// after the first call. Station A (127.0.0.1) runs inside this program and its
// operator is played here; station B (127.0.0.2) is the station program. Each call:
// A's voice program reports B's address, A links to B, each admits the other from
// its valid-users list, B answers and greets A, A chats, A sends B a message while B
// is not attended, A's caller hangs up. Needs the link ports 163 and 251 on both
// addresses (root, or the capability to bind them). Exit 0: no growth.
#include "SoakCheck.h"
#include "SoakNodes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

struct Figures {
    int filesA = 0;
    qint64 memoryA = 0;
    int filesB = 0;
    qint64 memoryB = 0;
    QMap<QString, QByteArray> iniA;
    QMap<QString, QByteArray> iniB;
};

// One call; false (with the step that failed) when it did not go through.
bool call(OperatorNode& a, ProgramNode& b, int n, QString& failed)
{
    const QString chat = QStringLiteral("soak call %1").arg(n);
    bool greeted = false;
    bool unattended = false;
    a.station->receive.echo = [&](const QString& line) {
        if (line == QLatin1String("RCV:INFO:WELCOME TO THE CLUB"))
            greeted = true;
        else if (line == QLatin1String("RCV:INFO:SYSTEM NOT ATTENDED."))
            unattended = true;
    };
    auto step = [&](const char* what, bool ok) {
        if (!ok && failed.isEmpty())
            failed = QString::fromLatin1(what);
        return ok;
    };
    b.station.mark();
    a.standin.tell("call 127.0.0.2");
    const bool ok = step("A's poll sees the caller", a.pollUntil(QStringLiteral("127.0.0.2"))) &&
                    step("B greets A", waitFor([&] { return greeted; }, 20000)) &&
                    step("A admits B", waitFor([&] { return a.station->state.Caller_Admitted; })) &&
                    step("B admits A", b.station.waitSaid("SYS:Caller FOUND in INI")) &&
                    (a.type(0, chat),
                     step("B shows A's chat", b.station.waitSaid("RCV:CHAT:" + chat.toUpper().toLatin1()))) &&
                    (a.type(1, QStringLiteral("are you there")),
                     step("B answers the message as not attended", waitFor([&] { return unattended; }))) &&
                    (b.station.mark(), a.standin.tell("hangup"),
                     step("A's poll ends the call", a.pollUntil(QString()))) &&
                    step("B sees its caller gone", waitFor([&] { return b.disconnects() >= n; }));
    a.station->receive.echo = nullptr;
    // B's caller-gone steps have run before the next call rings.
    settle(50);
    return ok;
}

Figures measure(OperatorNode& a, ProgramNode& b)
{
    return Figures{openFiles(::getpid()), residentKiB(::getpid()), openFiles(b.pid()),
                   residentKiB(b.pid()),  iniFiles(a.folder),      iniFiles(b.folder)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int calls = argc > 1 ? std::atoi(argv[1]) : 10;
    if (calls < 2) {
        std::fprintf(stderr, "usage: quorvn32-soak N (N >= 2 calls)\n");
        return 2;
    }
    QTemporaryDir root;
    const QByteArray receiveCalls = "[Mode]\r\nReceiver= 1\r\n";
    ProgramNode b(root.filePath(QStringLiteral("b")), "[Quorvane]\r\nCallSign=BB2BB\r\n" + receiveCalls,
                  "[ValidUsers]\r\nAA1AA=Club station\r\n");
    b.write(QStringLiteral("WELCOME.TXT"), "Welcome to the club\r\n73\r\n");
    OperatorNode a(root.filePath(QStringLiteral("a")), "[Quorvane]\r\nCallSign=AA1AA\r\n" + receiveCalls,
                   "[ValidUsers]\r\nBB2BB=Club station\r\n", QStringLiteral("127.0.0.1"));
    if (!b.start(QStringLiteral("127.0.0.2")) || !a.startStandin() || !a.station->Load()) {
        std::fprintf(stderr, "soak: the stations did not start (link ports free? run as root)\n");
        return 2;
    }

    QElapsedTimer clock;
    clock.start();
    Figures first;
    for (int n = 1; n <= calls; ++n) {
        QString failed;
        if (!call(a, b, n, failed)) {
            std::fprintf(stderr, "soak: call %d failed: %s\n", n, qPrintable(failed));
            return 1;
        }
        if (n == 1)
            first = measure(a, b);
        if (n % 100 == 0)
            std::fprintf(stderr, "soak: %d calls, %.1f s\n", n, clock.elapsed() / 1000.0);
    }
    const Figures last = measure(a, b);
    const double seconds = clock.elapsed() / 1000.0;

    QMap<QString, int> entriesA;
    QMap<QString, int> entriesB;
    QString faults = compareIni(first.iniA, last.iniA, entriesA);
    faults += compareIni(first.iniB, last.iniB, entriesB);
    if (entriesA.value(QStringLiteral("Error.INI")) || entriesB.value(QStringLiteral("Error.INI")))
        faults += QStringLiteral("  errors were logged during the soak\n");
    // Memory may grow with the logs the store reads back, not with the calls.
    auto logBytes = [](const Figures& f) {
        qint64 bytes = 0;
        for (auto it = f.iniA.cbegin(); it != f.iniA.cend(); ++it)
            bytes += isLog(it.key()) ? it.value().size() : 0;
        for (auto it = f.iniB.cbegin(); it != f.iniB.cend(); ++it)
            bytes += isLog(it.key()) ? it.value().size() : 0;
        return bytes;
    };
    const qint64 allowedKiB = 4096 + 8 * (logBytes(last) - logBytes(first)) / 1024;
    // A closed link socket may still linger after the first call: fewer is no fault.
    if (last.filesA > first.filesA || last.filesB > first.filesB)
        faults += QStringLiteral("  descriptors grew\n");
    if (last.memoryA - first.memoryA > allowedKiB || last.memoryB - first.memoryB > allowedKiB)
        faults += QStringLiteral("  resident memory grew past %1 KiB\n").arg(allowedKiB);

    std::printf("soak: %d calls in %.1f s (%.0f ms per call)\n", calls, seconds, 1000.0 * seconds / calls);
    std::printf("                      after call 1   after call %d\n", calls);
    std::printf("A descriptors         %12d   %12d\n", first.filesA, last.filesA);
    std::printf("A resident KiB        %12lld   %12lld\n", first.memoryA, last.memoryA);
    std::printf("B descriptors         %12d   %12d\n", first.filesB, last.filesB);
    std::printf("B resident KiB        %12lld   %12lld\n", first.memoryB, last.memoryB);
    for (auto it = entriesA.cbegin(); it != entriesA.cend(); ++it)
        std::printf("A %-9s +%d entries (%.1f per call)\n", qPrintable(it.key()), it.value(),
                    double(it.value()) / (calls - 1));
    for (auto it = entriesB.cbegin(); it != entriesB.cend(); ++it)
        std::printf("B %-9s +%d entries (%.1f per call)\n", qPrintable(it.key()), it.value(),
                    double(it.value()) / (calls - 1));
    if (!faults.isEmpty()) {
        std::printf("soak: growth found:\n%s", qPrintable(faults));
        return 1;
    }
    std::printf("soak: no growth beyond the log entries\n");
    return 0;
}
