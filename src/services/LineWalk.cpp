/*
 * Cuts a text at each LF by moving two offsets over it. The text is held by reference and has to
 * outlive the walk.
 */
#include "services/LineWalk.h"

#include "shell/Blanks.h"

LineWalk::LineWalk(const QString& text) : text_(text), end_(text.size()), blankEnd_(text.size())
{
    while (blankEnd_ > 0 && text_.at(blankEnd_ - 1) == QLatin1Char(' '))
        --blankEnd_;
}

bool LineWalk::next(QString& line)
{
    if (begin_ >= end_)
        return false;
    const qsizetype lf = text_.indexOf(QLatin1Char('\n'), begin_);
    if (lf < 0 || lf >= end_) {
        line = Trim_Blanks(text_.mid(begin_, end_ - begin_));
        begin_ = end_;
        return true;
    }
    line = Trim_Blanks(text_.mid(begin_, lf - begin_));
    // The rest after the LF, without blanks at either end.
    begin_ = lf + 1;
    while (begin_ < end_ && text_.at(begin_) == QLatin1Char(' '))
        ++begin_;
    // The blank tail goes only once an LF has been passed. qMax covers a rest of blanks alone:
    // after "a" in "a\n  " the walk ends.
    end_ = qMax(begin_, qMin(end_, blankEnd_));
    return true;
}
