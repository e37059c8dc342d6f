#pragma once

#include <QString>

#include <functional>
#include <optional>

// The update server and its account: compiled defaults that UPDATE_HOST and
// UPDATE_USER override. The password comes only from the environment: UPDATE_PASSWORD,
// or the first line of the file that UPDATE_PASSWORD_FILE names, which must be a
// regular file of this user with mode 0600 (anything else is refused, and the
// password is then empty). The password is never shown, logged or stored.
struct UpdateAccount {
    QString host = QStringLiteral("ftp.quorvn32.invalid");
    QString user = QStringLiteral("quorvn32");
    QString password;
    // Why the password file was refused; empty when it was not.
    QString refused;

    static UpdateAccount fromEnvironment();
    // Takes the password out of UPDATE_PASSWORD once, at start, and removes that
    // variable from the process environment, so that no program the station starts
    // (the text viewer) inherits it. Call before any other thread or child process
    // starts. The source gives the account as fromEnvironment() would, with that
    // password; without UPDATE_PASSWORD, each call reads UPDATE_PASSWORD_FILE, which
    // stays in the environment (it names the file, not the secret).
    static std::function<UpdateAccount()> takeFromEnvironment();
    // The password from a file as described above; refused says why not.
    static QString passwordFromFile(const QString& path, QString& refused);
};
