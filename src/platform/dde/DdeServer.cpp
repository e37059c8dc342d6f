#include "platform/dde/DdeServer.h"

#include "platform/dde/DdeServerSession.h"
#include "platform/dde/DdeSocketPath.h"

#include <QFile>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// How long a probe of an existing socket may take to tell a live server from a stale socket.
constexpr int ProbeTimeoutMs = 2000;

} // namespace

DdeServer::DdeServer(QString socketDir, QString application, Handler handler, QObject* parent)
    : QObject(parent), socketDir_(DdeSocketPath::absoluteDir(socketDir)),
      application_(std::move(application)), handler_(std::move(handler))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &DdeServer::acceptConnections);
}

DdeServer::~DdeServer()
{
    close();
}

QString DdeServer::socketPath() const
{
    return DdeSocketPath(socketDir_, application_).path();
}

bool DdeServer::fail(const QString& description)
{
    lastError_ = description;
    return false;
}

bool DdeServer::listen()
{
    if (server_.isListening())
        return true;
    if (const auto problem = DdeSocketPath::applicationProblem(application_))
        return fail(*problem);
    const DdeSocketPath where(socketDir_, application_);
    if (const auto problem = where.pathProblem())
        return fail(*problem);
    const DdeSocketPath::Check folder = where.ensureDirectory();
    if (folder.status != DdeSocketPath::Status::Safe)
        return fail(folder.description);

    const QString path = where.path();
    if (where.isSocketFile()) {
        // Only a socket that refuses the connection is stale; one that answers, or is too
        // busy to answer in time, belongs to a live server and stays.
        QLocalSocket probe;
        probe.connectToServer(path);
        const bool answered = probe.waitForConnected(ProbeTimeoutMs);
        const bool refused = !answered && probe.error() == QLocalSocket::ConnectionRefusedError;
        probe.abort();
        if (!refused)
            return fail(QStringLiteral("a program already answers for \"%1\" on %2").arg(application_, path));
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
            const int error = errno;
            return fail(QStringLiteral("the stale DDE socket %1 cannot be removed: %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(error))));
        }
    } else if (where.checkSocket().status != DdeSocketPath::Status::Missing) {
        return fail(QStringLiteral("%1 is in the way of the DDE socket: it is not a socket").arg(path));
    }

    if (!server_.listen(path))
        return fail(QStringLiteral("cannot listen on %1: %2").arg(path, server_.errorString()));
    return true;
}

void DdeServer::close()
{
    server_.close();
}

void DdeServer::acceptConnections()
{
    while (QLocalSocket* socket = server_.nextPendingConnection())
        new DdeServerSession(socket, handler_, this); // a child of this server; ends itself
}
