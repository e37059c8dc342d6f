#pragma once

// Status and error codes of the Telnet client, carried as int by its Connected and
// Error signals. 0 means success.
enum class TelnetStatus : int {
    Ok = 0,
    ConnectFailed = 1,   // refused, unreachable or the name not found
    ReceiveTooLarge = 2, // the connection brought more than the client's cap
    ProtocolError = 3,   // the peer broke the Telnet protocol
    Failed = 99,
};

constexpr int toInt(TelnetStatus status)
{
    return static_cast<int>(status);
}
