#pragma once

#include <QString>

#include <sys/types.h>

// What tells one state of a file from another without reading it: device, inode,
// size, modification and status-change times (ns) and mode. Any write to the file,
// in place or by replacing it, changes at least one of them.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    mode_t mode = 0;

    bool operator==(const FileIdentity&) const = default;

    // From an open descriptor or a path; false (with errno set) when it fails.
    static bool ofDescriptor(int fd, FileIdentity& identity);
    static bool ofPath(const QString& path, FileIdentity& identity);
};
