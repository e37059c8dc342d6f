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
    if (signalPipeWrite >= 0)
        [[maybe_unused]] auto n = ::write(signalPipeWrite, &byte, 1);
}
}  // namespace

SignalCloser::SignalCloser(std::function<void()> onSignalHandler, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignalHandler))
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    signalPipeWrite = fds[1];
    notifier_ = new QSocketNotifier(fds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this, fd = fds[0]] {
        char buffer[16];
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
        if (onSignal_)
            onSignal_();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

SignalCloser::~SignalCloser()
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        std::signal(sig, SIG_DFL);
    if (notifier_) {
        // The notifier goes before the descriptor it watches.
        const int readEnd = int(notifier_->socket());
        delete notifier_;
        notifier_ = nullptr;
        ::close(readEnd);
        ::close(signalPipeWrite);
        signalPipeWrite = -1;
    }
}
