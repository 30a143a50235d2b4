// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/QuizDialog.h"

class QFrame;
class QLabel;
class QRandomGenerator;

namespace vexil {

struct GameState;
class ImageControl;
class TGifAnimator;
class TZuMQuizButton;

// The about dialog: title, version and date, the people and sources behind the game, the
// maker's web site and mail box, two small animations.
class TFormAbout : public TQuizDialog {
    Q_OBJECT
public:
    explicit TFormAbout(GameState &state, QWidget *parent = nullptr);

    // Draws the pictures, picks the site address and fills the texts, as every showing does.
    void Prepare();

    // Where the web address is drawn from; a test puts a seeded one here.
    QRandomGenerator *Random;

    ImageControl *ImCap, *Image1, *Image2, *Image3;
    QFrame *Bevel1, *Panel1;
    QLabel *Label2, *Label3, *Label15, *Label4, *Label5, *LabelBog1, *LabelBog2, *Label8, *Label9, *Label10,
        *Label11, *Label16, *LabelSite, *Label17, *LabelMail;
    TGifAnimator *RxGIFAn1, *RxGIFAn2;
    TZuMQuizButton *Button1;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DrawPictures();
    void ApplyTexts();
    void LabelSiteClick();
    void LabelMailClick();
    void Button1Click();

    GameState &state_;
};

// The menu's "About" command: the dialog, modally.
void ShowAbout(GameState &state, QWidget *parent);

} // namespace vexil
