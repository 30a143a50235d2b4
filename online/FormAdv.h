// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/QuizDialog.h"
#include "online/Offers.h"

#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QFrame;
class QRandomGenerator;

namespace vexil {

struct GameState;
class ImageControl;
class TZuMQuizButton;

// The advertisement dialog: four of the maker's other games, picked at random from the list on
// the information page, each with its picture and the address it opens.
class TFormAdv : public TQuizDialog {
    Q_OBJECT
public:
    static constexpr int GlyphSize = 48;

    explicit TFormAdv(GameState &state, QWidget *parent = nullptr);

    // Fills the four offer buttons; false when the list could not be had or offers too few
    // (every button then says "No Connect" and is disabled).
    bool LoadOffers();

    // Where the list and the pictures come from. By default the information page of the club
    // and a plain GET; a test points them at its own server or hands in texts directly.
    std::function<std::optional<QString>()> FetchPage;
    std::function<std::optional<QByteArray>(const QString &address)> FetchPicture;
    QRandomGenerator *Random;

    // The font the title on Image0 is drawn in.
    QFont TitleFont() const;
    ImageControl *Image1, *Image0;
    TZuMQuizButton *Button2;
    QFrame *Panel1;
    std::array<TZuMQuizButton *, OffersShown> ButtonAdv{};
    TZuMQuizButton *Button1;
    std::array<QString, OffersShown> OfferLink;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void DrawTitle();
    void ShowNoConnect();
    QImage OfferGlyph(const QString &pictureAddress) const;
    void ButtonAdvClick(int i);
    void Button2Click();
    void Button1Click();

    GameState &state_;
};

// The main window's "More Games" icon: the dialog, modally.
void ShowOffers(GameState &state, QWidget *parent);

} // namespace vexil
