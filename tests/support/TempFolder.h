/*
 * Hands out paths and whole-file reads and writes below a QTemporaryDir, whose destructor deletes
 * the directory with its contents.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A fresh program folder for one test, removed afterwards.
class TempFolder {
public:
    TempFolder() = default;
    const QString& path() const { return path_; }
    QString file(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    QByteArray read(const QString& name) const
    {
        QFile f(file(name));
        // A file that cannot be opened reads as empty; exists() tells a missing one apart.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }
    bool exists(const QString& name) const { return QFile::exists(file(name)); }

private:
    QTemporaryDir dir_;
    // Taken from dir_, which must stay declared before it.
    QString path_ = dir_.path();
};
