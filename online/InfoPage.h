// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vexil {

// The club's information page: a UTF-8 text file on the club server holding entries
// "label=value#" anywhere in its text, fetched with a plain GET. The start-up fetches it once for
// all its lookups; the Fetch functions below fetch it afresh each.

inline constexpr char InfoPageOverrideVariable[] = "VEXIL_INFO_PAGE";

// The address of the information page: the plain address in the environment variable
// VEXIL_INFO_PAGE when it is set (another club, a test server), else the built-in one.
QString InfoPageAddress();

// The value of the first occurrence of `label` (case-sensitive, anywhere in the page): from the
// character after the "=" that directly follows it up to the next "#", or to the end of the page
// when no "#" follows. No value when the label is absent; an empty one when it is not directly
// followed by "=".
std::optional<QString> InfoPageValue(const QString &page, const QString &label);

// The page as text, or no value when it could not be fetched (no connection, time-out, HTTP error).
std::optional<QString> FetchInfoPageText(const QString &address);

// What the start-up takes from the page. When the page cannot be fetched everything is empty
// and no news is shown.
struct InfoPageNews {
    QString MobileStoreLink; // "Google_Play_Link_Vexil"
    QString ApkLink;         // "DownLoad_Link_Vexil"
    bool NewsShow = false;   // "NewsVexil4.1": a "Y" first, then message, link caption, link address
    QString NewsMessage;
    QString NewsLinkCaption;
    QString NewsLinkAddress;
};
InfoPageNews ReadInfoPageNews(const QString &page);
InfoPageNews FetchInfoPage(const QString &address = InfoPageAddress());

// The world Top Ten lookup: "pause" when the page pauses it, the enciphered records script
// address of "WTGamesPatt" when it gives one, else "old" (also when the page cannot be fetched).
// `chatAvailable` becomes false only on a fetched page that holds "CTGamesPause".
inline constexpr char WorldTopOld[] = "old";
inline constexpr char WorldTopPause[] = "pause";
QByteArray FetchWorldTopPath(const QString &address, bool &chatAvailable);
QByteArray ReadWorldTopPath(const QString &page, bool &chatAvailable);

// The enciphered statistics ("StatPath") and account ("AccPath") script addresses, or an empty
// text when the page cannot be fetched or lacks the entry.
QByteArray FetchStatPath(const QString &address);
QByteArray FetchAccountPath(const QString &address);
QByteArray ReadStatPath(const QString &page);
QByteArray ReadAccountPath(const QString &page);
// The club's photo upload ("ftp://HOST:PORT" or "ftpes://HOST:PORT", enciphered with AccountKey),
// empty when the page names none.
QByteArray ReadPhotoUploadPath(const QString &page);

} // namespace vexil
