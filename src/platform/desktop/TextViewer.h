#pragma once

#include <QProcessEnvironment>
#include <QString>

// Shows a text file to the operator without waiting: the command in VISUAL when it
// is set and not blank, else xdg-open. The command is split into words the way a
// command line is (QProcess::splitCommand), never through a shell; the file's path
// is added as one more argument, exactly as given. The viewer runs detached and
// outlives the station; the file is not deleted.
class TextViewer {
public:
    // env: where VISUAL and PATH are read, and the viewer's environment.
    explicit TextViewer(QProcessEnvironment env = QProcessEnvironment::systemEnvironment());
    TextViewer(const TextViewer&) = delete;
    TextViewer& operator=(const TextViewer&) = delete;

    // False when the viewer could not be started (no such program, not executable);
    // nothing else is reported.
    bool open(const QString& path) const;

private:
    QProcessEnvironment env_;
};
