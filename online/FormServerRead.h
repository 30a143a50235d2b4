// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "online/ClubDialog.h"
#include "online/ClubRecords.h"

#include <QTimer>

class QWidget;

namespace vexil {

class HttpClient;
class ImageControl;
class TZuMQuizButton;
struct GameState;

// The world Top Ten: three tables of the club's records script (this game, its mobile edition,
// the club's rated games), each with its ten best, the number of games and the player's own
// entries.
class TFormServerRead : public TClubDialog {
    Q_OBJECT
public:
    static constexpr int ClientW = 673;
    static constexpr int ClientH = 630;
    static constexpr int TableW = 663;
    static constexpr int TableH = 525;

    // serverPath: the records script; member: the signed-in club member, for the club tab.
    TFormServerRead(GameState &state, HttpClient &http, const QString &serverPath, const TZuMUser &member,
                    QWidget *parent = nullptr);

    // Fonts, header and the table of the selected tab, as every showing does.
    void Prepare();
    void DrawWorldTop();
    // A press on the table: a tab icon that is not selected selects its tab.
    void TablePressed(QPoint at);
    // The tab under a point of the table, 0 for none.
    static int TabAt(QPoint at);

    // What the last drawing wrote, row by row, for the tests and the screen reader alike.
    QStringList TopRows, OwnRows;
    QString CountLine;


    ImageControl *Image2;
    TZuMQuizButton *Button1, *Button2, *Button3;
    QTimer Timer1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    GameState &state_;
    HttpClient &http_;
    QString serverPath_;
    const TZuMUser &member_;
};

} // namespace vexil
