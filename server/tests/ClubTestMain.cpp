// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/tests/ClubProcess.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <iostream>
#include <string>

namespace {

// Why the PostgreSQL run cannot happen here, or nothing when it can (or this is the SQLite run).
std::string PostgresMissing()
{
    if (!vexil::test::OnPostgres())
        return {};
    if (vexil::test::PostgresAdminUrl().empty())
        return "VEXIL_TEST_POSTGRES is not set (scripts/test starts a cluster and sets it)";
    PGconn *connection = PQconnectdb(vexil::test::PostgresAdminUrl().c_str());
    const bool up = PQstatus(connection) == CONNECTION_OK;
    PQfinish(connection);
    return up ? std::string() : "nothing answers at VEXIL_TEST_POSTGRES";
}

} // namespace

int main(int argc, char **argv)
{
    // No display: the photo code only decodes and encodes pictures.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Without a server the PostgreSQL run is reported as skipped (exit code 77 for ctest), never
    // as passed.
    if (const std::string missing = PostgresMissing(); !missing.empty()) {
        std::cout << "[  SKIPPED ] PostgreSQL is not available: " << missing << std::endl;
        return 77;
    }
    return RUN_ALL_TESTS();
}
