// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the secondary dialogs off screen with lifelike content. With VEXIL_SCREENSHOT_DIR set the
// pictures are saved there as PNG (docs/screenshots holds the committed ones):
//   VEXIL_SCREENSHOT_DIR=docs/screenshots build/tests/vexil_tests --gtest_filter='DialogScreenshots.*'
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/AnsiText.h"
#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "core/GameState.h"
#include "media/FormAbout.h"
#include "media/FormLink.h"
#include "media/QuizButton.h"
#include "media/Resources.h"
#include "online/FormAcc1.h"
#include "online/FormAdv.h"
#include "online/FormChat.h"
#include "online/FormServerInfo.h"
#include "online/FormServerRead.h"
#include "online/FormServerWrite.h"
#include "online/HttpClient.h"
#include "online/InfoPage.h"
#include "online/ServerConfig.h"
#include "play/FormCount.h"
#include "players/FormStat.h"
#include "players/FormTopTen.h"
#include "players/PlayersFile.h"
#include "tests/ScreenshotSupport.h"
#include "tests/TestClubServer.h"

using namespace vexil;
using test::Keep;
using test::RussianState;

namespace {

// A small emblem for an offer: a gilt disc with a coloured field and a white sign.
QByteArray OfferEmblem(const QColor &field, int sign)
{
    // A new QImage holds undefined pixels, so the transparent fill must come before any drawing.
    // It also leaves the corners around the disc clear.
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from y = 4 to y = 44, the top and bottom of the outer disc, so the rim
    // shows the whole change from light to dark gold.
    QLinearGradient gold(0, 4, 0, 44);
    gold.setColorAt(0, QColor(255, 230, 140));
    gold.setColorAt(1, QColor(170, 120, 20));
    p.setBrush(gold);
    p.setPen(QPen(QColor(110, 70, 10), 1.2));
    p.drawEllipse(QRectF(4, 4, 40, 40));
    p.setBrush(field);
    p.setPen(Qt::NoPen);
    // The field is 30 wide and the gilt disc under it 40, both centred on (24, 24), which leaves a
    // rim 5 pixels wide.
    p.drawEllipse(QRectF(9, 9, 30, 30));
    p.setBrush(Qt::white);
    QPainterPath path;
    // Signs 0, 1 and 2 have their own shapes and any other number gives the globe. The Offers test
    // passes (k - 1) % 4, so its fifth emblem is a star again, on another field.
    switch (sign) {
    case 0: // a star
        for (int i = 0; i < 10; ++i) {
            // Ten corners, 36 degrees apart, alternate between radius 12 and 5. With i = 0 the
            // angle is 90 degrees and the point is (24, 12), the top tip; i = 1 gives about (21.1,
            // 20). The sine is subtracted because y grows downwards.
            const double r = i % 2 ? 5.0 : 12.0, a = M_PI / 2 + i * M_PI / 5;
            const QPointF pt(24 + r * std::cos(a), 24 - r * std::sin(a));
            // The first corner has to be a moveTo: a lineTo on an empty path would start from (0,
            // 0).
            i ? path.lineTo(pt) : path.moveTo(pt);
        }
        path.closeSubpath();
        break;
    case 1: // a crown
        path.moveTo(14, 31); path.lineTo(14, 19); path.lineTo(19, 25); path.lineTo(24, 16);
        path.lineTo(29, 25); path.lineTo(34, 19); path.lineTo(34, 31); path.closeSubpath();
        break;
    case 2: // a tower
        path.addRect(18, 20, 12, 13);
        // Three battlements, 4 wide, stand at x = 17, 22 and 27 with gaps of 1, and end at y = 20
        // where the body begins.
        for (int i = 0; i < 3; ++i)
            path.addRect(17 + i * 5, 15, 4, 5);
        break;
    default: // a globe
        path.addEllipse(QPointF(24, 24), 11, 11);
        path.addEllipse(QPointF(24, 24), 5, 11);
        // With odd-even filling the narrow inner ellipse, lying inside the outer one, stays
        // unfilled, so the field colour shows through it as a band.
        path.setFillRule(Qt::OddEvenFill);
        break;
    }
    p.drawPath(path);
    // Drawing has to be finished before the image is saved below.
    p.end();
    QByteArray bytes;
    // The buffer writes into `bytes`, so the PNG is made in memory without a file.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Only the picture is the result here: no value is compared, and the dialog must be shown before
// Keep gets it.
TEST(DialogScreenshots, About)
{
    GameState state = RussianState();
    TFormAbout about(state);
    about.show();
    Keep(about, "about");
}

TEST(DialogScreenshots, Notice)
{
    TFormLink notice(QStringLiteral("Вексилы на Google Play временно недоступны!"),
                     QStringLiteral("Загляните на страницу игры:"), QStringLiteral("https://vexil.example.org/progr/quiz.html"));
    // The notice lives on the stack, so closing it must not delete it; with the attribute left on,
    // a close would free memory that was never allocated on the heap.
    notice.setAttribute(Qt::WA_DeleteOnClose, false);
    notice.show();
    Keep(notice, "notice");
    TFormLink wide(QStringLiteral("Сервер клуба не отвечает, результат будет отправлен позже, при следующем запуске."),
                   QString(), QString());
    wide.setAttribute(Qt::WA_DeleteOnClose, false);
    wide.show();
    // The first line is longer than 50 characters, which is enough to give the wide form of 620
    // instead of 400.
    EXPECT_EQ(wide.width(), 620);
    Keep(wide, "notice-wide");
}

TEST(DialogScreenshots, Offers)
{
    test::TestClubServer server;
    ASSERT_TRUE(server.IsListening());
    // The names and the field colours are matched by index, so the two arrays must keep the same
    // length. Five offers for four buttons means that one is left out by the random pick.
    const char *names[] = {"Столицы мира", "Гербы городов", "Карта Европы", "Ордена и медали", "Морские сигналы"};
    const QColor fields[] = {QColor(30, 80, 160), QColor(150, 20, 30), QColor(30, 120, 60), QColor(90, 40, 120),
                             QColor(20, 100, 130)};
    // The count is written with three digits; a shorter one is not accepted as a count.
    std::string page = "SecAdv0000=005##\n";
    for (int k = 1; k <= 5; ++k) {
        const std::string path = "/adv" + std::to_string(k) + ".png";
        test::CannedAnswer picture;
        picture.Body = OfferEmblem(fields[k - 1], (k - 1) % 4).toStdString();
        picture.ContentType = "image/png";
        server.Answer(path, picture);
        // The entry number must have three digits as well. The fixed "00" gives that only while k
        // stays below 10.
        const std::string n = "00" + std::to_string(k);
        page += "SecAdv" + n + "I=" + server.Address(path).toStdString() + "##SecAdv" + n + "N=" + names[k - 1]
            + "##SecAdv" + n + "L=https://games.example.org/" + std::to_string(k) + "##\n";
    }
    test::CannedAnswer info;
    info.Body = page;
    info.ContentType = "text/plain; charset=utf-8";
    server.Answer("/info.txt", info);

    GameState state = RussianState();
    TFormAdv offers(state);
    const QString address = server.Address("/info.txt");
    // The address is captured by value, so the function does not depend on the local variable.
    offers.FetchPage = [address] { return FetchInfoPageText(address); };
    // A fixed seed picks the same offers in the same order on each run, which keeps the committed
    // picture steady. It has to be set before the offers are loaded.
    QRandomGenerator random(3);
    offers.Random = &random;
    offers.show();
    // Fails the test if the offers could not be loaded, so that a picture of the offline look is
    // not kept under the name "offers".
    for (const TZuMQuizButton *button : offers.ButtonAdv)
        EXPECT_NE(button->text(), QStringLiteral("No Connect"));
    Keep(offers, "offers");

    TFormAdv offline(state);
    // An empty optional stands for a page that could not be fetched, which gives the "No Connect"
    // look without a server.
    offline.FetchPage = [] { return std::nullopt; };
    offline.show();
    Keep(offline, "offers-no-connect");
}

TEST(DialogScreenshots, Champions)
{
    QTemporaryDir dir;
    PlayersFile file(dir.path());
    ASSERT_TRUE(file.WriteNew());
    const std::pair<const char *, int> finished[] = {{"Анна", 98}, {"Борис", 96}, {"Вера", 93}, {"Глеб", 91},
                                                     {"Дарья", 88}, {"Егор", 85}, {"Жанна", 79}};
    // Names are turned into the one-byte text and padded to 20 characters, as the record is
    // composed in the other tests too. Seven finished players leave the last three of the ten
    // places empty.
    for (const auto &[name, score] : finished)
        file.StoreResult(ComposeSlotRecord(ToAnsi(QString::fromUtf8(name)).leftJustified(20, ' '), score, KonCount,
                                           EncodePassword("1")),
                         true, false, nullptr);
    GameState state = RussianState();
    // ExeDir is given with its closing slash; the dialog reads the players file from that folder.
    state.ExeDir = dir.path() + QLatin1Char('/');
    TFormTopTen champions(state);
    champions.show();
    Keep(champions, "champions");
}

TEST(DialogScreenshots, Statistics)
{
    test::TestClubServer server;
    // The statistics script answers in Windows-1251, as the club's scripts do.
    server.Answer("/stats", ToAnsi(QStringLiteral("ok$18342 7215 1290 Мирослава 96410 4873 0 0 0 0 0 0 0 0 0 0 0 z*"))
                                .toStdString());
    HttpClient http;
    GameState state = RussianState();
    // A like not yet given keeps the like button enabled in the picture.
    state.LikeGiven = false;
    // The nick is a named variable because the window can write a newly typed nick back into it.
    QString nick = QStringLiteral("Incognito");
    TFStat stat(state, http, server.Address("/stats"), nick, QImage());
    stat.show();
    // Row 3 holds the name of the last like. Reading it back correctly shows that the answer was
    // taken as Windows-1251.
    EXPECT_EQ(stat.Cell(1, 3), QStringLiteral("Мирослава"));
    Keep(stat, "statistics");
}

TEST(DialogScreenshots, GeneralScore)
{
    GameState state = RussianState();
    // The player's name is stored padded to 20 characters, and the window title shows it without
    // the padding.
    state.PlayerName = ToAnsi(QStringLiteral("Анна")).leftJustified(20, ' ');
    state.KonNo = 37;
    state.StartScore = 30;
    state.Score = 33;
    state.ClubState = ClubSignedIn;
    TFormCount count(state);
    count.show();
    Keep(count, "general-score");
}

namespace {

// The club windows are shot in the smallest window and in the largest fixed one.
struct ClubSize {
    int mode;
    const char *suffix;
};
// The small size has an empty suffix, so its pictures keep the plain name: "chat" and
// "chat-1520x1000" come from the two entries.
constexpr ClubSize ClubSizes[] = {{1, ""}, {5, "-1520x1000"}};

GameState ClubState(const ClubSize &size)
{
    GameState state = RussianState();
    // Assigns only the WindowGeometry base part, so the language and the rest of the Russian state
    // stay as they were.
    static_cast<WindowGeometry &>(state) = ModeGeometry(size.mode);
    return state;
}

std::string Shot(const char *name, const ClubSize &size)
{
    // The callers take c_str() of this temporary string inside the call to Keep; it lives until
    // that statement ends and must not be stored as a pointer.
    return std::string(name) + size.suffix;
}

} // namespace

TEST(DialogScreenshots, Passport)
{
    for (const ClubSize &size : ClubSizes) {
        GameState state = ClubState(size);
        state.PassportNick = "Vexillum";
        state.PassportCity = "Kazan";
        state.PassportCountry = "1-001";
        TFormServerInfo passport(state);
        passport.show();
        Keep(passport, Shot("passport", size).c_str());
    }
}

TEST(DialogScreenshots, WorldTopTen)
{
    test::TestClubServer server;
    // Three kinds of request go to the same address. The first two answers are chosen by a piece
    // of the request body, and the plain one below serves the list itself.
    server.AnswerWhenBodyHas("/records", "rgid=", "$1289");
    server.AnswerWhenBodyHas("/records", "nick=", "$14 3 96 Vexillum 1-001 Kazan M 4.2 # #*$37 3 91 Vexillum 1-001 Kazan M 4.2 # #*");
    server.Answer("/records", "$1 11 100 Amundsen 1-035 Oslo M 4.2 # #*$2 12 100 Mariela 4-001 Cordoba W 4.2 # #*"
                              "$3 13 99 Kenji 2-020 Osaka M 4.2 # #*$4 14 99 Heidi 1-045 Bern W 4.2 # #*"
                              "$5 15 98 Olusegun 6-038 Lagos M 4.2 # #*$6 16 98 Aroha 5-011 Rotorua W 4.2 # #*"
                              "$7 17 97 Tomasz 1-036 Krakow M 4.2 # #*$8 18 97 Ines 1-037 Porto W 4.2 # #*"
                              "$9 19 96 Diego 4-004 Valparaiso M 4.2 # #*$10 20 96 Vexillum 1-001 Kazan M 4.2 # #*");
    for (const ClubSize &size : ClubSizes) {
        GameState state = ClubState(size);
        state.PassportNick = "Vexillum";
        state.PassportCity = "Kazan";
        // The client and the member are declared before the window that uses them, so they are
        // destroyed after it.
        HttpClient http;
        TZuMUser member;
        TFormServerRead view(state, http, server.Address("/records"), member);
        view.show();
        // The list answer holds ten records, each from "$" to "*", and each must become a row.
        EXPECT_EQ(view.TopRows.size(), 10);
        Keep(view, Shot("world-top-ten", size).c_str());
    }
}

TEST(DialogScreenshots, WorldTopTenSend)
{
    test::TestClubServer server;
    server.Answer("/records", "$14");
    for (const ClubSize &size : ClubSizes) {
        // The click below changes WorldTopPlace, so each size starts from a new state with -1 in
        // it.
        GameState state = ClubState(size);
        state.PassportNick = "Vexillum";
        state.PassportCity = "Kazan";
        state.WorldTopScore = 96;
        state.WorldTopPlace = -1;
        HttpClient http;
        TFormServerWrite offer(state, http, server.Address("/records"));
        offer.show();
        // Sends the score before the picture is taken; the server's "$14" must arrive in the state
        // as place 14.
        offer.Button1Click();
        EXPECT_EQ(state.WorldTopPlace, 14);
        Keep(offer, Shot("world-top-ten-send", size).c_str());
    }
}

TEST(DialogScreenshots, Chat)
{
    test::TestClubServer server;
    std::string answer;
    // Spaces separate the fields of a record, so the times and messages use underscores where a
    // reader would expect spaces.
    const char *lines[][6] = {
        {"Amundsen", "1-035", "Oslo", "M", "18:42:10_14.12.2026_Vexil", "Good_evening_from_Norway!"},
        {"Mariela", "4-001", "Cordoba", "W", "18:40:55_14.12.2026_Vexil", "Puzzle_73_took_me_ages"},
        {"Kenji", "2-020", "Osaka", "M", "18:31:02_14.12.2026_Vexil", "Finally_100_points!"},
        {"Vexillum", "1-001", "Kazan", "M", "18:30:11_14.12.2026_Vexil",
         "\xCF\xF0\xE8\xE2\xE5\xF2_\xE2\xF1\xE5\xEC!"},
        {"Heidi", "1-045", "Bern", "W", "18:12:40_14.12.2026_Vexil", "Anyone_for_a_rated_game?"},
    };
    // The lines are listed newest first, so the numbers run down from 57 to 53.
    int number = 57;
    for (const auto &l : lines) {
        // The first line becomes "$57 1 57 Amundsen 1-035 Oslo M 4.2 18:42:10_14.12.2026_Vexil
        // Good_evening_from_Norway!*".
        answer += "$" + std::to_string(number) + " 1 " + std::to_string(number) + " " + l[0] + " " + l[1] + " " + l[2]
                + " " + l[3] + " 4.2 " + l[4] + " " + l[5] + "*";
        --number;
    }
    server.Answer("/records", answer);
    for (const ClubSize &size : ClubSizes) {
        GameState state = ClubState(size);
        HttpClient http;
        TFormChat chat(state, http, server.Address("/records"));
        chat.show();
        EXPECT_EQ(chat.Rows.size(), 5);
        Keep(chat, Shot("chat", size).c_str());
    }
}

namespace {

// The account dialog, signed out, over a club of 1,289 members that refuses every sign-in.
struct AccountWindow {
    // The window is the last member, so it is destroyed first, before the state, client,
    // configuration and data it was given.
    test::TestClubServer server;
    GameState state;
    HttpClient http;
    ServerConfig config;
    TAccountData data;
    QTemporaryDir dir;
    std::unique_ptr<TFAcc1> window;
    explicit AccountWindow(const ClubSize &size)
        : state(ClubState(size))
    {
        // A request with "label1=" in its body gets the member count; other requests to the
        // address get "no".
        server.AnswerWhenBodyHas("/account", "label1=", "$1289");
        server.Answer("/account", "no");
        // The configuration carries the account address encoded, so the test server's address is
        // encoded with the same key.
        config.AccountPath = EncodeText(server.Address("/account").toUtf8(), AccountKey);
        // The user file lies in the temporary folder, which keeps the test away from a real
        // player's account data.
        window = std::make_unique<TFAcc1>(TAccountEnv{state, http, config, data},
                                          dir.filePath(QStringLiteral("ZuMUser.zum")));
        window->show();
    }
};

} // namespace

TEST(DialogScreenshots, Account)
{
    for (const ClubSize &size : ClubSizes) {
        AccountWindow a(size);
        TFAcc1 &account = *a.window;
        account.Edit1->setText(QStringLiteral("Vexillum"));
        account.Edit2->setText(QStringLiteral("flags42"));
        account.Edit4->setText(QStringLiteral("Казань"));
        account.Edit5->setText(QStringLiteral("vex@example.org"));
        // Runs the event loop for a moment, so that events queued by the new texts are handled
        // before the picture is taken.
        QTest::qWait(50);
        Keep(account, Shot("account", size).c_str());
    }
}

// A Russian nick, refused with its rule: in the account and on the world Top Ten's card.
TEST(DialogScreenshots, RussianNicks)
{
    for (const ClubSize &size : ClubSizes) {
        AccountWindow a(size);
        TFAcc1 &account = *a.window;
        account.Edit1->setText(QStringLiteral("Штурман"));
        QTest::qWait(50);
        // The rule line must have a text, or the picture would not show why the nick is refused.
        EXPECT_FALSE(account.RuleLine->text().isEmpty());
        Keep(account, Shot("account-russian-nick", size).c_str());

        // The second dialog shares the state, client and server of the account window, so `a` must
        // stay alive until the end of the pass.
        GameState &state = a.state;
        state.PassportNick = ToAnsi(QStringLiteral("Капитан"));
        state.PassportCity = "Kazan";
        state.WorldTopScore = 99;
        state.WorldTopPlace = -1;
        TFormServerWrite offer(state, a.http, a.server.Address("/records"));
        offer.show();
        // The same kind of nick must also block sending: the button is disabled before anything
        // goes to the server.
        EXPECT_FALSE(offer.Button1->isEnabled());
        Keep(offer, Shot("world-top-ten-send-russian-nick", size).c_str());
    }
}
