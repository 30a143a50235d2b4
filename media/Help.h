// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

class QTextBrowser;

namespace vexil {

// Help contexts the game opens its help at: the intro and menu, and a game in progress.
inline constexpr int HelpContextMenu = 1;
inline constexpr int HelpContextGame = 5;
// The club's windows: the contents page at its part on the club.
inline constexpr int HelpContextClub = 45;

// The help pages are HTML files in the folder "help" beside the program (copied there by the
// build from docs/help). Context 5 opens the page about playing; every other context opens
// the contents page.
QString HelpPagePath(int context, const QString &exeDir);

// The folder "help" beside the program; an installed game, whose `exeDir` is the player's
// data folder, has it among what it ships instead.
QString HelpFolderPath(const QString &exeDir, const QString &shippedDataFolder);

// The page of the context as a file address, at the club's part of the page for the club.
QUrl HelpPageUrl(int context, const QString &exeDir);

// The game's own help window: the shipped pages in a text browser, so help needs no web
// browser. Links between the pages stay in it; any other address goes to the system's opener.
class THelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget *parent = nullptr);

    // Shows `url` (a page of the help folder, with or without an anchor).
    void ShowPage(const QUrl &url);
    QTextBrowser *Browser = nullptr;

private:
    void OpenLink(const QUrl &link);
    QString folder_;
};

// Shows the page of the context in the help window, opening the window when it is not on the
// screen yet. False, and nothing shown, when the page is not there; the caller decides whether
// to say so.
bool ShowHelp(int context, const QString &exeDir, QWidget *parent = nullptr);

// The help window while it is open, null otherwise.
THelpWindow *OpenHelpWindow();

} // namespace vexil
