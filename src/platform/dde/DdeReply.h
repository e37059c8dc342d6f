#pragma once

#include <QString>

#include <functional>

// One answer of a DDE server: the reply text, or a refusal with its reason.
struct DdeReply {
    bool ok = true;
    QString text; // the reply when ok, else the reason of the refusal

    static DdeReply accept(QString reply = QString()) { return DdeReply{true, std::move(reply)}; }
    static DdeReply refuse(QString reason) { return DdeReply{false, std::move(reason)}; }
    bool operator==(const DdeReply&) const = default;
};

// Answers one request of a conversation: the topic and the item as the client sent them.
using DdeHandler = std::function<DdeReply(const QString& topic, const QString& item)>;
