// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileInfo>
#include <QStringList>

#include "media/Music.h"
#include "media/SoundEffects.h"

namespace vexil::test {

// Writes down every effect it is asked to play and plays nothing.
class TRecordingSoundOutput final : public TSoundOutput {
public:
    void PlayWav(const QString &name, const QByteArray &wav) override
    {
        Played.append(name);
        Bytes.append(wav.size());
    }

    QStringList Played;
    QList<qsizetype> Bytes;
};

// A music player that only keeps its state and writes down the calls it gets.
class TRecordingMediaPlayer final : public TMediaPlayer {
public:
    void SetFileName(const QString &fileName) override { fileName_ = fileName; }
    QString FileName() const override { return fileName_; }
    void Open() override
    {
        Calls.append(QStringLiteral("Open"));
        mode_ = QFileInfo::exists(fileName_) ? TPlayerMode::Stopped : TPlayerMode::NotReady;
    }
    void Close() override
    {
        Calls.append(QStringLiteral("Close"));
        mode_ = TPlayerMode::NotReady;
    }
    void Play() override
    {
        Calls.append(QStringLiteral("Play"));
        if (mode_ != TPlayerMode::NotReady)
            mode_ = TPlayerMode::Playing;
    }
    void Stop() override
    {
        Calls.append(QStringLiteral("Stop"));
        if (mode_ != TPlayerMode::NotReady)
            mode_ = TPlayerMode::Stopped;
    }
    TPlayerMode Mode() const override { return mode_; }

    // Puts the player in a mode as if it had got there by itself (the tune ended).
    void SetMode(TPlayerMode mode) { mode_ = mode; }

    QStringList Calls;

private:
    QString fileName_;
    TPlayerMode mode_ = TPlayerMode::NotReady;
};

// Puts a sound output in place for one test and brings the mixer back afterwards.
class TSoundOutputGuard {
public:
    explicit TSoundOutputGuard(std::shared_ptr<TSoundOutput> output) { SetSoundOutput(std::move(output)); }
    ~TSoundOutputGuard() { SetSoundOutput(nullptr); }
    TSoundOutputGuard(const TSoundOutputGuard &) = delete;
    TSoundOutputGuard &operator=(const TSoundOutputGuard &) = delete;
};

} // namespace vexil::test
