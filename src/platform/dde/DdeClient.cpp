/*
 * Carries one blocking request at a time to a server over a local socket. setLinkMode splits the
 * topic, checks it and connects; linkRequest then sends topic and item as one frame, and
 * readAnswer gathers bytes until a line end. A connection serves a single request, so mode_,
 * application_ and topicName_ are what keeps a conversation open between requests, while socket_
 * may be null. Waits are cut into slices by nextSlice under one deadline.
 */
#include "platform/dde/DdeClient.h"

#include "platform/dde/DdeSocketPath.h"
#include "platform/dde/DdeWire.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

#include <algorithm>

DdeClient::DdeClient(QString socketDir, QObject* parent)
    : QObject(parent), socketDir_(DdeSocketPath::absoluteDir(socketDir))
{
}

DdeClient::~DdeClient() = default;

QString DdeClient::defaultSocketDir()
{
    return DdeSocketPath::defaultDir();
}

// Keeps the text to one line, as it may quote a topic or a server's reason, and returns false so
// that callers can return the call itself.
bool DdeClient::fail(const QString& description)
{
    lastError_ = description;
    lastError_.replace(QLatin1Char('\r'), QLatin1Char(' '));
    lastError_.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return false;
}

int DdeClient::timeoutMs() const
{
    // The default of 50 gives 5000 ms. Negative values and those above the limit become 65535
    // tenths, or 6553500 ms, which still fits an int.
    const int tenths = timeoutTenths_ < 0 ? LongestLinkTimeout : qMin(timeoutTenths_, LongestLinkTimeout);
    return tenths * 100;
}

QString DdeClient::timeoutText() const
{
    return QString::number(timeoutMs() / 1000.0) + QStringLiteral(" s");
}

bool DdeClient::setLinkMode(LinkMode mode)
{
    // Refused before anything is touched, so an open conversation goes on.
    if (mode == LinkMode::Automatic || mode == LinkMode::Notify)
        return fail(QStringLiteral("only manual DDE links are offered"));

    // Any open conversation closes first; None stops here.
    socket_.reset();
    // From here a failure leaves no conversation: the old one is gone, and mode_ becomes Manual
    // only after a connection.
    mode_ = LinkMode::None;
    application_.clear();
    topicName_.clear();
    if (mode == LinkMode::None)
        return true;

    // Only the first bar splits: "App|A|B" gives application "App" and topic "A|B".
    const qsizetype bar = topic_.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return fail(QStringLiteral("the DDE link topic \"%1\" names no application (no \"|\")").arg(topic_));
    const QString application = topic_.left(bar);
    const QString topicName = topic_.mid(bar + 1);
    if (const auto problem = DdeSocketPath::applicationProblem(application))
        return fail(*problem);
    if (topicName.isEmpty())
        return fail(QStringLiteral("the DDE link topic \"%1\" names no topic").arg(topic_));
    if (!DdeWire::fitsFrame(topicName))
        return fail(QStringLiteral("the DDE link topic holds a TAB or a line end"));

    // connectSocket builds the path and its messages from application_, so the names are set first
    // and cleared again if it fails.
    application_ = application;
    topicName_ = topicName;
    if (!connectSocket(QDeadlineTimer(timeoutMs()))) {
        application_.clear();
        topicName_.clear();
        return false;
    }
    mode_ = LinkMode::Manual;
    return true;
}

bool DdeClient::connectSocket(const QDeadlineTimer& deadline)
{
    const DdeSocketPath where(socketDir_, application_);
    const QString noAnswer = QStringLiteral("no program answers for \"%1\"").arg(application_);
    if (const auto problem = where.pathProblem())
        return fail(*problem);
    // The folder comes before the socket: whoever can write to the folder could swap the socket in
    // it.
    const DdeSocketPath::Check folder = where.checkDirectory();
    if (folder.status == DdeSocketPath::Status::Missing)
        return fail(noAnswer + QStringLiteral(" (no socket %1)").arg(where.path()));
    if (folder.status == DdeSocketPath::Status::Unsafe)
        return fail(folder.description);
    const DdeSocketPath::Check socketCheck = where.checkSocket();
    if (socketCheck.status == DdeSocketPath::Status::Missing)
        return fail(noAnswer + QStringLiteral(" (%1)").arg(socketCheck.description));
    if (socketCheck.status == DdeSocketPath::Status::Unsafe)
        return fail(socketCheck.description);

    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(where.path(), QIODevice::ReadWrite);
    // A slice that passes without the connection is no failure; a refusal is.
    while (!socket->waitForConnected(nextSlice(deadline))) {
        if (socket->state() == QLocalSocket::UnconnectedState)
            return fail(noAnswer + QStringLiteral(" (%1)").arg(socket->errorString()));
        if (deadline.hasExpired())
            return fail(noAnswer + QStringLiteral(" within %1").arg(timeoutText()));
    }
    socket_ = std::move(socket);
    return true;
}

