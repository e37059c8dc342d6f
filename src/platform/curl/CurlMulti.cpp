/*
 * Drives curl's multi interface from Qt events: curl tells onSocket() and onTimer() what to wait
 * for, and the socket notifiers, timer_ and the regular kick_ call back into curl. After such a
 * turn collect() reads the finished transfers and runs their done handlers. done_ doubles as the
 * list of running transfers, so whatever changes it also adds or removes the handle in multi_, and
 * kick_ stops once it is empty.
 */
#include "platform/curl/CurlMulti.h"

#include "platform/core/EventPass.h"

#include <QPointer>
#include <QSocketNotifier>

namespace {
// libcurl's own set-up, once per process, before the first handle.
void initialiseCurl()
{
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)done;
}
} // namespace

CurlMulti::CurlMulti()
{
    initialiseCurl();
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlMulti::onSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlMulti::onTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    // Some steps (the data connection of FTP) wait for no socket and no timer of
    // their own in this libcurl; a regular turn over every transfer moves them on.
    kick_.setInterval(KickMs);
    connect(&kick_, &QTimer::timeout, this, [this] {
        retired_.clear();
        int running = 0;
        curl_multi_perform(multi_, &running);
        collect();
    });
}

// curl_multi_cleanup() can still call onSocket(), so it runs in the body, while watches_ and
// retired_ exist.
CurlMulti::~CurlMulti()
{
    for (const auto& [easy, done] : done_)
        curl_multi_remove_handle(multi_, easy);
    done_.clear();
    // Closes the cached connections; curl reports their sockets as removed.
    curl_multi_cleanup(multi_);
}

void CurlMulti::retire(std::unique_ptr<QSocketNotifier>& notifier)
{
    if (!notifier)
        return;
    // Disabled at once, so it cannot call act() for a socket curl no longer wants watched.
    notifier->setEnabled(false);
    retired_.push_back(std::move(notifier));
}

bool CurlMulti::add(CURL* easy, Done done)
{
    // A handle already running is refused, which keeps its stored handler from being replaced.
    if (running(easy) || curl_multi_add_handle(multi_, easy) != CURLM_OK)
        return false;
    // Done handlers run only from collect(), in a later event, so storing this one after the
    // handle was added misses nothing.
    done_[easy] = std::move(done);
    kick_.start();
    return true;
}

std::optional<CURLcode> CurlMulti::perform(CURL* easy, EventPass& events)
{
    const QPointer<CurlMulti> alive(this);
    std::optional<CURLcode> result;
    // The handler writes to a local by reference; this holds because the loop below ends only when
    // the handler has run or been dropped.
    if (!add(easy, [&result](CURLcode r) { result = r; }))
        return CURLE_FAILED_INIT;
    // alive is tested before running() is called through it, since a nested handler may have
    // destroyed this object. After remove() the loop ends with result still empty.
    while (!result && alive && alive->running(easy))
        events.pass();
    return result;
}

void CurlMulti::remove(CURL* easy)
{
    // erase() gives 0 for an unknown or finished handle, which is then left alone.
    if (done_.erase(easy) != 0)
        curl_multi_remove_handle(multi_, easy);
    if (done_.empty())
        kick_.stop();
}

QString CurlMulti::describe(CURLcode result, const char* detail)
{
    const QString text = detail && *detail ? QString::fromLocal8Bit(detail).trimmed()
                                           : QString::fromLatin1(curl_easy_strerror(result));
    return text;
}

int CurlMulti::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*)
{
    auto* multi = static_cast<CurlMulti*>(self);
    if (what == CURL_POLL_REMOVE)
        multi->drop(socket);
    else
        multi->watch(socket, what);
    return 0;
}

int CurlMulti::onTimer(CURLM*, long timeoutMs, void* self)
{
    auto* multi = static_cast<CurlMulti*>(self);
    // curl passes -1 to cancel its timeout. A 0 becomes start(0), which fires on a later loop turn
    // and not inside this callback, where curl must not be re-entered.
    if (timeoutMs < 0)
        multi->timer_.stop();
    else
        multi->timer_.start(int(timeoutMs));
    return 0;
}

void CurlMulti::watch(curl_socket_t socket, int what)
{
    Watch& w = watches_[socket];
    // Brings one notifier in line with curl's wish: a change from CURL_POLL_INOUT to CURL_POLL_IN
    // keeps the read notifier and retires the write one.
    auto want = [&](std::unique_ptr<QSocketNotifier>& notifier, QSocketNotifier::Type type, bool on,
                    int mask) {
        if (!on) {
            retire(notifier);
            return;
        }
        if (notifier)
            return;
        notifier = std::make_unique<QSocketNotifier>(socket, type);
        connect(notifier.get(), &QSocketNotifier::activated, this,
                [this, socket, mask] { act(socket, mask); });
    };
    want(w.read, QSocketNotifier::Read, what == CURL_POLL_IN || what == CURL_POLL_INOUT, CURL_CSELECT_IN);
    want(w.write, QSocketNotifier::Write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT, CURL_CSELECT_OUT);
}

void CurlMulti::drop(curl_socket_t socket)
{
    const auto it = watches_.find(socket);
    if (it == watches_.end())
        return;
    retire(it->second.read);
    retire(it->second.write);
    watches_.erase(it);
}

void CurlMulti::act(curl_socket_t socket, int mask)
{
    // The notifier running now, if any, is enabled, so it is not among these.
    retired_.clear();
    int running = 0;
    curl_multi_socket_action(multi_, socket, mask, &running);
    collect();
}

void CurlMulti::collect()
{
    // Taken out first: a done handler may add or remove handles.
    std::vector<std::pair<CURL*, CURLcode>> ended;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left))
        if (message->msg == CURLMSG_DONE)
            ended.emplace_back(message->easy_handle, message->data.result);
    for (const auto& [easy, result] : ended) {
        const auto it = done_.find(easy);
        // A handler run earlier in this loop may have removed this handle, and then its own
        // handler must not run.
        if (it == done_.end())
            continue;
        // Moved out and erased before the call, so the handler finds the handle no longer running
        // and can add it again at once.
        Done done = std::move(it->second);
        done_.erase(it);
        curl_multi_remove_handle(multi_, easy);
        if (done_.empty())
            kick_.stop();
        if (done)
            done(result);
    }
}
