// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/ClubDialog.h"

#include "core/GameState.h"
#include "media/DialogHeader.h"
#include "media/Help.h"
#include "media/ImageControl.h"
#include "media/Theme.h"
#include "online/FormServerInfo.h"

namespace vexil {

// Builds the common frame of the club windows: size following, help, the passport call and the
// head's controls. The constructor only places the two images; a derived window calls DrawHead to
// fill them.
TClubDialog::TClubDialog(GameState &state, QWidget *parent, const QString &name, int clientW, int clientH,
                         int titleLeft, int titleWidth, int stripWidth)
    : TQuizDialog(parent, name, clientW, clientH)
{
    FollowWindowMode(&state);
    // The lambda holds `state` by reference, so the game state must outlive each use of it.
    EditPassport = [this, &state] { ShowPassportDialog(state, this); };
    SetHelp(HelpContextClub, state.ExeDir);
    Image1 = AddImage(QStringLiteral("Image1"), QRect(5, 5, 48, 48));
    Image0 = AddImage(QStringLiteral("Image0"), QRect(titleLeft, 5, titleWidth, 48));
    Panel1 = AddSeparator(this, QRect(5, 55, stripWidth, 6));
}

void TClubDialog::DrawHead(const QString &picture, const QString &title, const QFont &font, int top)
{
    DrawHeaderPicture(*Image1, picture);
    // Only `top` moves the title; its left edge and width were fixed by Image0's rectangle.
    DrawHeaderTitle(*Image0, title, font, top, Theme::TitleText);
}

} // namespace vexil
