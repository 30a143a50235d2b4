// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "online/ClubRecords.h"
#include "online/InfoPage.h"
#include "online/ServerConfig.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace vexil {

class HttpClient;

// The start report to the statistics script: a start counted before goes as a plain start (its
// answer does not matter); otherwise as a unique start, counted once the club takes it. The
// result is the new "start counted" flag.
bool ReportStartToClub(HttpClient &http, const QString &statPath, bool startCounted);
// Every copy reports its starts but the distribution "qvx".
bool ReportsStarts(const QString &distributionCode);

// What the club part of the start-up needs to know, taken when it begins.
struct TClubStartupInput {
    QString InfoPageAddress;
    bool SettingsComplete = false; // the settings file was read through: the page may move scripts
    QByteArray StoredPathCode;
    QByteArray StoredStatCode;
    bool ReportStart = true;       // false for the distribution that never reports
    bool StartCounted = false;
    QString UserFilePath;          // the club user file with the saved sign-in
};

// Each step's outcome, handed over as soon as it is known, on the thread that runs the steps.
struct TClubStartupSteps {
    std::function<void(const InfoPageNews &news, const ServerConfig &config)> PageRead;
    std::function<void(bool startCounted)> StartReported;
    std::function<void(bool signedIn, bool userFileSaved, const TZuMUser &user)> SignedIn;
};

// The club part of the start-up, in its order: the information page, fetched once for the news,
// the links and the server configuration; the start report; the automatic sign-in with the saved
// nick and password. It waits on the network, so the window runs it on a thread of its own; a
// RequestCancelScope on that thread ends it early (every step then fails at once).
void RunClubStartup(HttpClient &shared, const TClubStartupInput &input, const TClubStartupSteps &steps);

} // namespace vexil
