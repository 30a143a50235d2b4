#include "media/SoundDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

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
    // Ctrl+C and the window manager's close stay with Qt.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    audioStarted_ = true;
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(MixRate, AUDIO_S16SYS, MixChannels, MixBufferFrames) != 0)
        return;
    Mix_AllocateChannels(EffectChannel + 1);
    ready_ = true;
}

TSoundDevice::~TSoundDevice()
{
    if (ready_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
    }
    if (audioStarted_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

} // namespace vexil
