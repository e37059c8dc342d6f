#include "platform/ini/IniTransaction.h"

#include "platform/ini/AtomicReplace.h"
#include "platform/ini/FileNameMatch.h"
#include "platform/ini/IniControl.h"
#include "platform/ini/ProfileText.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

IniTransaction::IniTransaction(IniControl& ini, const QString& fullPath, int flushIntervalMs)
    : ini_(ini), path_(FileNameMatch::resolve(fullPath)), flushIntervalMs_(flushIntervalMs)
{
    // A transaction that stays inactive holds no file, so the control's writes take their usual
    // way.
    if (ini_.transaction_ || FileNameMatch::nameOf(path_).isEmpty())
        return;
    const ProfileCache::Loaded loaded = ini_.cache_.load(path_);
    if (!loaded.file)
        return;
    if (loaded.exists && ::access(QFile::encodeName(path_).constData(), W_OK) != 0)
        return; // written the usual way, which refuses it with its reason
    file_ = std::move(*loaded.file);
    // The cached entry has just been moved from and must not be used again.
    ini_.cache_.forget(path_);
    sizeBound_ = file_.serialize().size();
    active_ = true;
    ini_.transaction_ = this;
    sinceFlush_.start();
}

IniTransaction::~IniTransaction()
{
    commit();
}

bool IniTransaction::holds(const QString& fullPath) const
{
    // Both resolved: another spelling that exists beside this file is another file,
    // one that does not exist (yet) is this one.
    if (!active_)
        return false;
    if (fullPath == path_)
        return true;
    struct stat st {};
    return FileNameMatch::folderOf(fullPath) == FileNameMatch::folderOf(path_) &&
           FileNameMatch::nameOf(fullPath).compare(FileNameMatch::nameOf(path_), Qt::CaseInsensitive) == 0 &&
           ::lstat(QFile::encodeName(fullPath).constData(), &st) != 0;
}

bool IniTransaction::store(const QString& section, const QString& key, const QString& value)
{
    error_.clear();
    // Checked before the change: the parsed state never holds what the file may not.
    const qint64 added = 3 * (qint64(section.size()) + key.size() + value.size()) + 8;
    if (sizeBound_ + added > ProfileText::MaxFileBytes)
        sizeBound_ = file_.serialize().size(); // the bound counts replaced values twice
    const qint64 grown = sizeBound_ + added;
    if (grown > ProfileText::MaxFileBytes) {
        error_ = QStringLiteral("the file would grow beyond %1 MiB")
                     .arg(ProfileText::MaxFileBytes / (1024 * 1024));
        return false;
    }
    ++pending_;
    if (!file_.setValue(section, key, value))
        return true;
    sizeBound_ = grown;
    dirty_ = true;
    if (sinceFlush_.elapsed() >= flushIntervalMs_)
        return flush();
    return true;
}

bool IniTransaction::flush()
{
    sinceFlush_.restart();
    if (!dirty_) {
        stored_ += std::exchange(pending_, 0);
        return true;
    }
    const QByteArray bytes = file_.serialize();
    sizeBound_ = bytes.size();
    QString notice;
    if (const QString why = AtomicReplace::write(path_, bytes, &notice); !why.isEmpty()) {
        error_ = why;
        return false;
    }
    ini_.noteOwner(path_, notice);
    // The written bytes take the place of the changed lines' own.
    file_.rebase(bytes);
    dirty_ = false;
    stored_ += std::exchange(pending_, 0);
    return true;
}

bool IniTransaction::commit()
{
    if (!active_)
        return error_.isEmpty();
    const bool written = flush();
    active_ = false;
    ini_.transaction_ = nullptr;
    // The file may have been replaced meanwhile, so the control has to load it anew.
    ini_.cache_.forget(path_);
    file_ = ProfileFile();
    return written;
}
