#pragma once

#include "platform/ini/FileIdentity.h"
#include "platform/ini/ProfileFile.h"

#include <QByteArray>
#include <QString>

#include <map>

// Parsed profile files by path, each reused only while the file on disk is unchanged,
// so edits by other programs are seen at the next call:
// - every load compares the file's identity (device, inode, size, modification and
//   status-change times, mode) with the one recorded, and reads the file again on
//   any difference;
// - while the file's modification time is too recent to be trusted (less than
//   RacyWindowNs before the moment it was checked: a change in the same tick of the
//   file system's clock would keep all of the identity), the bytes are read again
//   and compared with the ones recorded, and parsed again when they differ.
// A missing file is remembered as missing. At most MaxFiles files are kept.
class ProfileCache {
public:
    static constexpr std::size_t MaxFiles = 16;
    static constexpr qint64 RacyWindowNs = 2'000'000'000; // covers 1 s and 2 s time stamps

    struct Loaded {
        ProfileFile* file = nullptr; // owned by the cache; valid until its next call
        bool exists = false;
        QString error; // set (and file null) when the file cannot be read
    };

    ProfileCache() = default;
    ProfileCache(const ProfileCache&) = delete;
    ProfileCache& operator=(const ProfileCache&) = delete;

    // The current contents of the file at path (an empty file when it is missing).
    // Files over ProfileText::MaxFileBytes and anything but regular files are refused.
    Loaded load(const QString& path);
    // After a successful write of path with bytes (the serialised loaded file, which
    // then shares them).
    void written(const QString& path, const QByteArray& bytes);
    // After a line was appended to path in place and added to the loaded file (which
    // keeps its bytes as its own).
    void appended(const QString& path);
    void forget(const QString& path);

private:
    // The parsed file holds the bytes read or written (shared, never copied); only
    // lines appended since keep bytes of their own.
    struct Entry {
        bool exists = false;
        FileIdentity identity;
        bool racy = true;
        ProfileFile file;
        quint64 used = 0;
    };
    struct Read {
        QByteArray bytes;
        FileIdentity identity;
        bool steady = false; // unchanged while it was read
        QString error;
    };

    static Read readFile(const QString& path);
    static bool isRacy(const FileIdentity& identity);
    Entry& fresh(const QString& path);

    std::map<QString, Entry> entries_;
    quint64 clock_ = 0;
};
