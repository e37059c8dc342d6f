#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class EventPass;
class ListBox;
class TelnetClient;
class TextBox;

// One side of the university call-sign server queries (validation or search): its
// Telnet client, list and the side's found flag. Query connects (at most ConnectPasses
// event passes), sends the call sign and waits while the connection is up; the data
// handler judges each received piece by itself and closes the connection on a marker.
// A server that keeps the line open without a marker is given up after ReplyLimitMs,
// as not found: by a timer, so that the limit holds even while the query's wait is
// held up by a box or a wait nested inside it.
class UalrLookup : public QObject {
    Q_OBJECT
public:
    static constexpr int ConnectPasses = 3000;
    static constexpr int Port = 2000;

    // searchBox: the Search box on the search side (the record is listed from the
    // searched call sign on, and the found flag is cleared at the start), null on the
    // validation side.
    UalrLookup(TelnetClient& telnet, bool& found, ListBox& list, const TextBox* searchBox,
               const QString& host, EventPass& events);

    // Returns when the query has ended: true when the server found the call sign.
    bool Query(const QString& call_sign);
    // Ends a waiting query at once (the program is ending).
    void abandon();
    // Ends a waiting query at once, not found ("Cancel" on the Search tab); does
    // nothing while no query waits.
    void cancel();

    // How long a query waits for a marker once the call sign is sent.
    static constexpr int DefaultReplyLimitMs = 30000;
    int ReplyLimitMs = DefaultReplyLimitMs;

    std::function<void(const QString&)> Show_Receive;

private:
    void onDataIn(const QString& text);
    void onError(int code);
    void cleanUp();
    void replyLimitPassed();

    TelnetClient& telnet_;
    bool& found_;
    ListBox& list_;
    const TextBox* searchBox_;
    const QString& host_;
    EventPass& events_;
    bool abandoned_ = false;
    bool waiting_ = false;
    QTimer replyLimit_;
};
