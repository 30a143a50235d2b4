// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "online/AccountPage.h"

#include <functional>

class QLineEdit;
class QSpinBox;

namespace vexil {

class TGifAnimator;
class TZuMQuizButton;

// The "ZuMs" tab of the account dialog: the member's balance of the club's currency and the
// transfer of ZuMs to another member. The amount and the recipient last entered stay in the
// game state (TransferAmount, TransferNick) from one opening of the dialog to the next.
class TAccountZuMsPage : public TAccountPage {
    Q_OBJECT
public:
    // Font height and top of the balance: the more digits, the smaller.
    struct BalanceLook {
        int Height;
        int Top;
        bool operator==(const BalanceLook &) const = default;
    };
    static BalanceLook BalanceLookFor(qint32 balance);

    TAccountZuMsPage(const TAccountEnv &env, QWidget *parent = nullptr);

    // DrawZuMsTab: the tab from the balance and the transfer as they are now, and the state of
    // its controls.
    void Draw() override;

    void ButtonRef4Click();
    void ButtonZuMsAddUsClick();

    // Seam: the attention dialog for the transfer's messages (ShowNotice by default).
    std::function<void(const QString &)> Notice;

    ImageControl *ImageN4; // the same control as Image
    TZuMQuizButton *ButtonRef4;
    QSpinBox *SpinZuMsAddUs;
    QLineEdit *EditZuMsAddUs;
    TZuMQuizButton *ButtonZuMsAddUs;
    TGifAnimator *RxGIFAnD;

    // What the amount box last refused as it was typed, and why (also shown at the box).
    QString AmountRefusal;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // The amount box takes whole amounts within the balance; a key that would make anything
    // else is refused with a word, never quietly dropped.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool RefreshBalance(); // ReadBalance into R04; false when the read failed
};

} // namespace vexil
