#pragma once

#include "link/LinkBoxes.h"
#include "link/LinkConnections.h"
#include "platform/core/CheckBox.h"
#include "platform/core/OptionGroup.h"
#include "shell/ReceiveList.h"
#include "shell/StationState.h"
#include "shell/StatusBar.h"
#include "support/WaitFor.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

// One node's link on loopback, on ports the system picks, and test peers that
// speak the line protocol to it.
struct LinkFixture : ::testing::Test {
    OptionGroup SndTab{12};
    CheckBox TNC_View;
    ReceiveList receive{SndTab, TNC_View};
    StationState state;
    StatusBar status;
    LinkBoxes boxes;
    QStringList dispatched;
    QStringList errors; // error-log entries, as "label: text"
    std::unique_ptr<LinkConnections> link;

    void SetUp() override
    {
        SndTab.setIndex(11);
        boxes.CallSign[1].setText(QStringLiteral("k5Abc"));
        LinkConnections::Ports ports;
        ports.listen = 0;
        ports.caller = freePort();
        ports.address = QStringLiteral("127.0.0.1");
        link = std::make_unique<LinkConnections>(boxes, state, receive, status, SndTab, ports);
        hookUp();
        ASSERT_TRUE(link->Open_Listener());
        link->Prepare_Caller();
    }

    void hookUp()
    {
        link->Link_Receive = [this](const QString& line) { dispatched << line; };
        link->Log_Error = [this](const QString& text, const QString& label) {
            errors << label + QStringLiteral(": ") + text;
        };
    }

    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    // from: the peer's own address (empty: any).
    std::unique_ptr<QTcpSocket> connectPeer(const QString& from = QString())
    {
        auto peer = std::make_unique<QTcpSocket>();
        if (!from.isEmpty()) {
            EXPECT_TRUE(peer->bind(QHostAddress(from)));
        }
        peer->connectToHost(QHostAddress::LocalHost, link->IPD.boundPort());
        EXPECT_TRUE(peer->waitForConnected(5000));
        return peer;
    }

    // A peer on the listener that has read the two "CALLSIGN:" lines of its greeting.
    std::unique_ptr<QTcpSocket> linkedPeer(QByteArray& buffer)
    {
        auto peer = connectPeer();
        readLines(*peer, 2, buffer);
        return peer;
    }

    // Rebuilds the link so that its caller side calls the given test listener.
    void callTo(const QTcpServer& caller, bool withListener = false)
    {
        LinkConnections::Ports ports = link->ports();
        ports.remote = caller.serverPort();
        link = std::make_unique<LinkConnections>(boxes, state, receive, status, SndTab, ports);
        hookUp();
        if (withListener) {
            ASSERT_TRUE(link->Open_Listener());
        }
        link->Prepare_Caller();
    }

    // Reads what the peer received until it holds n link lines; returns the lines.
    static QStringList readLines(QTcpSocket& peer, int n, QByteArray& buffer)
    {
        EXPECT_TRUE(waitFor([&] {
            buffer += peer.readAll();
            return buffer.count("\n\r") >= n;
        })) << buffer.toStdString();
        QStringList lines;
        while (lines.size() < n) {
            const qsizetype end = buffer.indexOf("\n\r");
            if (end < 0)
                break;
            lines << QString::fromLatin1(buffer.left(end));
            buffer.remove(0, end + 2);
        }
        return lines;
    }

    bool shown(const QString& line) const { return receive.Rcv.items().contains(line); }
};
