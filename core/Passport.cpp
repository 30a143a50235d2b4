// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Passport.h"

#include "core/AnsiText.h"
#include "core/TextTable.h"

#include <QByteArrayView>

namespace vexil {

namespace {

// Grades nicks, cities, passwords and e-mails by length and by the characters they hold, and picks
// the message for a text that is refused. One pass over the single-byte form of the text decides
// between unusable, Cyrillic and Latin. The account check applies its own lengths first, then
// reuses that pass in its character mode and tightens the verdict per field. The message functions
// run these checks again to tell a wrong length from a wrong character. Nothing is kept between
// calls.
constexpr int NickMaxLength = 12;
constexpr int CityMaxLength = 15;

} // namespace

int CheckPassportText(const QString &text, PassportField field)
{
    if (text.isEmpty())
        return PassportTextUnusable;
    const QByteArray bytes = ToAnsi(text);
    // A character outside the single-byte text would arrive as "?" and pass the test below.
    if (FromAnsi(bytes) != text)
        return PassportTextUnusable;
    // Character mode skips the length limits, so callers can use it to test the letters of a text
    // of any length.
    if (field != PassportField::Character) {
        const int limit = field == PassportField::Nick ? NickMaxLength : CityMaxLength;
        if (bytes.size() > limit || bytes.size() == 1)
            return PassportTextUnusable;
    }
    // Starts as Latin and can only drop to Cyrillic, so one Cyrillic letter settles the verdict,
    // while a text of digits and signs alone, such as "123", counts as Latin.
    int result = PassportTextLatin;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        const bool cyrillic = b >= 0xC0 || b == 0xA8 || b == 0xB8; // А … я, Ё, ё
        const bool latin = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        const bool digit = b >= '0' && b <= '9';
        const bool sign = QByteArrayView("!(),-.?@_").contains(c);
        if (cyrillic)
            result = PassportTextCyrillic;
        else if (!latin && !digit && !sign)
            return PassportTextUnusable;
    }
    return result;
}

int ValidateAccountText(const QString &text, AccountField field)
{
    if (text.isEmpty())
        return PassportTextUnusable;
    const QByteArray bytes = ToAnsi(text);
    if (FromAnsi(bytes) != text)
        return PassportTextUnusable;
    const qsizetype n = bytes.size();
    switch (field) {
    case AccountField::Nick: if (n > NickMaxLength) return PassportTextUnusable; break;
    case AccountField::City: if (n > CityMaxLength) return PassportTextUnusable; break;
    case AccountField::Password: if (n > 12 || n < 4) return PassportTextUnusable; break;
    case AccountField::EMail: if (n > 30) return PassportTextUnusable; break;
    case AccountField::Character: break;
    }
    if (field != AccountField::Character && n == 1)
        return PassportTextUnusable;
    // Character mode, because the lengths were settled above: a nick's limit of 12 would refuse a
    // 20-character e-mail.
    int result = CheckPassportText(text, PassportField::Character);
    if (result == PassportTextCyrillic && (field == AccountField::Nick || field == AccountField::Password
                                           || field == AccountField::EMail))
        result = PassportTextUnusable; // only a city may be Cyrillic
    if (field == AccountField::EMail && result == PassportTextLatin) {
        // An address needs its "@" between a name and a host.
        const qsizetype at = bytes.indexOf('@');
        // With "a@b", at is 1 and n is 3, so it passes; "@ab" gives 0, "ab@" gives n - 1, and a
        // text without the sign gives -1.
        if (at <= 0 || at == n - 1)
            result = PassportTextUnusable;
    }
    return result;
}

QString AccountRuleBroken(const QString &text, AccountField field, int langIndex)
{
    const int verdict = ValidateAccountText(text, field);
    // A Cyrillic verdict is good enough for a city but counts as broken for the other fields.
    const bool red = field == AccountField::City ? verdict == PassportTextUnusable : verdict != PassportTextLatin;
    if (!red)
        return {};
    switch (field) {
    case AccountField::Nick: {
        // Every character the rule allows, but the wrong length; else a character it does not.
        const bool allowed = text.isEmpty() || CheckPassportText(text, PassportField::Character) == PassportTextLatin;
        return Text(allowed ? TextId::FromTwoToTwelveCharacters : TextId::TheNickIsWrittenInLatinLetters, langIndex);
    }
    case AccountField::City: return Text(TextId::TheCityRule, langIndex);
    case AccountField::Password: return Text(TextId::ThePasswordHasFourToTwelveCharacters, langIndex);
    case AccountField::EMail: return Text(TextId::TheEMailRule, langIndex);
    case AccountField::Character: break;
    }
    return {};
}

QString WorldTopPassportRuleBroken(const QString &nick, const QString &city, int langIndex)
{
    const int n = CheckPassportText(nick, PassportField::Nick);
    if (n == PassportTextCyrillic)
        return Text(TextId::TheWorldTopTenTakesLatinNicksOnly, langIndex);
    // The nick verdict doesn't say which rule failed, so the characters are tested alone. Thirteen
    // Cyrillic letters get the length message, as the length test returns before any letter is
    // looked at.
    if (n == PassportTextUnusable)
        return Text(CheckPassportText(nick, PassportField::Character) == PassportTextUnusable
                        ? TextId::TheNickIsWrittenInLatinLetters
                        : TextId::FromTwoToTwelveCharacters,
                    langIndex);
    // Reached only with a Latin nick; a Cyrillic city passes.
    if (CheckPassportText(city, PassportField::City) == PassportTextUnusable)
        return Text(TextId::TheCityRule, langIndex);
    return {};
}

} // namespace vexil
