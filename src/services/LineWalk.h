#pragma once

#include <QString>

// Takes the lines off a text front to back exactly as repeated
// Split_Token(line, rest, LF) on the shrinking rest would (each line and each rest
// without blanks at either end; the walk ends when the rest is empty), but in one
// pass over the text instead of one copy of the rest per line.
class LineWalk {
public:
    explicit LineWalk(const QString& text);

    // The next line; false when the rest is empty.
    bool next(QString& line);
    // The rest becomes empty: the walk ends.
    void stop() { begin_ = end_; }

private:
    const QString& text_;
    qsizetype begin_ = 0; // the rest is text_[begin_, end_)
    qsizetype end_;
    qsizetype blankEnd_; // the end of the text without its trailing blanks
};
