// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the puzzle data reader and the puzzle lookup: markers, ciphered
// lines and plain "$" lines in any order. Nothing may crash, a number outside the list changes
// nothing, and an answer or a picture never carries the hash that ends it.
#include "play/PuzzleSet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vexil;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> lines = LoadPuzzleLines(bytes);
    for (const QByteArray &line : lines)
        if (IsPuzzleMarkerLine(line))
            std::abort(); // markers never reach the game
    for (int n = 0; n <= lines.size() + 1; ++n) {
        QByteArray answer = "unchanged", picture = "unchanged";
        const bool inList = n >= 1 && n <= lines.size();
        if (GetPuzzle(lines, n, answer, picture) != inList)
            std::abort();
        if (!inList && (answer != "unchanged" || picture != "unchanged"))
            std::abort(); // a number outside the list changes nothing
        if (answer.contains('#') || picture.contains('#'))
            std::abort(); // the answer and the picture are the texts between the hashes
        IsAnswerWord(answer);
    }
    return 0;
}
