/*
 * Reads and writes single values by resolving the file name first and then working on a parsed
 * file, either the open transaction's or the cache's. A write outside a transaction tries to
 * append in place and otherwise replaces the whole file. Either way the cache must learn the
 * outcome, through appended, written or forget, or its parsed copy and the disk would part.
 * Refusals go through refuse, which sets the error text before it emits the signal.
 */
#include "platform/ini/IniControl.h"

#include "platform/ini/AtomicReplace.h"
#include "platform/ini/FileAppend.h"
#include "platform/ini/FileNameMatch.h"
#include "platform/ini/IniTransaction.h"
#include "platform/ini/ProfileRules.h"
#include "platform/ini/ProfileText.h"

#include <QFile>

#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// A name as shown in a reason: line breaks visible, long names cut short.
QString shown(const QString& text)
{
    // Cut before the line breaks are escaped, so no "\r" or "\n" is split; 64 line feeds come out
    // as 128 characters.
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
    // Done while the cache and the notices still exist, since commit uses both. It also ends the
    // transaction, which may outlive this control and must not reach back into it.
    if (transaction_)
        transaction_->commit();
}

bool IniControl::refuse(const QString& why)
{
    writeError_ = QStringLiteral("Not stored in ") + FileNameMatch::nameOf(file_) +
                  QStringLiteral(", section ") + shown(section_) + QStringLiteral(", key ") + shown(key_) +
                  QStringLiteral(": ") + why;
    Q_EMIT writeRefused(writeError_);
    return false;
}

QString IniControl::resolved(const QString& fullPath)
{
    QStringList others;
    const QString path = FileNameMatch::resolve(fullPath, &others);
    for (const QString& other : std::as_const(others))
        note(other, QStringLiteral("Two spellings of one file: ") + FileNameMatch::nameOf(path) +
                        QStringLiteral(" is used, ") + FileNameMatch::nameOf(other) +
                        QStringLiteral(" is ignored"));
    return path;
}

void IniControl::note(const QString& path, const QString& notice)
{
    if (noticed_.contains(path))
        return;
    // Never emptied, unlike notices_, so taking the notices does not bring old ones back.
    noticed_.insert(path);
    notices_.append(notice);
}

void IniControl::noteOwner(const QString& path, const QString& notice)
{
    // The prefix keeps this apart from a spelling notice for the same path; one would otherwise
    // silence the other.
    if (!notice.isEmpty())
        note(QStringLiteral("owner:") + path, notice);
}

QStringList IniControl::takeNotices()
{
    return std::exchange(notices_, QStringList());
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

    const QString path = resolved(file_);
    // The transaction's parsed state may be newer than the disk, so the cache is not asked; refuse
    // runs only when store returns false.
    if (transaction_ && transaction_->holds(path))
        return transaction_->store(section_, key_, value) || refuse(transaction_->error());
    const ProfileCache::Loaded loaded = cache_.load(path);
    if (!loaded.file)
        return refuse(loaded.error);
    if (loaded.exists && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return refuse(FileNameMatch::nameOf(path) + QStringLiteral(" is read-only"));

    // A new key after the last line of the file (every log entry) is appended in
    // place: it costs the entry, not the file, and leaves every earlier line alone.
    if (loaded.exists) {
        if (const auto tail = loaded.file->appendedBytes(section_, key_, value)) {
            // Taken before setValue adds the line, because it stands for the file's length without
            // the new entry.
            const qint64 before = loaded.file->size();
            if (before + tail->size() > ProfileText::MaxFileBytes)
                return refuse(QStringLiteral("the file would grow beyond %1 MiB")
                                  .arg(ProfileText::MaxFileBytes / (1024 * 1024)));
            QString why;
            switch (FileAppend::write(path, before, *tail, why)) {
            case FileAppend::Result::Appended:
                // Follows the append, so a failed one leaves no unsaved line behind; appended then
                // checks that the parsed size equals the size on disk.
                loaded.file->setValue(section_, key_, value);
                cache_.appended(path);
                return true;
            case FileAppend::Result::Failed:
                cache_.forget(path);
                return refuse(why);
            case FileAppend::Result::Changed:
                break; // replaced as any other write
            }
        }
    }
    if (!loaded.file->setValue(section_, key_, value))
        return true; // already stored as it is
    const QByteArray bytes = loaded.file->serialize();
    if (bytes.size() > ProfileText::MaxFileBytes) {
        // The parsed file already holds the refused value; kept in the cache, it could be read
        // back as if stored.
        cache_.forget(path);
        return refuse(QStringLiteral("the file would grow beyond %1 MiB")
                          .arg(ProfileText::MaxFileBytes / (1024 * 1024)));
    }
    QString notice;
    if (const QString why = AtomicReplace::write(path, bytes, &notice); !why.isEmpty()) {
        cache_.forget(path);
        return refuse(why);
    }
    noteOwner(path, notice);
    cache_.written(path, bytes);
    return true;
}

ProfileCache::Loaded IniControl::loadForRead()
{
    readError_.clear();
    if (FileNameMatch::nameOf(file_).isEmpty())
        return {};
    const QString path = resolved(file_);
    if (transaction_ && transaction_->holds(path))
        return {&transaction_->file_, true, {}};
    ProfileCache::Loaded loaded = cache_.load(path);
    readError_ = loaded.error;
    return loaded;
}

QString IniControl::IniValue()
{
    const ProfileCache::Loaded loaded = loadForRead();
    // A missing file loads as an empty parsed file, so a null one means that no file is named or
    // the read failed.
    return loaded.file ? loaded.file->value(section_, key_).value_or(QString()) : QString();
}

bool IniControl::IniKeyExists()
{
    const ProfileCache::Loaded loaded = loadForRead();
    return loaded.file && loaded.file->hasKey(section_, key_);
}
