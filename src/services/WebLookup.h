#pragma once

#include <QObject>
#include <QString>

#include <functional>

class EventPass;
class HttpClient;
class LookupRequest;

// One side of the web look-ups (validation or search): its HTTP client, busy flag,
// reply buffer and page evaluation, and the side's found flag. Look_Up waits for the
// reply with event passes, so handlers run nested inside it.
class WebLookup : public QObject {
    Q_OBJECT
public:
    // clearsFound: the search side clears its found flag at the start of each look-up
    // (the validation side's flag is cleared by caller admission).
    WebLookup(HttpClient& http, bool& found, bool clearsFound, LookupRequest& request, EventPass& events);

    // Returns when the look-up has ended: true when the call sign was found.
    bool Look_Up(const QString& call_sign);

    bool Busy = false;
    // How long a look-up waits for the whole reply before it ends as not found.
    static constexpr int DefaultReplyLimitMs = 30000;
    int ReplyLimitMs = DefaultReplyLimitMs;
    QString Page;
    // Runs the side's evaluation of Page when the reply is complete.
    std::function<void()> Evaluate;
    // Told once when a reply page passes the client's cap.
    std::function<void(const QString&)> Show_Receive;

private:
    void onConnected(int status);
    void onTransfer(const QString& text);
    void onEndTransfer();
    void onError(int code);
    bool failed();

    HttpClient& http_;
    bool& found_;
    bool clearsFound_;
    LookupRequest& request_;
    EventPass& events_;
};
