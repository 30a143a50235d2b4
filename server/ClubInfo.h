// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/ClubStore.h"

#include <string>

namespace vexil::club {

// The names of the club's own settings in the store.
namespace setting {
inline constexpr char NewsShow[] = "news.show";       // "Y" shows the news once at the game's start
inline constexpr char NewsText[] = "news.text";
inline constexpr char NewsCaption[] = "news.caption";
inline constexpr char NewsLink[] = "news.link";
inline constexpr char PauseTop[] = "pause.top";       // "1": the world Top Ten is paused
inline constexpr char PauseChat[] = "pause.chat";     // "1": the chat is paused
inline constexpr char StoreLink[] = "link.store";     // the mobile edition in its store
inline constexpr char DownloadLink[] = "link.download"; // the mobile package
inline constexpr char MovedRecords[] = "moved.records"; // plain addresses, only when moved
inline constexpr char MovedStats[] = "moved.stats";
inline constexpr char MovedAccount[] = "moved.account";
inline constexpr char Initialized[] = "club.initialized";
} // namespace setting

// A fresh club: a welcome news item and four offers pointing at the club's own pages.
void EnsureClubDefaults(ClubStore &store);

// The information page the game reads at start, from the club's settings. `publicUrl` is the
// club's address as players reach it (no trailing "/"); addresses stored as "/path" hang on it.
// When it is an https address the page names the records, statistics and account scripts even
// where they did not move, at that address. `photoUpload` ("ftp://HOST:PORT" or "ftpes://…"), when
// the club runs one, is named too, so that a game finds the upload of the club it talks to.
std::string InfoPage(ClubStore &store, const std::string &publicUrl, const std::string &photoUpload = std::string());

// The photo upload's address for the page: the host players reach the club at, the upload's port.
std::string PhotoUploadAddress(const std::string &publicUrl, int port, bool tls);

// True for an https:// address (in any case).
bool IsHttpsAddress(const std::string &address);

// An address as the page publishes it: "/path" becomes publicUrl + "/path".
std::string PublicAddress(const std::string &address, const std::string &publicUrl);

// Why a text cannot go on the page (it would end its entry early or be read as another
// entry's label), or empty when it can.
std::string InfoTextProblem(const std::string &text);

} // namespace vexil::club
