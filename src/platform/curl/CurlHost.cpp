/*
 * Checks the form of a server text, returning an error message or an empty text.
 */
#include "platform/curl/CurlHost.h"

#include <QRegularExpression>

QString CurlHost::check(const QString& server)
{
    // Brackets keep an IPv6 address's colons apart from the port's: "[::1]:80" matches, "::1" does
    // not.
    static const QRegularExpression host(
        QStringLiteral("^([A-Za-z0-9._\\-]+|\\[[0-9A-Fa-f:.]+\\])(:[0-9]{1,5})?$"));
    if (server.isEmpty())
        return QStringLiteral("No server is named");
    if (!host.match(server).hasMatch())
        return QStringLiteral("\"%1\" is not a server name or address").arg(server.left(64));
    return {};
}
