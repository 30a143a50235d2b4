// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/QuizDialog.h"

#include <QStringList>

namespace vexil {

struct GameState;
class ImageControl;
class TGifAnimator;
class TZuMQuizButton;

// The local champions: the ten best finished cycles of the players file, on a scroll.
class TFormTopTen : public TQuizDialog {
    Q_OBJECT
public:
    static constexpr int ScrollW = 510;
    static constexpr int ScrollH = 375;

    explicit TFormTopTen(GameState &state, QWidget *parent = nullptr);

    // Reads the players file beside the program and draws the table; every showing does this.
    void DrawChampions();

    // What the last drawing wrote, one entry a place: "p.", the name and the score, each
    // without the padding of the file.
    struct Row {
        QString Place, Name, Score;
    };
    QList<Row> Rows() const { return rows_; }

    ImageControl *Image1;
    TGifAnimator *RxGIFAn1;
    TZuMQuizButton *Button1;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Button1Click();

    GameState &state_;
    QList<Row> rows_;
};

// The menu's "Top Ten" button: click sound, then the dialog, modally.
void ShowChampions(TFormTopTen &dialog, bool soundOn);

} // namespace vexil
