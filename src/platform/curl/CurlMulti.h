#pragma once

#include <QObject>
#include <QTimer>

#include <curl/curl.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class EventPass;
class QSocketNotifier;

// Runs libcurl transfers on the Qt event loop of the calling thread: curl's sockets
// are watched by socket notifiers and its timeouts by a timer, so a transfer moves
// on whenever the loop runs (an event pass included) and never blocks it.
// Every curl callback of a transfer (write, read, debug, progress) and its done
// handler run on this thread, inside an event of the loop. A done handler may
// remove, clean up or restart easy handles; it must not destroy this object.
// Destroying this object closes its connections (curl says goodbye to each server
// where its protocol has one, e.g. QUIT) and stops every transfer still running
// without calling its done handler.
class CurlMulti : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(CURLcode result)>;
    static constexpr int KickMs = 20;

    CurlMulti();
    ~CurlMulti() override;
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    // Starts the transfer of easy (not owned; it must outlive the transfer or be
    // removed first). done runs once when it has ended, with curl's result.
    bool add(CURL* easy, Done done);
    // Stops a running transfer; its done handler does not run.
    void remove(CURL* easy);
    bool running(CURL* easy) const { return done_.count(easy) != 0; }
    // Runs the transfer of easy to its end, one event pass per turn, and gives curl's
    // result; nothing when a handler nested in the wait stopped it first (removed it
    // or destroyed this object).
    std::optional<CURLcode> perform(CURL* easy, EventPass& events);

    // The text of a failure: curl's detail when it has one, else its general text.
    static QString describe(CURLcode result, const char* detail);

private:
    struct Watch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long timeoutMs, void* self);
    void watch(curl_socket_t socket, int what);
    void drop(curl_socket_t socket);
    void act(curl_socket_t socket, int mask);
    void collect();
    void retire(std::unique_ptr<QSocketNotifier>& notifier);

    CURLM* multi_;
    QTimer timer_;
    QTimer kick_;
    std::map<curl_socket_t, Watch> watches_;
    // Notifiers no longer needed; one of them may be the one whose signal is running,
    // so they are switched off at once and deleted at the start of the next action.
    std::vector<std::unique_ptr<QSocketNotifier>> retired_;
    std::map<CURL*, Done> done_;
};
