#include "platform/desktop/TextViewer.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

TextViewer::TextViewer(QProcessEnvironment env) : env_(std::move(env)) {}

bool TextViewer::open(const QString& path) const
{
    QStringList words = QProcess::splitCommand(env_.value(QStringLiteral("VISUAL")));
    if (words.isEmpty())
        words = {QStringLiteral("xdg-open")};
    QString program = words.takeFirst();
    // A bare name is looked up in the viewer's own PATH, not the station's.
    if (!program.contains(QLatin1Char('/'))) {
        const QStringList dirs =
            env_.value(QStringLiteral("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
        program = QStandardPaths::findExecutable(program, dirs);
        if (program.isEmpty())
            return false;
    }
    words << path;

    QProcess viewer;
    viewer.setProgram(program);
    viewer.setArguments(words);
    viewer.setProcessEnvironment(env_);
    viewer.setStandardInputFile(QProcess::nullDevice());
    return viewer.startDetached();
}
