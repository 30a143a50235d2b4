-- SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
-- SPDX-License-Identifier: GPL-3.0-or-later
-- wrk: every request is a POST of the body in CLUB_BODY, as the game sends it.
wrk.method = "POST"
wrk.body = os.getenv("CLUB_BODY")
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
wrk.headers["User-Agent"] = "ZuMSpecAccess"
