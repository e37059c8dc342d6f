#pragma once

#include "platform/core/ListBox.h"

#include <functional>

class CheckBox;
class OptionGroup;

// The receive list `Rcv`: the running record of what the station does, oldest line
// first, at most 200 lines, the newest selected. Show_Receive never lets pending
// events run, so it is safe to call from handlers nested in waits.
class ReceiveList {
public:
    static constexpr int MaxLines = 200;

    // SndTab: the tab strip (index 0 is "Text"); TNC_View: "View All traffic in receive area".
    ReceiveList(const OptionGroup& SndTab, const CheckBox& TNC_View);
    ReceiveList(const ReceiveList&) = delete;
    ReceiveList& operator=(const ReceiveList&) = delete;

    ListBox Rcv;

    // Adds one line; TNC traffic ("TNC:", "SYS:TNC:") only while it is wanted. Line
    // ends inside the text are shown as blanks.
    void Show_Receive(const QString& text);

    // Also hands every line the list takes to this sink (a headless station's log).
    std::function<void(const QString&)> echo;

private:
    const OptionGroup& sndTab_;
    const CheckBox& tncView_;
};
