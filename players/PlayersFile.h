// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace vexil {

// The players file: five saved games, the ten champions, a tag and a seal, in 17 fixed-width
// single-byte lines ended by CR LF.
//
//   lines 1-5   (55) slots: name 1-20, "#", score 22-29, "#", puzzle 31-33, " ######", password 41-55
//   lines 6-15  (28) champions: name 1-20, score 21-28; place 1 first
//   line 16     (28) tag: bytes 148, 116, then anything
//   line 17     (28) seal: 1-6 kept, 7-9 distribution code, 10 kept, then sums A, B, C (six digits each)
using PlayersLines = QList<QByteArray>;

inline constexpr int SlotCount = 5;
inline constexpr int ChampionCount = 10;
inline constexpr int PlayersLineCount = 17;
inline constexpr int SlotWidth = 55;
inline constexpr int RowWidth = 28;
inline constexpr int PasswordLength = 5;
inline constexpr int TagLine = 16;
inline constexpr int SealLine = 17;
// The longest valid file: every line at its width and ended by CR LF.
inline constexpr qsizetype MaxPlayersFileBytes = SlotCount * (SlotWidth + 2) + (PlayersLineCount - SlotCount) * (RowWidth + 2);
inline constexpr unsigned char TagByte1 = 148; // GameId 48 + 100
inline constexpr unsigned char TagByte2 = 116; // 16 + 100

// Fixed for this game: both the writer and the checker use them.
inline constexpr int SealStepB = 3;
inline constexpr int SealStepC = 7;
inline constexpr int PasswordOffset = 317; // every byte 0..255 plus this is three digits

// "################################# #####################": a slot taken out for a game.
QByteArray TakenSlotLine();
// 55 "#": the slot dropped before a result is stored.
QByteArray DroppedSlotLine();

enum class PlayersFileVerdict { Valid, Missing, Incorrect };

struct PlayersFileCheck {
    PlayersFileVerdict Verdict = PlayersFileVerdict::Missing;
    QByteArray DistributionCode;
    bool ReadOnly = false;
};

struct SealSums {
    int A = 0, B = 0, C = 0;
};

// Sums over the 583 bytes of lines 1-16 joined without line ends.
SealSums ComputeSeal(const PlayersLines &lines);
// Lines 1-17 with line 17's sums recomputed (its first ten characters kept).
void SealPlayersFile(PlayersLines &lines);

// The start-up check of the bytes of a players file.
PlayersFileVerdict CheckPlayersText(const QByteArray &content, PlayersLines *lines = nullptr);

QByteArray EncodePassword(const QByteArray &password); // 15 digits; the password padded to 5
QByteArray DecodePassword(const QByteArray &code);     // the 5 padded characters
QByteArray ReadSlotPassword(const PlayersLines &lines, int slot);

bool SlotIsEmpty(const QByteArray &slotLine);
int ScoreField(const QByteArray &line, int from, int width); // not a number counts as 0
int SlotScore(const QByteArray &slotLine);
int SlotKon(const QByteArray &slotLine);
int ChampionScore(const QByteArray &row);

QByteArray ComposeSlotRecord(const QByteArray &playerName, int score, int konNo, const QByteArray &passwordCode);

// The in-memory steps of the rewrites.
void TakeSlot(PlayersLines &lines, int slot);
struct StoreOutcome {
    int ResultScore = 0;
    int ResultPlace = 0; // 1..10, 0 when the champions table was not entered
};
StoreOutcome StoreResult(PlayersLines &lines, const QByteArray &record, bool completed);

// A fresh file: five empty slots, ten blank champion rows, the tag and a matching seal.
PlayersLines NewPlayersLines(const QByteArray &distributionCode = "001");
QByteArray JoinPlayersLines(const PlayersLines &lines);

// The players file in a folder. Rewrites never truncate the old file: the new content is
// written beside it and renamed over it, so a crash or a full disk leaves the old saves.
class PlayersFile {
public:
    explicit PlayersFile(const QString &folder);
    // A players file under another name, for the maintainer's tool.
    static PlayersFile AtPath(const QString &path);

    QString Path() const { return path_; }
    static QString FileName();

    PlayersFileCheck Check() const;
    bool Read(PlayersLines &lines) const;

    enum class WriteResult { Written, Skipped, Failed };
    // Seals and writes the lines; a file that may not be written is left alone (Skipped).
    WriteResult Rewrite(PlayersLines lines, bool readOnly) const;

    // Reads, changes in memory, seals and writes back.
    WriteResult TakeSlot(int slot, bool readOnly) const;
    WriteResult StoreResult(const QByteArray &record, bool completed, bool readOnly, StoreOutcome *outcome) const;

    bool WriteNew(const QByteArray &distributionCode = "001") const;

    // Runs after the new content is written and before it replaces the old file; answering
    // false abandons the rewrite. Tests use it to stop a writer half-way.
    static std::function<bool()> BeforeReplaceHook;

private:
    QString path_;
};

} // namespace vexil
