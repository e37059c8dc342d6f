// The DDE server's reader of a request, on a real connection: any bytes, the client
// keeping its side open or closing it after them. One request line gives the handler
// its two fields once and the client one answer line; a line without its one TAB, or
// more than a request's bytes without a line end, one refusal; nothing more is read.
#include "FuzzInput.h"

#include "platform/dde/DdeServerSession.h"
#include "platform/dde/DdeWire.h"

#include <QLocalSocket>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment::get();
    FuzzInput in(data, size);
    const bool closes = in.byte() & 1;
    const QByteArray bytes = in.rest().left(2 * DdeWire::MaxRequestBytes);

    int sv[2];
    FUZZ_CHECK(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) == 0);
    FUZZ_CHECK(::write(sv[1], bytes.constData(), size_t(bytes.size())) == bytes.size());
    if (closes)
        ::shutdown(sv[1], SHUT_WR);
    ::fcntl(sv[1], F_SETFL, O_NONBLOCK);

    int calls = 0;
    QString topic;
    QString item;
    const DdeHandler handler = [&](const QString& t, const QString& i) {
        ++calls;
        topic = t;
        item = i;
        return DdeReply::accept(i);
    };
    QByteArray answer;
    {
        QObject server;
        auto* socket = new QLocalSocket;
        FUZZ_CHECK(socket->setSocketDescriptor(sv[0]));
        new DdeServerSession(socket, handler, &server);
        for (int pass = 0; pass < 200 && !answer.contains('\n'); ++pass) {
            QCoreApplication::processEvents();
            char buffer[4096];
            const ssize_t n = ::read(sv[1], buffer, sizeof buffer);
            if (n > 0)
                answer.append(buffer, qsizetype(n));
        }
    }
    ::close(sv[1]);

    const qsizetype end = bytes.indexOf('\n');
    const bool complete = end >= 0 && end < DdeWire::MaxRequestBytes;
    FUZZ_CHECK(calls <= 1);
    if (complete) {
        const auto request = DdeWire::parseRequest(QByteArrayView(bytes).first(end));
        FUZZ_CHECK(calls == (request ? 1 : 0));
        FUZZ_CHECK(answer.count('\n') == 1 && answer.endsWith('\n'));
        const auto reply = DdeWire::parseAnswer(QByteArrayView(answer).chopped(1));
        FUZZ_CHECK(reply && reply->ok == bool(request));
        if (request) {
            FUZZ_CHECK(topic == request->topic && item == request->item);
            QString oneLine = request->item;
            FUZZ_CHECK(reply->text == oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')));
        }
    } else {
        FUZZ_CHECK(calls == 0);
        // Too long: refused; shorter and closed, or still open: no answer.
        if (bytes.size() > DdeWire::MaxRequestBytes)
            FUZZ_CHECK(answer.startsWith("ERR\t") && answer.count('\n') == 1);
        else
            FUZZ_CHECK(answer.isEmpty());
    }
    return 0;
}
