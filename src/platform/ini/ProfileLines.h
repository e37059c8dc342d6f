#pragma once

#include <QString>
#include <QStringList>

// The lines of a profile file as the line-by-line viewers show them: split and
// decoded as the store splits and decodes them (ProfileText), nothing trimmed, the
// file found without regard to the case of its name (FileNameMatch). Reading is
// bounded: at most maxLines lines from at most maxBytes bytes of the file.
class ProfileLines {
public:
    enum class Status { Read, Missing, Failed };
    struct Result {
        Status status = Status::Missing;
        QStringList lines;
        bool truncated = false; // the file holds more than was read
        QString error;          // why it could not be read (Failed)
    };

    ProfileLines() = delete;

    static Result read(const QString& path, int maxLines, qint64 maxBytes);
};
