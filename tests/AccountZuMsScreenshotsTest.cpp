// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the "ZuMs" tab and the profile editor off screen with lifelike content. With
// VEXIL_SCREENSHOT_DIR set the pictures are saved there as PNG (docs/screenshots holds the
// committed ones):
//   VEXIL_SCREENSHOT_DIR=docs/screenshots build/tests/vexil_tests --gtest_filter='AccountZuMsScreenshots.*'
#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "media/QuizButton.h"
#include "media/Resources.h"
#include "online/AccountZuMsPage.h"
#include "online/FormAcc2.h"
#include "online/HttpClient.h"
#include "online/ServerConfig.h"
#include "tests/ScreenshotSupport.h"

using namespace vexil;
using test::Keep;
using test::RussianState;

namespace {

// A member of the club, signed in, with a profile of her own.
struct SignedInMember {
    GameState state = RussianState();
    HttpClient http;
    ServerConfig config; // no account address: nothing is asked while the pictures are taken
    TAccountData data;
    TAccountEnv env{state, http, config, data};

    SignedInMember()
    {
        state.ClubState = ClubSignedIn;
        data.User.Nick = ToAnsi(QStringLiteral("Марина"));
        data.User.Sex = 'W';
        data.User.R04 = 1250;
        TInfo14 &info = data.User.Info;
        info.Name1 = ToAnsi(QStringLiteral("Марина"));
        info.Name2 = ToAnsi(QStringLiteral("Соколова"));
        info.About = ToAnsi(QStringLiteral("Собираю флаги морских держав"));
        info.Telephone = "+7 912 345-67-89";
        info.EMailO = "marina.sokolova@example.org";
        info.WebSite = "www.flags-marina.example.org";
        info.Skype = "marina.flags";
        info.OK = "ok.ru/marina.sokolova";
        info.VK = "vk.com/marinaflags";
        info.Telegram = "@marinaflags";
        info.FaceBook = "facebook.com/marina.sokolova";
        info.Twitter = "twitter.com/marinaflags";
        info.Instagramm = "instagram.com/marina.flags";
        info.YouTube = "youtube.com/@marinaflags";
    }
};

} // namespace

TEST(AccountZuMsScreenshots, ZuMsTab)
{
    SignedInMember member;
    member.state.TransferAmount = 150;
    member.state.TransferNick = QStringLiteral("Борис");
    TAccountZuMsPage page(member.env, nullptr);
    page.show();
    ASSERT_TRUE(page.ButtonZuMsAddUs->isEnabled());
    Keep(page, "account-zums");
}

TEST(AccountZuMsScreenshots, ProfileEditor)
{
    SignedInMember member;
    TFAcc2 editor(member.env, nullptr);
    editor.show();
    Keep(editor, "profile-editor");
}
