// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace vexil {

// Where the people who make the game can be reached. These are settings of an installation, not
// of the game: whoever distributes Vexil puts the web site and mail box of their own here. The
// about dialog and the main window's web-page icon read them; nothing else does.
//
// Only http/https and mailto addresses are ever handed to the system (see OpenMakerAddress).

// The host part of both web addresses, scheme included, no slash at the end.
inline constexpr char MakerSiteHost[] = "https://vexil.example.org";
// The two pages about the game; the about dialog shows one of them, chosen at random each time.
inline constexpr char MakerSitePathHtml[] = "/progr/quiz.html";
inline constexpr char MakerSitePathPhp[] = "/progr/quiz.php";
// The anchor of this game on those pages, used by the main window's web-page icon.
inline constexpr char MakerGameAnchor[] = "#Label_Vexil";
// The maker's mail box, without "mailto:".
inline constexpr char MakerMail[] = "vexil@example.org";

// The maker's home town as the about dialog shows it, English and Russian.
inline constexpr const char *MakerHomeTown[2] = {"Saint Petersburg", "Санкт-Петербург"};

// The two site addresses of the about dialog, in a fixed order (html first).
inline QStringList MakerSiteAddresses()
{
    const QString host = QString::fromLatin1(MakerSiteHost);
    return {host + QLatin1String(MakerSitePathHtml), host + QLatin1String(MakerSitePathPhp)};
}

// The two addresses of the game's own page, for the web-page icon (php first, as it always was).
inline QStringList MakerGamePageAddresses()
{
    const QString host = QString::fromLatin1(MakerSiteHost);
    const QString anchor = QString::fromLatin1(MakerGameAnchor);
    return {host + QLatin1String(MakerSitePathPhp) + anchor, host + QLatin1String(MakerSitePathHtml) + anchor};
}

} // namespace vexil
