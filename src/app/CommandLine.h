#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// quorvn32 [--folder DIR] [--address ADDR] | --help | --version
struct CommandLine {
    QString folder;  // the program folder, absolute; default: the current folder
    QString address; // the local address both link ends bind to; empty: any
    // For --help and --version: the text for standard output; the program prints it
    // and ends without starting the station or touching the folder.
    QString information;

    // nullopt with a message in error when the arguments are not of that form.
    static std::optional<CommandLine> parse(const QStringList& arguments, QString& error);
};
