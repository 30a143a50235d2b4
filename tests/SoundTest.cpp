// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/GameState.h"
#include "media/Music.h"
#include "media/Resources.h"
#include "media/SoundDevice.h"
#include "media/SoundEffects.h"
#include "tests/RecordingSound.h"
#include "tests/TestSupport.h"

using namespace vexil;
using namespace vexil::test;

namespace {

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

qsizetype CountProblems(const QString &name)
{
    return ReportedResourceProblems().count(name);
}

// Points SDL at an audio driver that does not exist, as on a machine without sound.
class TNoSoundDevice {
public:
    TNoSoundDevice() : saved_(qgetenv("SDL_AUDIODRIVER")) { qputenv("SDL_AUDIODRIVER", "no-such-driver"); }
    ~TNoSoundDevice() { qputenv("SDL_AUDIODRIVER", saved_); }

private:
    QByteArray saved_;
};

// The mixer's output pulled by hand: the device's own pulls are held off meanwhile.
class TPulledMix {
public:
    TPulledMix() : device_(TSoundDevice::Acquire()) { device_->HoldForTesting(true); }
    ~TPulledMix() { device_->HoldForTesting(false); }
    TPulledMix(const TPulledMix &) = delete;
    TPulledMix &operator=(const TPulledMix &) = delete;

    TSoundDevice &Device() { return *device_; }

    // `bytes` of the mix, pulled in the device's buffer size.
    std::vector<int16_t> Pull(size_t bytes)
    {
        std::vector<unsigned char> out(bytes);
        for (size_t at = 0; at < bytes; at += PullBytes)
            device_->MixForTesting(out.data() + at, int(std::min(PullBytes, bytes - at)));
        std::vector<int16_t> samples(bytes / 2);
        std::memcpy(samples.data(), out.data(), samples.size() * 2);
        return samples;
    }

private:
    static constexpr size_t PullBytes = 4096;
    std::shared_ptr<TSoundDevice> device_;
};

std::vector<int16_t> Samples(const TSoundChunk &chunk)
{
    std::vector<int16_t> samples(chunk.Samples.size() / 2);
    std::memcpy(samples.data(), chunk.Samples.data(), samples.size() * 2);
    return samples;
}

bool Silent(const std::vector<int16_t> &samples, size_t from = 0)
{
    return std::all_of(samples.begin() + qsizetype(std::min(from, samples.size())), samples.end(),
                       [](int16_t s) { return s == 0; });
}

} // namespace

// An effect plays only when its gate is open; what plays is the resource's own image.
TEST(SoundEffects, PlayOnlyWhenEnabled)
{
    struct Case {
        const char *name;
        bool enabled;
        bool played;
    };
    const Case cases[] = {
        {"WClick", true, true}, {"WClick", false, false}, {"WGMil", true, true}, {"WFBad", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.enabled ? " enabled" : " disabled"));
        auto output = std::make_shared<TRecordingSoundOutput>();
        TSoundOutputGuard guard(output);
        PlaySoundResource(QString::fromLatin1(c.name), c.enabled);
        if (c.played) {
            EXPECT_EQ(output->Played, QStringList{QString::fromLatin1(c.name)});
            ASSERT_EQ(output->Bytes.size(), 1);
            EXPECT_EQ(output->Bytes.front(), ReadResource(QString::fromLatin1(c.name)).size());
        } else {
            EXPECT_TRUE(output->Played.isEmpty());
        }
    }
}

TEST(SoundEffects, MissingResourceIsReportedOnceAndPlaysNothing)
{
    ReportedResourceProblems().clear();
    auto output = std::make_shared<TRecordingSoundOutput>();
    TSoundOutputGuard guard(output);
    // A missing name is remembered for the whole run: a fresh one for every run of this test.
    static int run = 0;
    const QString missing = QStringLiteral("WNoSuchSound%1").arg(++run);
    PlaySoundResource(missing, true);
    PlaySoundResource(missing, true);
    EXPECT_TRUE(output->Played.isEmpty());
    EXPECT_EQ(CountProblems(missing), 1);
}

