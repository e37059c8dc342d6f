#pragma once

#include "platform/core/CheckBox.h"
#include "platform/core/Control.h"
#include "platform/core/OptionGroup.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class SerialPort;
class Settings;

// The settings panel of one serial device (the "Radio" and the "TNC" tab are this one
// panel built twice): six option groups stored in the device's INI file the moment
// they are chosen, and the "Available" box that opens the port with the stored
// settings or closes it. The frame holding the option groups is disabled while the
// box is checked (and from creation until the box is first cleared).
class SerialPanel : public QObject {
    Q_OBJECT
public:
    // One option group: its INI key, its captions by index, and its default option.
    struct Group {
        const char* frame;
        const char* key;
        QStringList captions;
        int def;
    };
    static const Group PortGroup, BaudGroup, ParityGroup, BitsGroup, StopGroup, FlowGroup;

    // file: the device's INI file, read when it is used (the radio's name is set at
    // start-up). view: the TNC's "View All traffic in receive area" box, or nullptr.
    // None of the references is owned.
    SerialPanel(Settings& settings, std::function<QString()> file, QString section, SerialPort& com,
                CheckBox* view);

    OptionGroup Port{4};
    OptionGroup Baud{6};
    OptionGroup Parity{3};
    OptionGroup Bits{2};
    OptionGroup Stop{2};
    OptionGroup Flow{4};
    CheckBox Avail;
    Control Frame;

    // The groups in the order they are loaded, with their descriptions.
    std::vector<std::pair<OptionGroup*, const Group*>> groups();

    // Start-up: every group from the file (unknown values replaced by the default, which
    // is written back), then "Available" (which opens the port when checked), then the
    // view box.
    void Load();
    // (Re)opens the port from the stored settings; a failure leaves it closed, silently.
    void Open();
    void Avail_Click();
    // The device went away while open: the box is cleared (the frame enabled) for this
    // run only. ENABLED keeps its stored value, so the next start-up tries the device again.
    void clearForThisRun();

private:
    QString read(const char* key, const QString& def);
    void write(const char* key, const QString& value);

    Settings& settings_;
    std::function<QString()> file_;
    QString section_;
    SerialPort& com_;
    CheckBox* view_;
    bool keepStored_ = false;
};
