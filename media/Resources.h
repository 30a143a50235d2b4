// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace vexil {

// Every asset is compiled into the program and found by the name the game gives it,
// without regard to case ("BG", "b29_left", "Bu01a").
QString ResourcePath(const QString &name);
bool ResourceExists(const QString &name);

// The resource's bytes; empty (and ok = false) when there is no such resource.
QByteArray ReadResource(const QString &name, bool *ok = nullptr);

// A resource read once and no longer needed as it lies in the program (the tune and the font
// once copied out, a picture once decoded) gives its memory back to the system, with the pages
// of other resources that the system brought in along with it; a later read finds the same
// bytes.
void ReleaseResourcePages(const QString &name);

// Puts a resource's copy in the temporary folder whole or not at all: a half-written file is
// never seen under that name, so a later start never reuses one. Written without a flush to
// the disk, as the copy can always be written again. True when the file is there afterwards
// (another copy of the game may have put it there first).
bool WriteTemporaryCopy(const QString &path, const QByteArray &bytes);

// A missing or undecodable resource is told to the player once per name, never a crash.
// The program installs a handler that shows a message; tests install one that records.
using ResourceProblemHandler = std::function<void(const QString &name, const QString &problem)>;
void SetResourceProblemHandler(ResourceProblemHandler handler);
void ReportResourceProblem(const QString &name, const QString &problem);

} // namespace vexil