// Every effect the game names is in the program and decodes through the real mixer (on the
// dummy driver) to its length: 8-bit and 16-bit PCM and Microsoft ADPCM alike.
TEST(SoundEffects, EveryEffectPlaysThroughTheMixerAtItsLength)
{
    struct Case {
        const char *name;
        double seconds;
        double tolerance; // ADPCM pads its last block
    };
    const Case cases[] = {
        {SoundClick, 0.06, 0.01},       {SoundRefused, 0.25, 0.01}, {SoundRightAnswer, 2.10, 0.10},
        {SoundPlaceTaken, 2.94, 0.10},  {SoundNoPlace, 2.63, 0.10},
    };
    static_assert(std::size(cases) == std::size(SoundResources));
    ReportedResourceProblems().clear();
    auto mixer = std::make_shared<TMixerSoundOutput>();
    TSoundOutputGuard guard(mixer);
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ResourceExists(name)) << "resources/sounds/" << c.name << ".wav is missing";
        PlaySoundResource(name, true);
        ASSERT_TRUE(mixer->DeviceReady());
        EXPECT_NEAR(mixer->DecodedSeconds(name), c.seconds, c.tolerance);
    }
    EXPECT_EQ(mixer->DecodeCount(), int(std::size(cases)));
    EXPECT_TRUE(ReportedResourceProblems().isEmpty()) << ReportedResourceProblems().join(u' ').toStdString();
}

// The long endings are nearly three seconds each, so the second is still sounding when the
// third starts.
TEST(SoundEffects, DecodedOnceAndANewEffectCutsTheOneSounding)
{
    auto mixer = std::make_shared<TMixerSoundOutput>();
    TSoundOutputGuard guard(mixer);
    PlaySoundResource(SoundPlaceTaken, true);
    PlaySoundResource(SoundNoPlace, true);
    EXPECT_EQ(mixer->SoundingEffect(), QString::fromLatin1(SoundNoPlace));
    PlaySoundResource(SoundPlaceTaken, true);
    EXPECT_EQ(mixer->SoundingEffect(), QString::fromLatin1(SoundPlaceTaken));
    EXPECT_EQ(mixer->SoundingCount(), 1);
    EXPECT_EQ(mixer->DecodeCount(), 2);
}

// What reaches the device: an effect sample for sample and then silence; a new effect from its
// own beginning in place of the one sounding.
TEST(SoundEffects, TheMixGivesTheEffectAsDecodedAndANewOneCutsIn)
{
    auto mixer = std::make_shared<TMixerSoundOutput>();
    TSoundOutputGuard guard(mixer);
    PlaySoundResource(SoundRefused, true); // opens the device
    ASSERT_TRUE(mixer->DeviceReady());
    TPulledMix mix;
    const std::vector<int16_t> refused = Samples(*mixer->Decoded(SoundRefused));
    ASSERT_GT(refused.size(), 1000u);
    ASSERT_FALSE(Silent(refused));

    PlaySoundResource(SoundRefused, true);
    std::vector<int16_t> out = mix.Pull(refused.size() * 2 + 8192);
    EXPECT_TRUE(std::equal(refused.begin(), refused.end(), out.begin()));
    EXPECT_TRUE(Silent(out, refused.size()));
    EXPECT_EQ(mixer->SoundingEffect(), QString());

    PlaySoundResource(SoundPlaceTaken, true);
    mix.Pull(8192);
    PlaySoundResource(SoundClick, true);
    const std::vector<int16_t> click = Samples(*mixer->Decoded(SoundClick));
    out = mix.Pull(click.size() * 2 + 4096);
    EXPECT_TRUE(std::equal(click.begin(), click.end(), out.begin()));
    EXPECT_TRUE(Silent(out, click.size()));
}

