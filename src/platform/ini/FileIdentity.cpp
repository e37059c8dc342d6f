/*
 * Takes a snapshot of a file's stat data, through an open descriptor or a path, for later
 * comparison; the caller's identity changes only on success.
 */
#include "platform/ini/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace {
FileIdentity fromStat(const struct stat& st)
{
    FileIdentity id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    id.mode = st.st_mode;
    return id;
}
} // namespace

bool FileIdentity::ofDescriptor(int fd, FileIdentity& identity)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    identity = fromStat(st);
    return true;
}

bool FileIdentity::ofPath(const QString& path, FileIdentity& identity)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    identity = fromStat(st);
    return true;
}
