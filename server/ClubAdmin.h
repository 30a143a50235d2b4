// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vexil::club {

// `vexil-club admin …`: the operator's commands on the club's data. Returns the exit code.
int RunAdmin(std::vector<std::string> args, const std::string &defaultDataDir, std::ostream &out, std::ostream &err,
             std::istream &in);

} // namespace vexil::club
