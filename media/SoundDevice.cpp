// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/SoundDevice.h"

#include "media/MixerLibrary.h"

namespace vexil {

namespace {

constexpr int MixRate = 44100;       // Hz; the effects (22 kHz) and the tune (32 kHz) are resampled
constexpr int MixChannels = 2;       // stereo output
constexpr int MixBufferFrames = 1024; // about 23 ms at 44.1 kHz: a click follows the press at once

} // namespace

std::shared_ptr<TSoundDevice> TSoundDevice::Acquire()
{
    // Only the user-interface thread starts and stops sounds, so no lock.
    static std::weak_ptr<TSoundDevice> shared;
    std::shared_ptr<TSoundDevice> device = shared.lock();
    if (!device) {
        device.reset(new TSoundDevice);
        shared = device;
    }
    return device;
}

TSoundDevice::TSoundDevice()
{
    const MixerLibrary *mix = Mixer();
    if (!mix)
        return;
    // Ctrl+C and the window manager's close stay with Qt.
    mix->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (mix->InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    audioStarted_ = true;
    mix->Init(MIX_INIT_MP3);
    if (mix->OpenAudio(MixRate, AUDIO_S16SYS, MixChannels, MixBufferFrames) != 0)
        return;
    mix->AllocateChannels(EffectChannel + 1);
    ready_ = true;
}

TSoundDevice::~TSoundDevice()
{
    const MixerLibrary *mix = Mixer();
    if (ready_) {
        mix->HaltChannel(-1);
        mix->HaltMusic();
        mix->CloseAudio();
    }
    if (audioStarted_) {
        mix->Quit();
        mix->QuitSubSystem(SDL_INIT_AUDIO);
    }
}

} // namespace vexil
