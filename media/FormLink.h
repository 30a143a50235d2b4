// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/QuizDialog.h"

class QLabel;
class QPushButton;

namespace vexil {

class ImageControl;

// The notice window: up to two lines of text and a link under the attention sign. The whole
// program shows its short messages through ShowNotice.
class TFormLink : public TQuizDialog {
    Q_OBJECT
public:
    static constexpr int NarrowWidth = 400;
    static constexpr int WideWidth = 620;   // for a text longer than LongText characters
    static constexpr int LongText = 50;
    static constexpr int ClientHeight = 90;

    TFormLink(const QString &line1, const QString &line2, const QString &link, QWidget *parent = nullptr);

    ImageControl *Image1;
    QLabel *Label1, *Label2, *Label3;
    QPushButton *Button1;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Label3Click();
    QString line1_, line2_, link_;
};

// Shows the notice modally; any of the texts may be empty. The window frees itself when closed.
void ShowNotice(QWidget *parent, const QString &line1, const QString &line2 = QString(),
                const QString &link = QString());

} // namespace vexil
