/*
 * Works out where an application's socket lies and judges the folder and the socket by file type,
 * owner and mode. path joins the folder and the name; checkDirectory and checkSocket report
 * Missing, Unsafe or Safe, with a description for the first two. ensureDirectory creates a missing
 * folder and checks again. Nothing is cached, so a check tells only how things stood when it ran.
 */
#include "platform/dde/DdeSocketPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString octalMode(mode_t mode)
{
    // Drops the file type bits, so a socket of mode 0700 is shown as "0700".
    return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0'));
}

DdeSocketPath::Check safe()
{
    return {DdeSocketPath::Status::Safe, QString()};
}

DdeSocketPath::Check unsafe(QString description)
{
    return {DdeSocketPath::Status::Unsafe, std::move(description)};
}

// Owner and mode rules shared by the folder and the socket.
DdeSocketPath::Check checkOwnerAndMode(const QString& what, const QString& path, const struct stat& st)
{
    if (st.st_uid != ::geteuid())
        return unsafe(QStringLiteral("unsafe DDE %1 %2: owned by user %3, not by this user (%4)")
                          .arg(what, path)
                          .arg(st.st_uid)
                          .arg(::geteuid()));
    // Only write access is barred: 0755 passes, 0775 does not.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return unsafe(QStringLiteral("unsafe DDE %1 %2: writable by group or others (mode %3)")
                          .arg(what, path, octalMode(st.st_mode)));
    return safe();
}

} // namespace

DdeSocketPath::DdeSocketPath(QString dir, QString application)
    : dir_(absoluteDir(dir)), application_(std::move(application))
{
}

QString DdeSocketPath::absoluteDir(const QString& dir)
{
    // A relative folder is fixed against the current one now, so a later change of the working
    // directory does not move it.
    if (dir.startsWith(QLatin1Char('/')))
        return dir;
    return QDir::current().absoluteFilePath(dir);
}

QString DdeSocketPath::defaultDir()
{
    const QString dde = qEnvironmentVariable("DDE_DIR");
    if (!dde.isEmpty())
        return dde;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/dde");
    return QStringLiteral("/tmp/dde-%1").arg(::getuid());
}

std::optional<QString> DdeSocketPath::applicationProblem(const QString& application)
{
    if (application.isEmpty())
        return QStringLiteral("no DDE application named");
    // The name must be a single path component: "/" would lead to another folder, "." and ".." are
    // folders, and a null character would cut the path short in the system calls.
    if (application == QLatin1String(".") || application == QLatin1String("..") ||
        application.contains(QLatin1Char('/')) || application.contains(QChar(0)) ||
        application.contains(QLatin1Char('\t')) || application.contains(QLatin1Char('\r')) ||
        application.contains(QLatin1Char('\n')))
        return QStringLiteral("the DDE application name \"%1\" cannot name a socket")
            .arg(QString(application).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return std::nullopt;
}

QString DdeSocketPath::path() const
{
    return dir_ + QLatin1Char('/') + application_;
}

std::optional<QString> DdeSocketPath::pathProblem() const
{
    // sun_path must also hold the closing null byte: with its 108 bytes on Linux, a path of 107
    // bytes fits and one of 108 is refused. Encoded bytes count, not characters.
    const qsizetype capacity = sizeof(sockaddr_un::sun_path);
    if (QFile::encodeName(path()).size() >= capacity)
        return QStringLiteral("the DDE socket path %1 is longer than %2 bytes").arg(path()).arg(capacity - 1);
    return std::nullopt;
}

DdeSocketPath::Check DdeSocketPath::checkDirectory() const
{
    const QByteArray native = QFile::encodeName(dir_);
    struct stat st {};
    // lstat shows a link itself, so its owner can be judged before it is followed.
    if (::lstat(native.constData(), &st) != 0) {
        // Saved before the texts are built, which may change errno.
        const int error = errno;
        if (error == ENOENT)
            return {Status::Missing, QStringLiteral("the DDE socket folder %1 does not exist").arg(dir_)};
        return unsafe(
            QStringLiteral("the DDE socket folder %1 cannot be examined: %2").arg(dir_, errnoText(error)));
    }
    if (S_ISLNK(st.st_mode)) {
        // A link in a shared folder can only be replaced by its owner.
        if (st.st_uid != ::geteuid() && st.st_uid != 0)
            return unsafe(QStringLiteral("unsafe DDE socket folder %1: a link owned by user %2")
                              .arg(dir_)
                              .arg(st.st_uid));
        // st now describes the target, so the tests below judge the real folder. A link that leads
        // nowhere counts as Missing.
        if (::stat(native.constData(), &st) != 0) {
            const int error = errno;
            if (error == ENOENT)
                return {Status::Missing, QStringLiteral("the DDE socket folder %1 does not exist").arg(dir_)};
            return unsafe(QStringLiteral("the DDE socket folder %1 cannot be examined: %2")
                              .arg(dir_, errnoText(error)));
        }
    }
    if (!S_ISDIR(st.st_mode))
        return unsafe(QStringLiteral("the DDE socket folder %1 is not a folder").arg(dir_));
    return checkOwnerAndMode(QStringLiteral("socket folder"), dir_, st);
}

DdeSocketPath::Check DdeSocketPath::checkSocket() const
{
    const QString where = path();
    struct stat st {};
    // A link is not followed here, so even one that leads to a socket is reported as not a socket.
    if (::lstat(QFile::encodeName(where).constData(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return {Status::Missing, QStringLiteral("no socket %1").arg(where)};
        return unsafe(
            QStringLiteral("the DDE socket %1 cannot be examined: %2").arg(where, errnoText(error)));
    }
    if (!S_ISSOCK(st.st_mode))
        return unsafe(QStringLiteral("the DDE socket %1 is not a socket").arg(where));
    return checkOwnerAndMode(QStringLiteral("socket"), where, st);
}

DdeSocketPath::Check DdeSocketPath::ensureDirectory() const
{
    // A folder that exists is returned as judged; its mode is not repaired.
    const Check check = checkDirectory();
    if (check.status != Status::Missing)
        return check;
    const QString parent = QFileInfo(dir_).absolutePath();
    if (!QDir().mkpath(parent))
        return unsafe(QStringLiteral("the folder %1 cannot be created").arg(parent));
    // The folder is created with mode 0700 instead of being narrowed later. EEXIST is let through
    // because another process may have made it since the check; the second check then judges
    // whatever is there.
    if (::mkdir(QFile::encodeName(dir_).constData(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        return unsafe(
            QStringLiteral("the DDE socket folder %1 cannot be created: %2").arg(dir_, errnoText(error)));
    }
    return checkDirectory();
}

bool DdeSocketPath::isSocketFile() const
{
    // Owner and mode are left out, and any lstat failure gives false; DdeServer::listen then asks
    // checkSocket whether the path is free or taken by something else.
    struct stat st {};
    return ::lstat(QFile::encodeName(path()).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}
