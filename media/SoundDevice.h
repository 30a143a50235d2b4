// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace vexil {

// The one audio device that the effects and the music share. It is opened when something
// first needs it and closed when the last user lets go. Without a sound device (no card, a
// machine without audio, SDL_AUDIODRIVER=dummy failing) it stays not ready and everything
// that plays through it is silent: no message, no wait.
class TSoundDevice {
public:
    static std::shared_ptr<TSoundDevice> Acquire();
    ~TSoundDevice();

    TSoundDevice(const TSoundDevice &) = delete;
    TSoundDevice &operator=(const TSoundDevice &) = delete;

    bool Ready() const { return ready_; }

    // Effects share one mixing channel, so a new effect cuts the one still sounding.
    static constexpr int EffectChannel = 0;

private:
    TSoundDevice();

    bool audioStarted_ = false;
    bool ready_ = false;
};

} // namespace vexil
