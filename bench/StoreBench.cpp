// Times the settings store against a naive writer on the users-list import pattern:
// COUNT new keys written one by one into one section of one file, then COUNT reads of
// them. Prints the times and the ratio store / naive. Then logs 400 entries into an
// action log just under its rotation size and prints the bytes written per entry
// beside the entry's own size (where /proc/self/io tells the bytes written).
//
//   bench_store [--count N] [--folder DIR]
//
// DIR (default: a new temporary folder) should lie on the file system the station
// uses: the store syncs every write to disk, the naive writer does not.

#include "platform/core/Clock.h"
#include "platform/ini/IniControl.h"
#include "shell/Settings.h"
#include "support/ProcessStatus.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

QString callSign(int i)
{
    return QStringLiteral("K%1ABC").arg(i, 5, 10, QLatin1Char('0'));
}

QString entryText(int i)
{
    return QStringLiteral("OWNER %1 ANYTOWN").arg(i);
}

// Read the whole file, append the line, write the file back in place: no parsing, no
// sync, no replace.
void naiveWrite(const QString& path, const QString& key, const QString& value)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
        file.close();
    }
    if (bytes.isEmpty())
        bytes = "[ValidUsers]\r\n";
    bytes += key.toUtf8() + '=' + value.toUtf8() + "\r\n";
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// Read the whole file and scan its lines for the key (case-insensitive), no cache.
QString naiveRead(const QString& path, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wanted = key.toUtf8().toLower() + '=';
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.toLower().startsWith(wanted))
            return QString::fromUtf8(line.mid(wanted.size())).trimmed();
    return {};
}

double seconds(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int count = 10000;
    QString folderArg;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--count"))
            count = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--folder"))
            folderArg = args.at(++i);
    }
    if (count <= 0) {
        std::fprintf(stderr, "usage: bench_store [--count N] [--folder DIR]\n");
        return 2;
    }
    QTemporaryDir temp(folderArg.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench_store-XXXXXX")
                                           : folderArg + QStringLiteral("/bench_store-XXXXXX"));
    if (!temp.isValid()) {
        std::fprintf(stderr, "cannot create a folder: %s\n", qPrintable(temp.errorString()));
        return 1;
    }
    const QString folder = temp.path();
    SystemClock clock;
    bool ok = true;

    IniControl ini;
    Settings settings(folder, ini, clock);
    const double storeWrite = seconds([&] {
        for (int i = 0; i < count; ++i)
            settings.Write_INI(QStringLiteral("USERS.INI"), QStringLiteral("ValidUsers"), callSign(i),
                               entryText(i));
    });
    const double storeRead = seconds([&] {
        for (int i = 0; i < count; ++i)
            ok &= settings.Read_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), callSign(i),
                                    QStringLiteral("NOTFOUND")) == entryText(i);
    });
    // Every call with a control of its own: each parses the file anew.
    const int uncachedCount = std::min(count, 2000);
    const double uncachedRead =
        seconds([&] {
            for (int i = 0; i < uncachedCount; ++i) {
                IniControl fresh;
                Settings once(folder, fresh, clock);
                ok &= once.Read_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), callSign(i),
                                    QStringLiteral("NOTFOUND")) == entryText(i);
            }
        }) *
        count / uncachedCount;

    const QString naivePath = folder + QStringLiteral("/Naive.INI");
    const double naiveWriteTime = seconds([&] {
        for (int i = 0; i < count; ++i)
            naiveWrite(naivePath, callSign(i), entryText(i));
    });
    const double naiveReadTime = seconds([&] {
        for (int i = 0; i < count; ++i)
            ok &= naiveRead(naivePath, callSign(i)) == entryText(i);
    });

    const qint64 size = QFileInfo(folder + QStringLiteral("/Users.INI")).size();
    std::printf("folder: %s, %d keys, final file %lld bytes\n", qPrintable(folder), count, size);
    std::printf("%-44s %9.3f s  %8.1f us/call\n", "store Write_INI (append, fsync)", storeWrite,
                storeWrite * 1e6 / count);
    std::printf("%-44s %9.3f s  %8.1f us/call\n", "naive write (read, append, rewrite)", naiveWriteTime,
                naiveWriteTime * 1e6 / count);
    std::printf("%-44s %9.3f\n", "ratio store / naive, writes", storeWrite / naiveWriteTime);
    std::printf("%-44s %9.3f s  %8.1f us/call\n", "store Read_INI", storeRead, storeRead * 1e6 / count);
    std::printf("%-44s %9.3f s  %8.1f us/call (from %d calls)\n", "store Read_INI, fresh control per call",
                uncachedRead, uncachedRead * 1e6 / count, uncachedCount);
    std::printf("%-44s %9.3f s  %8.1f us/call\n", "naive read (read, scan)", naiveReadTime,
                naiveReadTime * 1e6 / count);
    std::printf("%-44s %9.3f\n", "ratio store / naive, reads", storeRead / naiveReadTime);

    // The action log just under its rotation size, and a burst of link lines logged.
    const int entries = 400;
    QByteArray log = "[Log Entries]\r\n";
    for (int i = 0; log.size() < Settings::LogGenerationBytes - 64 * 1024; ++i)
        log += "01/01/96 01:00:00 AM #" + QByteArray::number(i) + "=Action:CALLSIGN: K1ABC User:K1ABC\r\n";
    {
        QFile file(folder + QStringLiteral("/Log.INI"));
        ok &= file.open(QIODevice::WriteOnly) && file.write(log) == log.size();
    }
    const qint64 logBefore = QFileInfo(folder + QStringLiteral("/Log.INI")).size();
    const qint64 writtenBefore = bytesWritten(QCoreApplication::applicationPid());
    const double logTime = seconds([&] {
        for (int i = 0; i < entries; ++i)
            settings.Log_Action(QStringLiteral("CALLSIGN: W1AW"), QStringLiteral("W1AW"));
    });
    const qint64 writtenBytes = bytesWritten(QCoreApplication::applicationPid()) - writtenBefore;
    const double entrySize =
        double(QFileInfo(folder + QStringLiteral("/Log.INI")).size() - logBefore) / entries;
    std::printf("log of %lld bytes, %d entries of %.1f bytes each\n", logBefore, entries, entrySize);
    std::printf("%-44s %9.3f s  %8.1f us/call\n", "store Log_Action", logTime, logTime * 1e6 / entries);
    if (writtenBefore >= 0)
        std::printf("%-44s %9.1f bytes/entry (entry %.1f bytes, ratio %.2f)\n", "written per log entry",
                    double(writtenBytes) / entries, entrySize, double(writtenBytes) / entries / entrySize);
    if (!ok) {
        std::fprintf(stderr, "a value read back differs from the one written\n");
        return 1;
    }
    return 0;
}
