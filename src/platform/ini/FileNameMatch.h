#pragma once

#include <QString>
#include <QStringList>

// File names in a folder compare without regard to case: "Users.INI" and "USERS.INI"
// name one file. The folder part of a path is taken as given.
class FileNameMatch {
public:
    FileNameMatch() = delete;

    // The path of the existing file whose name matches the file part of fullPath
    // without regard to case; fullPath itself when none exists (or the folder cannot
    // be read). When several spellings exist side by side, the one given exactly is
    // used when it is among them, else the first in code-point order; others (when
    // given) then receives the paths of the spellings passed over.
    static QString resolve(const QString& fullPath, QStringList* others = nullptr);

    static QString folderOf(const QString& fullPath); // "." for a bare name
    static QString nameOf(const QString& fullPath);
};
