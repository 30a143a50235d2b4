// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/SoundEffects.h"

#include "media/Resources.h"
#include "media/SoundDevice.h"

#include "media/MixerLibrary.h"

namespace vexil {

TMixerSoundOutput::TMixerSoundOutput() = default;

TMixerSoundOutput::~TMixerSoundOutput()
{
    // Chunks exist only once the device, and so the library, is there.
    if (device_ && device_->Ready())
        Mixer()->HaltChannel(TSoundDevice::EffectChannel);
    for (Mix_Chunk *chunk : std::as_const(chunks_))
        Mixer()->FreeChunk(chunk);
}

void TMixerSoundOutput::PlayWav(const QString &name, const QByteArray &wav)
{
    if (!device_)
        device_ = TSoundDevice::Acquire();
    if (!device_->Ready() || undecodable_.contains(name))
        return;

    const MixerLibrary *mix = Mixer();
    Mix_Chunk *chunk = chunks_.value(name);
    if (!chunk) {
        // Decoded once (ADPCM unpacked, resampled to the device's rate), then kept.
        SDL_RWops *source = mix->RWFromConstMem(wav.constData(), int(wav.size()));
        chunk = source ? mix->LoadWAV_RW(source, 1) : nullptr;
        ++decodeCount_;
        if (!chunk) {
            undecodable_.insert(name);
            ReportResourceProblem(name, QStringLiteral("the sound cannot be played: %1")
                                            .arg(QString::fromUtf8(mix->GetError())));
            return;
        }
        chunks_.insert(name, chunk);
    }
    // One channel for every effect: playing on it replaces whatever still sounds there.
    mix->HaltChannel(TSoundDevice::EffectChannel);
    mix->PlayChannel(TSoundDevice::EffectChannel, chunk, 0);
}

bool TMixerSoundOutput::DeviceReady() const
{
    return device_ && device_->Ready();
}

QString TMixerSoundOutput::SoundingEffect() const
{
    if (!DeviceReady() || !Mixer()->Playing(TSoundDevice::EffectChannel))
        return {};
    const Mix_Chunk *playing = Mixer()->GetChunk(TSoundDevice::EffectChannel);
    for (auto it = chunks_.cbegin(); it != chunks_.cend(); ++it) {
        if (it.value() == playing)
            return it.key();
    }
    return {};
}

int TMixerSoundOutput::SoundingCount() const
{
    return DeviceReady() ? Mixer()->Playing(-1) : 0;
}

double TMixerSoundOutput::DecodedSeconds(const QString &name) const
{
    const Mix_Chunk *chunk = chunks_.value(name);
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (!chunk || !Mixer()->QuerySpec(&rate, &format, &channels))
        return 0.0;
    const int frameBytes = channels * int(SDL_AUDIO_BITSIZE(format) / 8);
    return double(chunk->alen) / (double(rate) * frameBytes);
}

namespace {

std::shared_ptr<TSoundOutput> &CurrentOutput()
{
    static std::shared_ptr<TSoundOutput> output;
    return output;
}

} // namespace

void SetSoundOutput(std::shared_ptr<TSoundOutput> output)
{
    CurrentOutput() = std::move(output);
}

TSoundOutput &SoundOutput()
{
    std::shared_ptr<TSoundOutput> &output = CurrentOutput();
    if (!output)
        output = std::make_shared<TMixerSoundOutput>();
    return *output;
}

void PlaySoundResource(const QString &name, bool enabled)
{
    if (!enabled)
        return;
    // The images stay in memory after the first use; a missing one is remembered as empty,
    // so it is reported once and never looked up again.
    static QHash<QString, QByteArray> images;
    auto image = images.constFind(name);
    if (image == images.cend()) {
        bool found = false;
        QByteArray bytes = ReadResource(name, &found);
        if (!found)
            ReportResourceProblem(name, QStringLiteral("the sound is missing from the program"));
        image = images.insert(name, bytes);
    }
    if (!image->isEmpty())
        SoundOutput().PlayWav(name, *image);
}

} // namespace vexil
