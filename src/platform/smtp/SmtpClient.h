#pragma once

#include "platform/curl/CurlHandle.h"
#include "platform/curl/CurlTraceLines.h"

#include <QByteArray>
#include <QString>

#include <memory>

class CurlMulti;
class EventPass;

// The SMTP component: a mail to one addressee through one server, by libcurl.
// - Every property assignment has finished when it returns; setAction runs event
//   passes (EventPass) until the step is done, so the window keeps running while the
//   server answers, and handlers of other events may run nested inside it.
// - A failure makes the assignment return false; error() then describes it in one
//   line, with the server's refusing reply (code and text) when it sent one. Nothing
//   is retried.
// - Actions: Connect (4) opens the session: the server is reached and greets, and
//   answers EHLO; Send (3) delivers the message (MAIL FROM, RCPT TO, DATA); Disconnect
//   (2) says QUIT and closes. Send and Disconnect need a connected session.
// - MailServer is a host name or address, optionally ":port" (default 25). The
//   unspecified addresses "0.0.0.0" and "::" name no server and are refused (on Linux
//   they would reach this machine).
// - The message is sent as UTF-8 plain text with From, To, Subject and Date headers;
//   line ends become CR LF. Addresses and the subject must not hold a line break
//   (that would add headers or commands); such a send is refused.
// - WinsockLoaded false closes any session; actions need it true.
class SmtpClient {
public:
    enum Action : int { Disconnect = 2, Send = 3, Connect = 4 };
    // The longest server reply kept for an error text; the rest is dropped.
    static constexpr qsizetype MaxReplyText = 512;

    // timeoutMs bounds each action (connecting, and a server that stops answering).
    explicit SmtpClient(EventPass& events, int timeoutMs = 60000);
    ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    bool setWinsockLoaded(bool on);
    bool WinsockLoaded() const { return loaded_; }
    void setMailServer(const QString& server) { server_ = server; }
    void setMailFrom(const QString& from) { from_ = from; }
    void setSendTo(const QString& to) { to_ = to; }
    void setSubject(const QString& subject) { subject_ = subject; }
    void setMessageText(const QString& text) { text_ = text; }

    bool setAction(int action);
    const QString& error() const { return error_; }

    // The message as it goes after DATA (before curl's dot-stuffing).
    static QByteArray compose(const QString& from, const QString& to, const QString& subject,
                              const QString& text, const QByteArray& date);

private:
    bool fail(const QString& why);
    bool connectSession();
    bool sendMessage();
    void closeSession();
    // Runs the transfer of easy to its end; false with error_ set on failure.
    bool run(CURL* easy);
    QByteArray url() const;
    static size_t readBody(char* buffer, size_t size, size_t count, void* self);
    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self);
    void replyLine(const QByteArray& line);
    QString withReply(const QString& failure) const;

    EventPass& events_;
    int timeoutMs_;
    bool loaded_ = false;
    QString server_, from_, to_, subject_, text_;
    QString error_;
    std::unique_ptr<CurlMulti> multi_;
    CurlEasy session_;
    char detail_[CURL_ERROR_SIZE] = {};
    QByteArray body_;
    qsizetype bodySent_ = 0;
    // The server's replies as they come: the unfinished line, the lines of an
    // unfinished multi-line reply, and the last whole reply ("550 text") before the
    // client said QUIT.
    CurlTraceLines replyLines_{MaxReplyText};
    QString replyText_;
    QString lastReply_;
    bool quitting_ = false;
};
