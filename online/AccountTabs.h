// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "online/AccountPage.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QUrl>

#include <array>
#include <functional>

namespace vexil {

class TZuMQuizButton;

// How a member's photo is downloaded: the club's photo folder in the game, a local picture in
// the tests. True when a picture arrived; on failure the target stays as it was.
using TPhotoFetch = std::function<bool(const QByteArray &nick, QImage &target)>;

// A profile field as the account tabs show it, in the display order (the web site before Skype).
struct TProfileField {
    QByteArray TInfo14::*Field;
    const char *Icon; // the 32 × 32 picture beside the field
};
inline constexpr int ProfileFieldCount = 14;
inline constexpr std::array<TProfileField, ProfileFieldCount> ProfileDisplayOrder = {{
    {&TInfo14::Name1, "GAcName1"},           {&TInfo14::Name2, "GAcName2"},
    {&TInfo14::About, "GAcAbout"},           {&TInfo14::Telephone, "GAcTelephone"},
    {&TInfo14::EMailO, "GAcEMail"},          {&TInfo14::WebSite, "GAcWebSite"},
    {&TInfo14::Skype, "GAcSkype"},           {&TInfo14::OK, "GAcOK"},
    {&TInfo14::VK, "GAcVK"},                 {&TInfo14::Telegram, "GAcTelegram"},
    {&TInfo14::FaceBook, "GAcFaceBook"},     {&TInfo14::Twitter, "GAcTwitter"},
    {&TInfo14::Instagramm, "GAcInstagramm"}, {&TInfo14::YouTube, "GAcYouTube"},
}};

// The chairman is the first entry of the club's top ten: his profile and photo are read with
// that nick (an empty one when the top ten could not be read).
void ReadChairman(const TAccountEnv &env, const TPhotoFetch &fetchPhoto);

// "My results": the member's record for this game, with its refresh button.
class TAccountResultsPage : public TAccountPage {
    Q_OBJECT
public:
    explicit TAccountResultsPage(const TAccountEnv &env, QWidget *parent = nullptr);

    void Draw() override;
    // Reads the game record and the rating place again, then redraws.
    void ButtonRef2Click();

    // What the last drawing showed, one entry per row 0 … 8: "label:|value" (the value empty
    // when none is shown).
    QStringList Rows;

    TZuMQuizButton *ButtonRef2;
};

// "Top 10": the ten best-rated club members, with its refresh button.
class TAccountTopPage : public TAccountPage {
    Q_OBJECT
public:
    explicit TAccountTopPage(const TAccountEnv &env, QWidget *parent = nullptr);

    void Draw() override;
    // Reads the club's top ten again (the chairman's profile stays as it is), then redraws.
    void ButtonRef3Click();

    // What the last drawing showed: the header, then rows 1 … 10 as "n.|nick|country|sex|city|rating",
    // an empty text for a row without a member, "No Connect" when the top ten could not be read.
    QStringList Rows;

    TZuMQuizButton *ButtonRef3;
};

// "About me": the member's own photo and profile, and the way into the profile editor.
class TAccountAboutPage : public TAccountPage {
    Q_OBJECT
public:
    explicit TAccountAboutPage(const TAccountEnv &env, QWidget *parent = nullptr);

    void Draw() override;
    // The profile editor, then the chairman read again, then the tab redrawn.
    void ButtonAva1Click();

    // Seams: the profile editor (the account dialog wires it; by default nothing opens) and the
    // photo download used when the chairman is read again.
    std::function<void()> EditProfile;
    TPhotoFetch FetchPhoto;

    // What the last drawing showed: the fourteen fields in display order (empty when signed
    // out) and the photo ("OwnPhoto", "GAcNoM" or "GAcNoF").
    QStringList Rows;
    QString Photo;

    TZuMQuizButton *ButtonAva1;
};

// "The chairman": the best-rated member's photo and profile, whose rows copy or open on a click.
class TAccountChairmanPage : public TAccountPage {
    Q_OBJECT
public:
    explicit TAccountChairmanPage(const TAccountEnv &env, QWidget *parent = nullptr);

    void Draw() override;

    // The profile row under a point of the tab, 0 … 11 (About … YouTube), -1 for none.
    static int RowAt(QPoint at);
    // Whether the pointer shows a hand at this point.
    static bool IsHandArea(QPoint at);
    // A web address begins with http://, https:// or www., in any case.
    static bool IsWebAddress(const QString &text);
    // What a link row opens: the address, "http://" put before a bare "www."; nothing (an
    // invalid address) unless the result is an http or https address of a host.
    static QUrl LinkOf(const QString &text);
    // A mouse button released at this point of the tab: the row under it is copied or opened.
    void ImageN6Released(QPoint at);

    // Seams: the attention notice after a copy, and the browser.
    std::function<void(const QString &)> Notice;
    std::function<void(const QUrl &)> OpenUrl;

    // What the last drawing showed: the title, the four lines under the photo (first name, last
    // name, nick, city), the twelve profile rows and the photo ("ChairmanPhoto", "GAcNoM", "GAcNoF").
    QString Title;
    QStringList NameRows;
    QStringList Rows;
    QString Photo;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vexil
