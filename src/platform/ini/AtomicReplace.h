#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Replaces a file's contents so that a crash at any moment leaves either the old or
// the new file, never a mix: the bytes go to a temporary file in the same folder
// (".<name>.<random>.tmp", a name no case-insensitive look-up of <name> can match),
// which is flushed to disk and then renamed over the file; the folder is synced after
// the rename. The new file keeps the old one's permission bits, owner and group; a
// file created anew gets the usual ones (0666 less the umask, the process's owner).
// Where the process may not give the old owner or group (only root may give a file
// away), the new file still replaces the old one, keeps what it may (the group, when
// the process belongs to it), and the write says so in a notice. Blocks until the
// data is on disk.
// A path that is a symbolic link replaces the file the link leads to (the temporary
// file then lies in that file's folder), so the link and the file it shares stay one.
// A file with several hard links loses them: the replacement is a file of its own.
class AtomicReplace {
public:
    AtomicReplace() = delete;

    // The reason of the failure, or the empty text on success. On failure the file
    // is untouched and no temporary file is left behind. notice, when given, is set to
    // what the new file could not keep of the old one's owner and group (else empty).
    static QString write(const QString& path, const QByteArray& bytes, QString* notice = nullptr);
    // Renames the file from to the path to (in the same folder), replacing what is
    // there in one step, and syncs the folder. The reason of a failure, or the empty text.
    static QString move(const QString& from, const QString& to);
    // Removes the temporary files that writes into folder left behind when the program
    // was killed in the middle of one: only ordinary files named as write() names them
    // for one of the files named in own (compared without regard to case), so that
    // other programs' files of a like name stay. Only while no other writer can use the
    // folder (the one-copy lock held). For a file of own that is a symbolic link into
    // another folder, that file's own temporaries there go too, once they are
    // StaleSeconds old (the lock does not cover that folder). Returns how many were removed.
    static int removeStale(const QString& folder, const QStringList& own);
    static constexpr long StaleSeconds = 60;
};
