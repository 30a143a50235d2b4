// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <memory>
#include <unordered_map>

namespace vexil {

class TSoundDevice;
struct TSoundChunk;

// The five effects the game plays, by their resource names.
inline constexpr const char *SoundClick = "WClick";       // button clicks, letters typed
inline constexpr const char *SoundRefused = "WG_Ai";      // a letter too many, a deletion from nothing
inline constexpr const char *SoundRightAnswer = "WGMil";  // the answer line became the answer
inline constexpr const char *SoundPlaceTaken = "WFGut";   // a game ended with a champions place
inline constexpr const char *SoundNoPlace = "WFBad";      // a game ended without one
inline constexpr const char *SoundResources[] = {SoundClick, SoundRefused, SoundRightAnswer,
                                                 SoundPlaceTaken, SoundNoPlace};

// Where the effects go. The game talks to this and nothing else, so a test can put one in
// that only writes down what it was asked to play.
class TSoundOutput {
public:
    virtual ~TSoundOutput() = default;
    // Plays a RIFF WAV image without waiting for it, cutting the effect still sounding.
    // A name always comes with the same image, so an output may keep what it decoded.
    virtual void PlayWav(const QString &name, const QByteArray &wav) = 0;
};

// The real output: the game's mixer, on the device shared with the music. The device is opened at
// the first effect, not before; without one every effect is silent.
class TMixerSoundOutput final : public TSoundOutput {
public:
    TMixerSoundOutput();
    ~TMixerSoundOutput() override;

    void PlayWav(const QString &name, const QByteArray &wav) override;

    // What a look from outside needs (the tests): whether the device opened, how often an
    // image was decoded, which effect is sounding now and for how long a decoded one lasts.
    bool DeviceReady() const;
    int DecodeCount() const { return decodeCount_; }
    QString SoundingEffect() const;
    int SoundingCount() const;
    double DecodedSeconds(const QString &name) const;
    const TSoundChunk *Decoded(const QString &name) const;

private:
    std::shared_ptr<TSoundDevice> device_; // released last: the chunks go before the device
    std::unordered_map<QString, std::unique_ptr<TSoundChunk>> chunks_;
    QSet<QString> undecodable_;
    int decodeCount_ = 0;
};

// Puts another output in place (nullptr brings the mixer back, opened again on first use).
void SetSoundOutput(std::shared_ptr<TSoundOutput> output);
// The output in use; the mixer unless something else was set.
TSoundOutput &SoundOutput();

// Plays the named sound resource from memory when enabled is true; callers pass SoundOn,
// except where an effect always plays. A missing resource is reported once and stays silent.
void PlaySoundResource(const QString &name, bool enabled);

} // namespace vexil
