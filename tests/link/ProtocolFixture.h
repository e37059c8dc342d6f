#pragma once

#include "LinkFixture.h"
#include "link/LinkProtocol.h"
#include "support/ScriptedDialogs.h"

#include <QPair>

// A node's link with its line protocol, scripted dialogs and recording devices, and
// one test peer linked to its listener.
struct ProtocolFixture : LinkFixture {
    CheckBox Attended;
    ScriptedDialogs dialogs;
    std::unique_ptr<LinkProtocol> protocol;
    QStringList tncTexts;
    QStringList radioTexts;
    QList<QPair<QString, int>> tones;
    std::unique_ptr<QTcpSocket> peer;
    QByteArray fromStation;

    void SetUp() override
    {
        LinkFixture::SetUp();
        protocol = std::make_unique<LinkProtocol>(boxes, state, receive, *link, Attended, dialogs);
        protocol->devices.TNC_Send = [this](const QString& text) { tncTexts << text; };
        protocol->devices.RAD_Send = [this](const QString& text) { radioTexts << text; };
        protocol->devices.DTMF_Play = [this](const QString& text, int length) {
            tones << qMakePair(text, length);
        };
        protocol->devices.DTMF_Tone_Len = [] { return 1550; };
        link->Link_Receive = [this](const QString& line) {
            dispatched << line;
            protocol->Link_Receive(line);
        };
        peer = linkedPeer(fromStation);
    }

    void send(const QByteArray& line) { peer->write(line + "\n\r"); }
    bool dispatchedCount(int n)
    {
        return waitFor([&] { return dispatched.size() >= n; });
    }
    QStringList received(int n) { return readLines(*peer, n, fromStation); }

    // Sends the lines, then a "DTMF:" line, and returns what the peer got until the
    // two answers of that last line: the answers to the lines before it.
    QStringList answersTo(const QList<QByteArray>& lines)
    {
        for (const QByteArray& line : lines)
            send(line);
        send("DTMF:");
        QStringList got;
        EXPECT_TRUE(waitFor([&] {
            fromStation += peer->readAll();
            return fromStation.contains("INFO:Work In Progress for this function.\n\r");
        })) << fromStation.toStdString();
        got = readLines(*peer, int(fromStation.count("\n\r")), fromStation);
        EXPECT_GE(got.size(), 2);
        return got.mid(0, got.size() - 2);
    }
};
