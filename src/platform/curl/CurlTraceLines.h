#pragma once

#include <QByteArray>

#include <cstddef>

// The lines of the pieces that curl's debug callback hands over (a server's replies, the
// client's commands): pieces are joined and cut at each LF, a CR before it dropped. What
// waits without a line end is kept up to maxLine bytes; the excess is dropped.
class CurlTraceLines {
public:
    explicit CurlTraceLines(qsizetype maxLine) : maxLine_(maxLine) {}

    // Adds a piece and calls line(const QByteArray&) for each line it completes.
    template <typename Line> void add(const char* data, std::size_t size, Line&& line)
    {
        pending_.append(data, qsizetype(size));
        for (qsizetype eol; (eol = pending_.indexOf('\n')) >= 0;) {
            QByteArray text = pending_.left(eol);
            pending_.remove(0, eol + 1);
            if (text.endsWith('\r'))
                text.chop(1);
            line(text);
        }
        if (pending_.size() > maxLine_)
            pending_.truncate(maxLine_);
    }
    void clear() { pending_.clear(); }

private:
    qsizetype maxLine_;
    QByteArray pending_;
};
