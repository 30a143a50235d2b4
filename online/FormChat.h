// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "online/ClubDialog.h"
#include "online/ChatRoom.h"

#include <QTimer>

#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace vexil {

class HttpClient;
class ImageControl;
class TZuMQuizButton;
struct GameState;

// The chat of the club's games: the ten latest messages of the records script's table 100, and
// one message of at most 80 characters at a time under the player's passport.
class TFormChat : public TClubDialog {
    Q_OBJECT
public:
    static constexpr int ClientW = 710;
    static constexpr int ClientH = 640;
    static constexpr int ViewW = 700;
    static constexpr int ViewH = 500;
    static constexpr int MessageLength = 80;

    TFormChat(GameState &state, HttpClient &http, const QString &serverPath, QWidget *parent = nullptr);

    // A passport the chat can show: a usable nick and city.
    static bool PassportReady(const GameState &state);
    // A typed message as it is sent: single-byte text, every character outside the passport
    // rule's set (a space too) turned into "_".
    static QByteArray MessageToSend(const QString &typed);
    // The characters of a typed message the chat cannot carry, each once: anything but letters,
    // digits, spaces and ! ( ) , - . ? @ (an underscore would arrive as a space).
    static QString UncarriedCharacters(const QString &typed);
    // When a message is sent: "time_date_Vexil", without spaces.
    static QByteArray TimeStamp(const QDateTime &now);

    // Reads the latest messages and draws them.
    void ShowLatest();
    // Draws what was read; none: the club could not be reached.
    void DrawConversation(const std::optional<TZuMRecordTable> &latest);
    void Send();
    void CheckPassport();

    // What the view shows, bottom row last: "header | message" for each filled row.
    QStringList Rows;


    ImageControl *Image2;
    QLineEdit *Edit1;
    TZuMQuizButton *Button3, *Button1, *Button2;
    QTimer Timer1;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GameState &state_;
    TChatRoom room_;
};

} // namespace vexil
