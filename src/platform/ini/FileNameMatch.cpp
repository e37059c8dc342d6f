/*
 * Splits paths at the last slash and finds the existing spelling of a file name by scanning its
 * folder.
 */
#include "platform/ini/FileNameMatch.h"

#include <QFile>

#include <dirent.h>

#include <memory>

QString FileNameMatch::folderOf(const QString& fullPath)
{
    const qsizetype slash = fullPath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    if (slash == 0)
        return QStringLiteral("/");
    return fullPath.left(slash);
}

QString FileNameMatch::nameOf(const QString& fullPath)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text.
    return fullPath.mid(fullPath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FileNameMatch::resolve(const QString& fullPath)
{
    const QString name = nameOf(fullPath);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return fullPath;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(
        ::opendir(QFile::encodeName(folderOf(fullPath)).constData()), &::closedir);
    if (!dir)
        return fullPath;
    QString best;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QString candidate = QFile::decodeName(entry->d_name);
        if (candidate.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The smallest spelling wins even over an exact match: with both present, "Users.INI"
        // resolves to "USERS.INI", since "S" sorts before "s".
        if (best.isEmpty() || candidate < best)
            best = candidate;
    }
    if (best.isEmpty() || best == name)
        return fullPath;
    // Only the name is replaced; the folder part stays as the caller wrote it.
    return fullPath.left(fullPath.size() - name.size()) + best;
}
