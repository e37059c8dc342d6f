#include "platform/http/HttpClient.h"

#include "platform/http/HttpStatus.h"

#include <QMetaObject>

namespace {

bool hasControl(const QString& text, bool blanksToo)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || (blanksToo && c == QLatin1Char(' ')))
            return true;
    return false;
}

HttpStatus statusOf(CURLcode result, bool tooLarge)
{
    switch (result) {
    case CURLE_OK:
        return HttpStatus::Ok;
    case CURLE_COULDNT_RESOLVE_HOST:
        return HttpStatus::HostNotFound;
    case CURLE_COULDNT_CONNECT:
        return HttpStatus::ConnectFailed;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpStatus::TimedOut;
    case CURLE_HTTP_RETURNED_ERROR:
        return HttpStatus::HttpError;
    case CURLE_WRITE_ERROR:
        // A reply cut off by onWrite also arrives as a write error; only the flag tells the two
        // apart.
        return tooLarge ? HttpStatus::ReplyTooLarge : HttpStatus::TransferFailed;
    default:
        return HttpStatus::TransferFailed;
    }
}

} // namespace

HttpClient::HttpClient(QObject* parent) : QObject(parent) {}

HttpClient::~HttpClient()
{
    stop();
}

bool HttpClient::setWinsockLoaded(bool on)
{
    if (!on)
        stop();
    winsockLoaded_ = on;
    return true;
}

bool HttpClient::setAction(int action)
{
    switch (action) {
    case ActionIdle:
        stop();
        break;
    case ActionReset:
        stop();
        contentType_.clear();
        url_.clear();
        postData_.clear();
        break;
    case ActionPost:
        if (!post())
            return false;
        break;
    default:
        return fail(QStringLiteral("unknown action %1").arg(action));
    }
    // Reached only by an accepted action, so a failed post leaves the previous value in place.
    action_ = action;
    return true;
}

bool HttpClient::setContentType(const QString& type)
{
    // A CR or LF would end the header line that post() builds and start another.
    if (hasControl(type, false))
        return fail(QStringLiteral("content type holds a control character"));
    contentType_ = type;
    return true;
}

bool HttpClient::setURL(const QString& url)
{
    const bool web = url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                     url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (!web || hasControl(url, true))
        return fail(QStringLiteral("not an http address: ") + url.left(80));
    url_ = url;
    return true;
}

bool HttpClient::setPostData(const QString& data)
{
    postData_ = data;
    return true;
}

