// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/QuizDialog.h"
#include "online/AccountPage.h"
#include "online/ClubSession.h"
#include "online/CountryPictures.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace vexil {

class ImageControl;
class TAccountAboutPage;
class TGifAnimator;
class TZuMQuizButton;

// The club account: registration, sign-in and sign-out, the saved sign-in, and five more tabs
// on what the club knows of the member and of itself. The club session does the work; the
// window shows it.
class TFAcc1 : public TQuizDialog {
    Q_OBJECT
public:
    static constexpr int ClientW = 730;
    static constexpr int ClientH = 610;

    // userFilePath: where the club user file lies (beside the program's folder).
    TFAcc1(const TAccountEnv &env, const QString &userFilePath, QWidget *parent = nullptr);

    // Adds a further tab; its page is drawn each time the tab is shown.
    void AddPage(TAccountPage *page, const QString &caption);

    void DrawAccountTab();
    void RefreshAccountControls();
    // Save and Delete of the sign-in, as the club state and the saved file stand.
    void UpdateSaveButtons();
    void DrawAccountIcon();

    // The verdicts of the four fields (1 red, 2 yellow, 3 green): nick, city, password, e-mail.
    int Lamp(int field) const { return lamps_[field]; }

    // Seam: the attention dialog.
    std::function<void(const QString &)> Notice;

    ImageControl *ImageIco, *ImageCap, *ImageN1;
    QTabWidget *PageControl1;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6;
    // Under the first row of fields: the rule that what the player just typed breaks, if any.
    QLabel *RuleLine;
    QCheckBox *CheckBox1, *CheckBox2;
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3;
    TZuMQuizButton *Button1, *Button2, *Button3, *Button4, *ButtonOk;
    TGifAnimator *RxGIFAn1;
    TAccountAboutPage *AboutPage = nullptr;

    void Button1Click(); // create an account
    void Button2Click(); // sign in or out
    void Button3Click(); // save the sign-in
    void Button4Click(); // delete the saved sign-in

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FieldChanged(int field);
    void UpdateLampsAndButtons(int changedField);
    void DrawLamp(int field);
    void FillCountries();
    void ShowCountryShortName();
    void StartStar();

    TAccountEnv env_;
    ClubSession session_;
    QImage background_;
    QImage tabBase_; // the first tab without its lamps
    TFlagBitmaps flags_;
    int lamps_[4] = {1, 1, 1, 1};
    bool filling_ = false;
};

} // namespace vexil
