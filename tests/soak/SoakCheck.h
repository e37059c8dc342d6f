#pragma once

#include "support/ProcessStatus.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>

// What the soak compares between the first and the last call.

// Every INI file of a program folder by its name, with its bytes.
inline QMap<QString, QByteArray> iniFiles(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name :
         QDir(folder).entryList({QStringLiteral("*.INI"), QStringLiteral("*.ini")}, QDir::Files)) {
        QFile f(folder + QLatin1Char('/') + name);
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return files;
}

inline bool isLog(const QString& name)
{
    return name.compare(QLatin1String("Log.INI"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("Error.INI"), Qt::CaseInsensitive) == 0;
}

// Compares the INI files after the last call with those after the first: every file
// is as it was, except that a log may have gained entries at its end. Returns the
// differences in words (empty: none); entries counts the log lines gained.
inline QString compareIni(const QMap<QString, QByteArray>& first, const QMap<QString, QByteArray>& last,
                          QMap<QString, int>& entries)
{
    QString faults;
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        const QByteArray before = first.value(it.key());
        if (!first.contains(it.key()) && !isLog(it.key())) {
            faults += QStringLiteral("  new file %1\n").arg(it.key());
            continue;
        }
        if (it.value() == before)
            continue;
        if (!isLog(it.key())) {
            faults += QStringLiteral("  %1 changed\n").arg(it.key());
            continue;
        }
        if (!it.value().startsWith(before)) {
            faults += QStringLiteral("  %1 changed before its new entries\n").arg(it.key());
            continue;
        }
        const QList<QByteArray> added = it.value().mid(before.size()).split('\n');
        int n = 0;
        for (const QByteArray& line : added) {
            if (line.isEmpty())
                continue;
            if (line.startsWith('[') || !line.contains('=')) {
                faults += QStringLiteral("  %1 gained a line that is no entry: %2\n")
                              .arg(it.key(), QString::fromLatin1(line.left(80)));
                break;
            }
            ++n;
        }
        entries[it.key()] = n;
    }
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        if (!last.contains(it.key()))
            faults += QStringLiteral("  %1 is gone\n").arg(it.key());
    return faults;
}
