// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "core/AnsiText.h"
#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "core/GameState.h"
#include "media/ImageControl.h"
#include "media/QuizButton.h"
#include "online/AccountTabs.h"
#include "online/HttpClient.h"
#include "online/ServerConfig.h"
#include "tests/ClubFixture.h"
#include "tests/TestClubServer.h"

#include <string>
#include <vector>

using namespace vexil;

namespace {

// A club with its account script on the test server, and the account data the tabs read.
struct AccountClub : test::ClubFixture {
    // Only fills in the local state and sends nothing. The nick and password turn up later in the
    // request for the game record, and the sex picks the placeholder when no photo is loaded.
    void SignIn()
    {
        state.ClubState = ClubSignedIn;
        data.User.Nick = "Ann";
        data.User.Pw = "pw1";
        data.User.Sex = 'W';
    }
};

TInfo14 ChairmanProfile()
{
    TInfo14 info;
    info.Name1 = "Boris";
    info.Name2 = "Petrov";
    info.About = "Flags since 1990";
    info.Telephone = "+7 900 000-00-00";
    info.EMailO = "boris@example.org";
    info.WebSite = "www.vexil.example.org";
    info.Skype = "boris.flags";
    info.OK = "ok.ru/profile/1";
    info.VK = "https://vk.com/boris";
    info.Telegram = "@borisflags";
    info.FaceBook = "HTTP://facebook.com/boris";
    info.Twitter = "twitter.com/boris";
    info.Instagramm = "WWW.instagram.com/boris";
    info.YouTube = "https://youtube.com/@boris";
    return info;
}

// How far a pixel's colour is from a band's starting colour fading to white: the bands keep red
// (yellow, pink) or green (green) at full strength and start low in the other channels.
bool LooksLike(QRgb pixel, const QColor &band)
{
    // A full channel must be exactly 255, and a low one less than 40 above its start. For yellow
    // (255, 255, 100) a pixel (255, 255, 120) passes, while (255, 120, 120) fails on green and
    // white fails on blue.
    auto near = [](int value, int start) { return start == 255 ? value == 255 : value < start + 40; };
    return near(qRed(pixel), band.red()) && near(qGreen(pixel), band.green()) && near(qBlue(pixel), band.blue());
}

} // namespace

// --- My results -----------------------------------------------------------------------------

TEST(AccountResults, RefreshReadsTheRecordAndPostsItsRatingForThePlace)
{
    // One click makes two requests: the first reads the record, the second sends the rating just
    // read and gets the place in return.
    AccountClub club;
    ASSERT_TRUE(club.server.IsListening());
    club.SignIn();
    // Both requests go to the same path, so the answers are chosen by a piece of the body. The
    // rating arrives with a decimal comma.
    club.server.AnswerWhenBodyHas("/account", "vexumbest=0", "$4 95 1234,5 3 12 44 9 x$");
    club.server.AnswerWhenBodyHas("/account", "vexumrating=", "place $7 ok");
    TAccountResultsPage page(club.env);
    page.show();
    page.Draw();
    EXPECT_EQ(page.Rows[1], QStringLiteral("Player:|No Connect")); // nothing read yet

    // The checks follow straight after the click, so the handler has to finish both requests
    // before it returns.
    QTest::mouseClick(page.ButtonRef2, Qt::LeftButton);

    // The rows don't follow the order of the answer: its third value is the rating, shown in the
    // third row, while its first is the playable cycle in the fifth. The place 7 comes from the
    // second answer.
    EXPECT_EQ(page.Rows, (QStringList{"Game:|Vexil", "Player:|Ann", "Rating:|1234", "Place:|7", "Playable cycle:|4",
                                      "My best score:|95", "Played cycles:|3", "Current Deal:|12",
                                      "Current Score:|44"}));
    const std::vector<std::string> bodies = club.Bodies();
    // The order counts, since the second body is made from the first answer. It carries the full
    // 1234.5 with a decimal point, though the row shows the rounded 1234.
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], "nick=Ann&pw=pw1&vexumbest=0");
    EXPECT_EQ(bodies[1], "vexumrating=1234.5");
    EXPECT_TRUE(club.data.GameRecordRead);
    EXPECT_EQ(club.data.Game.Place, 7);
}

