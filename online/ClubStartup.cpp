// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/ClubStartup.h"

#include "core/GameState.h"
#include "online/ClubRequests.h"
#include "online/ClubUser.h"
#include "online/HttpClient.h"

namespace vexil {

// Runs the club's start-up steps in sequence and hands each outcome to its callback at once. The
// information page comes first because the configuration built with it supplies the addresses for
// the start report and the sign-in. A failed page fetch does not stop the later steps, and an
// unset callback is skipped.
bool ReportStartToClub(HttpClient &http, const QString &statPath, bool startCounted)
{
    if (startCounted) {
        PostStartStats(http, statPath, GameId, 1, 0);
        return true;
    }
    return PostStartStats(http, statPath, GameId, 1, 1);
}

bool ReportsStarts(const QString &distributionCode)
{
    return distributionCode != QLatin1String("qvx");
}

void RunClubStartup(HttpClient &shared, const TClubStartupInput &input, const TClubStartupSteps &steps)
{
    const std::optional<QString> page = FetchInfoPageText(input.InfoPageAddress);
    const InfoPageNews news = page ? ReadInfoPageNews(*page) : InfoPageNews();
    ServerConfig config;
    ResetServerConfig(config);
    // The stored statistics code is replaced by an empty one unless the settings were read
    // through; the stored path code is passed on either way.
    LoadServerConfig(config, input.StoredPathCode, input.SettingsComplete ? input.StoredStatCode : QByteArray(), page,
                     input.InfoPageAddress);
    if (steps.PageRead)
        steps.PageRead(news, config);

    if (input.ReportStart) {
        const bool counted = ReportStartToClub(shared, config.StatPath, input.StartCounted);
        if (steps.StartReported)
            steps.StartReported(counted);
    }

    TZuMUser user;
    bool userFileSaved = false;
    const bool signedIn = SignInAtStart(shared, config.AccountAddress(), input.UserFilePath, user, userFileSaved);
    if (steps.SignedIn)
        steps.SignedIn(signedIn, userFileSaved, user);
}

} // namespace vexil
