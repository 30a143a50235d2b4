// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/ChatRoom.h"

#include "online/ClubRequests.h"

namespace vexil {

// Reads the chat table and posts to it through the shared record requests. Read remembers the
// newest message's number and Post sends that number plus one, so a Post before any Read sends 1.
TChatRoom::TChatRoom(HttpClient &http, const QString &script)
    : http_(http)
    , script_(script)
{
}

std::optional<TZuMRecordTable> TChatRoom::Read()
{
    TZuMRecordTable messages;
    if (!ReadTopRecords(http_, script_, TableId, messages))
        return std::nullopt;
    // A failed read has already returned, so it keeps the earlier number; an empty table sets it
    // back to 0.
    lastNumber_ = messages[0].IsEmpty() ? 0 : messages[0].Score;
    return messages;
}

TChatRoom::PostResult TChatRoom::Post(const QByteArray &nick, const QByteArray &city, const QByteArray &country,
                                      char sex, const QByteArray &stamp, const QByteArray &text)
{
    bool answered = false;
    const qint32 place =
        PostRecord(http_, script_, TableId, nick, city, country, lastNumber_ + 1, QByteArray(1, sex), stamp, text, &answered);
    // Zero counts as posted; -1 means no answer or one without a number, which `answered` tells
    // apart.
    if (place >= 0)
        return PostResult::Posted;
    return answered ? PostResult::Refused : PostResult::Unreachable;
}

} // namespace vexil