// The page isn't drawn before the click, so finding nine rows afterwards proves that the handler
// redraws even when it has nothing to ask.
TEST(AccountResults, RefreshWhileSignedOutAsksNothingAndRedraws)
{
    AccountClub club;
    club.state.LangIndex = 1;
    TAccountResultsPage page(club.env);
    QTest::mouseClick(page.ButtonRef2, Qt::LeftButton);
    EXPECT_TRUE(club.server.Requests().empty());
    ASSERT_EQ(page.Rows.size(), 9);
    EXPECT_EQ(page.Rows[0], QStringLiteral("Игра:|Вексилы"));
    // The label follows the language, but "No Connect" stays in English.
    EXPECT_EQ(page.Rows[8], QStringLiteral("Текущий счёт:|No Connect"));
    EXPECT_EQ(page.ButtonRef2->geometry(), QRect(325, 400, 54, 45));
    EXPECT_EQ(page.ButtonRef2->Layout, TButtonLayout::blGlyphBottom);
    EXPECT_FALSE(page.ButtonRef2->Glyph.isNull());
}

// Two conditions are checked in a fixed order. Without a record read the value is "No Connect",
// signed in or not; with one, it is shown only to a signed-in member with a nick and is blank
// otherwise.
TEST(AccountResults, ValuesStandOnlyForASignedInMemberWithARecordRead)
{
    struct Case {
        const char *name;
        int clubState;
        QByteArray nick;
        bool read;
        QString player; // row 1's value, standing for rows 1 … 8
    };
    const Case cases[] = {
        {"signed in, read", ClubSignedIn, "Ann", true, "Ann"},
        {"rated game, read", ClubRatedGame, "Ann", true, "Ann"},
        {"signed out after a read", ClubLocal, "Ann", true, ""},
        {"no nick", ClubSignedIn, "", true, ""},
        {"signed in, not read", ClubSignedIn, "Ann", false, "No Connect"},
        {"signed out, not read", ClubLocal, "Ann", false, "No Connect"},
    };
    for (const Case &c : cases) {
        AccountClub club;
        club.state.ClubState = c.clubState;
        club.data.User.Nick = c.nick;
        club.data.GameRecordRead = c.read;
        club.data.Game.Rating = 1500;
        TAccountResultsPage page(club.env);
        page.Draw();
        ASSERT_EQ(page.Rows.size(), 9) << c.name;
        EXPECT_EQ(page.Rows[0], QStringLiteral("Game:|Vexil")) << c.name;
        // Row 0 names the game and doesn't depend on the account, so the loop starts at 1.
        for (int i = 1; i <= 8; ++i) {
            const QString value = page.Rows[i].section(QLatin1Char('|'), 1);
            // Only row 1 holds the nick; the others hold numbers. For a signed-in member it is
            // enough that each value is neither blank nor "No Connect", which also means that
            // fields left at their defaults must still print something.
            if (c.player == QLatin1String("Ann"))
                EXPECT_FALSE(value.isEmpty() || value == QLatin1String("No Connect")) << c.name << " row " << i;
            else
                EXPECT_EQ(value, c.player) << c.name << " row " << i;
        }
    }
}

