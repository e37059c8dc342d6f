#pragma once

#include "StationFixture.h"

#include <QDir>

#include <ostream>

// Readable failures for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A started station (local call sign W1AW, "Receive Calls" ticked) whose look-ups,
// TNC, wave and tray tip are recorders. Every step the fakes see and every line of
// the receive list go into one trace, in the order they happen.
struct AdmissionFixture : StationFixture {
    struct LookupFake {
        bool found = false;
        std::function<void()> during; // runs inside the look-up, as a nested event would
        QStringList asked;
    };
    LookupFake lookups[3];
    QStringList trace;
    bool tncOpen = false;

    void SetUp() override
    {
        StationFixture::SetUp();
        storeCallSign("W1AW");
        ASSERT_TRUE(station->Load());
        station->switches.Receive_Mode.setValue(CheckBox::Checked);
        station->receive.echo = [this](const QString& line) { trace << line; };
        Admission& a = station->admission;
        a.Validate_Web_QRZ = lookup(0);
        a.Validate_Web_BuckMaster = lookup(1);
        a.Validate_UALR = lookup(2);
        a.tnc.TNC_Open = [this] { return tncOpen; };
        a.tnc.TNC_Send = [this](const QString& text) { trace << QStringLiteral("TNC<") + text; };
        a.Wave_Play = [this](int index) { trace << QStringLiteral("WAVE<%1").arg(index); };
        const auto tip = [this](const QString& tip) { trace << QStringLiteral("TIP<") + tip; };
        a.Set_Tray_Tip = tip;
        station->iphone.Set_Tray_Tip = tip;
    }

    std::function<bool(const QString&)> lookup(int m)
    {
        return [this, m](const QString& cs) {
            lookups[m].asked << cs;
            if (auto step = std::exchange(lookups[m].during, nullptr))
                step();
            return lookups[m].found;
        };
    }

    void method(int m) { station->lookup.ValMthd.setIndex(m); }
    void listUser(const QByteArray& key, const QByteArray& value)
    {
        QByteArray users = folder.read(QStringLiteral("Users.INI"));
        if (users.isEmpty())
            users = "[ValidUsers]\r\n";
        folder.write(QStringLiteral("Users.INI"), users + key + '=' + value + "\r\n");
    }
    QString entry(const QString& cs)
    {
        return station->settings.Read_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), cs,
                                          QString());
    }
    bool requested(const char* topic) const
    {
        return iphone->requests().contains(QString::fromLatin1(topic) + QLatin1Char('|'));
    }
    qsizetype countShown(const QString& line) const { return trace.count(line); }
    QString panel() const { return station->StatusBar1.Panels[1].caption(); }
    bool admitted() const { return station->state.Caller_Admitted; }
    bool greeted() const { return trace.contains(QStringLiteral("SND:CONNECTED TO QUORVANE")); }
};
