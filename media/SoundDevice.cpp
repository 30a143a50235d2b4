// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/SoundDevice.h"

#include "media/AudioLibrary.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace vexil {

namespace {

constexpr int MixRate = 44100;        // Hz; the effects (22 kHz) and the tune (32 kHz) are resampled
constexpr int MixChannels = 2;        // stereo output
constexpr int MixBufferFrames = 1024; // about 23 ms at 44.1 kHz: a click follows the press at once
constexpr size_t DecodeBytes = 16384; // what the tune's decoder hands over at a time

int FrameBytes(const SDL_AudioSpec &output)
{
    return output.channels * int(SDL_AUDIO_BITSIZE(output.format) / 8);
}

// Holds the device's thread off the mixer's state for one scope.
class TDeviceLock {
public:
    explicit TDeviceLock(unsigned device) : device_(device) { Audio()->LockAudioDevice(device_); }
    ~TDeviceLock() { Audio()->UnlockAudioDevice(device_); }
    TDeviceLock(const TDeviceLock &) = delete;
    TDeviceLock &operator=(const TDeviceLock &) = delete;

private:
    unsigned device_;
};

} // namespace

// The tune: libmpg123 decodes the file to 16-bit samples at the tune's own rate and channels,
// and an SDL audio stream turns them into the device's.
class TDecodedTune final : public TMusicStream {
public:
    TDecodedTune(mpg123_handle *decoder, SDL_AudioStream *stream, QByteArray fileName)
        : decoder_(decoder), stream_(stream), fileName_(std::move(fileName)), decoded_(DecodeBytes)
    {
    }
    ~TDecodedTune() override
    {
        const AudioLibrary &audio = *Audio();
        audio.Mpg123Delete(decoder_); // closes the file as well
        audio.FreeAudioStream(stream_);
    }
    TDecodedTune(const TDecodedTune &) = delete;
    TDecodedTune &operator=(const TDecodedTune &) = delete;

    // Back to the beginning of the file; false when it cannot be opened again.
    bool Restart()
    {
        const AudioLibrary &audio = *Audio();
        audio.AudioStreamClear(stream_);
        flushed_ = false;
        ended_ = audio.Mpg123Open(decoder_, fileName_.constData()) != MPG123_OK;
        return !ended_;
    }

    bool Ended() const { return ended_; }

    // Up to `length` bytes of the device's samples; fewer only at the end of the tune.
    int Read(unsigned char *out, int length)
    {
        const AudioLibrary &audio = *Audio();
        while (!flushed_ && audio.AudioStreamAvailable(stream_) < length) {
            size_t done = 0;
            const int result = audio.Mpg123Read(decoder_, decoded_.data(), decoded_.size(), &done);
            if (done > 0 && audio.AudioStreamPut(stream_, decoded_.data(), int(done)) != 0)
                break;
            // The first read announces the format asked for; anything else that brings no
            // samples is the end of the file or a fault in it, and the tune ends there.
            if (result == MPG123_NEW_FORMAT || (result == MPG123_OK && done > 0))
                continue;
            audio.AudioStreamFlush(stream_);
            flushed_ = true;
        }
        const int got = std::max(0, audio.AudioStreamGet(stream_, out, length));
        if (flushed_ && got < length && audio.AudioStreamAvailable(stream_) == 0)
            ended_ = true;
        return got;
    }

private:
    mpg123_handle *decoder_;
    SDL_AudioStream *stream_;
    QByteArray fileName_;
    std::vector<unsigned char> decoded_;
    bool flushed_ = false;
    bool ended_ = true;
};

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