// The member is signed out and nothing has been read, so this also shows that bands and cell lines
// don't depend on the data.
TEST(AccountResults, RowsAlternateYellowAndPinkInMaroonCells)
{
    AccountClub club;
    TAccountResultsPage page(club.env);
    page.Draw();
    const QImage &image = page.Image->Picture();
    for (int i = 0; i <= 8; ++i) {
        // Rows are 35 pixels apart, from y 60 for row 0 to y 340 for row 8. The band is sampled 2
        // pixels below the top, where its fade to white has hardly begun, and the maroon lines at
        // the left edge, the divider and the right edge further down.
        const int top = 60 + 35 * i;
        const QColor band = i % 2 == 0 ? QColor(255, 255, 100) : QColor(255, 100, 100);
        EXPECT_TRUE(LooksLike(image.pixel(15, top + 2), band)) << "row " << i;
        EXPECT_EQ(QColor(image.pixel(10, top + 20)), QColor(128, 0, 0)) << "row " << i;
        EXPECT_EQ(QColor(image.pixel(350, top + 20)), QColor(128, 0, 0)) << "row " << i;
        EXPECT_EQ(QColor(image.pixel(692, top + 20)), QColor(128, 0, 0)) << "row " << i;
    }
    // Above the rows, the frame's blue ramp.
    EXPECT_EQ(QColor(image.pixel(5, 0)), QColor(100, 100, 255));
}

// --- Ratings --------------------------------------------------------------------------------

TEST(AccountTabs, RatingsAreRoundedHalfToEven)
{
    // A half goes to the even neighbour: 1234.5 falls to 1234 while 1235.5 rises to 1236. The
    // values a hundredth to either side of 1234.5 show that other fractions go to the nearest
    // number.
    const std::pair<double, const char *> cases[] = {
        {1234.5, "1234"}, {1235.5, "1236"}, {1234.49, "1234"}, {1234.51, "1235"}, {0.5, "0"}, {-2.5, "-2"}};
    // The same rating goes through both pages, so a change of rounding in just one of them is
    // caught.
    for (const auto &[rating, shown] : cases) {
        AccountClub club;
        club.SignIn();
        club.data.GameRecordRead = true;
        club.data.Game.Rating = rating;
        club.data.ClubTopRead = true;
        club.data.ClubTop[0].Nick = "Ann";
        club.data.ClubTop[0].Rating = rating;
        TAccountResultsPage results(club.env);
        results.Draw();
        EXPECT_EQ(results.Rows[2], QStringLiteral("Rating:|") + QLatin1String(shown)) << rating;
        TAccountTopPage top(club.env);
        top.Draw();
        // A top ten row is number, nick, country code, sex, city and rating, so the rating is
        // section 5 counting from zero.
        EXPECT_EQ(top.Rows[1].section(QLatin1Char('|'), 5), QLatin1String(shown)) << rating;
    }
}

// --- Top 10 ---------------------------------------------------------------------------------

TEST(AccountTop, RefreshReadsTheTopTenAndLeavesTheChairmanAlone)
{
    AccountClub club;
    club.state.LangIndex = 1;
    // A marker that has to survive the refresh, which reads the table only.
    club.data.ChairmanInfo.Name1 = "Old";
    // Each record runs from "$" to "*" and holds place, nick, city, country, country code, sex and
    // rating. The page drops the country's name, keeps its code and puts the sex before the city.
    // The third record's nick and city are Windows-1251 bytes for "Иван" and "Казань".
    club.server.Answer("/account", "$1 Ann Moscow Russia 1-001 W 1520.5*"
                                   "$2 Bob Harare Zimbabwe 6-054 M 1480*"
                                   "$3 \xC8\xE2\xE0\xED \xCA\xE0\xE7\xE0\xED\xFC Russia 1-001 M 1235.5*");
    TAccountTopPage page(club.env);
    page.Draw();
    EXPECT_EQ(page.Rows[1], QStringLiteral("No Connect")); // before the first read

    QTest::mouseClick(page.ButtonRef3, Qt::LeftButton);

    // The header and ten places, however few records the answer held.
    ASSERT_EQ(page.Rows.size(), 11);
    EXPECT_EQ(page.Rows[0], QStringLiteral("№|Ник|C|Пол|Город|Рейтинг"));
    EXPECT_EQ(page.Rows[1], QStringLiteral("1.|Ann|1-001|W|Moscow|1520"));
    EXPECT_EQ(page.Rows[2], QStringLiteral("2.|Bob|6-054|M|Harare|1480"));
    EXPECT_EQ(page.Rows[3], QStringLiteral("3.|Иван|1-001|M|Казань|1236"));
    // Places without a record are blank, not "No Connect", because the read itself succeeded.
    for (int i = 4; i <= 10; ++i)
        EXPECT_EQ(page.Rows[i], QString()) << "row " << i;
    EXPECT_EQ(club.Bodies(), std::vector<std::string>{"vexumkon=0"});
    EXPECT_EQ(club.data.ChairmanInfo.Name1, "Old");

    // The empty rows still show their bands: green for odd rows, yellow for even, pink header.
    const QImage &image = page.Image->Picture();
    // Rows are 30 pixels apart here, with the header at y 60 and the tenth place at y 360.
    for (int i = 0; i <= 10; ++i) {
        const QColor band = i == 0 ? QColor(255, 100, 100) : i % 2 == 1 ? QColor(100, 255, 100) : QColor(255, 255, 100);
        EXPECT_TRUE(LooksLike(image.pixel(30, 60 + 30 * i + 2), band)) << "row " << i;
        EXPECT_EQ(QColor(image.pixel(250, 60 + 30 * i + 15)), QColor(128, 0, 0)) << "row " << i;
    }
}

