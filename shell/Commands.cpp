// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the menu screen, its icons and the context menu.
#include "shell/MainWindow.h"

#include "core/AnsiText.h"
#include "core/TextTable.h"
#include "media/FormAbout.h"
#include "media/FormLink.h"
#include "media/Help.h"
#include "media/MakerLinks.h"
#include "media/MessageBoxes.h"
#include "media/ServerLinks.h"
#include "media/SoundEffects.h"
#include "online/ClubRequests.h"
#include "online/ClubUser.h"
#include "online/FormAcc1.h"
#include "online/FormAdv.h"
#include "online/FormChat.h"
#include "online/FormServerRead.h"
#include "online/HttpClient.h"
#include "play/FormCount.h"
#include "players/FormOptions.h"
#include "players/FormStat.h"
#include "players/FormTopTen.h"
#include "players/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace vexil {

namespace {

void Click(const GameState &s)
{
    PlaySoundResource(QString::fromLatin1(SoundClick), s.SoundOn);
}

} // namespace

void TForm1::Button9Click()
{
    ShowChampions(*FormTopTen, state_.SoundOn);
}

void TForm1::Button10Click()
{
    Click(state_);
    FormOptions->exec();
}

void TForm1::HelpClick()
{
    Click(state_);
    if (state_.LangIndex == 0)
        MessageBoxes().Information(this, FixedText(FixedTextId::HelpNotTranslated));
    // The menu's help always opens the contents; F1 opens the page of what is on the screen.
    ShowHelpOrSay(HelpContextMenu);
}

void TForm1::HelpKey()
{
    ShowHelpOrSay(helpContext_);
}

void TForm1::ShowHelpOrSay(int context)
{
    if (!ShowHelp(context, state_.ExeDir, this))
        MessageBoxes().Error(this, Text(TextId::CanntFindTheFile, state_) + QStringLiteral(" \"")
                                       + HelpPagePath(context, state_.ExeDir) + QStringLiteral("\"!"));
}

void TForm1::AboutClick()
{
    Click(state_);
    FormAbout->exec();
}

void TForm1::GenCountClick()
{
    Click(state_);
    FormCount->exec();
}

void TForm1::ImOnLineLClick()
{
    Click(state_);
    FormAdv->exec();
}

void TForm1::ImOnLineRClick()
{
    const GameState &s = state_;
    WaitForClubStartup(); // the link comes with the club's information page
    if (!s.MobileStoreLink.isEmpty()) {
        PlaySoundResource(QString::fromLatin1(SoundClick), true);
        OpenServerAddress(s.MobileStoreLink);
        return;
    }
    ShowNotice(this, QLatin1Char('"') + s.Pick(ProductName) + QLatin1Char('"') + Text(TextId::On, s)
                         + Text(TextId::GooglePlayIsTemporarilyUnavailable, s));
}

QString ProposedDownloadName(const QString &link)
{
    static const QString fallback = QStringLiteral("Vexil.apk");
    const int slash = link.lastIndexOf(QLatin1Char('/'));
    QString name = slash < 0 ? link : link.mid(slash + 1);
    // The server names the file, the player only confirms it: a plain name, no folder of any
    // kind, nothing hidden, and none of the game's own files.
    name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty() || IsGameOwnFile(name))
        return fallback;
    return name;
}

QString DownloadFilter(const QString &link)
{
    // The type of the name the dialog proposes (which may not be the link's own), so that the
    // two always agree; a name without one lets every file be seen.
    const QString name = ProposedDownloadName(link);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == name.size() - 1)
        return QStringLiteral("* (*)");
    const QString extension = name.mid(dot + 1);
    return extension + QStringLiteral(" (*.") + extension + QLatin1Char(')');
}

QString DownloadFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return QDir(downloads.isEmpty() ? QDir::homePath() : downloads).absolutePath() + QLatin1Char('/');
}

