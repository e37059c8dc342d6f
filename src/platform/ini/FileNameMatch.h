#pragma once

#include <QString>

// File names in a folder compare without regard to case: "Users.INI" and "USERS.INI"
// name one file. The folder part of a path is taken as given.
class FileNameMatch {
public:
    FileNameMatch() = delete;

    // The path of the existing file whose name matches the file part of fullPath
    // without regard to case; fullPath itself when none exists (or the folder cannot
    // be read). When several spellings exist side by side, every spelling resolves to
    // the same one: the first in code-point order, so all callers meet one file.
    static QString resolve(const QString& fullPath);

    static QString folderOf(const QString& fullPath); // "." for a bare name
    static QString nameOf(const QString& fullPath);
};
