/*
 * Runs one mail session on a libcurl easy handle that a multi handle drives. Connect makes a first
 * transfer without a message, and Send reuses the same pair of handles, so it finds the connection
 * still open. Both go through run(), which lets other events pass while it waits. Meanwhile
 * libcurl calls back: readBody() hands out the composed message, and onDebug() gathers the
 * server's replies, from which withReply() completes the error text of a failed transfer.
 */
#include "platform/smtp/SmtpClient.h"

#include "platform/core/EventPass.h"
#include "platform/curl/CurlHost.h"
#include "platform/curl/CurlMulti.h"

#include <QDateTime>
#include <QSysInfo>

#include <cctype>
#include <cstring>

namespace {
bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// A header value: ASCII as it is, anything else as one RFC 2047 encoded word.
QByteArray headerText(const QString& text)
{
    // Control characters also count as not plain. A lone "é" is C3 A9 in UTF-8 and becomes
    // "=?UTF-8?B?w6k=?=".
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// The address of the envelope: the part in angle brackets of "Name <addr>", or all.
QByteArray angle(const QString& address)
{
    QString a = address.trimmed();
    // The last brackets win, so "A <b> <addr>" gives "<addr>"; a bare "addr" gives the same.
    const qsizetype open = a.lastIndexOf(QLatin1Char('<'));
    const qsizetype close = a.lastIndexOf(QLatin1Char('>'));
    if (open >= 0 && close > open)
        a = a.mid(open + 1, close - open - 1).trimmed();
    return '<' + a.toUtf8() + '>';
}
} // namespace

SmtpClient::SmtpClient(EventPass& events, int timeoutMs) : events_(events), timeoutMs_(timeoutMs) {}

SmtpClient::~SmtpClient()
{
    closeSession();
}

bool SmtpClient::fail(const QString& why)
{
    error_ = why;
    return false;
}

bool SmtpClient::setWinsockLoaded(bool on)
{
    error_.clear();
    if (!on)
        closeSession();
    loaded_ = on;
    return true;
}

bool SmtpClient::setAction(int action)
{
    // Cleared first, so that error() speaks only of the latest assignment.
    error_.clear();
    if (!loaded_)
        return fail(QStringLiteral("The socket layer is not loaded"));
    switch (action) {
    case Connect:
        return connectSession();
    case Send:
        return sendMessage();
    case Disconnect:
        if (!multi_)
            return fail(QStringLiteral("Not connected"));
        closeSession();
        return true;
    default:
        return fail(QStringLiteral("Unknown action %1").arg(action));
    }
}

QByteArray SmtpClient::url() const
{
    // libcurl takes the path of an smtp URL as the name to give in EHLO, here this machine's host
    // name.
    return "smtp://" + server_.trimmed().toUtf8() + '/' + QSysInfo::machineHostName().toUtf8();
}

bool SmtpClient::connectSession()
{
    // A second Connect drops the old session first, so a failure below leaves the client
    // disconnected.
    closeSession();
    const QString server = server_.trimmed();
    if (server.isEmpty())
        return fail(QStringLiteral("No mail server is named"));
    if (const QString why = CurlHost::check(server); !why.isEmpty())
        return fail(why);
    const QString host = server.section(QLatin1Char(':'), 0, 0);
    if (host == QLatin1String("0.0.0.0") || server.startsWith(QLatin1String("[::]")))
        return fail(QStringLiteral("%1 is not the address of a mail server").arg(server));

    multi_ = std::make_unique<CurlMulti>();
    session_.reset(curl_easy_init());
    if (!session_) {
        multi_.reset();
        return fail(QStringLiteral("Out of memory"));
    }
    CURL* easy = session_.get();
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detail_);
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &SmtpClient::onDebug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
    // Without VERBOSE libcurl does not call the debug function, and no server reply would reach
    // the error texts.
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs_));
    // Options stay on the easy handle, so this limit holds for the later send as well, counted
    // anew for each transfer.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(timeoutMs_));
    const QByteArray address = url();
    curl_easy_setopt(easy, CURLOPT_URL, address.constData());
    // Only the greeting and EHLO; the connection stays in the session for the send.
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    if (!run(easy)) {
        closeSession();
        return false;
    }
    return true;
}

bool SmtpClient::sendMessage()
{
    if (!multi_ || !session_)
        return fail(QStringLiteral("Not connected"));
    if (hasLineBreak(from_))
        return fail(QStringLiteral("The sender address holds a line break"));
    if (hasLineBreak(to_))
        return fail(QStringLiteral("The addressee holds a line break"));
    if (hasLineBreak(subject_))
        return fail(QStringLiteral("The subject holds a line break"));
    if (to_.trimmed().isEmpty())
        return fail(QStringLiteral("No addressee"));

    // Kept in a member because readBody() draws on it piece by piece while run() waits.
    body_ = compose(from_, to_, subject_, text_,
                    QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    bodySent_ = 0;
    CURL* easy = session_.get();
    const QByteArray from = angle(from_);
    // libcurl stores the pointer to this list without copying it, so the list must outlive the
    // transfer.
    const CurlList rcpt(curl_slist_append(nullptr, angle(to_).constData()));
    // Undoes the setting connectSession() left on the handle; with it no message would be sent.
    curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &SmtpClient::readBody);
    curl_easy_setopt(easy, CURLOPT_READDATA, this);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(body_.size()));
    const bool sent = run(easy);
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
    return sent;
}

