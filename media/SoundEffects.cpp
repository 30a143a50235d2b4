// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/SoundEffects.h"

#include "media/Resources.h"
#include "media/SoundDevice.h"

#include <QHash>

namespace vexil {

TMixerSoundOutput::TMixerSoundOutput() = default;

TMixerSoundOutput::~TMixerSoundOutput()
{
    // The effect sounding is one of ours: it stops before the chunks go.
    if (device_)
        device_->PlayEffect(nullptr);
}

void TMixerSoundOutput::PlayWav(const QString &name, const QByteArray &wav)
{
    if (!device_)
        device_ = TSoundDevice::Acquire();
    if (!device_->Ready() || undecodable_.contains(name))
        return;

    auto found = chunks_.find(name);
    if (found == chunks_.end()) {
        // Decoded once (ADPCM unpacked, resampled to the device's rate), then kept.
        QString error;
        std::unique_ptr<TSoundChunk> chunk = device_->DecodeWav(wav, &error);
        ++decodeCount_;
        if (!chunk) {
            undecodable_.insert(name);
            ReportResourceProblem(name, QStringLiteral("the sound cannot be played: %1").arg(error));
            return;
        }
        found = chunks_.emplace(name, std::move(chunk)).first;
    }
    // One effect at a time: a new one replaces whatever still sounds.
    device_->PlayEffect(found->second.get());
}

bool TMixerSoundOutput::DeviceReady() const
{
    return device_ && device_->Ready();
}

QString TMixerSoundOutput::SoundingEffect() const
{
    const TSoundChunk *playing = DeviceReady() ? device_->SoundingEffect() : nullptr;
    if (!playing)
        return {};
    for (const auto &[name, chunk] : chunks_) {
        if (chunk.get() == playing)
            return name;
    }
    return {};
}

int TMixerSoundOutput::SoundingCount() const
{
    return SoundingEffect().isEmpty() ? 0 : 1;
}

double TMixerSoundOutput::DecodedSeconds(const QString &name) const
{
    const TSoundChunk *chunk = Decoded(name);
    return chunk && DeviceReady() ? device_->Seconds(*chunk) : 0.0;
}

const TSoundChunk *TMixerSoundOutput::Decoded(const QString &name) const
{
    const auto found = chunks_.find(name);
    return found != chunks_.end() ? found->second.get() : nullptr;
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
