/*
 * Reads and writes single profile values through a cache of parsed files, or through the open
 * transaction when that holds the file. Both directions first resolve the spelling of the name, so
 * differing spellings meet the same parsed state. A write passes its checks, changes the parsed
 * file, serializes it and replaces the file on disk; each refusal goes through refuse().
 */
#include "platform/ini/IniControl.h"

#include "platform/ini/AtomicReplace.h"
#include "platform/ini/FileNameMatch.h"
#include "platform/ini/IniTransaction.h"
#include "platform/ini/ProfileRules.h"
#include "platform/ini/ProfileText.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// A name as shown in a reason: line breaks visible, long names cut short.
QString shown(const QString& text)
{
    QString s = text.left(64);
    s.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    if (text.size() > 64)
        s += QStringLiteral("...");
    return QLatin1Char('"') + s + QLatin1Char('"');
}

bool isFolder(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

IniControl::IniControl(QObject* parent) : QObject(parent) {}

IniControl::~IniControl()
{
    // commit() also clears the link between the two objects, so a transaction destroyed later does
    // not touch this control.
    if (transaction_)
        transaction_->commit();
}

bool IniControl::refuse(const QString& why)
{
    // The text is built before the signal, while the properties still name the refused write.
    writeError_ = QStringLiteral("Not stored in ") + FileNameMatch::nameOf(file_) +
                  QStringLiteral(", section ") + shown(section_) + QStringLiteral(", key ") + shown(key_) +
                  QStringLiteral(": ") + why;
    Q_EMIT writeRefused(writeError_);
    return false;
}

bool IniControl::setIniValue(const QString& value)
{
    writeError_.clear();
    if (FileNameMatch::nameOf(file_).isEmpty())
        return refuse(QStringLiteral("no file is named"));
    if (const QString why = ProfileRules::check(section_, key_, value); !why.isEmpty())
        return refuse(why);
    const QString folder = FileNameMatch::folderOf(file_);
    if (!isFolder(folder))
        return refuse(QStringLiteral("the folder ") + folder + QStringLiteral(" does not exist"));

    const QString path = FileNameMatch::resolve(file_);
    // store() changes the transaction's own parsed file; the cache and the disk are left alone
    // here.
    if (transaction_ && transaction_->holds(path))
        return transaction_->store(section_, key_, value) || refuse(transaction_->error());
    const ProfileCache::Loaded loaded = cache_.load(path);
    if (!loaded.file)
        return refuse(loaded.error);
    // Replacing a file by rename needs write permission only on the folder, so a read-only file
    // has to be refused explicitly.
    if (loaded.exists && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return refuse(FileNameMatch::nameOf(path) + QStringLiteral(" is read-only"));

    if (!loaded.file->setValue(section_, key_, value))
        return true; // already stored as it is
    const QByteArray bytes = loaded.file->serialize();
    if (bytes.size() > ProfileText::MaxFileBytes) {
        // The parsed file already holds the new value, which never reached the disk; dropping it
        // makes the next call read the file again.
        cache_.forget(path);
        return refuse(QStringLiteral("the file would grow beyond %1 MiB")
                          .arg(ProfileText::MaxFileBytes / (1024 * 1024)));
    }
    if (const QString why = AtomicReplace::write(path, bytes); !why.isEmpty()) {
        cache_.forget(path);
        return refuse(why);
    }
    cache_.written(path, bytes);
    return true;
}

ProfileCache::Loaded IniControl::loadForRead()
{
    readError_.clear();
    // The result has no parsed file, so the value reads as empty and the key as missing, with no
    // read error set.
    if (FileNameMatch::nameOf(file_).isEmpty())
        return {};
    const QString path = FileNameMatch::resolve(file_);
    // Reads see the transaction's values even before they are flushed.
    if (transaction_ && transaction_->holds(path))
        return {&transaction_->file_, true, {}};
    ProfileCache::Loaded loaded = cache_.load(path);
    readError_ = loaded.error;
    return loaded;
}

QString IniControl::IniValue()
{
    const ProfileCache::Loaded loaded = loadForRead();
    // A missing key and an empty value look the same here; IniKeyExists() tells them apart.
    return loaded.file ? loaded.file->value(section_, key_).value_or(QString()) : QString();
}

bool IniControl::IniKeyExists()
{
    const ProfileCache::Loaded loaded = loadForRead();
    return loaded.file && loaded.file->hasKey(section_, key_);
}
