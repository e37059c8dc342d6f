#pragma once

#include "platform/core/Clock.h"

// A clock that stands still until the test moves it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(1996, 12, 19), QTime(15, 4, 5)))
        : now_(std::move(start))
    {
    }

    QDateTime now() const override { return now_; }
    void set(const QDateTime& at) { now_ = at; }
    void advanceSeconds(qint64 seconds) { now_ = now_.addSecs(seconds); }

private:
    QDateTime now_;
};
