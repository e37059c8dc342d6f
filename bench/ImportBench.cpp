// Times the users-list import of N entries into "Users.INI" (one store transaction,
// a non-waiting event pass per line) beside two baselines in the same run:
// - the same entries written one by one with Write_INI outside a transaction, each an
//   atomic replace of the whole file with fsync (the store's cost without the batch);
// - one atomic replace of the final file (the least any safe import can cost).
// Each run starts from the same "Users.INI" with EXISTING entries.
//
//   bench_import [--count N] [--existing M] [--folder DIR]

#include "platform/core/CheckBox.h"
#include "platform/core/Clock.h"
#include "platform/core/Dialogs.h"
#include "platform/core/MousePointer.h"
#include "platform/core/OptionGroup.h"
#include "platform/core/QtEventPass.h"
#include "platform/ini/AtomicReplace.h"
#include "platform/ini/IniControl.h"
#include "services/UsersListImport.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// The operator's answers: import the list, keep the file.
class Answers final : public Dialogs {
public:
    Answer messageBox(const QString&, Buttons, const QString&, Icon) override
    {
        return asked_++ == 0 ? Answer::Yes : Answer::No;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> openFileName(const QString&, const QString&, const QString&) override
    {
        return {};
    }

private:
    int asked_ = 0;
};

QByteArray entry(int i)
{
    return "K" + QByteArray::number(i).rightJustified(5, '0') + "ABC=OWNER " + QByteArray::number(i) +
           " ANYTOWN";
}

double seconds(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e9;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int count = 10000;
    int existing = 1000;
    QString folderArg;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--count"))
            count = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--existing"))
            existing = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--folder"))
            folderArg = args.at(++i);
    }
    if (count <= 0 || existing < 0) {
        std::fprintf(stderr, "usage: bench_import [--count N] [--existing M] [--folder DIR]\n");
        return 2;
    }
    QTemporaryDir temp((folderArg.isEmpty() ? QDir::tempPath() : folderArg) +
                       QStringLiteral("/bench_import-XXXXXX"));
    if (!temp.isValid()) {
        std::fprintf(stderr, "cannot create a folder: %s\n", qPrintable(temp.errorString()));
        return 1;
    }
    QByteArray before = "[Quorvane]\r\nCallSign=W1AW\r\n[ValidUsers]\r\n";
    for (int i = 0; i < existing; ++i)
        before += "OLD" + QByteArray::number(i) + "=Validated thru QRZ\r\n";
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += entry(i) + "\r\n";

    SystemClock clock;
    OptionGroup tabs{12};
    CheckBox view;
    bool ok = true;

    // The import, as the station runs it.
    const QString importFolder = temp.path() + QStringLiteral("/import");
    QDir().mkpath(importFolder);
    writeFile(importFolder + QStringLiteral("/Users.INI"), before);
    writeFile(importFolder + QStringLiteral("/Quorvane.lst"), list);
    QByteArray imported;
    double importTime = 0;
    {
        IniControl ini;
        Settings settings(importFolder, ini, clock);
        ReceiveList receive(tabs, view);
        Answers answers;
        QtEventPass events;
        MousePointer pointer;
        UsersListImport import(settings, receive, answers, events, pointer);
        importTime = seconds([&] { import.Import_Users_List(); });
        ok &= receive.Rcv.items().contains(QStringLiteral("INFO:  %1 Users processed in INI").arg(count));
        imported = readFile(importFolder + QStringLiteral("/Users.INI"));
    }

    // The same writes, each replacing the file.
    const QString singleFolder = temp.path() + QStringLiteral("/single");
    QDir().mkpath(singleFolder);
    writeFile(singleFolder + QStringLiteral("/Users.INI"), before);
    double singleTime = 0;
    {
        IniControl ini;
        Settings settings(singleFolder, ini, clock);
        singleTime = seconds([&] {
            for (int i = 0; i < count; ++i) {
                const QByteArray e = entry(i);
                const qsizetype eq = e.indexOf('=');
                settings.Write_INI(QStringLiteral("USERS.INI"), QStringLiteral("ValidUsers"),
                                   QString::fromLatin1(e.left(eq)), QString::fromLatin1(e.mid(eq + 1)));
            }
        });
        ok &= readFile(singleFolder + QStringLiteral("/Users.INI")) == imported;
    }

    // One atomic replace of the final file.
    const QString onceFolder = temp.path() + QStringLiteral("/once");
    QDir().mkpath(onceFolder);
    writeFile(onceFolder + QStringLiteral("/Users.INI"), before);
    const double onceTime = seconds(
        [&] { ok &= AtomicReplace::write(onceFolder + QStringLiteral("/Users.INI"), imported).isEmpty(); });

    std::printf("folder: %s, %d entries onto %d, final file %lld bytes\n", qPrintable(temp.path()), count,
                existing, qint64(imported.size()));
    std::printf("%-46s %9.3f s  %8.1f us/entry\n", "import (one transaction, pass per line)", importTime,
                importTime * 1e6 / count);
    std::printf("%-46s %9.3f s  %8.1f us/entry\n", "per-entry Write_INI (atomic replace each)", singleTime,
                singleTime * 1e6 / count);
    std::printf("%-46s %9.3f s\n", "one atomic replace of the final file", onceTime);
    std::printf("%-46s %9.1f\n", "ratio per-entry / import", singleTime / importTime);
    std::printf("%-46s %9.1f\n", "ratio import / one replace", importTime / onceTime);
    if (!ok) {
        std::fprintf(stderr,
                     "the import's file differs from the per-entry writes' file, or the count is wrong\n");
        return 1;
    }
    return 0;
}
