// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/QuizDialog.h"
#include "online/AccountPage.h"

#include <array>
#include <functional>

class QLabel;
class QLineEdit;

namespace vexil {

class ImageControl;
class TZuMQuizButton;

// The editor of the member's own profile and photo, opened from the "About me" tab: fourteen
// fields the other members may see, and a 200 × 250 JPEG photo that goes up to the club's photo
// server.
class TFAcc2 : public TQuizDialog {
    Q_OBJECT
public:
    static constexpr int ClientW = 745;
    static constexpr int ClientH = 450;
    static constexpr int PhotoW = 200; // the only photo size the club shows
    static constexpr int PhotoH = 250;
    static constexpr int FieldCount = 14;

    TFAcc2(const TAccountEnv &env, QWidget *parent = nullptr);

    // A typed field as it is saved: "$" and "~" split the club's answers, so each becomes a space.
    static QString TextToSave(const QString &typed);

    void ButtonOkIClick();  // Update info
    void Image1Click();     // choose a photo
    void ButtonOKFClick();  // Refresh photo: upload the chosen photo

    // Seams: the picture-open dialog (a file name, empty when cancelled) and the attention
    // dialog for the editor's messages.
    std::function<QString()> ChoosePhotoFile;
    std::function<void(const QString &)> Notice;

    // The fields in the order the editor shows them (and the club sends them).
    std::array<QLineEdit *, FieldCount> Edits{};
    std::array<ImageControl *, FieldCount> Icons{};
    QLineEdit *EditName1, *EditName2, *EditAbout, *EditTelephone, *EditEMail, *EditWebSite, *EditSkype;
    QLineEdit *EditOK, *EditVK, *EditTelegram, *EditFaceBook, *EditTwitter, *EditInstagramm, *EditYouTube;
    QLabel *Label1;
    ImageControl *Image1;
    TZuMQuizButton *ButtonOkI, *ButtonOKF, *ButtonCancel;
    // The photo last accepted from the picture-open dialog: what "Refresh photo" uploads.
    QString PhotoFile;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Fill(); // once, before the editor is first seen
    void DrawPhoto(const QImage &photo);
    void DrawOwnPhoto();

    TAccountEnv env_;
    bool firstPaint_ = true;
};

// Opens the editor modally; it is destroyed when closed.
void ShowProfileEditor(const TAccountEnv &env, QWidget *parent);

} // namespace vexil
