#pragma once

// Status and error codes of the HTTP client, carried as int by its Connected and
// Error signals. 0 means success.
enum class HttpStatus : int {
    Ok = 0,
    ConnectFailed = 1, // refused or unreachable
    HostNotFound = 2,
    TimedOut = 3,
    ReplyTooLarge = 4,  // the reply page passed the client's cap
    HttpError = 5,      // the server answered with a status of 400 or above
    TransferFailed = 6, // the connection broke or the reply was malformed
    Failed = 99,
};

constexpr int toInt(HttpStatus status)
{
    return static_cast<int>(status);
}
