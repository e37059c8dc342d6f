#pragma once

#include "platform/core/Hook.h"

#include <QString>

#include <functional>

class CallerSwitches;
class LinkConnections;
class ReceiveList;
class Settings;
struct LinkBoxes;
struct TncAccess;

// The greeting of an admitted caller: what this station offers, whom the caller
// has reached and which version it runs, then the lines of "WELCOME.TXT". On the
// way the TNC takes the caller's call sign. Every step is attempted; nothing here
// lets pending events run. The references are borrowed and must outlive this.
class Greeting {
public:
    // What is read of "WELCOME.TXT": at most this many lines from at most this many
    // bytes; a longer line is cut so that it stays one link line.
    static constexpr int MaxFileLines = 200;
    static constexpr qint64 MaxFileBytes = 64 * 1024;
    static constexpr int MaxFileLineChars = 2048 - 5;

    Greeting(LinkBoxes& boxes, LinkConnections& link, const CallerSwitches& switches,
             const Settings& settings, ReceiveList& receive, const TncAccess& tnc);
    Greeting(const Greeting&) = delete;
    Greeting& operator=(const Greeting&) = delete;

    // Whether the radio port is open, and the DTMF tab's "Available" box.
    Hook<bool()> RAD_Open{"RAD_Open"};
    Hook<bool()> DTMF_Avail{"DTMF_Avail"};

    void Send_Welcome();
    void Send_Welcome_File();

private:
    LinkBoxes& boxes_;
    LinkConnections& link_;
    const CallerSwitches& switches_;
    const Settings& settings_;
    ReceiveList& receive_;
    const TncAccess& tnc_;
};
