#pragma once

#include "platform/dde/DdeServer.h"

#include <QObject>
#include <QString>

// The stand-in voice program: serves the DDE application "InternetPhone" with one scripted
// caller. "JoinTopic" accepts the item "HAM_RADIO_Quorvane"; "GetIP" replies the caller's
// address followed by ",stand-in", or an empty reply while there is no caller; "Connect"
// answers the waiting call; "Disconnect" hangs up, after which there is no caller.
class PhoneStandIn : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxAddressLength = 255;

    explicit PhoneStandIn(const QString& socketDir, QObject* parent = nullptr);
    PhoneStandIn(const PhoneStandIn&) = delete;
    PhoneStandIn& operator=(const PhoneStandIn&) = delete;

    // Starts serving; false + lastError() when it cannot (another program already serves the
    // socket, an unsafe folder, ...).
    bool start();
    QString socketPath() const { return server_.socketPath(); }
    QString lastError() const { return server_.lastError(); }

    // One operator line: "call ADDR" sets the caller, "hangup" clears it. Returns the note
    // for the operator: the new state, or why the line was not understood.
    QString command(const QString& line);

    QString caller() const { return caller_; }
    bool answered() const { return answered_; }

Q_SIGNALS:
    // After every request answered: "Topic[ item] -> reply", where the reply is the reply
    // text, "OK" for an empty reply, or "ERR" and the reason.
    void served(const QString& line);

private:
    DdeReply handle(const QString& topic, const QString& item);
    DdeReply answer(const QString& topic, const QString& item);

    QString caller_;
    bool answered_ = false;
    DdeServer server_;
};
