#include "app/SignalCloser.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The write end of the self-pipe. A signal handler can reach no object, so this one
// descriptor is file-wide; one SignalCloser exists per program.
volatile int signalPipeWrite = -1;

void onSignal(int)
{
    const char byte = 1;
    if (signalPipeWrite >= 0) [[maybe_unused]]
        auto n = ::write(signalPipeWrite, &byte, 1);
}
} // namespace

SignalCloser::SignalCloser(std::function<void()> onSignalHandler, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignalHandler))
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    signalPipeWrite = fds[1];
    readEnd_ = fds[0];
    notifier_ = new QSocketNotifier(fds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalCloser::poll);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

bool SignalCloser::takeSignals()
{
    bool any = false;
    char buffer[16];
    while (readEnd_ >= 0 && ::read(readEnd_, buffer, sizeof buffer) > 0)
        any = true;
    return any;
}

void SignalCloser::poll()
{
    if (takeSignals() && onSignal_)
        onSignal_();
}

SignalCloser::~SignalCloser()
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        std::signal(sig, SIG_DFL);
    if (notifier_) {
        // The notifier goes before the descriptor it watches.
        delete notifier_;
        notifier_ = nullptr;
        ::close(readEnd_);
        readEnd_ = -1;
        ::close(signalPipeWrite);
        signalPipeWrite = -1;
    }
}