// An HTTP error must leave the table marked as unread. The handler is called directly, so the
// outcome doesn't depend on the button being shown or clickable.
TEST(AccountTop, AFailedReadSaysNoConnectInEveryRow)
{
    AccountClub club;
    club.server.Answer("/account", test::CannedAnswer{"server error", "text/html", 500});
    TAccountTopPage page(club.env);
    page.ButtonRef3Click();
    EXPECT_FALSE(club.data.ClubTopRead);
    ASSERT_EQ(page.Rows.size(), 11);
    EXPECT_EQ(page.Rows[0], QStringLiteral("№|Nick|C|Sex|City|Rating"));
    EXPECT_EQ(page.Rows.mid(1), QStringList(10, QStringLiteral("No Connect")));
}

// --- About me -------------------------------------------------------------------------------

TEST(AccountAbout, ShowsTheOwnProfileInDisplayOrderOnlyWhenSignedIn)
{
    AccountClub club;
    club.SignIn();
    // Any filled profile will do here; each field has a different text, so two swapped rows would
    // be noticed.
    club.data.User.Info = ChairmanProfile();
    TAccountAboutPage page(club.env);
    page.Draw();
    // The web site comes before Skype here, and link texts keep their spelling, capitals included.
    EXPECT_EQ(page.Rows,
              (QStringList{"Boris", "Petrov", "Flags since 1990", "+7 900 000-00-00", "boris@example.org",
                           "www.vexil.example.org", "boris.flags", "ok.ru/profile/1", "https://vk.com/boris",
                           "@borisflags", "HTTP://facebook.com/boris", "twitter.com/boris", "WWW.instagram.com/boris",
                           "https://youtube.com/@boris"}));
    EXPECT_TRUE(page.ButtonAva1->isEnabled());
    EXPECT_EQ(page.ButtonAva1->text(), QStringLiteral("Refresh"));
    // Photo holds the name of the picture drawn. No photo is loaded and SignIn set the sex to 'W',
    // which gives this placeholder.
    EXPECT_EQ(page.Photo, QStringLiteral("GAcNoF"));
    const QImage &image = page.Image->Picture();
    for (int i = 1; i <= 14; ++i) {
        const QColor band = i % 2 == 1 ? QColor(255, 255, 100) : QColor(255, 100, 100);
        EXPECT_TRUE(LooksLike(image.pixel(262, 31 * i - 20), band)) << "row " << i;
    }

    // The same page is drawn again after the state has changed, so Draw must take sign-in and
    // language afresh instead of keeping what it saw at construction.
    club.state.ClubState = ClubLocal;
    club.state.LangIndex = 1;
    page.Draw();
    // Signing out blanks the texts but keeps all fourteen rows.
    EXPECT_EQ(page.Rows, QStringList(14, QString()));
    EXPECT_FALSE(page.ButtonAva1->isEnabled());
    EXPECT_EQ(page.ButtonAva1->text(), QStringLiteral("Обновить"));
}

