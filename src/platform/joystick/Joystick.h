#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QSocketNotifier;

// The joystick on the Linux joystick interface (a device that delivers js_event
// records, such as /dev/input/js0). While enabled the device is open and every press
// and release of a button arrives as ButtonDown / ButtonUp on the thread that owns
// the object, from its event loop; the state records the driver sends at opening are
// not events. Buttons are numbered from 1 (the driver's button 0 is button 1).
// A device that goes away while enabled (end of file, read error) is closed: the
// joystick is disabled and lost() is emitted once; nothing polls it afterwards.
class Joystick : public QObject {
    Q_OBJECT
public:
    // device: the joystick device; defaultDevice() is $JOYSTICK, else /dev/input/js0.
    explicit Joystick(QString device = defaultDevice(), QObject* parent = nullptr);
    ~Joystick() override;

    static QString defaultDevice();

    const QString& device() const { return device_; }
    // Whether the device is open and delivering events.
    bool enabled() const { return fd_ >= 0; }
    // true opens the device (a device that cannot be opened leaves the joystick
    // disabled, silently); false closes it. Lets no events run.
    void setEnabled(bool on);
    // The product name the driver reports; a plain description when there is none
    // (no device at the path, or a device that gives no name).
    QString productName() const;

Q_SIGNALS:
    void ButtonDown(int button);
    void ButtonUp(int button);
    void lost(const QString& reason);

private:
    void readEvents();
    void close();
    void deliver(const QByteArray& record);

    QString device_;
    int fd_ = -1;
    QString name_;
    QString openError_;
    QByteArray partial_;
    QPointer<QSocketNotifier> notifier_;
};