void SmtpClient::closeSession()
{
    // The easy handle has to leave the multi handle before either is destroyed.
    if (multi_ && session_)
        multi_->remove(session_.get());
    // The session's connection goes with the multi handle, which says QUIT.
    multi_.reset();
    session_.reset();
}

bool SmtpClient::run(CURL* easy)
{
    // Everything gathered from the last transfer goes, so an old refusal cannot turn up in a new
    // error.
    detail_[0] = '\0';
    replyLines_.clear();
    replyText_.clear();
    lastReply_.clear();
    quitting_ = false;
    // A handler nested in the wait may close the session (WinsockLoaded false).
    const std::optional<CURLcode> result = multi_->perform(easy, events_);
    if (!result)
        return fail(QStringLiteral("The session was closed"));
    if (*result != CURLE_OK)
        return fail(withReply(CurlMulti::describe(*result, detail_)));
    return true;
}

int SmtpClient::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self)
{
    auto* smtp = static_cast<SmtpClient*>(self);
    // The goodbye that follows a failure must not hide the reply that caused it.
    if (type == CURLINFO_HEADER_OUT && size >= 4 && std::strncmp(data, "QUIT", 4) == 0)
        smtp->quitting_ = true;
    // For SMTP the incoming headers are the server's reply lines. run() resets quitting_ before
    // each transfer.
    if (type != CURLINFO_HEADER_IN || smtp->quitting_)
        return 0;
    smtp->replyLines_.add(data, size, [smtp](const QByteArray& line) { smtp->replyLine(line); });
    return 0;
}

void SmtpClient::replyLine(const QByteArray& line)
{
    // "ddd-text" continues a reply, "ddd text" (or "ddd") ends it.
    if (line.size() < 3 || !std::isdigit(uchar(line[0])) || !std::isdigit(uchar(line[1])) ||
        !std::isdigit(uchar(line[2])))
        return;
    // A bare "250" has nothing from index 4 on and gives an empty text. Control characters become
    // blanks to keep the error on one line.
    QString text = QString::fromUtf8(line.mid(4)).trimmed();
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    // The limit is tested before adding, so the last line may overshoot it; left() below cuts the
    // excess.
    if (!text.isEmpty() && replyText_.size() < MaxReplyText)
        replyText_ += (replyText_.isEmpty() ? QString() : QStringLiteral(" ")) + text;
    if (line.size() > 3 && line[3] == '-')
        return;
    // "550-No such" followed by "550 user here" ends up as "550 No such user here".
    lastReply_ =
        (QString::fromLatin1(line.left(3)) + QLatin1Char(' ') + replyText_.left(MaxReplyText)).trimmed();
    replyText_.clear();
}

QString SmtpClient::withReply(const QString& failure) const
{
    // Only a refusal (4xx, 5xx) says why; curl's text names the code, the server's
    // reply the reason.
    if (lastReply_.size() < 3 || (lastReply_[0] != QLatin1Char('4') && lastReply_[0] != QLatin1Char('5')))
        return failure;
    // Avoids saying the same thing twice. If the failure ends in "550" and the reply is "550 No
    // such user", only " No such user" is added; if it does not end in the code, the whole reply
    // follows in parentheses.
    if (failure.contains(lastReply_))
        return failure;
    const QString code = lastReply_.left(3);
    if (failure.endsWith(code))
        return failure + lastReply_.mid(3);
    return failure + QStringLiteral(" (") + lastReply_ + QLatin1Char(')');
}

size_t SmtpClient::readBody(char* buffer, size_t size, size_t count, void* self)
{
    auto* smtp = static_cast<SmtpClient*>(self);
    // With a 2000-byte buffer a message of 5000 bytes goes as 2000, 2000 and 1000; a further call
    // returns 0, which tells libcurl that the data has ended.
    const qsizetype n = std::min<qsizetype>(qsizetype(size * count), smtp->body_.size() - smtp->bodySent_);
    std::memcpy(buffer, smtp->body_.constData() + smtp->bodySent_, std::size_t(n));
    smtp->bodySent_ += n;
    return std::size_t(n);
}

QByteArray SmtpClient::compose(const QString& from, const QString& to, const QString& subject,
                               const QString& text, const QByteArray& date)
{
    QString body = text;
    // CR LF has to be replaced before the lone CR, or each pair would become two line breaks.
    // "a\r\nb\rc" turns into three lines parted by LF, which become CR LF when the body is added.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray message;
    message += "From: " + headerText(from.trimmed()) + "\r\n";
    message += "To: " + headerText(to.trimmed()) + "\r\n";
    message += "Subject: " + headerText(subject) + "\r\n";
    message += "Date: " + date + "\r\n";
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: text/plain; charset=UTF-8\r\n";
    message += "Content-Transfer-Encoding: 8bit\r\n";
    message += "\r\n";
    message += body.toUtf8().replace('\n', "\r\n");
    // An empty text adds nothing here, as the blank line after the headers already ends in CR LF.
    if (!message.endsWith("\r\n"))
        message += "\r\n";
    return message;
}
