// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>

#include "core/Countries.h"
#include "core/Passport.h"
#include "media/Canvas.h"
#include "media/PictureHelpers.h"
#include "online/CountryPictures.h"
#include "tests/TestSupport.h"

using namespace vexil;

namespace {

// Checks the country tables with their codes, flags and list, and the rules for passport texts. A
// country is a continent number and a row number; a code such as "1-001" joins the two, and the
// row also picks the flag's place in the continent's strip of pictures. Drawing is checked by
// comparing two whole pictures: one made by the tested function through DrawnAt10, the other put
// together from the stored picture by Expected. The list test then follows the flags into the
// combo box and through the delegate that paints its items.
struct RowCase {
    int continent, number;
    const char *name, *shortName;
};

// A white 40 × 30 picture with something drawn on it at (10, 10).
QImage DrawnAt10(const std::function<void(Canvas &)> &draw)
{
    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        // The inner block ends the canvas before the picture is returned, so no painter is still
        // at work on it.
        Canvas canvas(&picture);
        draw(canvas);
    }
    return picture;
}

// Size, format and white ground must stay the same as in DrawnAt10, because the two pictures are
// compared as a whole.
QImage Expected(const QImage &drawn)
{
    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter(&picture).drawImage(10, 10, drawn);
    return picture;
}

} // namespace

TEST(Countries, RowsGiveTheirNamesAndShortNames)
{
    // Row 0 is "Unknown", and a row or continent outside the tables gives the same names instead
    // of failing. Short names differ from the names where these hold spaces or are long: "Hong
    // Kong" becomes "Hong_Kong".
    const RowCase cases[] = {
        {1, 1, "Russia", "Russia"},
        {1, 0, "Unknown", "Unknown"},
        {6, 54, "Zimbabwe", "Zimbabwe"},
        {4, 15, "Unknown", "Unknown"}, // beyond South America's 15 rows
        {3, 31, "Saint Vincent and the Grenadines", "S.V._Grenadines"},
        {2, 14, "Hong Kong", "Hong_Kong"},
        {1, 7, "Bosnia & Herzegovina", "Bosnia_Herz."},
        {6, 12, "Congo Republic", "Congo_Republic"},
        {4, 6, "Equador", "Equador"},
        {7, 1, "Unknown", "Unknown"},
    };
    for (const RowCase &c : cases) {
        const TCountryRow row = CountryRow(c.continent, c.number);
        EXPECT_EQ(row.Name, QString::fromLatin1(c.name)) << c.continent << "-" << c.number;
        EXPECT_EQ(row.ShortName, QByteArray(c.shortName)) << c.continent << "-" << c.number;
    }
    // The club stores short names as single words.
    for (int continent = 1; continent <= ContinentCount; ++continent) {
        // Rows count from 0, so the "Unknown" row is checked too and the last row is one less than
        // the count.
        for (int n = 0; n < ContinentRows(continent); ++n)
            EXPECT_FALSE(CountryRow(continent, n).ShortName.contains(' ')) << continent << "-" << n;
    }
    // The six counts add up to 231 rows, row 0 of each continent included.
    EXPECT_EQ(ContinentRows(1) + ContinentRows(2) + ContinentRows(3) + ContinentRows(4) + ContinentRows(5)
                  + ContinentRows(6),
              49 + 52 + 36 + 15 + 24 + 55);
}

TEST(Countries, CodesAreReadOnlyWhenTheyNameARow)
{
    ASSERT_TRUE(ParseCountryCode("1-001").has_value());
    EXPECT_EQ(ParseCountryCode("1-001")->Continent, 1);
    EXPECT_EQ(ParseCountryCode("1-001")->Number, 1);
    EXPECT_EQ(ParseCountryCode("6-054")->Number, 54);
    // "6-055" and "4-015" are one past the last rows, 54 and 14; "7-001" and "0-000" lie outside
    // continents 1 to 6; the others are not a continent digit, a dash and three digits.
    for (const char *bad : {"#", "", "6-055", "4-015", "7-001", "0-000", "x-001", "1-0a1"})
        EXPECT_FALSE(ParseCountryCode(bad).has_value()) << bad;
    // The row is padded with zeros to three digits, so 1 is written "001" and 54 "054".
    EXPECT_EQ(CountryCodeOf(1, 1), QByteArray("1-001"));
    EXPECT_EQ(CountryCodeOf(6, 54), QByteArray("6-054"));
}

TEST(Countries, FlagsAndSexPicturesAreDrawnFromTheirPictures)
{
    const QImage europe = LoadPngResource(QStringLiteral("ILEuro"));
    const QImage africa = LoadPngResource(QStringLiteral("ILAfri"));
    // A strip holds one flag per row side by side, so its width must agree with the row count of
    // its continent; a row added to a table needs a flag in the strip as well.
    ASSERT_EQ(europe.size(), QSize(49 * FlagWidth, FlagHeight));
    ASSERT_EQ(africa.size(), QSize(55 * FlagWidth, FlagHeight));
    // Row 1 is the second flag in the strip, which starts at x = FlagWidth because row 0 takes the
    // first place.
    EXPECT_EQ(DrawnAt10([](Canvas &c) { DrawFlag("1-001", 10, 10, c); }),
              Expected(europe.copy(FlagWidth, 0, FlagWidth, FlagHeight)));
    EXPECT_EQ(DrawnAt10([](Canvas &c) { DrawFlag("6-054", 10, 10, c); }),
              Expected(africa.copy(54 * FlagWidth, 0, FlagWidth, FlagHeight)));
    EXPECT_NE(FlagPicture(1, 1), FlagPicture(1, 2));
    const QImage blank = DrawnAt10([](Canvas &) {});
    // A code that names no row draws nothing and leaves the picture white.
    for (const char *code : {"#", "9-001", "1-099"})
        EXPECT_EQ(DrawnAt10([code](Canvas &c) { DrawFlag(code, 10, 10, c); }), blank) << code;

    const QImage man = Expected(LoadPngResource(QStringLiteral("FaceMan16")));
    const QImage woman = Expected(LoadPngResource(QStringLiteral("FaceWoman16")));
    // If the two pictures were equal, the checks below could not tell which one was drawn.
    ASSERT_NE(man, woman);
    EXPECT_EQ(DrawnAt10([](Canvas &c) { DrawSexPicture("M", 10, 10, c); }), man);
    // Only a capital "M" gives the man; a small "m", "#" and an empty text all give the woman.
    for (const char *sex : {"W", "m", "#", ""})
        EXPECT_EQ(DrawnAt10([sex](Canvas &c) { DrawSexPicture(sex, 10, 10, c); }), woman) << sex;
}

