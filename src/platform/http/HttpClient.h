#pragma once

#include "platform/curl/CurlHandle.h"
#include "platform/curl/CurlMulti.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <deque>
#include <memory>

// An HTTP client for form posts, on libcurl driven from the event loop (nothing blocks).
// Requests go out as HTTP/1.0 POST with the set content type and body; only http and
// https addresses are taken, and redirects are not followed. Text is 8-bit (Latin-1
// both ways).
//
// The program sets the properties and then Action 2 (post); the events follow, in
// order: Connected (status 0 once the connection is up, or the failure of the
// attempt), then Transfer for each piece of the reply body, then EndTransfer, or
// Error when the transfer fails after the connection was up. Every event is delivered
// on the owning thread from the event queue, never from inside one of this object's
// calls; handlers may call back into the object and run nested event passes. After
// Action 0, Action 4 or WinsockLoaded false no event of the ended request is
// delivered.
//
// The reply body is bounded: past maxReplyBytes() the transfer ends with
// Error(ReplyTooLarge). A whole request is bounded in time too (timeoutMs()).
class HttpClient : public QObject {
    Q_OBJECT
public:
    enum : int { ActionIdle = 0, ActionPost = 2, ActionReset = 4 };
    static constexpr qint64 DefaultMaxReplyBytes = 1 << 20;
    static constexpr int DefaultConnectTimeoutMs = 30000;
    static constexpr int DefaultTimeoutMs = 120000;

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The socket layer; false ends any request. While false, posting fails.
    bool winsockLoaded() const { return winsockLoaded_; }
    bool setWinsockLoaded(bool on);

    // 0: ends whatever the client is doing; 2: sends the POST; 4: ends any request and
    // clears URL, ContentType and PostData. Other values, or a post without the socket
    // layer, without a URL or while a request runs, fail (false + lastError()).
    int action() const { return action_; }
    bool setAction(int action);

    QString contentType() const { return contentType_; }
    bool setContentType(const QString& type); // no CR or LF
    QString url() const { return url_; }
    bool setURL(const QString& url); // http:// or https://, no blanks or control characters
    QString postData() const { return postData_; }
    bool setPostData(const QString& data);

    qint64 maxReplyBytes() const { return maxReplyBytes_; }
    void setMaxReplyBytes(qint64 bytes) { maxReplyBytes_ = bytes; }
    int connectTimeoutMs() const { return connectTimeoutMs_; }
    void setConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
    int timeoutMs() const { return timeoutMs_; }
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }

    bool busy() const { return easy_ != nullptr; }
    // Whether any of the reply to the request under way (or the last one) has come, a
    // line of its header at the least; at once, without waiting for the events.
    bool replyBegun() const { return replyBegun_; }
    QString lastError() const { return lastError_; }

Q_SIGNALS:
    void Connected(int statusCode, const QString& description);
    void Transfer(qint64 bytesTransferred, const QString& text);
    void EndTransfer();
    void Error(int errorCode, const QString& description);

private:
    struct Event {
        enum Kind { Connected, Transfer, EndTransfer, Error } kind;
        int code = 0;
        QString text;
    };

    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static int onPrereq(void* self, char*, char*, int, int);
    bool post();
    void stop();
    void ended(CURLcode result);
    void queue(Event event);
    void deliver();
    bool fail(const QString& why);

    CurlMulti multi_;
    CurlEasy easy_;
    CurlList headers_;
    char curlError_[CURL_ERROR_SIZE] = {};
    std::deque<Event> events_;
    bool deliveryPosted_ = false;
    bool connected_ = false;
    bool tooLarge_ = false;
    bool replyBegun_ = false;
    qint64 received_ = 0;
    bool winsockLoaded_ = false;
    int action_ = ActionIdle;
    QString contentType_;
    QString url_;
    QString postData_;
    qint64 maxReplyBytes_ = DefaultMaxReplyBytes;
    int connectTimeoutMs_ = DefaultConnectTimeoutMs;
    int timeoutMs_ = DefaultTimeoutMs;
    QString lastError_;
};
