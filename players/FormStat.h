// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/QuizDialog.h"

#include <QColor>
#include <QImage>

#include <array>
#include <functional>

class QLabel;
class QTableWidget;

namespace vexil {

struct GameState;
class HttpClient;
class ImageControl;
class TZuMQuizButton;

// Row colours of the statistics grid, and the colour of pixel row i of a cell `height` pixels
// tall: from the row colour at the top to white at the bottom.
QColor StatRowColour(int row);
QColor StatGradientColour(const QColor &rowColour, int i, int height);

// The nick rule of the passport for a nick typed into the like box: 2 to 12 characters, Latin
// or Cyrillic letters, digits and ! ( ) , - . ? @ _ only.
bool StatNickUsable(const QString &nick);

// The world statistics window: starts, unique starts, likes, the last liker and the played
// rounds and games of everyone's copies, read from the club's statistics script; and one like.
class TFStat : public TQuizDialog {
    Q_OBJECT
public:
    static constexpr int ClientW = 410;
    static constexpr int ClientH = 325;
    static constexpr int GridRows = 6;

    // passportNick is the passport's nick, changed here when the player names himself for the
    // like; background is the main window's background picture (stretched over this window).
    TFStat(GameState &state, HttpClient &http, const QString &statPath, QString &passportNick,
           const QImage &background, QWidget *parent = nullptr);

    // Texts, the read of the statistics and the like button, as every showing does.
    void Prepare();
    // The like button's work; true when the server took the like.
    bool Button2Click();

    // Seams: how the settings are saved after a like, how a nick is asked for (the answer; a
    // cancelled box may give back `current` or an empty text), and which nicks pass.
    std::function<void()> SaveSettings;
    std::function<QString(const QString &caption, const QString &current)> AskNick;
    std::function<bool(const QString &nick)> NickUsable = StatNickUsable;

    QString Cell(int column, int row) const;

    ImageControl *Image1, *Image2;
    QTableWidget *SG;
    QLabel *Label1;
    TZuMQuizButton *Button2, *Button1;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void DrawTitle();
    void SetCell(int column, int row, const QString &text);

    GameState &state_;
    HttpClient &http_;
    QString statPath_;
    QString &passportNick_;
    QImage background_;
};

// The main window's statistics icon: click sound, then the window, modally.
void ShowStatistics(TFStat &window, bool soundOn);

// The counters every "Exit" at a checkpoint sends: five puzzles played, a game when the cycle
// is complete.
std::array<qint32, 12> GameStatCounters(int konNo);

} // namespace vexil
