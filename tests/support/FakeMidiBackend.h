#pragma once

#include "platform/midi/MidiBackend.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// A MIDI system for tests: a list of output devices, results a test can set, and a
// record of what the layer asked for ("open 0", "close 0", "send 0 0x7f4f91").
class FakeMidiBackend final : public MidiBackend {
public:
    QStringList devices;
    QString mapperName = QStringLiteral("MIDI Mapper");
    // The result of the name query of an id (-1 the mapper); absent ids answer 0.
    QHash<int, int> nameResults;
    // Results of the next open attempts, one taken per attempt; 0 once used up.
    QList<int> openResults;
    int sendResult = 0;
    int closeResult = 0;

    struct Message {
        int device;
        std::uint32_t message;
    };
    QList<Message> sent;
    QStringList calls;
    // Told of every message as it is sent (after it is recorded).
    std::function<void(std::uint32_t message)> onSend;

    int deviceCount() override { return int(devices.size()); }
    int deviceName(int id, QString& name) override
    {
        if (const int r = nameResults.value(id); r != 0)
            return r;
        name = id == -1 ? mapperName : devices.at(id);
        return 0;
    }
    int openDevice(int id, int& token) override
    {
        calls << QStringLiteral("open %1").arg(id);
        const int result = openResults.isEmpty() ? 0 : openResults.takeFirst();
        if (result == 0) {
            token = nextToken_++;
            tokens_.insert(token, id);
        }
        return result;
    }
    int sendShort(int token, std::uint32_t message) override
    {
        const int device = tokens_.value(token, -99);
        calls << QStringLiteral("send %1 0x%2").arg(device).arg(message, 0, 16);
        sent.append({device, message});
        if (onSend)
            onSend(message);
        return sendResult;
    }
    int closeDevice(int token) override
    {
        calls << QStringLiteral("close %1").arg(tokens_.value(token, -99));
        if (closeResult == 0)
            tokens_.remove(token);
        return closeResult;
    }

    // The messages sent so far, without their devices.
    QList<std::uint32_t> messages() const
    {
        QList<std::uint32_t> out;
        for (const Message& m : sent)
            out << m.message;
        return out;
    }
    int openConnections() const { return int(tokens_.size()); }

private:
    QHash<int, int> tokens_;
    int nextToken_ = 1;
};
