#include "platform/ini/AtomicReplace.h"

#include "platform/core/SystemError.h"
#include "platform/core/TemporaryName.h"
#include "platform/ini/FileNameMatch.h"
#include "platform/ini/WriteAll.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A failed sync of the folder leaves the new file in place; the data itself was
// synced already, so it is not reported.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
// The file a write of path replaces: path itself, or the file a symbolic link there
// leads to, through every link of a chain (as far as the system follows one), so that
// the links stay and the file they share changes.
QString replacedFile(const QString& path)
{
    QString current = path;
    for (int hop = 0; hop < 40; ++hop) {
        const QByteArray encoded = QFile::encodeName(current);
        struct stat st {};
        if (::lstat(encoded.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(encoded.constData(), target, sizeof target);
        if (n <= 0 || std::size_t(n) >= sizeof target)
            return current;
        const QString next = QFile::decodeName(QByteArray(target, qsizetype(n)));
        current = next.startsWith(QLatin1Char('/'))
                      ? next
                      : FileNameMatch::folderOf(current) + QLatin1Char('/') + next;
    }
    return current;
}

// The file that a temporary of write() named entry is for, or nothing.
std::optional<QString> temporaryOf(const QByteArray& entry)
{
    return TemporaryName::of(QFile::decodeName(entry), QLatin1StringView("tmp"));
}

// Removes the ordinary files of folder whose names (and status) the test takes: a link
// or a folder of such a name is not one the store made. How many were removed.
int removeTemporaries(const QByteArray& folder,
                      const std::function<bool(const QByteArray&, const struct stat&)>& stale)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), &::closedir);
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        struct stat st {};
        const QByteArray full = folder + '/' + name;
        if (name.startsWith('.') && ::lstat(full.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            stale(name, st) && ::unlink(full.constData()) == 0)
            ++removed;
    }
    return removed;
}

// The symbolic links of folder named as one of the files of own.
QList<QByteArray> ownLinks(const QByteArray& folder, const QStringList& own)
{
    QList<QByteArray> links;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), &::closedir);
    if (!dir)
        return links;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        struct stat st {};
        if (own.contains(QFile::decodeName(name), Qt::CaseInsensitive) &&
            ::lstat((folder + '/' + name).constData(), &st) == 0 && S_ISLNK(st.st_mode))
            links << name;
    }
    return links;
}
} // namespace

QString AtomicReplace::write(const QString& requested, const QByteArray& bytes, QString* notice)
{
    if (notice)
        notice->clear();
    const QString path = replacedFile(requested);
    const QString folder = FileNameMatch::folderOf(path);
    const QString name = FileNameMatch::nameOf(path);
    const QByteArray target = QFile::encodeName(path);

    struct stat old {};
    const bool hadOld = ::stat(target.constData(), &old) == 0;

    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = QFile::encodeName(folder + QLatin1Char('/') +
                                 TemporaryName::make(name, QLatin1StringView("tmp")));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return systemError(QStringLiteral("cannot create a temporary file in ") + folder, errno);
    }
    if (fd < 0)
        return QStringLiteral("cannot create a temporary file in ") + folder;

    auto fail = [&](const QString& what) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.constData());
        return systemError(what, error);
    };
    // Owner and group first: a change of owner clears the set-id bits that fchmod gives.
    if (hadOld && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        const int error = errno;
        const bool groupKept = ::fchown(fd, uid_t(-1), old.st_gid) == 0;
        if (notice)
            *notice = systemError(QStringLiteral("cannot keep the owner") +
                                      (groupKept ? QString() : QStringLiteral(" and group")) +
                                      QStringLiteral(" of ") + name,
                                  error);
    }
    if (hadOld && ::fchmod(fd, old.st_mode & 07777) != 0)
        return fail(QStringLiteral("cannot keep the permissions of ") + name);
    if (writeAll(fd, bytes) != 0)
        return fail(QStringLiteral("cannot write ") + name);
    if (::fsync(fd) != 0)
        return fail(QStringLiteral("cannot flush ") + name + QStringLiteral(" to disk"));
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(QStringLiteral("cannot write ") + name);
    if (::rename(temp.constData(), target.constData()) != 0)
        return fail(QStringLiteral("cannot replace ") + name);
    syncFolder(QFile::encodeName(folder));
    return {};
}

QString AtomicReplace::move(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return systemError(QStringLiteral("cannot rename ") + FileNameMatch::nameOf(from), errno);
    syncFolder(QFile::encodeName(FileNameMatch::folderOf(to)));
    return {};
}

int AtomicReplace::removeStale(const QString& folder, const QStringList& own)
{
    const QByteArray encoded = QFile::encodeName(folder);
    int removed = removeTemporaries(encoded, [&](const QByteArray& name, const struct stat&) {
        const auto of = temporaryOf(name);
        return of && own.contains(*of, Qt::CaseInsensitive);
    });
    // A settings file that is a link is written in the folder of the file it leads to,
    // which the one-copy lock does not cover (another station may share the file): there
    // only that file's temporaries go, and only those no write can still be using.
    const QString here = QFileInfo(folder).canonicalFilePath();
    for (const QByteArray& link : ownLinks(encoded, own)) {
        const QString target = replacedFile(folder + QLatin1Char('/') + QFile::decodeName(link));
        const QString there = FileNameMatch::folderOf(target);
        if (here.isEmpty() || QFileInfo(there).canonicalFilePath() == here)
            continue;
        const QString targetName = FileNameMatch::nameOf(target);
        const time_t now = ::time(nullptr);
        removed +=
            removeTemporaries(QFile::encodeName(there), [&](const QByteArray& name, const struct stat& st) {
                const auto of = temporaryOf(name);
                return of && *of == targetName && now - st.st_mtime >= StaleSeconds;
            });
    }
    return removed;
}