TSoundDevice::TSoundDevice() : output_(std::make_unique<SDL_AudioSpec>())
{
    const AudioLibrary *audio = Audio();
    if (!audio)
        return;
    // Ctrl+C and the window manager's close stay with Qt.
    audio->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (audio->InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    audioStarted_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = MixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = MixChannels;
    wanted.samples = MixBufferFrames;
    wanted.callback = &TSoundDevice::Fill;
    wanted.userdata = this;
    // SDL converts to whatever the hardware wants: the mixer always sees this format.
    device_ = audio->OpenAudioDevice(nullptr, 0, &wanted, output_.get(), 0);
    if (!device_)
        return;
    musicBuffer_.resize(output_->size);
    audio->PauseAudioDevice(device_, 0);
}

TSoundDevice::~TSoundDevice()
{
    const AudioLibrary *audio = Audio();
    if (device_)
        audio->CloseAudioDevice(device_); // waits for the device's thread
    if (audioStarted_)
        audio->QuitSubSystem(SDL_INIT_AUDIO);
}

void TSoundDevice::Fill(void *self, unsigned char *out, int length)
{
    auto *device = static_cast<TSoundDevice *>(self);
    const AudioLibrary &audio = *Audio();
    const SDL_AudioSpec &output = *device->output_;
    std::memset(out, output.silence, size_t(length));
    if (device->music_ && !device->music_->Ended()) {
        if (device->musicBuffer_.size() < size_t(length))
            device->musicBuffer_.resize(size_t(length));
        const int got = device->music_->Read(device->musicBuffer_.data(), length);
        if (got > 0)
            audio.MixAudioFormat(out, device->musicBuffer_.data(), output.format, Uint32(got), SDL_MIX_MAXVOLUME);
    }
    if (device->effect_) {
        const std::vector<unsigned char> &samples = device->effect_->Samples;
        const size_t count = std::min(samples.size() - device->effectAt_, size_t(length));
        audio.MixAudioFormat(out, samples.data() + device->effectAt_, output.format, Uint32(count), SDL_MIX_MAXVOLUME);
        device->effectAt_ += count;
        if (device->effectAt_ >= samples.size())
            device->effect_ = nullptr;
    }
}

void TSoundDevice::HoldForTesting(bool held)
{
    if (device_)
        Audio()->PauseAudioDevice(device_, held ? 1 : 0);
}

void TSoundDevice::MixForTesting(unsigned char *out, int length)
{
    if (!device_)
        return;
    TDeviceLock lock(device_);
    Fill(this, out, length);
}

std::unique_ptr<TSoundChunk> TSoundDevice::DecodeWav(const QByteArray &wav, QString *error) const
{
    const AudioLibrary &audio = *Audio();
    auto fail = [&] {
        *error = QString::fromUtf8(audio.GetError());
        return nullptr;
    };
    SDL_RWops *source = audio.RWFromConstMem(wav.constData(), int(wav.size()));
    if (!source)
        return fail();
    SDL_AudioSpec format{};
    Uint8 *samples = nullptr;
    Uint32 length = 0;
    if (!audio.LoadWAV_RW(source, 1, &format, &samples, &length)) // ADPCM unpacked here
        return fail();
    SDL_AudioCVT conversion{};
    const int needed = audio.BuildAudioCVT(&conversion, format.format, format.channels, format.freq,
                                           output_->format, output_->channels, output_->freq);
    if (needed < 0) {
        audio.FreeWAV(samples);
        return fail();
    }
    auto chunk = std::make_unique<TSoundChunk>();
    chunk->Samples.resize(size_t(length) * size_t(needed ? conversion.len_mult : 1));
    std::memcpy(chunk->Samples.data(), samples, length);
    audio.FreeWAV(samples);
    size_t converted = length;
    if (needed) {
        conversion.buf = chunk->Samples.data();
        conversion.len = int(length);
        if (audio.ConvertAudio(&conversion) != 0)
            return fail();
        converted = size_t(conversion.len_cvt);
    }
    // Whole frames only, so that the next effect starts on the left channel.
    const size_t frame = size_t(FrameBytes(*output_));
    chunk->Samples.resize(converted / frame * frame);
    chunk->Samples.shrink_to_fit();
    return chunk;
}

void TSoundDevice::PlayEffect(const TSoundChunk *chunk)
{
    if (!device_)
        return;
    TDeviceLock lock(device_);
    effect_ = chunk && !chunk->Samples.empty() ? chunk : nullptr;
    effectAt_ = 0;
}

const TSoundChunk *TSoundDevice::SoundingEffect() const
{
    if (!device_)
        return nullptr;
    TDeviceLock lock(device_);
    return effect_;
}

double TSoundDevice::Seconds(const TSoundChunk &chunk) const
{
    return device_ ? double(chunk.Samples.size()) / (double(output_->freq) * FrameBytes(*output_)) : 0.0;
}

std::unique_ptr<TMusicStream> TSoundDevice::OpenMusic(const QString &fileName, QString *error) const
{
    const AudioLibrary &audio = *Audio();
    int result = MPG123_OK;
    mpg123_handle *decoder = audio.Mpg123New(nullptr, &result);
    if (!decoder) {
        *error = QString::fromUtf8(audio.Mpg123PlainStrError(result));
        return nullptr;
    }
    const QByteArray path = QFile::encodeName(fileName);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Quiet: a damaged frame is the tune's business, not a line on the terminal.
    audio.Mpg123Param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (audio.Mpg123Open(decoder, path.constData()) != MPG123_OK
        || audio.Mpg123GetFormat(decoder, &rate, &channels, &encoding) != MPG123_OK
        || audio.Mpg123FormatNone(decoder) != MPG123_OK
        || audio.Mpg123Format(decoder, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        *error = QString::fromUtf8(audio.Mpg123StrError(decoder));
        audio.Mpg123Delete(decoder);
        return nullptr;
    }
    audio.Mpg123Close(decoder); // opened again at each play, from the beginning
    SDL_AudioStream *stream = audio.NewAudioStream(AUDIO_S16SYS, Uint8(channels), int(rate), output_->format,
                                                   output_->channels, output_->freq);
    if (!stream) {
        *error = QString::fromUtf8(audio.GetError());
        audio.Mpg123Delete(decoder);
        return nullptr;
    }
    return std::make_unique<TDecodedTune>(decoder, stream, path);
}

void TSoundDevice::PlayMusic(TMusicStream *music)
{
    if (!device_)
        return;
    {
        TDeviceLock lock(device_);
        music_ = nullptr;
    }
    // Opened again outside the lock: the device's thread is not held up by the file.
    auto *tune = static_cast<TDecodedTune *>(music);
    if (tune && tune->Restart()) {
        TDeviceLock lock(device_);
        music_ = tune;
    }
}

void TSoundDevice::HaltMusic(const TMusicStream *music)
{
    if (!device_)
        return;
    TDeviceLock lock(device_);
    if (music_ == music)
        music_ = nullptr;
}

bool TSoundDevice::MusicPlaying(const TMusicStream *music) const
{
    if (!device_ || !music)
        return false;
    TDeviceLock lock(device_);
    return music_ == music && !music_->Ended();
}

} // namespace vexil
