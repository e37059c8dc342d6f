#pragma once

#include <QByteArray>
#include <QString>

// Adds bytes at the end of an existing file in place and blocks until they are on
// disk. For a write that only adds at the end, this costs the bytes added instead of
// a rewrite of the whole file; the bytes already there are never written again, so a
// crash in the middle can cut short only what was being added.
class FileAppend {
public:
    FileAppend() = delete;

    enum class Result {
        Appended, // the bytes are in the file and on disk
        Changed,  // the file is not the one expected (another size, not a regular file):
                  // nothing was written
        Failed,   // not written (error says why); the file is cut back to its old size
                  // as far as that is possible
    };

    // Appends bytes to the file at path, whose size must be expectedSize.
    static Result write(const QString& path, qint64 expectedSize, const QByteArray& bytes, QString& error);
};
