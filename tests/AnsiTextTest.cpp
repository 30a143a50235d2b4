// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTextCodec>
#include <gtest/gtest.h>

#include "core/AnsiText.h"
#include "online/HttpClient.h"

using namespace vexil;

// Qt's old ICU codec is kept here as the reference: the game's files, the club's wire and the
// players' names were written through it, and every byte must come out as it did.
namespace {

QTextCodec *IcuWindows1251()
{
    return QTextCodec::codecForName("Windows-1251");
}

QString OneCharacter(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

} // namespace

TEST(AnsiText, EveryByteReadsAndWritesAsBefore)
{
    ASSERT_NE(IcuWindows1251(), nullptr);
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = FromAnsi(all);
    ASSERT_EQ(text, IcuWindows1251()->toUnicode(all));
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0xC0), QChar(0x0410)) << "А";
    EXPECT_EQ(text.at(0xB8), QChar(0x0451)) << "ё";
    EXPECT_EQ(ToAnsi(text), all) << "each byte comes back as itself";
}

TEST(AnsiText, EveryCharacterIsWrittenAsBefore)
{
    ASSERT_NE(IcuWindows1251(), nullptr);
    // Every code point, each followed by a mark, so that one left out or written as two bytes
    // shows up where it happens rather than shifting the rest. In slices, for a readable failure.
    for (char32_t first = 0; first < 0x110000; first += 0x4000) {
        QString text;
        for (char32_t c = first; c < first + 0x4000; ++c) {
            if (c >= 0xD800 && c < 0xE000)
                continue;
            text += OneCharacter(c);
            text += QLatin1Char('|');
        }
        const QByteArray ours = ToAnsi(text);
        const QByteArray before = IcuWindows1251()->fromUnicode(text);
        if (ours != before) {
            qsizetype at = 0;
            while (at < ours.size() && at < before.size() && ours[at] == before[at])
                ++at;
            ADD_FAILURE() << "from U+" << std::hex << unsigned(first) << ": first difference at byte " << std::dec
                          << at;
        }
    }
}

TEST(AnsiText, BrokenSurrogatesAreWrittenAsBefore)
{
    const char16_t high = 0xD83D, low = 0xDE00; // together: an emoji
    const struct {
        const char *name;
        std::u16string text;
    } cases[] = {
        {"pair", {u'a', high, low, u'b'}},
        {"lone low", {u'a', low, u'b'}},
        {"lone high", {u'a', high, u'b'}},
        {"high at the end", {u'a', high}},
        {"low then pair", {low, high, low}},
        {"two highs then low", {high, high, low}},
        {"only a high", {high}},
        {"tag character pair", {u'x', 0xDB40, 0xDC01, u'y'}}, // U+E0001, left out
    };
    for (const auto &[name, units] : cases) {
        const QString text = QString::fromUtf16(units.data(), qsizetype(units.size()));
        EXPECT_EQ(ToAnsi(text), IcuWindows1251()->fromUnicode(text)) << name;
    }
}

TEST(AnsiText, AnswersInOtherCharsetsReadAsBefore)
{
    const QString russian = QStringLiteral("Привет, Ёжик! №5 «ёлка» — café ü ß ½ € 中文 😀\u200D.");
    const struct {
        const char *charset;
        bool withBom;
    } charsets[] = {{"utf-8", false},      {"UTF-8", true},        {"utf-16le", false}, {"UTF-16BE", false},
                    {"utf-16", true},      {"KOI8-R", false},      {"koi8-u", false},   {"ISO-8859-5", false},
                    {"IBM866", false},     {"windows-1252", false}, {"iso-8859-1", false}, {"ISO-8859-15", false},
                    {"macintosh", false}};
    for (const auto &[charset, withBom] : charsets) {
        SCOPED_TRACE(charset);
        QTextCodec *codec = QTextCodec::codecForName(charset);
        ASSERT_NE(codec, nullptr);
        HttpAnswer answer;
        answer.Body = codec->fromUnicode(russian);
        if (withBom)
            answer.Body = codec->fromUnicode(QString(QChar(0xFEFF)) + russian);
        for (const QByteArray &type : {"text/plain; charset=" + QByteArray(charset),
                                        "text/html;charset=\"" + QByteArray(charset) + "\""}) {
            answer.ContentType = type;
            EXPECT_EQ(answer.AnsiText(), ToAnsi(codec->toUnicode(answer.Body))) << type.constData();
        }
    }
    // Bytes that are no character of their charset, and a character cut off at the end.
    HttpAnswer broken;
    broken.ContentType = "text/plain; charset=utf-8";
    broken.Body = "a\xFF" "b\xD0";
    EXPECT_EQ(broken.AnsiText(), "a?b?");
    broken.ContentType = "text/plain; charset=utf-16le";
    broken.Body = QByteArray("a\0\0\xD8" "b\0c", 7);
    EXPECT_EQ(broken.AnsiText(), ToAnsi(QTextCodec::codecForName("UTF-16LE")->toUnicode(broken.Body)));
    broken.ContentType = "text/plain; charset=ISO-2022-JP";
    broken.Body = "ok\x1B$B\xFF\xFF";
    EXPECT_TRUE(broken.AnsiText().startsWith("ok?")) << broken.AnsiText().constData();

    // Windows-1251, no charset, and a charset nobody knows: the bytes as they came.
    HttpAnswer asIs;
    asIs.Body = "\xCF\xF0\xE8\xE2\xE5\xF2\x98";
    for (const QByteArray &type : {QByteArray("text/plain; charset=windows-1251"), QByteArray("text/plain"),
                                   QByteArray("text/plain; charset=CP1251"), QByteArray("text/plain; charset=x-nobody")}) {
        asIs.ContentType = type;
        EXPECT_EQ(asIs.AnsiText(), asIs.Body) << type.constData();
    }
}
