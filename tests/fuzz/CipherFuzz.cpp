// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary text to the cipher's readers: whatever a damaged settings file, club user file
// or puzzle line holds, unpacking and decoding must neither crash nor read out of bounds, and
// the lengths and round trips must hold.
#include "core/Cipher.h"
#include "core/CipherKeys.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vexil;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const quint16 key = static_cast<quint16>(data[0] | (data[1] << 8));
    const QByteArray text(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));

    const QByteArray bytes = UnpackText(text);
    // Groups of four characters give three bytes; a last group of n > 1 characters gives n - 1.
    const qsizetype tail = text.size() % 4;
    if (bytes.size() != text.size() / 4 * 3 + (tail > 1 ? tail - 1 : 0))
        std::abort();

    const QByteArray plain = DecodeText(text, key);
    if (plain.size() != bytes.size())
        std::abort();
    // What was decoded encodes back to text that decodes to the same bytes again.
    if (DecodeText(EncodeText(plain, key), key) != plain)
        std::abort();
    // The raw input as plain bytes survives a full round trip under the same key.
    if (DecodeText(EncodeText(text, key), key) != text)
        std::abort();
    return 0;
}
