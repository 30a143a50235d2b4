// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the settings file's reader: random bytes, wrong lengths, another code
// page or line ends must never crash it, and whatever it takes must be a value the game can use
// and save: a mode 1-5, a nick and a city within their lengths, a real country code, "M" or "W".
#include "core/Countries.h"
#include "core/GameState.h"
#include "players/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vexil;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckUsable(const GameState &s)
{
    Check(s.WindowSizeMode >= 1 && s.WindowSizeMode <= 5);
    Check(!s.ServerPathCode.isEmpty() && !s.StatPathCode.isEmpty());
    Check(!s.PassportNick.isEmpty() && s.PassportNick.size() <= PassportNickLength);
    Check(!s.PassportCity.isEmpty() && s.PassportCity.size() <= PassportCityLength);
    Check(s.PassportSex == 'M' || s.PassportSex == 'W');
    const QByteArray &country = s.PassportCountry;
    Check(country.size() == PassportCountryLength && country[1] == '-');
    const int continent = country[0] - '0';
    Check(continent >= 1 && continent <= ContinentCount);
    Check(country.mid(2).toInt() < ContinentRows(continent));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    GameState state;
    const SettingsStep reached = ParseSettings(content, state);
    CheckUsable(state);

    // Whatever was taken saves as a complete file that loads back to the same settings.
    const QByteArray saved = ComposeSettings(state);
    GameState back;
    Check(ParseSettings(saved, back) == SettingsStep::Complete);
    CheckUsable(back);
    Check(ComposeSettings(back) == saved);
    if (reached == SettingsStep::Complete)
        Check(back.SoundOn == state.SoundOn && back.MusicOn == state.MusicOn && back.NoOwnFont == state.NoOwnFont
              && back.DontAskFont == state.DontAskFont && back.WindowSizeMode == state.WindowSizeMode
              && back.StartCounted == state.StartCounted && back.LikeGiven == state.LikeGiven);
    return 0;
}
