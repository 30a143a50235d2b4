// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/GameState.h"
#include "media/Music.h"
#include "media/Resources.h"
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
