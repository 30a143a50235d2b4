// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace vexil {

// Writing the files beside the program (the saves, the settings, the club sign-in).
//
// Where the folder lets us, the new content goes into a copy beside the file, readable by the
// owner only, which is renamed over the old one once it is whole: a crash or a full disk then
// leaves the old saves. The file keeps its owner, group and mode. Where the folder may not be
// written, or the owner could not be kept, the file is written in place, as a plain program
// would. beforeReplace runs when the copy is whole and before it takes the file's place;
// answering false abandons the write (tests stop a writer there). A file the user may not
// write, or that carries no write permission at all, is left alone and the answer is false.
// OwnerOnly makes the file readable and writable by its owner alone, from its first byte.
enum class FileAccess { Kept, OwnerOnly };
bool ReplaceFileContent(const QString &path, const QByteArray &content,
                        const std::function<bool()> &beforeReplace = {}, FileAccess access = FileAccess::Kept);

// A file whose own permission bits allow nobody to write it: read-only whoever runs the game,
// root included.
bool HasNoWriteBits(const QString &path);

// The copies a writer killed half-way left beside the file ("<name>.XXXXXX"), removed at the
// next start. Only files of this user that match the pattern are touched.
void RemoveStaleCopies(const QString &path);

// The name of such a copy: the file's name, a dot and six letters or digits.
bool IsStaleCopyName(const QString &fileName, const QString &ofFile);

} // namespace vexil
