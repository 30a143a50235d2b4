// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Countries.h"

#include <array>
#include <span>

namespace vexil {

namespace {

// A row whose short form differs from its name with "_" for every space.
struct Shortened {
    // Index into the continent's Names, counted from 0 with "Unknown" as row 0. A name inserted
    // before a shortened row means renumbering its entry here.
    int Number;
    const char *ShortName;
};

// The spans only point at the constant arrays below, which live as long as the program, and let
// tables of different lengths share one type.
struct Continent {
    std::span<const char *const> Names;
    std::span<const Shortened> Shortenings;
};

// A country's position is the number in its code, so "1-001" is Russia. Inserting, removing or
// sorting names would make existing codes mean other countries; this holds for all six tables.
constexpr const char *Europe[] = {
    "Unknown", "Russia", "Albania", "Andorra", "Austria", "Belarus", "Belgium", "Bosnia & Herzegovina",
    "Bulgaria", "Croatia", "Czech Republic", "Denmark", "Estonia", "Faroe Islands", "Finland", "France",
    "Germany", "Gibraltar", "Greece", "Guernsey", "Hungary", "Iceland", "Ireland", "Isle of Man", "Italy",
    "Jersey", "Latvia", "Liechtenstein", "Lithuania", "Luxembourg", "Macedonia", "Malta", "Moldova",
    "Monaco", "Netherlands", "Norway", "Poland", "Portugal", "Romania", "San Marino", "Serbia-Montenegro",
    "Slovakia", "Slovenia", "Spain", "Sweden", "Switzerland", "Ukraine", "Vatican City", "United Kingdom"};
// With the replacements in these lists, no short form is longer than 15 characters. Names of 16,
// such as "Falkland Islands", have an entry, while "Solomon Islands" with 15 needs none.
constexpr Shortened EuropeShort[] = {{7, "Bosnia_Herz."}, {40, "Serbia-Mont."}};

constexpr const char *Asia[] = {
    "Unknown", "Afghanistan", "Armenia", "Azerbaijan", "Bahrain", "Bangladesh", "Bhutan",
    "British Indian Ocean Territory", "Brunei", "Cambodia", "China", "Cyprus", "East Timor", "Georgia",
    "Hong Kong", "India", "Indonesia", "Iran", "Iraq", "Israel", "Japan", "Jordan", "Kazakhstan", "Kuwait",
    "Kyrgyzstan", "Laos", "Lebanon", "Macau", "Malaysia", "Maledives", "Mongolia", "Myanmar", "Nepal",
    "North Korea", "Oman", "Pakistan", "Philippines", "Qatar", "Saudi Arabia", "Singapore", "South Korea",
    "Sri-Lanka", "Syria", "Taiwan", "Tajikistan", "Thailand", "Turkey", "Turkmenistan",
    "United Arab Emirates", "Uzbekistan", "Vietnam", "Yemen"};
// "Sri-Lanka" needs no entry: only spaces are replaced, so its hyphen stays.
constexpr Shortened AsiaShort[] = {{7, "B.I.O.T."}, {48, "UAE"}};

constexpr const char *NorthAmerica[] = {
    "Unknown", "Anguilla", "Antigua and Barbuda", "Aruba", "Bahamas", "Barbados", "Belize", "Bermuda",
    "British Virgin Islands", "Canada", "Cayman Islands", "Costa Rica", "Cuba", "Dominica",
    "Dominican Republic", "El Salvador", "Greenland", "Grenada", "Guatemala", "Haiti", "Honduras", "Jamaica",
    "Martinique", "Mexico", "Montserrat", "Nicaragua", "Panama", "Puerto Rico", "Saint Kitts and Nevis",
    "Saint Lucia", "Saint Pierre and Miquelon", "Saint Vincent and the Grenadines", "Trinidad and Tobago",
    "Turks and Caicos Islands", "USA", "Virgin Islands"};
constexpr Shortened NorthAmericaShort[] = {{2, "Antigua-Barbuda"}, {8, "BVI"},
                                           {14, "Dominican_Rep."},  {28, "Saint_Kitts_N."},
                                           {30, "Saint_Pierre_M."}, {31, "S.V._Grenadines"},
                                           {32, "Trinidad_Tobago"}, {33, "Turks_Caicos_I."}};

// "Equador", "Paraquay" and "Uruquay" are spelt as the club has always stored them.
constexpr const char *SouthAmerica[] = {"Unknown", "Argentina",        "Bolivia", "Brazil",        "Chile",
                                        "Colombia", "Equador",         "Falkland Islands", "Guyana", "Paraquay",
                                        "Peru",     "South Georgia",   "Suriname", "Uruquay",      "Venezuela"};
constexpr Shortened SouthAmericaShort[] = {{7, "Falkland_Isl."}};

constexpr const char *Oceania[] = {
    "Unknown", "American Samoa", "Australia", "Cook Islands", "Fiji", "French Polynesia", "Guam", "Kiribati",
    "Marshall Islands", "Micronesia", "Nauru", "New Zealand", "Niue", "Norfolk Island",
    "Northern Mariana Islands", "Palau", "Papua New Guinea", "Pitcairn Islands", "Samoa", "Solomon Islands",
    "Tonga", "Tuvalu", "Vanuatu", "Wallis and Futuna"};
constexpr Shortened OceaniaShort[] = {{5, "Fr._Polynesia"},   {8, "Marshall_Isl."},  {14, "N._Mariana_Isl."},
                                      {16, "Papua_New_G."},   {17, "Pitcairn_Isl."}, {23, "Wallis-Futuna"}};

constexpr const char *Africa[] = {
    "Unknown", "Algeria", "Angola", "Benin", "Botswana", "Burkina Faso", "Burundi", "Cameroon", "Cape Verde",
    "Central African Republic", "Chad", "Comoros", "Congo Republic", "Congo Democratic Republic", "Djibouti",
    "Egypt", "Equatorial Guinea", "Eritrea", "Ethiopia", "Gabon", "Gambia", "Ghana", "Guinea",
    "Guinea-Bissau", "Ivory Coast (Cote Divoire)", "Kenya", "Lesotho", "Liberia", "Libya", "Madagascar",
    "Malawi", "Mali", "Mauretania", "Mauritius", "Morocco", "Mozambique", "Namibia", "Niger", "Nigeria",
    "Rwanda", "Saint Helena", "Sao Tome and Principe", "Senegal", "Seychelles", "Sierra Leone", "Somalia",
    "South Africa", "Sudan", "Swaziland", "Tanzania", "Togo", "Tunisia", "Uganda", "Zambia", "Zimbabwe"};
// Row 12, "Congo Republic", follows the common rule: "Congo_Republic".
constexpr Shortened AfricaShort[] = {
    {9, "CAR"}, {13, "Congo_DR"}, {16, "Eq._Guinea"}, {24, "Cote_Divoire"}, {41, "Sao_Tome_Pr."}};

// The order fixes the continent digit of a code, which is the index plus one: Europe is 1 and
// Africa is 6.
constexpr std::array<Continent, ContinentCount> Continents = {{
    {Europe, EuropeShort},
    {Asia, AsiaShort},
    {NorthAmerica, NorthAmericaShort},
    {SouthAmerica, SouthAmericaShort},
    {Oceania, OceaniaShort},
    {Africa, AfricaShort},
}};

// The counts include "Unknown". A lost comma, which would silently join two names into one,
// changes a count and stops the build; two swapped names would not be noticed. Africa must also
// match MaxContinentRows, so a new row there means changing that constant.
static_assert(std::size(Europe) == 49 && std::size(Asia) == 52 && std::size(NorthAmerica) == 36
              && std::size(SouthAmerica) == 15 && std::size(Oceania) == 24 && std::size(Africa) == MaxContinentRows);

// Compares directly rather than through the C library's isdigit, which depends on the locale and
// must not be given a negative char.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// The count includes row 0, so valid numbers run from 0 to the count minus one. ParseCountryCode
// relies on the 0 returned for a continent that does not exist.
int ContinentRows(int continent)
{
    if (continent < 1 || continent > ContinentCount)
        return 0;
    return int(Continents[continent - 1].Names.size());
}

// Always returns a usable row: a bad continent or number ends up as "Unknown" instead of an error.
// CountryRow(2, 48) has the name "United Arab Emirates" and the short form "UAE".
TCountryRow CountryRow(int continent, int number)
{
    // Has to be tested before the table is picked, since continent - 1 is used as an index right
    // after.
    if (continent < 1 || continent > ContinentCount)
        return {QStringLiteral("Unknown"), QByteArrayLiteral("Unknown")};
    const Continent &table = Continents[continent - 1];
    if (number < 0 || number >= int(table.Names.size()))
        number = 0;
    TCountryRow row;
    row.Name = QString::fromLatin1(table.Names[number]);
    // The general rule comes first and the loop below overrides it for the listed rows. Either way
    // the short form contains no space.
    row.ShortName = QByteArray(table.Names[number]).replace(' ', '_');
    for (const Shortened &s : table.Shortenings) {
        if (s.Number == number)
            row.ShortName = s.ShortName;
    }
    return row;
}

// Expects a digit, a separator and three digits. "2-048" gives continent 2 and number 0 * 100 + 4
// * 10 + 8 = 48. The separator is not compared with anything, and characters after the fifth are
// ignored.
std::optional<TCountryCode> ParseCountryCode(const QByteArray &code)
{
    // The length is tested first, so the indexing that follows stays inside the array.
    if (code.size() < CountryCodeLength || !IsDigit(code[0]))
        return std::nullopt;
    if (!IsDigit(code[2]) || !IsDigit(code[3]) || !IsDigit(code[4]))
        return std::nullopt;
    TCountryCode parsed;
    parsed.Continent = code[0] - '0';
    parsed.Number = (code[2] - '0') * 100 + (code[3] - '0') * 10 + (code[4] - '0');
    // Europe has 49 rows, so "1-048" is accepted and "1-049" is not. The comparison must be >= for
    // "7-000" to fail as well: continent 7 has 0 rows, and 0 >= 0.
    if (parsed.Number >= ContinentRows(parsed.Continent))
        return std::nullopt; // also a continent outside 1 … 6, which has no rows
    return parsed;
}

// The inverse of ParseCountryCode for numbers that exist: (2, 48) gives "2-048". The arguments are
// not checked against the tables, and padding never shortens, so a number above 999 would make the
// code longer.
QByteArray CountryCodeOf(int continent, int number)
{
    return QByteArray::number(continent) + '-' + QByteArray::number(number).rightJustified(3, '0');
}

} // namespace vexil
