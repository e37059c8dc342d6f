/*
 * Starts xdg-open on a file as a detached process, with the PATH and environment kept in env_.
 */
#include "platform/desktop/TextViewer.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

TextViewer::TextViewer(QProcessEnvironment env) : env_(std::move(env))
{
    // Removed once from the object's own copy, so each later open() passes an environment without
    // it.
    env_.remove(QStringLiteral("UPDATE_PASSWORD"));
}

bool TextViewer::open(const QString& path) const
{
    const QStringList dirs =
        env_.value(QStringLiteral("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"), dirs);
    if (program.isEmpty())
        return false;

    QProcess viewer;
    viewer.setProgram(program);
    viewer.setArguments({path});
    viewer.setProcessEnvironment(env_);
    viewer.setStandardInputFile(QProcess::nullDevice());
    viewer.setStandardOutputFile(QProcess::nullDevice());
    viewer.setStandardErrorFile(QProcess::nullDevice());
    // The result tells whether the process started, not whether the file was shown.
    return viewer.startDetached();
}
