#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <memory>

// Lines read from a file descriptor (standard input) as they arrive, through the event loop.
// End of input stops the reading and nothing else; a last line without LF still counts.
// A line longer than MaxLineBytes is dropped whole (tooLong() once for it).
class StdinLines : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype MaxLineBytes = 1024;

    explicit StdinLines(int fd, QObject* parent = nullptr); // the descriptor stays open
    StdinLines(const StdinLines&) = delete;
    StdinLines& operator=(const StdinLines&) = delete;

Q_SIGNALS:
    void line(const QString& text);
    void tooLong();
    void finished(); // end of input or a read error

private:
    void readAvailable();
    void takeLines();
    void stop();

    int fd_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QByteArray buffer_;
    bool dropping_ = false; // inside an over-long line, up to its LF
};
