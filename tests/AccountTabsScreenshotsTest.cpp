// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the results, Top 10, "About me" and chairman tabs of the account dialog off screen with a
// lifelike club. With VEXIL_SCREENSHOT_DIR set the pictures are saved there as PNG
// (docs/screenshots holds the committed ones):
//   VEXIL_SCREENSHOT_DIR=docs/screenshots build/tests/vexil_tests --gtest_filter='AccountTabsScreenshots.*'
#include <gtest/gtest.h>

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "online/AccountTabs.h"
#include "online/HttpClient.h"
#include "online/ServerConfig.h"
#include "tests/ScreenshotSupport.h"

using namespace vexil;
using test::Keep;
using test::RussianState;

namespace {

QByteArray Ansi(const char *utf8)
{
    return ToAnsi(QString::fromUtf8(utf8));
}

// A member's photo, 200 × 250: a studio backdrop and a head-and-shoulders figure.
QImage Portrait(const QColor &backdrop, const QColor &jacket, const QColor &hair, bool longHair)
{
    // A QImage made from a size starts with undefined pixels, so the backdrop has to cover the
    // whole rectangle before anything else is drawn.
    QImage photo(200, 250, QImage::Format_RGB32);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    // The radius reaches past the farthest corners: from (100, 90) to (0, 250) is about 189, so
    // the darker end colour is met just at the bottom corners.
    QRadialGradient light(100, 90, 190);
    light.setColorAt(0, backdrop.lighter(160));
    light.setColorAt(1, backdrop.darker(140));
    painter.fillRect(photo.rect(), light);
    const QColor skin(238, 196, 164);

    // Drawn first so that jacket, neck and head cover its middle. The hair spans x 52 to 148 and
    // the head 62 to 138, which leaves about 10 pixels showing on each side.
    if (longHair) { // hair falling behind the shoulders
        QPainterPath back;
        back.addRoundedRect(QRectF(52, 60, 96, 130), 40, 40);
        painter.fillPath(back, hair.darker(115));
    }
    // Shoulders and jacket.
    QPainterPath body;
    body.moveTo(10, 250);
    body.cubicTo(14, 196, 52, 176, 100, 174);
    body.cubicTo(148, 176, 186, 196, 190, 250);
    body.closeSubpath();
    QLinearGradient cloth(0, 170, 0, 250);
    cloth.setColorAt(0, jacket.lighter(125));
    cloth.setColorAt(1, jacket.darker(130));
    painter.fillPath(body, cloth);
    // Neck with a collar opening.
    painter.setPen(Qt::NoPen);
    painter.setBrush(skin.darker(108));
    painter.drawRoundedRect(QRectF(84, 140, 32, 44), 10, 10);
    QPainterPath collar;
    collar.moveTo(82, 176);
    collar.lineTo(100, 206);
    collar.lineTo(118, 176);
    collar.closeSubpath();
    painter.fillPath(collar, QColor(245, 245, 240));
    // Head.
    QRadialGradient face(92, 95, 60);
    // The gradient's centre (92, 95) lies up and to the left of the head's centre (100, 108), so
    // the face looks lit from that side.
    face.setColorAt(0, skin.lighter(106));
    face.setColorAt(1, skin.darker(112));
    painter.setBrush(face);
    painter.drawEllipse(QRectF(62, 62, 76, 92));
    // Hair on top.
    QPainterPath top;
    // The first curve arches over the skull and the second returns lower down, leaving the
    // forehead bare: at mid-length they pass y 59 and about y 84, while the head begins at 62.
    top.moveTo(60, 104);
    top.cubicTo(54, 48, 146, 40, 141, 104);
    top.cubicTo(128, 80, 96, 74, 60, 104);
    painter.fillPath(top, hair);
    // Eyes and a smile.
    painter.setBrush(QColor(60, 45, 40));
    painter.drawEllipse(QPointF(86, 108), 3.5, 3);
    painter.drawEllipse(QPointF(114, 108), 3.5, 3);
    painter.setPen(QPen(QColor(170, 80, 70), 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc runs
    // from 200° to 340°, the lower part of the ellipse, hence a smile.
    painter.drawArc(QRectF(88, 118, 24, 16), 200 * 16, 140 * 16);
    return photo;
}

// A club with ten rated members, a signed-in member and the chairman's profile.
struct LifelikeClub {
    GameState state = RussianState();
    HttpClient http;
    ServerConfig config; // no address: nothing is asked while the pictures are drawn
    TAccountData data;
    // Must stay below the four members it is built from, because members are initialised in the
    // order they are declared.
    TAccountEnv env{state, http, config, data};

    LifelikeClub()
    {
        state.ClubState = ClubSignedIn;
        data.User.Nick = Ansi("Алиса");
        data.User.Sex = 'W';
        data.User.City = Ansi("Казань");
        // Values go in by position, so an empty string has to hold the place of each link the
        // member left out, here the eleventh and twelfth.
        data.User.Info = {Ansi("Алиса"), Ansi("Морозова"), Ansi("Собираю флаги и гербы с детства"), "+7 912 345-67-89",
                          "alisa.flags@example.org", "alisa.flags", "https://alisa.example.org", "ok.ru/alisa.flags",
                          "https://vk.com/alisa_flags", "@alisa_flags", "", "", "www.instagram.com/alisa.flags",
                          "https://youtube.com/@alisaflags"};
        data.OwnPhoto = Portrait(QColor(90, 130, 190), QColor(150, 40, 60), QColor(120, 70, 35), true);
        data.OwnPhotoLoaded = true;

        data.GameRecordRead = true;
        data.Game.Kon = 3;
        data.Game.Best = 96;
        data.Game.Rating = 1432.5;
        data.Game.Sessions = 7;
        data.Game.KonL = 41;
        data.Game.Score = 37;
        // Place and rating agree with the fourth line of the table below, where the same member
        // appears.
        data.Game.Place = 4;

        const struct {
            const char *nick, *city, *country;
            char sex;
            double rating;
        } top[] = {
            {"Знаменосец", "Москва", "1-001", 'M', 1587.5},         {"Vexillum", "Berlin", "1-016", 'M', 1521.25},
            {"Марина", "Минск", "1-005", 'W', 1498},            {"Алиса", "Казань", "1-001", 'W', 1432.5},
            {"FlagFan", "Toronto", "3-009", 'M', 1410.75},      {"Oksana", "Kyiv", "1-046", 'W', 1388},
            {"Геральдист", "Санкт-Петербург", "1-001", 'M', 1342.5}, {"Kenji", "Osaka", "2-020", 'M', 1301},
            {"Lucia", "Buenos Aires", "4-001", 'W', 1277.5},    {"Тимур", "Алматы", "2-022", 'M', 1254},
        };
        // The bound is ClubTableSize, not the length of the list above, so a shorter list would be
        // read past its end. Ratings appear rounded half to even: 1587.5 as 1588, but 1432.5 as
        // 1432.
        for (int i = 0; i < ClubTableSize; ++i)
            data.ClubTop[i] = TZuMTop10{Ansi(top[i].nick), Ansi(top[i].city), top[i].country, top[i].sex, top[i].rating};
        data.ClubTopRead = true;

        data.ChairmanInfo = {Ansi("Борис"), Ansi("Левицкий"), Ansi("Вексиллолог, председатель клуба"),
                             "+7 903 111-22-33", "boris@example.org", "skype.boris", "www.vexil.example.org",
                             "ok.ru/boris.vexil", "https://vk.com/boris_vexil", "@boris_vexil",
                             "https://facebook.com/boris.vexil", "https://twitter.com/boris_vexil", "",
                             "https://youtube.com/@borisvexil"};
        data.ChairmanPhoto = Portrait(QColor(70, 120, 90), QColor(40, 50, 90), QColor(70, 60, 55), false);
        data.ChairmanPhotoLoaded = true;
    }
};

// The page type can't be deduced from the arguments, so callers name it.
template <typename Page>
void ShowAndKeep(LifelikeClub &club, const char *name)
{
    Page page(club.env);
    page.show();
    page.Draw();
    Keep(page, name);
}

} // namespace

TEST(AccountTabsScreenshots, Results)
{
    LifelikeClub club;
    ShowAndKeep<TAccountResultsPage>(club, "account-results");
}

TEST(AccountTabsScreenshots, TopTen)
{
    LifelikeClub club;
    ShowAndKeep<TAccountTopPage>(club, "account-top");
}

TEST(AccountTabsScreenshots, AboutMe)
{
    LifelikeClub club;
    ShowAndKeep<TAccountAboutPage>(club, "account-about");
}

// The nick and city under the photo come from the first line of the top ten, the rest from
// ChairmanInfo.
TEST(AccountTabsScreenshots, Chairman)
{
    LifelikeClub club;
    ShowAndKeep<TAccountChairmanPage>(club, "account-chairman");
}