std::optional<QString> DdeClient::linkRequest()
{
    if (mode_ != LinkMode::Manual) {
        fail(QStringLiteral("no DDE conversation is open"));
        return std::nullopt;
    }
    if (!DdeWire::fitsFrame(item_)) {
        fail(QStringLiteral("the DDE link item holds a TAB or a line end"));
        return std::nullopt;
    }
    // One deadline covers both a new connection and the answer.
    const QDeadlineTimer deadline(timeoutMs());
    // One request per connection: the first one uses the connection of the opening, later
    // ones connect again.
    if (!socket_ && !connectSocket(deadline))
        return std::nullopt;
    // The move empties socket_, so the next request connects again, and every return below closes
    // this connection. mode_ stays Manual even when the request fails.
    const std::unique_ptr<QLocalSocket> socket = std::move(socket_);

    const QByteArray request = DdeWire::request(topicName_, item_);
    if (socket->write(request) != request.size()) {
        fail(QStringLiteral("the request to \"%1\" cannot be sent (%2)")
                 .arg(application_, socket->errorString()));
        return std::nullopt;
    }
    socket->flush(); // what does not go out at once goes out during the waits for the answer
    std::optional<QString> reply = readAnswer(*socket, deadline);
    socket->abort();
    return reply;
}

int DdeClient::nextSlice(const QDeadlineTimer& deadline)
{
    // Runs before the time left is read, so its own duration counts against the deadline.
    if (whileWaiting)
        whileWaiting();
    // With 5000 ms left the slice is 50, with 20 left it is 20, and past the deadline it is 1.
    return int(std::clamp<qint64>(deadline.remainingTime(), 1, WaitSliceMs));
}

std::optional<QString> DdeClient::readAnswer(QLocalSocket& socket, const QDeadlineTimer& deadline)
{
    const QString from = QStringLiteral("\"%1\"").arg(application_);
    QByteArray buffer;
    for (;;) {
        // Reads at most one byte past the bound, so buffer stays limited whatever the server
        // sends. A line end at index MaxAnswerBytes - 1 still counts; at MaxAnswerBytes it is too
        // late.
        buffer.append(socket.read(DdeWire::MaxAnswerBytes + 1 - buffer.size()));
        // The bound counts the LF: a line end found in the one byte read beyond it is late.
        if (const qsizetype end = buffer.indexOf('\n'); end >= 0 && end < DdeWire::MaxAnswerBytes) {
            const auto answer = DdeWire::parseAnswer(QByteArrayView(buffer).first(end));
            if (!answer) {
                fail(QStringLiteral("malformed answer from %1").arg(from));
                return std::nullopt;
            }
            if (!answer->ok) {
                fail(QStringLiteral("%1 refused the request: %2").arg(from, answer->text));
                return std::nullopt;
            }
            return answer->text;
        }
        if (buffer.size() > DdeWire::MaxAnswerBytes) {
            fail(QStringLiteral("the answer from %1 is longer than %2 bytes")
                     .arg(from)
                     .arg(DdeWire::MaxAnswerBytes));
            return std::nullopt;
        }
        // Bytes already received are used up before the state is looked at, so an answer followed
        // at once by a close is still read.
        if (socket.bytesAvailable() > 0)
            continue;
        if (socket.state() != QLocalSocket::ConnectedState) {
            fail(QStringLiteral("%1 closed the conversation before a complete answer").arg(from));
            return std::nullopt;
        }
        if (deadline.hasExpired()) {
            fail(QStringLiteral("no complete answer from %1 within %2").arg(from, timeoutText()));
            return std::nullopt;
        }
        // A slice that passes without an answer is no failure (nor says one); a read
        // error while the conversation stays open is.
        const QLocalSocket::LocalSocketError before = socket.error();
        // error() keeps its last value, so only a change during this wait counts, and a timeout
        // does not. A closed connection or newly arrived bytes are left to the next turn.
        if (!socket.waitForReadyRead(nextSlice(deadline)) && socket.bytesAvailable() == 0 &&
            socket.state() == QLocalSocket::ConnectedState && socket.error() != before &&
            socket.error() != QLocalSocket::SocketTimeoutError) {
            fail(QStringLiteral("the answer from %1 cannot be read (%2)").arg(from, socket.errorString()));
            return std::nullopt;
        }
    }
}