bool IsGameOwnFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QString program = QCoreApplication::applicationFilePath();
    const QString ownNames[] = {PlayersFile::FileName(), QString::fromLatin1(SettingsFileName),
                                QString::fromLatin1(ClubUserFileName), QFileInfo(program).fileName()};
    for (const QString &ownName : ownNames) {
        if (name.compare(ownName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return !program.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(program).absoluteFilePath();
}

void TForm1::ImageAnClick()
{
    const GameState &s = state_;
    WaitForClubStartup(); // the link comes with the club's information page
    if (s.ApkLink.isEmpty() && !s.MobileStoreLink.isEmpty()) {
        // The club's mobile edition is its browser game: no package, only its address.
        ShowNotice(this, Text(TextId::TheMobileEditionPlaysInTheBrowser, s), Text(TextId::ThereIsNothingToDownload, s),
                   s.MobileStoreLink);
        return;
    }
    if (s.ApkLink.isEmpty()) {
        ShowNotice(this, QLatin1Char('"') + s.Pick(ProductName) + QStringLiteral("\" ")
                             + Text(TextId::InApkIsTemporarilyUnavailable, s));
        return;
    }
    PlaySoundResource(QString::fromLatin1(SoundClick), true);
    const QString proposed = DownloadFolder() + ProposedDownloadName(s.ApkLink);
    const QString filter = DownloadFilter(s.ApkLink);
    const QString target = AskDownloadTarget ? AskDownloadTarget(proposed, filter)
                                             : QFileDialog::getSaveFileName(this, QString(), proposed, filter);
    // A download never replaces the saves, the settings or the program, whatever was chosen.
    if (!target.isEmpty() && !IsGameOwnFile(target))
        DownloadUrlToFile(s.ApkLink, target); // no word on success or failure
}

void TForm1::ImHpClick()
{
    Click(state_);
    const QStringList pages = MakerGamePageAddresses();
    OpenServerAddress(pages[QRandomGenerator::global()->bounded(pages.size())]);
}

void TForm1::ImStClick()
{
    Click(state_);
    WaitForClubStartup(); // the statistics script and the start report
    QString nick = FromAnsi(state_.PassportNick);
    if (closed_)
        return; // closed during the wait: nothing opens now
    TFStat stat(state_, *IdHTTP1, Config.StatPath, nick, backgroundPicture_, this);
    stat.SaveSettings = [this, &nick] {
        state_.PassportNick = ToAnsi(nick);
        SaveSettingsOrSay();
    };
    stat.AskNick = [this](const QString &caption, const QString &current) {
        return QInputDialog::getText(this, caption, caption, QLineEdit::Normal, current);
    };
    if (!closed_)
        stat.exec();
    state_.PassportNick = ToAnsi(nick);
}

void TForm1::ClubUnavailableClick(const QString &what)
{
    if (closed_)
        return;
    ShowNotice(this, what);
}

void TForm1::OpenChat()
{
    WaitForClubStartup();
    if (!Config.ChatAvailable) {
        ClubUnavailableClick(Text(TextId::ChatIsTemporarilyUnavailable, state_));
        return;
    }
    if (closed_)
        return;
    TFormChat chat(state_, *IdHTTP1, Config.ServerPath, this);
    if (!closed_) // its first read may have been given up by the window's closing
        chat.exec();
}

void TForm1::ImAcClick()
{
    GameState &s = state_;
    PlaySoundResource(QString::fromLatin1(SoundClick), s.SoundOn);
    const int stateBefore = s.ClubState;
    const QByteArray nickBefore = Account.User.Nick;
    s.AccountFromClubButton = false;
    ExecAccountDialog();
    if (closed_)
        return;
    ShowAccountIcon(s.ClubState);
    if (s.ClubState != stateBefore || Account.User.Nick != nickBefore)
        BuildMenu();
}

void TForm1::ImWTClick()
{
    PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
    WaitForClubStartup();
    if (!Config.WorldTopAvailable) {
        ClubUnavailableClick(FixedText(FixedTextId::WorldTopUnavailable));
        return;
    }
    if (closed_)
        return;
    TFormServerRead view(state_, *IdHTTP1, Config.ServerPath, Account.User, this);
    if (!closed_) // its first read may have been given up by the window's closing
        view.exec();
}

void TForm1::PostRoundCounters()
{
    PostGameStats(*IdHTTP1, Config.StatPath, GameId, GameStatCounters(state_.KonNo));
}

bool TForm1::SaveSettingsOrSay()
{
    if (SaveSettings(state_.SettingsDir, state_))
        return true;
    MessageBoxes().Error(this, Text(TextId::CanntSaveOptions, state_));
    return false;
}

} // namespace vexil
