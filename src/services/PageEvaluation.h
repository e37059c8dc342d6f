#pragma once

#include <QString>

class ListBox;
class LookupMethod;

// Evaluates the reply page of a web look-up by the rules of the method selected when
// it runs (QRZ or HamCall; nothing for any other): sets the side's found flag, adds
// what the page says about the call sign to the side's list (it never empties the
// list), and for a HamCall page writes the location page "CALLSIGN.HTM" into the
// program folder (by an atomic replace) and leaves the rewritten page in the buffer.
// Every step runs with failures ignored; nothing is shown or logged. Lets no events run.
class PageEvaluation {
public:
    // folder: the program folder; hamCallHost: the host the page's links are made absolute to.
    PageEvaluation(const LookupMethod& method, QString folder, const QString& hamCallHost);

    // The validation side: a QRZ record is listed with at most five lines.
    void Parse_Validate_Page(QString& page, bool& found, ListBox& list) const;
    // The search side: a QRZ record is listed up to its "LOCATION.HTML" line.
    void Parse_Search_Page(QString& page, bool& found, ListBox& list) const;

    QString locationPath() const { return folder_ + QStringLiteral("/CALLSIGN.HTM"); }

private:
    using QrzRules = void (PageEvaluation::*)(const QString& page, bool& found, ListBox& list) const;
    void evaluate(QString& page, bool& found, ListBox& list, QrzRules qrz) const;
    void qrzValidate(const QString& page, bool& found, ListBox& list) const;
    void qrzSearch(const QString& page, bool& found, ListBox& list) const;
    void hamCall(QString& buffer, bool& found, ListBox& list) const;

    const LookupMethod& method_;
    QString folder_;
    const QString& hamCallHost_;
};
