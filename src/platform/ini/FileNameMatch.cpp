/*
 * Finds how a path's file name is really spelled on disk: resolve splits the path as text, lists
 * the folder and compares each name without case. The folder is read anew at each call, as nothing
 * is kept between calls.
 */
#include "platform/ini/FileNameMatch.h"

#include <QFile>

#include <dirent.h>

#include <memory>
#include <utility>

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
    return fullPath.mid(fullPath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FileNameMatch::resolve(const QString& fullPath, QStringList* others)
{
    const QString name = nameOf(fullPath);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return fullPath;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(
        ::opendir(QFile::encodeName(folderOf(fullPath)).constData()), &::closedir);
    if (!dir)
        return fullPath;
    QStringList found;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QString candidate = QFile::decodeName(entry->d_name);
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            found.append(candidate);
    }
    if (found.isEmpty())
        return fullPath;
    // readdir promises no order, so sorting makes the choice repeatable.
    found.sort();
    const QString best = found.contains(name) ? name : found.front();
    // Cutting the name off the path as given keeps its form: for "a.ini" the prefix is empty,
    // giving "A.INI" rather than "./A.INI".
    const QString folder = fullPath.left(fullPath.size() - name.size());
    if (others)
        for (const QString& spelling : std::as_const(found))
            if (spelling != best)
                others->append(folder + spelling);
    return best == name ? fullPath : folder + best;
}