TEST(AccountAbout, ThePhotoOrThePlaceholderOfTheMembersSex)
{
    QImage photo(200, 250, QImage::Format_RGB32);
    // One flat colour lets a single pixel tell the photo from a placeholder.
    photo.fill(QColor(20, 140, 60));
    struct Case {
        bool loaded;
        char sex;
        const char *shown;
    };
    for (const Case &c : {Case{true, 'W', "OwnPhoto"}, Case{false, 'M', "GAcNoM"}, Case{false, 'W', "GAcNoF"}}) {
        AccountClub club;
        club.SignIn();
        club.data.User.Sex = c.sex;
        // The photo is set in the cases without a loaded one too, so it is the flag that decides
        // and not whether an image is present.
        club.data.OwnPhoto = photo;
        club.data.OwnPhotoLoaded = c.loaded;
        TAccountAboutPage page(club.env);
        page.Draw();
        EXPECT_EQ(page.Photo, QLatin1String(c.shown));
        // Compared with the flag in both directions: the green must be there when the photo is
        // loaded and absent when it isn't.
        EXPECT_EQ(QColor(page.Image->Picture().pixel(130, 175)) == QColor(20, 140, 60), c.loaded) << c.shown;
    }
}

// The order is the point: the editor opens before anything is asked, then the chairman's profile
// is requested, then his photo.
TEST(AccountAbout, RefreshOpensTheEditorThenReadsTheChairmanAgain)
{
    AccountClub club;
    club.SignIn();
    // The chairman is whoever stands first in the top ten, so this nick must appear both in the
    // request and in the photo call.
    club.data.ClubTop[0].Nick = "Boris";
    // Fields are divided by "~" between two "$" signs, and empty ones keep their separators so
    // that later fields stay in place.
    club.server.AnswerWhenBodyHas("/account", "labelinforead", "$Boris~Petrov~Chair~~~~~~~~~~~$");
    TAccountAboutPage page(club.env);
    std::vector<std::string> events;
    // Noting the number of requests at this moment proves that the editor came first; the list of
    // events alone would not show when the profile was asked for.
    page.EditProfile = [&] { events.push_back("editor, requests so far: " + std::to_string(club.server.Requests().size())); };
    page.FetchPhoto = [&](const QByteArray &nick, QImage &target) {
        events.push_back("photo of " + nick.toStdString());
        target = QImage(200, 250, QImage::Format_RGB32);
        return true;
    };
    // Draw enables the button for a signed-in member, and a disabled button would ignore the
    // click.
    page.Draw();
    QTest::mouseClick(page.ButtonAva1, Qt::LeftButton);
    EXPECT_EQ(events, (std::vector<std::string>{"editor, requests so far: 0", "photo of Boris"}));
    EXPECT_EQ(club.Bodies(), std::vector<std::string>{"nick=Boris&labelinforead=0"});
    EXPECT_EQ(club.data.ChairmanInfo.About, "Chair");
    EXPECT_TRUE(club.data.ChairmanPhotoLoaded);
    EXPECT_EQ(page.Rows[0], QStringLiteral("")); // the own profile was not touched
}

