#pragma once

#include <QString>

// Upper case within Latin-1: a to z, and the Latin-1 small letters that have a
// Latin-1 capital (à to þ, without ÷). "ß", "µ" and "ÿ", whose capitals lie outside
// Latin-1, and every other character stay as they are, so the text keeps its length
// and can be sent and stored as Latin-1 again.
QString Latin1_Upper(const QString& text);
