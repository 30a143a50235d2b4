// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

struct SDL_AudioSpec;

namespace vexil {

// An effect decoded once into the device's own format, ready to be mixed as it is.
struct TSoundChunk {
    std::vector<unsigned char> Samples;
};

class TDecodedTune;

// A tune opened for the device: its decoder, fed from the file and read by the device's
// thread while it plays. Only the device looks inside.
class TMusicStream {
public:
    virtual ~TMusicStream() = default;
};

// The one audio device that the effects and the music share, and the game's mixer: one
// effect (a new effect cuts the one still sounding) over one tune. It is opened when something
// first needs it and closed when the last user lets go. Without a sound device (no card, a
// machine without audio, SDL_AUDIODRIVER=dummy failing) it stays not ready and everything
// that plays through it is silent: no message, no wait.
class TSoundDevice {
public:
    static std::shared_ptr<TSoundDevice> Acquire();
    ~TSoundDevice();

    TSoundDevice(const TSoundDevice &) = delete;
    TSoundDevice &operator=(const TSoundDevice &) = delete;

    bool Ready() const { return device_ != 0; }

    // A RIFF WAV image (PCM or ADPCM, any rate) converted to the device's format; null with
    // the reason in `error` when it cannot be decoded.
    std::unique_ptr<TSoundChunk> DecodeWav(const QByteArray &wav, QString *error) const;
    // Starts `chunk` from its beginning, cutting the effect still sounding; null only halts.
    void PlayEffect(const TSoundChunk *chunk);
    // The effect sounding now; null when it has ended or none was played.
    const TSoundChunk *SoundingEffect() const;
    // The seconds a decoded effect lasts at the device's rate.
    double Seconds(const TSoundChunk &chunk) const;

    // Opens the tune's file for this device; null with the reason in `error` when it cannot
    // be decoded.
    std::unique_ptr<TMusicStream> OpenMusic(const QString &fileName, QString *error) const;
    // Plays `music` from its beginning in place of the tune sounding; null only halts. The
    // stream must stay alive until it is halted or another takes its place.
    void PlayMusic(TMusicStream *music);
    // Takes `music` off the device when it is the tune there, sounding or ended.
    void HaltMusic(const TMusicStream *music);
    // Whether `music` is the tune sounding now: false once it has played to its end.
    bool MusicPlaying(const TMusicStream *music) const;

    // For the tests: holds the device's own pulls off (true) or lets them go on again, and makes
    // one pull of the mix into `out` as the device's thread does.
    void HoldForTesting(bool held);
    void MixForTesting(unsigned char *out, int length);

private:
    TSoundDevice();
    static void Fill(void *self, unsigned char *out, int length);

    bool audioStarted_ = false;
    unsigned device_ = 0;
    std::unique_ptr<SDL_AudioSpec> output_;
    // Touched by the device's thread: only with the device locked.
    const TSoundChunk *effect_ = nullptr;
    size_t effectAt_ = 0;
    TDecodedTune *music_ = nullptr;
    std::vector<unsigned char> musicBuffer_;
};

} // namespace vexil
