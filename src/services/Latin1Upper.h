#pragma once

#include <QString>

// Upper case within Latin-1, letter for letter: a-z and the accented small letters
// become capitals; ß and ÿ, which have no Latin-1 capital, stay, so the text keeps its
// length and stays 8-bit.
QString Latin1_Upper(const QString& text);
