// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "online/ClubDialog.h"
#include "online/CountryPictures.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace vexil {

class ImageControl;
class TZuMQuizButton;
struct GameState;

// The passport: the nick, country, city and sex a player shows in the world Top Ten and the
// chat. It edits the passport of the settings in place; it cannot be left while the nick or the
// city is unusable, and its lamps say which one is wrong.
class TFormServerInfo : public TClubDialog {
    Q_OBJECT
public:
    static constexpr int ClientW = 210;
    static constexpr int ClientH = 357;

    TFormServerInfo(GameState &state, QWidget *parent = nullptr);

    // Fills the dialog from the passport, as every showing does.
    void Prepare();
    bool PassportValid() const { return passportValid_; }
    // The lamps' verdicts (1 red, 2 yellow, 3 green) for the nick and the city.
    int NickLamp() const { return nickCheck_; }
    int CityLamp() const { return cityCheck_; }

    ImageControl *Image3, *Image4;
    QLabel *Label1, *Label2, *Label3, *Label4;
    QLineEdit *Edit1, *Edit2;
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3;
    TZuMQuizButton *Button1;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TextChanged(bool nickChanged);
    void DrawLamp(ImageControl *lamp, int check);
    void FillCountries();
    void ContinentChanged(int index);
    void CountryChanged(int index);

    GameState &state_;
    TFlagBitmaps flags_;
    int nickCheck_ = 1;
    int cityCheck_ = 1;
    bool passportValid_ = false;
    bool filling_ = false;
};

// Shows the passport dialog modally over `parent`.
void ShowPassportDialog(GameState &state, QWidget *parent);

} // namespace vexil