TEST(AccountAbout, TheEditorSeamDoesNothingByDefault)
{
    AccountClub club;
    TAccountAboutPage page(club.env);
    // Replaced so that no photo is fetched, while EditProfile keeps the default under test.
    page.FetchPhoto = [](const QByteArray &, QImage &) { return false; };
    // Checked before the call below, which would run into an empty function if no default had been
    // set.
    ASSERT_TRUE(page.EditProfile);
    page.ButtonAva1Click(); // signed out: the button is disabled on screen, the call must still be harmless
    EXPECT_FALSE(club.data.ChairmanPhotoLoaded);
    // The test itself doesn't call Draw, so the rows come from the handler's own redraw.
    EXPECT_EQ(page.Rows.size(), 14);
}

// --- The chairman ---------------------------------------------------------------------------

TEST(AccountChairman, ShowsTheChairmansNamesUnderThePhotoAndHisRows)
{
    AccountClub club;
    club.state.LangIndex = 1;
    club.data.ClubTop[0] = TZuMTop10{"Boris", ToAnsi(QStringLiteral("Казань")), "1-001", 'M', 1520};
    club.data.ChairmanInfo = ChairmanProfile();
    TAccountChairmanPage page(club.env);
    page.Draw();
    EXPECT_EQ(page.Title, QStringLiteral("Председатель клуба \"ОРБИС ИГР\" по игре \"Вексилы\""));
    // The first two are the profile's names, the last two the nick and city from the top ten.
    // "Boris" is there twice because name and nick are the same.
    EXPECT_EQ(page.NameRows, (QStringList{"Boris", "Petrov", "Boris", "Казань"}));
    // Fourteen profile fields less the two names shown under the photo.
    ASSERT_EQ(page.Rows.size(), 12);
    EXPECT_EQ(page.Rows.first(), QStringLiteral("Flags since 1990"));
    EXPECT_EQ(page.Rows.last(), QStringLiteral("https://youtube.com/@boris"));
    EXPECT_EQ(page.Photo, QStringLiteral("GAcNoM"));
    const QImage &image = page.Image->Picture();
    for (int i = 1; i <= 12; ++i) {
        const QColor band = i % 2 == 1 ? QColor(255, 255, 100) : QColor(255, 100, 100);
        // Row 1 is sampled at y 41, the first line on which a click acts on that row.
        EXPECT_TRUE(LooksLike(image.pixel(262, 31 * i + 10), band)) << "row " << i;
    }

    club.state.LangIndex = 0;
    club.data.ChairmanPhoto = QImage(200, 250, QImage::Format_RGB32);
    club.data.ChairmanPhotoLoaded = true;
    page.Draw();
    EXPECT_EQ(page.Title, QStringLiteral("Chairman of the club \"ORBIS OF GAMES\" on the game \"Vexil\""));
    EXPECT_EQ(page.Photo, QStringLiteral("ChairmanPhoto"));
}

