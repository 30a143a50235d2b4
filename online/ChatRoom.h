// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClubTables.h"
#include "online/ClubRecords.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vexil {

class HttpClient;

// The club's chat as the game talks to it: the latest messages of the records script's table
// 100, and one message posted under a passport. No window: the chat window draws what this reads.
class TChatRoom {
public:
    static constexpr qint32 TableId = ChatTableId;

    TChatRoom(HttpClient &http, const QString &script);

    // The latest messages, newest first; none when the club could not be reached.
    std::optional<TZuMRecordTable> Read();

    enum class PostResult { Posted, Refused, Unreachable };
    // Posts one message. The club numbers the messages itself: the number sent is only the next
    // one after the latest this room has read, and no read goes before the post.
    PostResult Post(const QByteArray &nick, const QByteArray &city, const QByteArray &country, char sex,
                    const QByteArray &stamp, const QByteArray &text);

private:
    HttpClient &http_;
    QString script_;
    qint32 lastNumber_ = 0;
};

} // namespace vexil
