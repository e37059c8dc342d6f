#pragma once

#include "app/station/StationFixture.h"
#include "support/ProcessStatus.h"

#include <QDir>

#include <list>
#include <unistd.h>

// A started station (local call sign W1AW, "Receive Calls" ticked) with helpers for
// peers on its listener.
struct FaultFixture : StationFixture {
    void SetUp() override
    {
        StationFixture::SetUp();
        storeCallSign("W1AW");
        ASSERT_TRUE(station->Load());
        station->switches.Receive_Mode.setValue(CheckBox::Checked);
    }

    // A peer connected to the station's listener, or null when it could not connect.
    QTcpSocket* connectPeer()
    {
        QTcpSocket& peer = peers.emplace_back();
        peer.connectToHost(QHostAddress::LocalHost, station->link.IPD.boundPort());
        return peer.waitForConnected(5000) ? &peer : nullptr;
    }
    // Waits until the peer has received the line (LF CR framed).
    [[nodiscard]] static bool receives(QTcpSocket& peer, QByteArray& got, const QByteArray& line)
    {
        return waitFor([&] {
            got += peer.readAll();
            return got.contains(line + "\n\r");
        });
    }
    bool shown(const QString& line) const { return rcv().contains(line); }
    [[nodiscard]] bool waitShown(const QString& line)
    {
        return waitFor([&] { return shown(line); });
    }
    // The station's open descriptors.
    static int openFiles() { return ::openFiles(::getpid()); }
    // The valid-users entry of a call sign, as a fresh reader sees it.
    QString listed(const QString& cs)
    {
        return station->settings.Read_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), cs,
                                          QString());
    }
    // A listed caller from a peer: its call sign line, as another node sends it first.
    void announce(QTcpSocket& peer, const QByteArray& cs) { peer.write("CALLSIGN:" + cs + "\n\r"); }

    std::list<QTcpSocket> peers;
};
