#include "shell/ReceiveList.h"

#include "platform/core/CheckBox.h"
#include "platform/core/OptionGroup.h"
#include "shell/Blanks.h"

ReceiveList::ReceiveList(const OptionGroup& SndTab, const CheckBox& TNC_View)
    : sndTab_(SndTab), tncView_(TNC_View)
{
}

void ReceiveList::Show_Receive(const QString& text)
{
    const bool tncTraffic =
        text.startsWith(QLatin1String("TNC:")) || text.startsWith(QLatin1String("SYS:TNC:"));
    if (tncTraffic && sndTab_.index() != 0 && tncView_.value() != CheckBox::Checked)
        return;
    // One shown line stays one line, in the list and in every copy of it: a peer's
    // line cannot pass for a notice of the station's own.
    const QString line = Without_Line_Breaks(text);
    Rcv.addItem(line);
    if (Rcv.listCount() > MaxLines)
        Rcv.removeItem(0);
    Rcv.setListIndex(Rcv.listCount() - 1);
    if (echo)
        echo(line);
}
