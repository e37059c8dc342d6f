#include "link/TextEntry.h"

#include "link/DeviceHooks.h"
#include "link/LinkConnections.h"

TextEntry::TextEntry(LinkConnections& link, const DeviceHooks& devices) : link_(link), devices_(devices)
{
    // Ctrl-C: the TNC turns it into its break (command mode, disconnect).
    connect(&BreakBn, &Button::clicked, this, [this] { devices_.tnc(QString(QChar(3))); });
}

void TextEntry::Snd_KeyPress(int Index, int& KeyAscii)
{
    if (KeyAscii != Enter || Index < 0 || Index >= Boxes)
        return;
    KeyAscii = 0;
    // An empty box still sends its prefix alone, or a lone CR to the TNC or radio.
    const QString text = Snd[Index].text();
    switch (Index) {
    case 0:
        link_.Send_Link_Message(QStringLiteral("CHAT:") + text);
        break;
    case 1:
        link_.Send_Link_Message(QStringLiteral("MSGBOX:") + text);
        break;
    case 2:
        link_.Send_Link_Message(QStringLiteral("INPUTBOX:") + text);
        break;
    case 3:
        devices_.tnc(text);
        break;
    default:
        devices_.radio(text);
        break;
    }
    Snd[Index].setText(QString());
}