bool HttpClient::post()
{
    if (!winsockLoaded_)
        return fail(QStringLiteral("socket layer not loaded"));
    if (easy_)
        return fail(QStringLiteral("a request is under way"));
    if (url_.isEmpty())
        return fail(QStringLiteral("no URL"));

    easy_.reset(curl_easy_init());
    if (!easy_)
        return fail(QStringLiteral("out of resources"));
    const QByteArray url = url_.toLatin1();
    const QByteArray body = postData_.toLatin1();
    if (!contentType_.isEmpty())
        headers_.reset(curl_slist_append(
            nullptr, (QByteArrayLiteral("Content-Type: ") + contentType_.toLatin1()).constData()));
    curl_easy_setopt(easy_.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(easy_.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_.get(), CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(easy_.get(), CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(easy_.get(), CURLOPT_COPYPOSTFIELDS, body.constData());
    curl_easy_setopt(easy_.get(), CURLOPT_HTTPHEADER, headers_.get());
    curl_easy_setopt(easy_.get(), CURLOPT_USERAGENT, "quorvn32");
    curl_easy_setopt(easy_.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy_.get(), CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeoutMs_));
    curl_easy_setopt(easy_.get(), CURLOPT_TIMEOUT_MS, long(timeoutMs_));
    curl_easy_setopt(easy_.get(), CURLOPT_ERRORBUFFER, curlError_);
    curl_easy_setopt(easy_.get(), CURLOPT_WRITEFUNCTION, &HttpClient::onWrite);
    curl_easy_setopt(easy_.get(), CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_.get(), CURLOPT_HEADERFUNCTION, &HttpClient::onHeader);
    curl_easy_setopt(easy_.get(), CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_.get(), CURLOPT_PREREQFUNCTION, &HttpClient::onPrereq);
    curl_easy_setopt(easy_.get(), CURLOPT_PREREQDATA, this);
    curlError_[0] = 0;
    connected_ = false;
    tooLarge_ = false;
    replyBegun_ = false;
    received_ = 0;
    if (!multi_.add(easy_.get(), [this](CURLcode result) { ended(result); })) {
        stop();
        return fail(QStringLiteral("the request could not be started"));
    }
    return true;
}

void HttpClient::stop()
{
    // A deliver() already posted stays posted; it then finds an empty queue, or the events of the
    // next request.
    events_.clear();
    // libcurl wants a handle taken out of its multi handle before it is freed. The header list
    // goes last because libcurl keeps only a pointer to it.
    if (easy_)
        multi_.remove(easy_.get());
    easy_.reset();
    headers_.reset();
}

size_t HttpClient::onWrite(char* data, size_t size, size_t count, void* self)
{
    auto* client = static_cast<HttpClient*>(self);
    const size_t bytes = size * count;
    if (client->received_ + qint64(bytes) > client->maxReplyBytes_) {
        client->tooLarge_ = true;
        return 0; // ends the transfer with a write error
    }
    client->received_ += qint64(bytes);
    client->replyBegun_ = true;
    client->queue({Event::Transfer, int(bytes), QString::fromLatin1(data, qsizetype(bytes))});
    return bytes;
}

size_t HttpClient::onHeader(char*, size_t size, size_t count, void* self)
{
    static_cast<HttpClient*>(self)->replyBegun_ = true;
    return size * count;
}

int HttpClient::onPrereq(void* self, char*, char*, int, int)
{
    auto* client = static_cast<HttpClient*>(self);
    // libcurl calls this when the connection is up but the request not yet sent; ended() uses the
    // flag to choose its event.
    client->connected_ = true;
    client->queue({Event::Connected, 0, QString()});
    return CURL_PREREQFUNC_OK;
}

void HttpClient::ended(CURLcode result)
{
    const HttpStatus status = statusOf(result, tooLarge_);
    const QString description = tooLarge_ ? QStringLiteral("reply over %1 bytes").arg(maxReplyBytes_)
                                          : CurlMulti::describe(result, curlError_);
    // The events of this request stay queued; only the transfer itself ends here.
    easy_.reset();
    headers_.reset();
    // An unknown host gives Connected(2), as onPrereq has not run; a 404 gives Connected(0) and
    // then Error(5).
    if (status == HttpStatus::Ok)
        queue({Event::EndTransfer, 0, QString()});
    else if (!connected_)
        queue({Event::Connected, toInt(status), description});
    else
        queue({Event::Error, toInt(status), description});
}

void HttpClient::queue(Event event)
{
    events_.push_back(std::move(event));
    // One posted call serves all events queued before it runs, so three pieces of a reply need one
    // delivery.
    if (!deliveryPosted_) {
        deliveryPosted_ = true;
        QMetaObject::invokeMethod(this, &HttpClient::deliver, Qt::QueuedConnection);
    }
}

void HttpClient::deliver()
{
    // Cleared before the loop, so that an event queued during a handler's nested pass posts a
    // delivery of its own.
    deliveryPosted_ = false;
    // Each event leaves the queue before its handlers run: a nested pass that delivers
    // again takes the next ones, so the order holds.
    while (!events_.empty()) {
        Event event = std::move(events_.front());
        events_.pop_front();
        switch (event.kind) {
        case Event::Connected:
            Q_EMIT Connected(event.code, event.text);
            break;
        case Event::Transfer:
            Q_EMIT Transfer(event.code, event.text);
            break;
        case Event::EndTransfer:
            Q_EMIT EndTransfer();
            break;
        case Event::Error:
            Q_EMIT Error(event.code, event.text);
            break;
        }
    }
}

bool HttpClient::fail(const QString& why)
{
    lastError_ = why;
    return false;
}
