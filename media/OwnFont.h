// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace vexil {

// The game's own TrueType face, kept in the program as the resource "OLDCYRBOLD" and handed to
// the font system as a file in the temporary folder, for this process only.
inline constexpr const char *OwnFontResource = "OLDCYRBOLD";
inline constexpr const char *OwnFontFileName = "oldcyr_bold.ttf";

QString OwnFontPath(const QString &tempDir);

// The font system reads its configuration and the lists of the system's fonts the first time it
// is asked: the longest single step of the start. That needs nothing of the program, so it is
// begun on a thread of its own as the program starts, beside the start of Qt itself;
// InstallOwnFont waits for it to end.
void StartFontSystemEarly();

// Writes the font file when it is not there yet (whole or not at all) and registers it. False
// when the face could not be registered: an unwritable folder leaves the standard face, without
// a message, since the font dialog and the options offer it. A face missing from the program is
// told to the player; on a thread other than the windows' one, pass resourceMissing instead and
// tell it from the windows' thread (a message box belongs there).
bool InstallOwnFont(const QString &tempDir, bool *resourceMissing = nullptr);

// The words of that message, for a caller that tells it itself.
QString OwnFontMissingText();

// Unregisters the face and deletes the file.
void RemoveOwnFont(const QString &tempDir);

// The families the installed file gave the font system; empty while it is not registered.
QStringList OwnFontFamilies(const QString &tempDir);

} // namespace vexil
