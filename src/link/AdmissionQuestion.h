#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Keeps the operator's admission question ("VALIDATE CallSign") to one open box at a
// time. Every run that starts while the box is open runs nested inside it, so it cannot
// wait there for the box to close: it hands its question over instead (the newest one
// replaces an older) and ends. When the box has closed, its run takes the handed-over
// question and asks it, if that run's call sign still stands in the remote box. Only
// one pending question is kept, so a flood of call signs costs nothing while the box
// is open.
class AdmissionQuestion {
public:
    // A question waiting for the open box to close: the run that would ask it, the
    // box text that started that run, its call sign and its look-up method.
    struct Pending {
        quint64 run = 0;
        QString text;
        QString cs;
        int method = 0;
    };

    // Marks the question open for its lifetime.
    class Open {
    public:
        explicit Open(AdmissionQuestion& question) : question_(question) { question_.open_ = true; }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;
        ~Open() { question_.open_ = false; }

    private:
        AdmissionQuestion& question_;
    };

    AdmissionQuestion() = default;
    AdmissionQuestion(const AdmissionQuestion&) = delete;
    AdmissionQuestion& operator=(const AdmissionQuestion&) = delete;

    bool isOpen() const { return open_; }
    // Keeps the question for when the open box has closed, in place of an older one.
    void handOver(Pending pending) { pending_ = std::move(pending); }
    // The question handed over while the box was open, once; nothing when none was.
    std::optional<Pending> take();

private:
    bool open_ = false;
    std::optional<Pending> pending_;
};
