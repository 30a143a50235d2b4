// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Cipher.h"
#include "core/CipherKeys.h"

#include <string>
#include <vector>

using namespace vexil;

namespace {

struct PackCase {
    const char *bytes;
    const char *text;
};

const std::vector<PackCase> &PackCases()
{
    // 1, 2 and 3 bytes give 2, 3 and 4 characters; the low six bits of the first byte come first.
    static const std::vector<PackCase> cases = {
        {"", ""}, {"a", "hB"}, {"ab", "hJG"}, {"abc", "hJ2Y"}, {"abcd", "hJ2YkB"},
    };
    return cases;
}

QByteArray AllByteValues()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    return bytes;
}

} // namespace

TEST(Cipher, PackTextGivesTheKnownVectorsAndUnpackTextTurnsThemBack)
{
    for (const PackCase &c : PackCases()) {
        EXPECT_EQ(PackText(QByteArray(c.bytes)), QByteArray(c.text)) << c.bytes;
        EXPECT_EQ(UnpackText(QByteArray(c.text)), QByteArray(c.bytes)) << c.text;
    }
}

TEST(Cipher, EveryByteValueSurvivesPackingAndEncodingAtEveryLength)
{
    const QByteArray all = AllByteValues();
    for (const quint16 key : {quint16(0), PathKey, AccountKey, PuzzleDataKey, quint16(0xFFFF)}) {
        for (qsizetype length = 0; length <= all.size(); ++length) {
            // Rotate so that every value also sits at every position of a group of three.
            const QByteArray plain = (all.mid(length % 256) + all).left(length);
            ASSERT_EQ(UnpackText(PackText(plain)), plain) << length;
            const QByteArray text = EncodeText(plain, key);
            ASSERT_EQ(text.size(), plain.size() / 3 * 4 + (plain.size() % 3 ? plain.size() % 3 + 1 : 0));
            ASSERT_EQ(DecodeText(text, key), plain) << "key " << key << " length " << length;
        }
    }
}

TEST(Cipher, EncodedTextUsesOnlyTheAlphabet)
{
    const QByteArray text = EncodeText(AllByteValues(), PuzzleDataKey);
    for (const char c : text)
        EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/')
            << c;
}

TEST(Cipher, StreamCipherStartsWithTheHighByteOfTheKeyAndFeedsBackEveryByte)
{
    EXPECT_EQ(StreamEncrypt(QByteArray(1, '\0'), 0xAB12), QByteArray(1, '\xAB'));
    EXPECT_EQ(StreamDecrypt(QByteArray(1, '\xAB'), 0xAB12), QByteArray(1, '\0'));
    // A change in one byte changes the key stream after it, so the rest of the output differs.
    const QByteArray one = StreamEncrypt("ABCDEFGH", PuzzleDataKey);
    const QByteArray two = StreamEncrypt("ABCXEFGH", PuzzleDataKey);
    EXPECT_EQ(one.left(3), two.left(3));
    for (int i = 4; i < 8; ++i)
        EXPECT_NE(one[i], two[i]) << i;
}

TEST(Cipher, KeysGiveDifferentTextsAndTheWrongKeyGivesAnotherPlainText)
{
    const QByteArray plain = "http://example.invalid/club/";
    EXPECT_NE(EncodeText(plain, PathKey), EncodeText(plain, AccountKey));
    EXPECT_NE(DecodeText(EncodeText(plain, PathKey), AccountKey), plain);
}

TEST(Cipher, ConstantsAndPuzzleKeyStayAsTheShippedDataWasWrittenWith)
{
    // The puzzle data in the program was enciphered with these constants; if this changes,
    // tools/puzzles must rebuild DATA01.
    EXPECT_EQ(EncodeText("ABC#VEXIL001#", PuzzleDataKey), QByteArray("6ohYh0034YsjNlcOgB"));
}

TEST(Cipher, CharacterOutsideTheAlphabetCountsAsZeroAndDecodingGoesOn)
{
    struct Case {
        const char *text;
        const char *sameAs;
    };
    const std::vector<Case> cases = {
        {"hJ*Y", "hJAY"}, {"=J2Y", "AJ2Y"}, {"hJ2YkB", "hJ2YkB"}, {"hJ2Y\xC0" "B", "hJ2YAB"},
        {"h\nG", "hAG"}, {"h J2YkB", "hAJ2YkB"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UnpackText(QByteArray(c.text)), UnpackText(QByteArray(c.sameAs))) << c.text;
        EXPECT_EQ(DecodeText(QByteArray(c.text), PuzzleDataKey), DecodeText(QByteArray(c.sameAs), PuzzleDataKey));
    }
    // The groups after a damaged one still decode to their own bytes.
    const QByteArray damaged = UnpackText("h*2YkB");
    EXPECT_EQ(damaged.size(), 4);
    EXPECT_EQ(damaged.right(1), QByteArray("d"));
}

TEST(Cipher, LoneLastCharacterCarriesNoByte)
{
    EXPECT_EQ(UnpackText("h"), QByteArray());
    EXPECT_EQ(UnpackText("hJ2Yk"), QByteArray("abc"));
    EXPECT_EQ(DecodeText("Q", PathKey), QByteArray());
}
