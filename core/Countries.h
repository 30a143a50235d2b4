// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vexil {

// The fixed geography of the club: six continents, each with a table of countries. A country
// is named by a code "C-NNN": the continent digit 1 … 6, a dash and the row number in three
// digits ("1-001" is Russia; row 0 of every continent is the unknown country).

inline constexpr int ContinentCount = 6;
// The most rows any continent has (Africa): dialogs that list countries keep this many flags.
inline constexpr int MaxContinentRows = 55;
inline constexpr int CountryCodeLength = 5;

struct TCountryRow {
    QString Name;         // the English name shown in the country lists
    QByteArray ShortName; // the form the club stores as a member's country: never a space
};

// Rows of continent 1 … 6; 0 for any other digit.
int ContinentRows(int continent);

// The row of a continent; a number outside the continent's range gives its row 0, "Unknown".
// A continent outside 1 … 6 gives "Unknown" as well.
TCountryRow CountryRow(int continent, int number);

struct TCountryCode {
    int Continent = 0; // 1 … 6
    int Number = 0;    // 0 … rows − 1
};

// The continent and row of a code; nothing when its continent digit or number cannot be read,
// the continent is not 1 … 6 or the number lies beyond the continent's table.
std::optional<TCountryCode> ParseCountryCode(const QByteArray &code);

// "C-NNN" for a continent and a row number.
QByteArray CountryCodeOf(int continent, int number);

} // namespace vexil
