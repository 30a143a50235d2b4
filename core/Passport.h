// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vexil {

// What a passport text is worth: unusable, usable but with Cyrillic letters (shown in the
// club, never sent to the world Top Ten), or usable and free of them.
inline constexpr int PassportTextUnusable = 1;
inline constexpr int PassportTextCyrillic = 2;
inline constexpr int PassportTextLatin = 3;

// What is checked: one typed character, a nick (at most 12 characters) or a city (at most 15).
enum class PassportField { Character = 0, Nick = 1, City = 2 };

// The rule of nicks and cities: at least two characters, no more than the field holds, and only
// Latin and Cyrillic letters, digits and ! ( ) , - . ? @ _ (no space). A character the game's
// single-byte text cannot hold makes the text unusable.
int CheckPassportText(const QString &text, PassportField field);

// The fields of a club account, and their rule: as the passport's, but only the city may hold
// Cyrillic letters, a password has 4 to 12 characters and an e-mail up to 30 with an "@"
// that is neither its first nor its last character. 1 red, 2 yellow (a city only), 3 green.
enum class AccountField { Character = 0, Nick = 1, City = 2, Password = 3, EMail = 4 };
int ValidateAccountText(const QString &text, AccountField field);

// Which rule a text breaks, in the game's language (langIndex 0 English, otherwise Russian):
// empty when the field takes it (its lamp is not red).
QString AccountRuleBroken(const QString &text, AccountField field, int langIndex);
// Why a passport cannot go to the world Top Ten (a nick in Latin letters, a usable city); empty
// when it can.
QString WorldTopPassportRuleBroken(const QString &nick, const QString &city, int langIndex);

} // namespace vexil
