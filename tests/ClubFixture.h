// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "core/GameState.h"
#include "online/AccountPage.h"
#include "online/ClubRecords.h"
#include "online/HttpClient.h"
#include "online/ServerConfig.h"
#include "tests/TestClubServer.h"

namespace vexil::test {

// A club on 127.0.0.1 that answers from canned answers, and what the club's windows need around
// it: a silent game state, a configuration whose account script is this club's, the account
// data, a scratch folder and the notices a window told.
struct ClubFixture {
    TestClubServer server;
    HttpClient http;
    GameState state;
    ServerConfig config;
    TAccountData data;
    TAccountEnv env{state, http, config, data};
    QTemporaryDir dir;
    QStringList notices;

    ClubFixture()
    {
        state.SoundOn = false;
        config.AccountPath = EncodeText(server.Address("/account").toUtf8(), AccountKey);
    }
    QString Records() const { return server.Address("/records"); }
    std::vector<std::string> Bodies() const
    {
        std::vector<std::string> bodies;
        for (const RecordedRequest &request : server.Requests())
            bodies.push_back(request.Body);
        return bodies;
    }
    // What a window with a Notice seam tells goes to `notices`.
    template <typename Window>
    void Watch(Window &window)
    {
        window.Notice = [this](const QString &text) { notices << text; };
    }
};

} // namespace vexil::test
