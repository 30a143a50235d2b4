// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "online/ClubDialog.h"

#include <functional>

class QWidget;

namespace vexil {

class HttpClient;
class ImageControl;
class TZuMQuizButton;
struct GameState;

// Offered after a finished cycle of 90 points or more: the player's card (passport and score)
// and the sending of the score to the world Top Ten, once.
class TFormServerWrite : public TClubDialog {
    Q_OBJECT
public:
    static constexpr int ClientW = 325;
    static constexpr int ClientH = 572;
    static constexpr int CardW = 315;
    static constexpr int CardH = 400;

    TFormServerWrite(GameState &state, HttpClient &http, const QString &serverPath, QWidget *parent = nullptr);

    // Only a usable nick free of Cyrillic letters and a usable city can be sent.
    static bool SendAllowed(const GameState &state);

    void DrawResultCard();
    void Button1Click(); // "Отправить"
    bool WorldTopSent() const { return worldTopSent_; }
    // What the card shows, line by line, for the tests.
    QStringList CardLines;


    ImageControl *Image2;
    TZuMQuizButton *Button1, *Button2, *Button3;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    GameState &state_;
    HttpClient &http_;
    QString serverPath_;
    bool worldTopSent_ = false;
    bool passportAsked_ = true;
};

} // namespace vexil