// Rows repeat every 31 pixels: row i, counted from 0, takes clicks from y 41 + 31i to 70 + 31i,
// and the line after it belongs to no row. So 70 still copies the first text, 71 does nothing and
// 72 copies the telephone. Across, x 260 to 700 count, both ends included. Text rows copy; link
// rows open or do nothing.
TEST(AccountChairman, AReleasedButtonCopiesOrOpensTheRowUnderIt)
{
    struct Case {
        QPoint at;
        const char *copied; // clipboard text, or nullptr when nothing is copied
        const char *opened; // address handed to the browser, or nullptr
    };
    const Case cases[] = {
        {{400, 41}, "Flags since 1990", nullptr},
        {{260, 70}, "Flags since 1990", nullptr},
        {{400, 71}, nullptr, nullptr},
        {{400, 72}, "+7 900 000-00-00", nullptr},
        {{400, 102}, nullptr, nullptr},
        {{700, 103}, "boris@example.org", nullptr},
        {{400, 134}, nullptr, "http://www.vexil.example.org"},
        {{400, 180}, "boris.flags", nullptr},
        {{400, 200}, nullptr, nullptr}, // OK: a bare site name is not opened
        {{400, 256}, nullptr, "https://vk.com/boris"},
        {{400, 270}, "@borisflags", nullptr},
        {{400, 300}, nullptr, "http://facebook.com/boris"},
        {{400, 330}, nullptr, nullptr}, // Twitter without a scheme
        {{400, 360}, nullptr, "http://WWW.instagram.com/boris"},
        {{400, 411}, nullptr, "https://youtube.com/@boris"},
        {{400, 412}, nullptr, nullptr},
        {{400, 40}, nullptr, nullptr},
        {{259, 50}, nullptr, nullptr},
        {{701, 50}, nullptr, nullptr},
        {{100, 200}, nullptr, nullptr},
    };
    AccountClub club;
    club.data.ChairmanInfo = ChairmanProfile();
    TAccountChairmanPage page(club.env);
    QStringList notices;
    QList<QUrl> opened;
    // Both seams are replaced, so the test records what would be said or opened without showing a
    // message or starting a browser.
    page.Notice = [&](const QString &text) { notices << text; };
    page.OpenUrl = [&](const QUrl &url) { opened << url; };
    page.show();
    page.Draw();
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (const Case &c : cases) {
        // Reset for each case; otherwise a text copied by the case before could pass for a copy
        // made by this one.
        clipboard->setText(QStringLiteral("untouched"));
        notices.clear();
        opened.clear();
        // A release without a press is enough, and the point is in the picture's own coordinates.
        QTest::mouseRelease(page.Image, Qt::LeftButton, {}, c.at);
        const QString where = QStringLiteral("(%1, %2)").arg(c.at.x()).arg(c.at.y());
        EXPECT_EQ(clipboard->text(), QString::fromUtf8(c.copied ? c.copied : "untouched")) << where.toStdString();
        EXPECT_EQ(notices, c.copied ? QStringList{QStringLiteral("Copied to clipboard!")} : QStringList())
            << where.toStdString();
        EXPECT_EQ(opened, c.opened ? QList<QUrl>{QUrl(QString::fromUtf8(c.opened))} : QList<QUrl>())
            << where.toStdString();
    }
}

TEST(AccountChairman, ABareSiteNameOpensOnceItHasAScheme)
{
    AccountClub club;
    club.state.LangIndex = 1;
    TAccountChairmanPage page(club.env);
    QList<QUrl> opened;
    QStringList notices;
    page.OpenUrl = [&](const QUrl &url) { opened << url; };
    page.Notice = [&](const QString &text) { notices << text; };
    // Row 3, the web site, covers y 134 to 163.
    const QPoint webSite(500, 150);
    club.data.ChairmanInfo.WebSite = "vexil.example.org/club/boris";
    page.ImageN6Released(webSite);
    EXPECT_TRUE(opened.isEmpty());
    // The page isn't drawn again in between, so a release reads the address from the current
    // profile and not from the rows last drawn.
    club.data.ChairmanInfo.WebSite = "https://vexil.example.org/club/boris";
    page.ImageN6Released(webSite);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://vexil.example.org/club/boris"))});
    EXPECT_TRUE(notices.isEmpty());
    // Copying speaks the game's language.
    page.ImageN6Released(QPoint(500, 50));
    // The "About" text is empty in this profile, yet the notice still comes: a text row is copied
    // whatever it holds.
    EXPECT_EQ(notices, QStringList{QStringLiteral("Скопировано в буфер обмена!")});
}

// The hand area is one rectangle, x 260 to 700 and y 40 to 412 with all edges included. It is
// slightly larger than the clickable rows: at y 40, at y 412 and on the lines between rows the
// hand shows although a release does nothing.
TEST(AccountChairman, TheHandShowsOverTheRowsOnly)
{
    const std::pair<QPoint, bool> cases[] = {{{260, 40}, true},  {{700, 412}, true}, {{480, 200}, true},
                                             {{259, 40}, false}, {{260, 39}, false}, {{701, 200}, false},
                                             {{480, 413}, false}, {{100, 200}, false}};
    AccountClub club;
    TAccountChairmanPage page(club.env);
    for (const auto &[at, hand] : cases) {
        EXPECT_EQ(TAccountChairmanPage::IsHandArea(at), hand) << at.x() << "," << at.y();
        // The signal is sent by hand, so the cursor changes without a real mouse move.
        emit page.Image->Moved(at);
        EXPECT_EQ(page.Image->cursor().shape(), hand ? Qt::PointingHandCursor : Qt::ArrowCursor)
            << at.x() << "," << at.y();
    }
}

