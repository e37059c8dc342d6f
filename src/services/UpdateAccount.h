#pragma once

#include <QString>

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
    // The password from a file as described above; refused says why not.
    static QString passwordFromFile(const QString& path, QString& refused);
};