TEST(Countries, ListFillsOneItemPerRowAndLeavesTheOtherFlagsAlone)
{
    QComboBox list;
    // The same array serves both fills below, which shows what the second one leaves in place.
    TFlagBitmaps flags;
    FillCountryList(&list, 6, flags);
    EXPECT_EQ(list.count(), 55);
    EXPECT_EQ(list.itemText(54), QStringLiteral("Zimbabwe"));
    EXPECT_EQ(flags[54], FlagPicture(6, 54));
    const QImage africa54 = flags[54];

    // The shorter continent replaces the items: the count is 15 afterwards, not 55 + 15.
    FillCountryList(&list, 4, flags);
    EXPECT_EQ(list.count(), 15);
    EXPECT_EQ(list.itemText(0), QStringLiteral("Unknown"));
    EXPECT_EQ(list.itemText(14), QStringLiteral("Venezuela"));
    EXPECT_EQ(flags[14], FlagPicture(4, 14));
    EXPECT_EQ(flags[54], africa54) << "flags beyond the continent stay idle";
    EXPECT_EQ(list.itemData(3, CountryFlagRole).value<QImage>(), FlagPicture(4, 3));

    // Items are 18 high; a selected item's pure red takes the selection colour.
    TCountryItemDelegate delegate;
    QStandardItemModel model(1, 1);
    QImage redFlag(FlagWidth, FlagHeight, QImage::Format_ARGB32);
    redFlag.fill(QColor(255, 0, 0));
    // One blue pixel in the flag's corner shows that the colour change touches red alone.
    redFlag.setPixelColor(0, 0, QColor(0, 0, 255));
    model.setData(model.index(0, 0), QStringLiteral("Red"));
    model.setData(model.index(0, 0), redFlag, CountryFlagRole);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, CountryItemHeight);
    option.state = QStyle::State_Selected | QStyle::State_Enabled;
    // Sets the highlight colour outright, so the result does not hang on the desktop's palette.
    option.palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
    EXPECT_EQ(delegate.sizeHint(option, model.index(0, 0)).height(), 18);
    QImage item(120, CountryItemHeight, QImage::Format_ARGB32);
    item.fill(Qt::white);
    {
        // The painter ends with this block, before the pixels are read.
        QPainter painter(&item);
        delegate.paint(&painter, option, model.index(0, 0));
    }
    EXPECT_EQ(item.pixelColor(0, 0), QColor(0, 0, 128)) << "the brush";
    // The flag starts at (2, 2) inside the item, so this is its pixel (5, 5), one of the red ones;
    // (0, 0) above lies outside the flag and shows the plain selection colour.
    EXPECT_EQ(item.pixelColor(2 + 5, 2 + 5), QColor(0, 0, 128)) << "red turned into the brush";
    EXPECT_EQ(item.pixelColor(2, 2), QColor(0, 0, 255)) << "other colours kept";
}

TEST(Passport, TextsAreCheckedByTheirRule)
{
    // The texts are UTF-16 literals, so the Cyrillic and Japanese ones reach QString unchanged.
    struct Case {
        const char16_t *text;
        PassportField field;
        int expected;
    };
    // The result is 1 for a refused text, 2 for an accepted one with Cyrillic letters, even if
    // Latin ones are mixed in, and 3 for an accepted one without them. A nick has 2 to 12
    // characters and a city at most 15, while a single letter will do for Character. A space is
    // refused in a city too, so "New York" fails where "New_York" passes.
    const Case cases[] = {
        {u"Incognito", PassportField::Nick, 3},
        {u"Вася", PassportField::Nick, 2},
        {u"Vasya_Ёж", PassportField::Nick, 2},
        {u"X", PassportField::Nick, 1},
        {u"", PassportField::Nick, 1},
        {u"ABCDEFGHIJKLM", PassportField::Nick, 1}, // 13 characters
        {u"ABCDEFGHIJKL", PassportField::Nick, 3},  // 12
        {u"New York", PassportField::City, 1},
        {u"New_York", PassportField::City, 3},
        {u"Moscow", PassportField::City, 3},
        {u"ABCDEFGHIJKLMNO", PassportField::City, 3},  // 15
        {u"ABCDEFGHIJKLMNOP", PassportField::City, 1}, // 16
        {u"a!(),-.?@_1", PassportField::Nick, 3},
        {u"日本", PassportField::Nick, 1}, // not single-byte text: would be sent as "??"
        {u" ", PassportField::Character, 1},
        {u"#", PassportField::Character, 1},
        {u"a", PassportField::Character, 3},
        {u"ж", PassportField::Character, 2},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(CheckPassportText(text, c.field), c.expected) << text.toStdString() << " " << int(c.field);
    }
}