// Only the beginning counts, and capitals don't matter. The "www" needs its dot, the scheme both
// slashes, and a leading space is enough to fail.
TEST(AccountChairman, WebAddressesBeginWithASchemeOrWww)
{
    const std::pair<const char *, bool> cases[] = {
        {"http://a.org", true},  {"HTTPS://a.org/x", true}, {"www.a.org", true},   {"Www.a.org", true},
        {"a.org/www.", false},   {"ftp://a.org", false},    {" https://a.org", false}, {"", false},
        {"https:/a.org", false}, {"wwwa.org", false}};
    for (const auto &[text, web] : cases)
        EXPECT_EQ(TAccountChairmanPage::IsWebAddress(QString::fromLatin1(text)), web) << text;
}

// "http://" goes before a bare "www.", and what comes out must still be a web address of a host.
TEST(AccountChairman, ALinkOpensOnlyAsAWebAddressOfAHost)
{
    const std::pair<const char *, const char *> cases[] = {
        {"www.a.org", "http://www.a.org"},
        {"WWW.a.org/x?y=1#z", "http://www.a.org/x?y=1#z"},
        {"www.a.org:8080/club", "http://www.a.org:8080/club"},
        {"https://a.org/boris", "https://a.org/boris"},
        {"www.evil:payload", nullptr},
        {"www.file:///etc/passwd", nullptr},
        {"www.javascript:alert(1)", nullptr},
        {"www.a.org@evil.org/x", nullptr},
        {"www.a org", nullptr},
        {"http://", nullptr},
        {"https:///etc/passwd", nullptr},
        {"a.org", nullptr},
    };
    AccountClub club;
    TAccountChairmanPage page(club.env);
    QList<QUrl> opened;
    page.OpenUrl = [&](const QUrl &url) { opened << url; };
    for (const auto &[text, url] : cases) {
        // Cleared for each text, so that a refused one has to leave the list empty.
        opened.clear();
        club.data.ChairmanInfo.WebSite = text;
        page.ImageN6Released(QPoint(500, 150)); // the web site row
        EXPECT_EQ(opened, url ? QList<QUrl>{QUrl(QString::fromLatin1(url))} : QList<QUrl>()) << text;
    }
}

TEST(AccountChairman, ReadChairmanUsesTheFirstNickOfTheTopTen)
{
    AccountClub club;
    // Windows-1251 bytes for "Иван". The photo call gets them unchanged, while the request carries
    // the same nick as percent-encoded UTF-8: "\xC8" becomes %D0%98.
    club.data.ClubTop[0].Nick = "\xC8\xE2\xE0\xED";
    club.server.Answer("/account", "no such member"); // a refusal: every field empty
    // Must be gone afterwards: a refusal replaces the old profile with an empty one instead of
    // leaving it in place.
    club.data.ChairmanInfo.About = "stale";
    QByteArray asked;
    ReadChairman(club.env, [&](const QByteArray &nick, QImage &) {
        asked = nick;
        // Reporting failure here is what must leave ChairmanPhotoLoaded false.
        return false;
    });
    EXPECT_EQ(asked, "\xC8\xE2\xE0\xED");
    EXPECT_EQ(club.data.ChairmanInfo, TInfo14());
    EXPECT_FALSE(club.data.ChairmanPhotoLoaded);
    EXPECT_EQ(club.Bodies(), std::vector<std::string>{"nick=%D0%98%D0%B2%D0%B0%D0%BD&labelinforead=0"});
}
