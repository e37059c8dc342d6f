#pragma once

#include <QProcessEnvironment>
#include <QString>

// Shows a text file to the operator without waiting: `xdg-open` with the file's
// path as its one argument, never through a shell, so the desktop opens the file
// in a window of its own choice. xdg-open is looked up in the viewer's own PATH.
// It runs detached, with standard input, output and error on /dev/null (it never
// writes into the station's output, nor waits for a terminal); the process that
// starts it is reaped at once and the viewer itself belongs to the system, so no
// child of the station is left behind. The file is not deleted. The station's secret
// (UPDATE_PASSWORD) never reaches the viewer's environment.
class TextViewer {
public:
    // env: where PATH is read, and the viewer's environment.
    explicit TextViewer(QProcessEnvironment env = QProcessEnvironment::systemEnvironment());
    TextViewer(const TextViewer&) = delete;
    TextViewer& operator=(const TextViewer&) = delete;

    // False when the viewer could not be started (no xdg-open on the PATH, not
    // executable); nothing else is reported.
    bool open(const QString& path) const;

private:
    QProcessEnvironment env_;
};
