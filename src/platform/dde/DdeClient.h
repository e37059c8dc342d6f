#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QDeadlineTimer;
class QLocalSocket;

// The client end of a DDE conversation, carried over the Unix-domain socket of the server's
// application (see DdeSocketPath and DdeWire): link topic "Application|Topic", link item, link
// timeout and link mode as the station code sets them.
//
// Every call returns on the calling thread without running any event: a request blocks its
// caller until the answer comes or the link timeout has passed (a server in the same thread
// therefore cannot answer it). Failures are reported by the return value and lastError().
class DdeClient : public QObject {
    Q_OBJECT
public:
    enum class LinkMode { None = 0, Automatic = 1, Manual = 2, Notify = 3 };

    static constexpr int DefaultLinkTimeout = 50;    // tenths of a second
    static constexpr int LongestLinkTimeout = 65535; // tenths; a negative timeout means this

    explicit DdeClient(QString socketDir = defaultSocketDir(), QObject* parent = nullptr);
    ~DdeClient() override;
    DdeClient(const DdeClient&) = delete;
    DdeClient& operator=(const DdeClient&) = delete;

    // $DDE_DIR, else $XDG_RUNTIME_DIR/dde, else /tmp/dde-<uid>.
    static QString defaultSocketDir();
    QString socketDir() const { return socketDir_; }

    // "Application|Topic"; checked when the conversation opens, takes effect at the next opening.
    QString linkTopic() const { return topic_; }
    void setLinkTopic(const QString& topic) { topic_ = topic; }
    // The item of the next request; checked by linkRequest().
    QString linkItem() const { return item_; }
    void setLinkItem(const QString& item) { item_ = item; }
    // How long an opening or a request may take, in tenths of a second.
    int linkTimeout() const { return timeoutTenths_; }
    void setLinkTimeout(int tenths) { timeoutTenths_ = tenths; }

    LinkMode linkMode() const { return mode_; }
    // Manual opens the conversation with the topic's application (closing any open one first):
    // false + lastError() when the topic is malformed (no "|", an empty or unusable application
    // name, a TAB or line end in the topic), the socket folder or socket is unsafe, or no program
    // answers (no socket, connection refused, no connection within the link timeout).
    // None closes the conversation and never fails. Automatic and Notify links are not offered:
    // false + lastError(), the mode stays as it was.
    bool setLinkMode(LinkMode mode);

    // One request of the link item on the open conversation: the reply text, or nullopt +
    // lastError() when no conversation is open, the item holds a TAB or line end, the server
    // refuses (its reason is the description), the answer is malformed, incomplete, longer than
    // DdeWire::MaxAnswerBytes, or does not come within the link timeout.
    std::optional<QString> linkRequest();

    // The description of the last failure: one line, no LF.
    QString lastError() const { return lastError_; }

    // Runs every WaitSliceMs while an opening or a request waits for the server, on the
    // waiting thread; it runs no event of the client. It may end the program (the
    // station ending on a signal while Internet Phone keeps it waiting); when it returns,
    // the wait goes on.
    std::function<void()> whileWaiting;
    static constexpr int WaitSliceMs = 50;

private:
    bool fail(const QString& description);
    int timeoutMs() const;
    QString timeoutText() const;
    bool connectSocket(const QDeadlineTimer& deadline);
    std::optional<QString> readAnswer(QLocalSocket& socket, const QDeadlineTimer& deadline);
    // The next slice of a wait: at most WaitSliceMs of what is left before the deadline,
    // after whileWaiting has run.
    int nextSlice(const QDeadlineTimer& deadline);

    QString socketDir_;
    QString topic_;
    QString item_;
    int timeoutTenths_ = DefaultLinkTimeout;
    LinkMode mode_ = LinkMode::None;
    QString application_;                  // of the open conversation
    QString topicName_;                    // of the open conversation
    std::unique_ptr<QLocalSocket> socket_; // connected at opening, used by the first request
    QString lastError_;
};