// The tune and an effect sound together: each sample is their sum, held within 16 bits.
TEST(Music, TheTuneAndAnEffectAreMixedSampleBySample)
{
    auto mixer = std::make_shared<TMixerSoundOutput>();
    TSoundOutputGuard guard(mixer);
    PlaySoundResource(SoundRightAnswer, true);
    ASSERT_TRUE(mixer->DeviceReady());
    TPulledMix mix;
    TMixerMediaPlayer player;
    player.SetFileName(QStringLiteral(VEXIL_TEST_DATA "/ShortTune.mp3"));
    player.Open();
    mix.Device().PlayEffect(nullptr);

    // The fixture is 0.4 s of a 440 Hz tone, mono at 32 kHz: at the device's 44.1 kHz it keeps
    // its pitch and length, the same on both channels.
    player.Play();
    const std::vector<int16_t> whole = mix.Pull(44100 * 4);
    EXPECT_EQ(player.Mode(), TPlayerMode::Stopped);
    size_t last = 0, crossings = 0;
    for (size_t i = 0; i + 1 < whole.size(); i += 2) {
        ASSERT_EQ(whole[i], whole[i + 1]) << "frame " << i / 2;
        if (whole[i] != 0)
            last = i / 2;
        if (i >= 2 && (whole[i - 2] < 0) != (whole[i] < 0))
            ++crossings;
    }
    EXPECT_NEAR(double(last) / 44100, 0.4, 0.06);
    EXPECT_NEAR(crossings / 2 / 0.4, 440, 25);

    const size_t bytes = 44100 * 4 / 4; // a quarter of a second
    player.Play();
    const std::vector<int16_t> tune = mix.Pull(bytes);
    EXPECT_FALSE(Silent(tune));
    player.Play(); // from the beginning again
    PlaySoundResource(SoundRightAnswer, true);
    const std::vector<int16_t> both = mix.Pull(bytes);
    const std::vector<int16_t> effect = Samples(*mixer->Decoded(SoundRightAnswer));
    ASSERT_GE(effect.size(), tune.size());
    size_t clipped = 0;
    for (size_t i = 0; i < tune.size(); ++i) {
        const int sum = std::clamp(int(tune[i]) + int(effect[i]), -32768, 32767);
        clipped += sum != int(tune[i]) + int(effect[i]);
        ASSERT_EQ(both[i], sum) << "sample " << i;
    }
    EXPECT_LT(clipped, tune.size() / 100);

    // The 0.4 s tune comes to its end within half a second more; then the player is Stopped
    // and the effect alone goes on.
    mix.Device().PlayEffect(nullptr);
    const std::vector<int16_t> rest = mix.Pull(44100 * 4 / 2);
    EXPECT_EQ(player.Mode(), TPlayerMode::Stopped);
    EXPECT_TRUE(Silent(rest, rest.size() / 2));
}

TEST(SoundEffects, DamagedImageIsReportedOnceAndStaysSilent)
{
    ReportedResourceProblems().clear();
    TMixerSoundOutput mixer;
    const QByteArray damaged = QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16) + QByteArray(32, '\x7f');
    mixer.PlayWav(QStringLiteral("WDamaged"), damaged);
    mixer.PlayWav(QStringLiteral("WDamaged"), damaged);
    ASSERT_TRUE(mixer.DeviceReady());
    EXPECT_EQ(mixer.DecodeCount(), 1);
    EXPECT_EQ(mixer.SoundingCount(), 0);
    EXPECT_EQ(CountProblems(QStringLiteral("WDamaged")), 1);
}

TEST(SoundEffects, WithoutASoundDeviceEffectsAndMusicAreSilent)
{
    TNoSoundDevice noDevice;
    ReportedResourceProblems().clear();
    auto mixer = std::make_shared<TMixerSoundOutput>();
    TSoundOutputGuard guard(mixer);
    for (const char *name : SoundResources)
        PlaySoundResource(QString::fromLatin1(name), true);
    EXPECT_FALSE(mixer->DeviceReady());
    EXPECT_EQ(mixer->DecodeCount(), 0);

    TMixerMediaPlayer player;
    player.SetFileName(QStringLiteral(VEXIL_TEST_DATA "/ShortTune.mp3"));
    player.Open();
    SetMusicPlaying(true, player);
    EXPECT_EQ(player.Mode(), TPlayerMode::NotReady);
    EXPECT_TRUE(ReportedResourceProblems().isEmpty());
}

TEST(Music, TheTuneIsWrittenOnceReusedWhileItExistsAndRemoved)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("temp_48_16.mp3"));
    EXPECT_EQ(MusicFilePath(temp.path()), path);

    TRecordingMediaPlayer player;
    PrepareMusic(player, temp.path());
    EXPECT_EQ(ReadFile(path), ReadResource(QString::fromLatin1(MusicResource)));
    EXPECT_FALSE(ReadFile(path).isEmpty());
    EXPECT_EQ(player.FileName(), path);
    EXPECT_EQ(player.Calls, QStringList{QStringLiteral("Open")});
    EXPECT_EQ(player.Mode(), TPlayerMode::Stopped);

    // A second start finds the file and leaves its bytes alone.
    const QByteArray marker("left by an earlier start");
    ASSERT_TRUE(WriteFile(path, marker));
    TRecordingMediaPlayer second;
    PrepareMusic(second, temp.path());
    EXPECT_EQ(ReadFile(path), marker);
    EXPECT_EQ(second.FileName(), path);

    RemoveMusicFile(temp.path());
    EXPECT_FALSE(QFile::exists(path));
    SetMusicPlaying(true, second);
    EXPECT_FALSE(second.Calls.contains(QStringLiteral("Play")));
}

