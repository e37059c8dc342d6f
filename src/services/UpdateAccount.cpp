#include "services/UpdateAccount.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString UpdateAccount::passwordFromFile(const QString& path, QString& refused)
{
    refused.clear();
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        refused =
            QStringLiteral("cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    struct stat st {};
    QByteArray bytes;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        refused = path + QStringLiteral(" is not a regular file");
    else if (st.st_uid != ::getuid())
        refused = path + QStringLiteral(" belongs to another user");
    else if ((st.st_mode & 07777) != 0600)
        refused =
            path +
            QStringLiteral(" has mode %1; it must be 0600").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    else {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            bytes = QByteArray(buffer, qsizetype(n));
        std::memset(buffer, 0, sizeof buffer);
    }
    ::close(fd);
    if (!refused.isEmpty())
        return {};
    const qsizetype eol = bytes.indexOf('\n');
    QString password = QString::fromUtf8(eol >= 0 ? bytes.left(eol) : bytes);
    bytes.fill('\0');
    if (password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    return password;
}

UpdateAccount UpdateAccount::fromEnvironment()
{
    UpdateAccount account;
    if (const QString host = qEnvironmentVariable("UPDATE_HOST"); !host.isEmpty())
        account.host = host;
    if (const QString user = qEnvironmentVariable("UPDATE_USER"); !user.isEmpty())
        account.user = user;
    // Tests for set, not for non-empty: an empty UPDATE_PASSWORD still wins, and the file is then
    // not read.
    if (qEnvironmentVariableIsSet("UPDATE_PASSWORD"))
        account.password = qEnvironmentVariable("UPDATE_PASSWORD");
    else if (const QString file = qEnvironmentVariable("UPDATE_PASSWORD_FILE"); !file.isEmpty())
        account.password = passwordFromFile(file, account.refused);
    return account;
}

std::function<UpdateAccount()> UpdateAccount::takeFromEnvironment()
{
    std::optional<QString> password;
    if (char* value = std::getenv("UPDATE_PASSWORD")) {
        password = QString::fromLocal8Bit(value);
        // Blanked where it stood, so that it does not stay readable in the memory of
        // the process's first environment either.
        std::memset(value, 0, std::strlen(value));
        qunsetenv("UPDATE_PASSWORD");
    }
    return [password] {
        UpdateAccount account = fromEnvironment();
        if (password) {
            account.password = *password;
            account.refused.clear();
        }
        return account;
    };
}
