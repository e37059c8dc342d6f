#pragma once

#include "platform/dde/DdeClient.h"

#include <optional>

// One request as the station makes it of Internet Phone: mode none, topic, item,
// mode manual, request, then the conversation closed with the short timeout and the
// timeout set back to 5 s.
inline std::optional<QString> stationRequest(DdeClient& client, const QString& command,
                                             const QString& item = QString(), int tenths = 500)
{
    using Mode = DdeClient::LinkMode;
    client.setLinkTimeout(tenths);
    client.setLinkMode(Mode::None);
    client.setLinkTopic(QStringLiteral("InternetPhone|") + command);
    client.setLinkItem(item);
    std::optional<QString> reply;
    if (client.setLinkMode(Mode::Manual))
        reply = client.linkRequest();
    client.setLinkTimeout(1);
    client.setLinkMode(Mode::None);
    client.setLinkTimeout(50);
    return reply;
}
