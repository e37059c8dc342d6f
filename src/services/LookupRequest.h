#pragma once

#include <QString>

class LookupMethod;
class Settings;
struct LookupHosts;

// The address and form body of a web look-up, from section "CallSign" of
// "Quorvane.INI"; a key that is missing or empty gets its default, written back.
class LookupRequest {
public:
    LookupRequest(Settings& settings, const LookupMethod& method, const LookupHosts& hosts);

    // For the method selected now (QRZ or HamCall; any other leaves url and body as
    // passed). The first "|" of the body becomes the call sign (letters, digits, "/",
    // "-", ".", "_" and "~" as they are, every other character percent-encoded as its
    // Latin-1 byte). False
    // when the body holds no "|": nothing is to be sent.
    bool Build_Lookup_Request(QString& url, QString& body, const QString& call_sign);

private:
    QString setting(const QString& key, const QString& def);

    Settings& settings_;
    const LookupMethod& method_;
    const LookupHosts& hosts_;
};
