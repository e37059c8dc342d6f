#pragma once

#include "platform/core/Button.h"
#include "platform/core/TextBox.h"

#include <QObject>

class LinkConnections;
struct DeviceHooks;

// The "Text" tab: five boxes `Snd[0]` to `Snd[4]` ("Chat:", "PopUp:", "Question:",
// "TNC:", "Radio:") whose Enter sends their text, and the "Break" button beside the
// "TNC:" box.
class TextEntry : public QObject {
    Q_OBJECT
public:
    static constexpr int Enter = 13;
    static constexpr int Boxes = 5;
    static inline const QString Captions[Boxes] = {QStringLiteral("Chat:"), QStringLiteral("PopUp:"),
                                                   QStringLiteral("Question:"), QStringLiteral("TNC:"),
                                                   QStringLiteral("Radio:")};

    TextEntry(LinkConnections& link, const DeviceHooks& devices);

    TextBox Snd[Boxes];
    Button BreakBn{QStringLiteral("Break")};

    // The key handler of the boxes: Enter is consumed (KeyAscii becomes 0) and sends
    // the box's text, which is then emptied; every other key is left to the box.
    void Snd_KeyPress(int Index, int& KeyAscii);

private:
    LinkConnections& link_;
    const DeviceHooks& devices_;
};
