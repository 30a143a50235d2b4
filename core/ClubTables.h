// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vexil {

// The club's record tables, by the id its records script knows them by. This game's id is the
// character "0" (48), and its own tables hang on it; the chat is shared by the club's games.
inline constexpr int GameId = 48;
inline constexpr int WorldTopTableId = GameId;        // the world Top Ten of the desktop game
inline constexpr int MobileTopTableId = GameId + 100; // the world Top Ten of the mobile edition
inline constexpr int RatedTopTableId = GameId + 300;  // the results of the rated games
inline constexpr int ChatTableId = 100;               // the chat of the club's games

} // namespace vexil
