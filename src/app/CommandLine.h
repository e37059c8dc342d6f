#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// quorvn32 [--folder DIR] [--address ADDR]
struct CommandLine {
    QString folder;   // the program folder, absolute; default: the current folder
    QString address;  // the local address both link ends bind to; empty: any

    // nullopt with a message in error when the arguments are not of that form.
    static std::optional<CommandLine> parse(const QStringList& arguments, QString& error);
};
