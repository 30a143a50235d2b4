// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Music.h"

#include "core/GameState.h"
#include "media/Resources.h"
#include "media/SoundDevice.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace vexil {

namespace {

void ReportUnplayableOnce(const QString &fileName, const QString &error)
{
    static QSet<QString> reported;
    if (reported.contains(fileName))
        return;
    reported.insert(fileName);
    ReportResourceProblem(QFileInfo(fileName).fileName(),
                          QStringLiteral("the music cannot be played: %1").arg(error));
}

} // namespace

TMixerMediaPlayer::TMixerMediaPlayer() = default;

TMixerMediaPlayer::~TMixerMediaPlayer()
{
    Close();
}

void TMixerMediaPlayer::Open()
{
    Close();
    // The sound device and the tune's decoder (SDL and libmpg123 with their companions) are
    // taken when the tune first plays: with the music off they cost the start nothing.
    opened_ = !fileName_.isEmpty() && QFileInfo::exists(fileName_);
}

void TMixerMediaPlayer::Load()
{
    if (!opened_ || music_)
        return;
    device_ = TSoundDevice::Acquire();
    QString error;
    if (device_->Ready())
        music_ = device_->OpenMusic(fileName_, &error);
    if (!music_) {
        if (device_->Ready())
            ReportUnplayableOnce(fileName_, error);
        device_.reset();
        opened_ = false; // not playable: NotReady, as a file that cannot be opened
    }
}

void TMixerMediaPlayer::Close()
{
    Stop();
    music_.reset();
    device_.reset();
    opened_ = false;
}

void TMixerMediaPlayer::Play()
{
    Load();
    if (!music_)
        return;
    device_->PlayMusic(music_.get());
    started_ = true;
}

void TMixerMediaPlayer::Stop()
{
    if (music_)
        device_->HaltMusic(music_.get());
    started_ = false;
}

TPlayerMode TMixerMediaPlayer::Mode() const
{
    if (!opened_)
        return TPlayerMode::NotReady;
    if (!music_)
        return TPlayerMode::Stopped; // open, not played yet
    // The stream stops by itself at the end of the tune.
    const bool sounding = started_ && device_->MusicPlaying(music_.get());
    return sounding ? TPlayerMode::Playing : TPlayerMode::Stopped;
}

QString MusicFileName()
{
    return QStringLiteral("temp_%1_%2.mp3").arg(GameId).arg(MusicFileNumber);
}

QString MusicFilePath(const QString &tempDir)
{
    return QDir(tempDir).filePath(MusicFileName());
}

void PrepareMusic(TMediaPlayer &player, const QString &tempDir)
{
    const QString path = MusicFilePath(tempDir);
    if (!QFileInfo::exists(path)) {
        bool found = false;
        const QByteArray tune = ReadResource(QString::fromLatin1(MusicResource), &found);
        if (!found) {
            ReportResourceProblem(QString::fromLatin1(MusicResource), QStringLiteral("the music is missing from the program"));
        } else {
            // Written whole or not at all: a half-written tune would be reused at every start.
            // An unwritable folder leaves nothing behind, and the music silent without a message.
            WriteTemporaryCopy(path, tune);
            ReleaseResourcePages(QString::fromLatin1(MusicResource));
        }
    }
    player.SetFileName(path);
    if (QFileInfo::exists(path))
        player.Open();
}

void SetMusicPlaying(bool on, TMediaPlayer &player)
{
    if (!QFileInfo::exists(player.FileName()))
        return;
    if (on)
        player.Play();
    else
        player.Stop();
}

void RemoveMusicFile(const QString &tempDir)
{
    QFile::remove(MusicFilePath(tempDir));
}

bool MusicLoopTick(const GameState &state, TMediaPlayer &player)
{
    if (!state.MusicOn || player.Mode() != TPlayerMode::Stopped || !(state.IntroActive || state.MenuActive))
        return false;
    SetMusicPlaying(true, player);
    return player.Mode() == TPlayerMode::Playing;
}

} // namespace vexil
