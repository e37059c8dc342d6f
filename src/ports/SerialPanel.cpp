#include "ports/SerialPanel.h"

#include "platform/serial/SerialPort.h"
#include "shell/Latin1Upper.h"
#include "shell/Settings.h"
#include "shell/StoredNumber.h"

#include <QScopedValueRollback>

namespace {
// Passed as the default when a key is read. Being a small letter, it equals no stored caption, all
// of which are in capitals, so a missing key counts as unknown.
const QString Marker = QStringLiteral("x");

// A stored box value: 1 checks the box; anything else (0, no number, a number the
// program never writes) leaves it clear.
int boxValue(const QString& text)
{
    return Stored_Number(text).value_or(0) == 1 ? CheckBox::Checked : CheckBox::Unchecked;
}
} // namespace

const SerialPanel::Group SerialPanel::PortGroup{
    "Comm Port", "PORT", {"Comm 1", "Comm 2", "Comm 3", "Comm 4"}, 1};
const SerialPanel::Group SerialPanel::BaudGroup{
    "Baud", "BAUD", {"300", "600", "1200", "2400", "4800", "9600"}, 5};
const SerialPanel::Group SerialPanel::ParityGroup{"Parity", "PARITY", {"None", "Odd", "Even"}, 0};
const SerialPanel::Group SerialPanel::BitsGroup{"Data Bits", "BITS", {"7", "8"}, 1};
const SerialPanel::Group SerialPanel::StopGroup{"Stop Bits", "STOP", {"1", "2"}, 0};
const SerialPanel::Group SerialPanel::FlowGroup{
    "Flow Control", "HANDSHAKE", {"None", "Xon/Xoff", "RTS", "Xon/RTS"}, 1};

SerialPanel::SerialPanel(Settings& settings, std::function<QString()> file, QString section, SerialPort& com,
                         CheckBox* view)
    : settings_(settings), file_(std::move(file)), section_(std::move(section)), com_(com), view_(view)
{
    Frame.setEnabled(false);
    for (auto [group, desc] : groups()) {
        connect(group, &OptionGroup::clicked, this, [this, group = group, desc = desc] {
            if (group->index() >= 0)
                write(desc->key, Latin1_Upper(desc->captions.at(group->index())));
        });
    }
    connect(&Avail, &CheckBox::clicked, this, &SerialPanel::Avail_Click);
    if (view_)
        connect(view_, &CheckBox::clicked, this, [this] { write("VIEW", Str_Number(view_->value())); });
}

std::vector<std::pair<OptionGroup*, const SerialPanel::Group*>> SerialPanel::groups()
{
    return {{&Port, &PortGroup}, {&Baud, &BaudGroup}, {&Parity, &ParityGroup},
            {&Bits, &BitsGroup}, {&Stop, &StopGroup}, {&Flow, &FlowGroup}};
}

QString SerialPanel::read(const char* key, const QString& def)
{
    return settings_.Read_INI(file_(), section_, QLatin1String(key), def);
}

void SerialPanel::write(const char* key, const QString& value)
{
    settings_.Write_INI(file_(), section_, QLatin1String(key), value);
}

void SerialPanel::Load()
{
    const auto all = groups();
    QStringList values;
    for (const auto& [group, desc] : all)
        values << read(desc->key, Marker);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto [group, desc] = all[i];
        int option = -1;
        for (int c = 0; c < desc->captions.size(); ++c)
            if (values.at(int(i)) == Latin1_Upper(desc->captions.at(c)))
                option = c;
        if (option < 0) {
            option = desc->def;
            write(desc->key, Latin1_Upper(desc->captions.at(option)));
        }
        group->setIndex(option);
    }
    Avail.setValue(boxValue(read("ENABLED", QStringLiteral("0"))));
    if (view_)
        view_->setValue(boxValue(read("VIEW", QStringLiteral("0"))));
}

void SerialPanel::Open()
{
    if (com_.portOpen())
        com_.setPortOpen(false);
    const QString port = read("PORT", Marker);
    const QString baud = read("BAUD", Marker);
    const QString parity = read("PARITY", Marker);
    const QString bits = read("BITS", Marker);
    const QString stop = read("STOP", Marker);
    const QString handshake = read("HANDSHAKE", Marker);

    // For example "9600", "NONE", "8" and "1" give "9600,N,8,1". The letters of "NOE" stand in the
    // order of the parity list.
    QString text = baud;
    const int parityIndex = QStringList{"NONE", "ODD", "EVEN"}.indexOf(parity);
    if (parityIndex >= 0)
        text += QStringLiteral(",") + QLatin1Char("NOE"[parityIndex]);
    text += QLatin1Char(',') + bits + QLatin1Char(',') + stop;

    // "COMM 2" has index 1 and selects port 2, while the flow index is passed on unchanged, so the
    // order of that list matters. An unknown port or handshake skips its step and leaves the
    // port's present value.
    const int portIndex = QStringList{"COMM 1", "COMM 2", "COMM 3", "COMM 4"}.indexOf(port);
    const int flowIndex = QStringList{"NONE", "XON/XOFF", "RTS", "XON/RTS"}.indexOf(handshake);
    // The first step that fails ends the opening with the port closed.
    const bool opened = (portIndex < 0 || com_.setCommPort(portIndex + 1)) && com_.setSettings(text) &&
                        (flowIndex < 0 || com_.setHandshaking(flowIndex)) && com_.setPortOpen(true);
    if (!opened && com_.portOpen())
        com_.setPortOpen(false);
}

void SerialPanel::Avail_Click()
{
    if (Avail.value() != CheckBox::Unchecked) {
        Frame.setEnabled(false);
        Open();
    } else {
        Frame.setEnabled(true);
        if (com_.portOpen())
            com_.setPortOpen(false);
    }
    if (!keepStored_)
        write("ENABLED", Str_Number(Avail.value()));
}

void SerialPanel::clearForThisRun()
{
    const QScopedValueRollback keep(keepStored_, true);
    Avail.setValue(CheckBox::Unchecked);
}
