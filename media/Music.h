// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QString>

#include <memory>

namespace vexil {

struct GameState;
class TSoundDevice;
class TMusicStream;

// What the music player is doing. The loop on the intro and the menu restarts the tune only
// from Stopped: a player that has no file (NotReady) stays silent.
enum class TPlayerMode { NotReady, Stopped, Playing };

// The hidden player of the background tune (MediaPlayer1): one file, opened, played from the
// beginning, stopped; it falls back to Stopped by itself when the tune has reached its end.
class TMediaPlayer {
public:
    virtual ~TMediaPlayer() = default;
    virtual void SetFileName(const QString &fileName) = 0;
    virtual QString FileName() const = 0;
    virtual void Open() = 0;   // Stopped when the file can be played, NotReady otherwise
    virtual void Close() = 0;  // back to NotReady
    virtual void Play() = 0;   // always from the beginning
    virtual void Stop() = 0;
    virtual TPlayerMode Mode() const = 0;
};

// The real player: the game mixer's one tune, on the device shared with the effects.
// The game has one of these; a second would share the stream with it. Opening only checks the
// file: the device and the tune are taken at the first play, and a tune that cannot be played
// leaves the player NotReady then.
class TMixerMediaPlayer final : public TMediaPlayer {
public:
    TMixerMediaPlayer();
    ~TMixerMediaPlayer() override;

    void SetFileName(const QString &fileName) override { fileName_ = fileName; }
    QString FileName() const override { return fileName_; }
    void Open() override;
    void Close() override;
    void Play() override;
    void Stop() override;
    TPlayerMode Mode() const override;

private:
    QString fileName_;
    std::shared_ptr<TSoundDevice> device_; // released after the tune
    std::unique_ptr<TMusicStream> music_;
    bool opened_ = false; // open, the tune loaded at its first play
    bool started_ = false;

    void Load();
};

inline constexpr const char *MusicResource = "MMusic";
inline constexpr int MusicFileNumber = 16; // the temporary file's second number

// "temp_48_16.mp3": the tune's file in the temporary folder, named after the game's id.
QString MusicFileName();
QString MusicFilePath(const QString &tempDir = QDir::tempPath());

// Writes the tune to the temporary folder unless the file is there already (a second start
// reuses it unchanged), gives the player its name and opens it. A folder that cannot be
// written leaves no file, and the music silent without a word.
void PrepareMusic(TMediaPlayer &player, const QString &tempDir = QDir::tempPath());

// Starts the tune from the beginning (on) or stops it (off), when the player's file exists.
void SetMusicPlaying(bool on, TMediaPlayer &player);

// Deletes the tune's temporary file (at exit, after the player is closed).
void RemoveMusicFile(const QString &tempDir = QDir::tempPath());

// Timer2's rule, once a second: with MusicOn, a stopped player and the intro or the menu on
// screen, the tune starts again from the beginning. True when it was started.
bool MusicLoopTick(const GameState &state, TMediaPlayer &player);

} // namespace vexil