// Even root cannot make a folder below a plain file.
TEST(Music, UnwritableTemporaryFolderLeavesTheMusicSilentWithoutAMessage)
{
    QTemporaryDir temp;
    ASSERT_TRUE(WriteFile(temp.filePath(QStringLiteral("plain")), "x"));
    const QString unwritable = temp.filePath(QStringLiteral("plain/tmp"));
    ReportedResourceProblems().clear();

    TMixerMediaPlayer player;
    PrepareMusic(player, unwritable);
    SetMusicPlaying(true, player);
    GameState menu;
    menu.MenuActive = true;
    EXPECT_FALSE(MusicLoopTick(menu, player));
    EXPECT_EQ(player.Mode(), TPlayerMode::NotReady);
    EXPECT_FALSE(QFile::exists(MusicFilePath(unwritable)));
    EXPECT_TRUE(ReportedResourceProblems().isEmpty());
    RemoveMusicFile(unwritable);
}

TEST(Music, TheTuneFromTheProgramPlaysAndStopsThroughTheMixer)
{
    QTemporaryDir temp;
    ReportedResourceProblems().clear();
    TMixerMediaPlayer player;
    PrepareMusic(player, temp.path());
    EXPECT_EQ(player.Mode(), TPlayerMode::Stopped);
    SetMusicPlaying(true, player);
    EXPECT_EQ(player.Mode(), TPlayerMode::Playing);
    SetMusicPlaying(false, player);
    EXPECT_EQ(player.Mode(), TPlayerMode::Stopped);
    player.Close();
    EXPECT_EQ(player.Mode(), TPlayerMode::NotReady);
    EXPECT_TRUE(ReportedResourceProblems().isEmpty());
}

// A 0.4 s tune: the player gets back to Stopped by itself, and the loop starts it over.
TEST(Music, ThePlayerStopsAtTheEndAndTheLoopStartsItOver)
{
    TMixerMediaPlayer player;
    player.SetFileName(QStringLiteral(VEXIL_TEST_DATA "/ShortTune.mp3"));
    player.Open();
    ASSERT_EQ(player.Mode(), TPlayerMode::Stopped);
    player.Play();
    EXPECT_EQ(player.Mode(), TPlayerMode::Playing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.Mode() == TPlayerMode::Stopped; }, 10000));

    GameState intro;
    intro.IntroActive = true;
    EXPECT_TRUE(MusicLoopTick(intro, player));
    EXPECT_EQ(player.Mode(), TPlayerMode::Playing);
}

// Timer2: the tune starts over only with music on, a stopped player and the intro or menu up.
struct LoopCase {
    const char *what;
    bool musicOn;
    bool intro;
    bool menu;
    bool game;
    TPlayerMode mode;
    bool fileExists;
    bool restarts;
};

class MusicLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(MusicLoop, RestartsTheTuneOnlyWhenItHasEndedOnTheIntroOrMenu)
{
    const LoopCase &c = GetParam();
    QTemporaryDir temp;
    const QString path = temp.filePath(MusicFileName());
    if (c.fileExists)
        ASSERT_TRUE(WriteFile(path, "tune"));
    TRecordingMediaPlayer player;
    player.SetFileName(path);
    player.SetMode(c.mode);
    GameState state;
    state.MusicOn = c.musicOn;
    state.IntroActive = c.intro;
    state.MenuActive = c.menu;
    state.GameActive = c.game;

    EXPECT_EQ(MusicLoopTick(state, player), c.restarts);
    EXPECT_EQ(player.Calls, c.restarts ? QStringList{QStringLiteral("Play")} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Timer2, MusicLoop,
    ::testing::Values(
        //      what                 music  intro  menu   game   mode                   file   restarts
        LoopCase{"EndedOnTheMenu",    true,  false, true,  false, TPlayerMode::Stopped,  true,  true},
        LoopCase{"EndedOnTheIntro",   true,  true,  false, false, TPlayerMode::Stopped,  true,  true},
        LoopCase{"StillPlaying",      true,  false, true,  false, TPlayerMode::Playing,  true,  false},
        LoopCase{"MusicOff",          false, false, true,  false, TPlayerMode::Stopped,  true,  false},
        LoopCase{"DuringAGame",       true,  false, false, true,  TPlayerMode::Stopped,  true,  false},
        LoopCase{"NoFileWasWritten",  true,  false, true,  false, TPlayerMode::NotReady, false, false},
        LoopCase{"FileRemoved",       true,  false, true,  false, TPlayerMode::Stopped,  false, false}),
    [](const ::testing::TestParamInfo<LoopCase> &info) { return std::string(info.param.what); });
