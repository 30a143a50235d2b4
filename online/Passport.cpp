/*
 * Sorts a passport text into unusable, Latin or Cyrillic by its single-byte form, once it has
 * passed the checks for emptiness, lossless conversion and length.
 */
#include "online/Passport.h"

#include "shell/AnsiText.h"

#include <QByteArrayView>

namespace vexil {

namespace {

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
    // A nick takes 2 to 12 bytes and the other length-checked fields 2 to 15; Character skips this
    // check, so one byte is enough there.
    if (field != PassportField::Character) {
        const int limit = field == PassportField::Nick ? NickMaxLength : CityMaxLength;
        if (bytes.size() > limit || bytes.size() == 1)
            return PassportTextUnusable;
    }
    int result = PassportTextLatin;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        const bool cyrillic = b >= 0xC0 || b == 0xA8 || b == 0xB8; // А … я, Ё, ё
        const bool latin = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        const bool digit = b >= '0' && b <= '9';
        const bool sign = QByteArrayView("!(),-.?@_").contains(c);
        // One Cyrillic byte settles the result, yet the loop goes on, because a later byte such as
        // a space can still make the text unusable.
        if (cyrillic)
            result = PassportTextCyrillic;
        else if (!latin && !digit && !sign)
            return PassportTextUnusable;
    }
    return result;
}

} // namespace vexil
