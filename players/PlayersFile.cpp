// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/PlayersFile.h"

#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vexil {

namespace {

// Checks, reads, edits and rewrites the players file, whose lines have fixed widths in bytes. The
// free functions work on a list of lines in memory, while the PlayersFile methods add the disk
// access around them. A change runs through Read, an edit of the lines, and Rewrite, which seals,
// joins and replaces the file. CheckPlayersText is strict about size, widths, seal and tag,
// whereas Read accepts damaged content and pads missing lines. Slot numbers and places count from
// 1, list indices from 0.
constexpr int SlotNameWidth = 20;
// Six digits are enough for a valid file: 583 bytes of at most 255 add up to 148665.
constexpr int SealSumWidth = 6;
constexpr int SealSumsAt = 10; // 0-based: the sums start at position 11

// Stricter than toInt, which would also accept a sign or leading spaces in a sum.
bool IsDigits(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QByteArray RightAligned(int value, int width)
{
    // Truncation is on so that the field never widens and shifts the columns after it: 42 in width
    // 8 is six spaces and "42".
    return QByteArray::number(value).rightJustified(width, ' ', true);
}

// A place nobody has reached yet: no name, no score (which counts as 0).
QByteArray EmptyChampionRow()
{
    return QByteArray(RowWidth, ' ');
}

} // namespace

QByteArray TakenSlotLine()
{
    // 33 + 1 + 21 = 55 bytes, a full slot line. The "#" in column 33, where a record has the last
    // digit of its puzzle number, is what SlotIsEmpty looks for.
    return QByteArray(33, '#') + ' ' + QByteArray(21, '#');
}

QByteArray DroppedSlotLine()
{
    return QByteArray(SlotWidth, '#');
}

SealSums ComputeSeal(const PlayersLines &lines)
{
    SealSums sums;
    int position = 0;
    // Stops after the tag line, so the seal never enters its own sums.
    for (int i = 0; i < TagLine && i < lines.size(); ++i) {
        for (char c : lines[i]) {
            ++position;
            // Bytes from 128 up would count as negative where char is signed.
            const int byte = static_cast<unsigned char>(c);
            sums.A += byte;
            if (position % SealStepB == 0)
                sums.B += byte;
            if (position % SealStepC == 0)
                sums.C += byte;
        }
    }
    return sums;
}

void SealPlayersFile(PlayersLines &lines)
{
    // Makes sure the seal line exists before it is indexed below.
    while (lines.size() < PlayersLineCount)
        lines.append(QByteArray());
    const SealSums sums = ComputeSeal(lines);
    QByteArray &seal = lines[SealLine - 1];
    // Cutting back to ten characters drops the old sums, so sealing twice gives the same line.
    seal = seal.left(SealSumsAt).leftJustified(SealSumsAt, ' ');
    for (int sum : {sums.A, sums.B, sums.C})
        seal += QByteArray::number(sum).rightJustified(SealSumWidth, '0');
}

// Accepts LF as well as CR LF; empty content gives an empty list.
static PlayersLines SplitLines(const QByteArray &content)
{
    PlayersLines lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line, not a line of its own
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

PlayersFileVerdict CheckPlayersText(const QByteArray &content, PlayersLines *out)
{
    if (content.size() > MaxPlayersFileBytes)
        return PlayersFileVerdict::Incorrect;
    const PlayersLines lines = SplitLines(content);
    if (lines.size() != PlayersLineCount)
        return PlayersFileVerdict::Incorrect;
    // Once the widths are known to be right, the code below can index the seal and the tag without
    // further length tests.
    for (int i = 0; i < PlayersLineCount; ++i)
        if (lines[i].size() != (i < SlotCount ? SlotWidth : RowWidth))
            return PlayersFileVerdict::Incorrect;
    const QByteArray &seal = lines[SealLine - 1];
    int stored[3];
    for (int k = 0; k < 3; ++k) {
        // The three fields start at 10, 16 and 22, and the last ends at 28, the full row width.
        const QByteArray field = seal.mid(SealSumsAt + k * SealSumWidth, SealSumWidth);
        if (!IsDigits(field))
            return PlayersFileVerdict::Incorrect;
        stored[k] = field.toInt();
    }
    const SealSums sums = ComputeSeal(lines);
    if (sums.A != stored[0] || sums.B != stored[1] || sums.C != stored[2])
        return PlayersFileVerdict::Incorrect;
    const QByteArray &tag = lines[TagLine - 1];
    // Compared as unsigned: 148 in a signed char is -108 and would never match.
    if (static_cast<unsigned char>(tag[0]) != TagByte1 || static_cast<unsigned char>(tag[1]) != TagByte2)
        return PlayersFileVerdict::Incorrect;
    // The caller's list is left untouched unless the verdict is Valid.
    if (out)
        *out = lines;
    return PlayersFileVerdict::Valid;
}

QByteArray EncodePassword(const QByteArray &password)
{
    const QByteArray padded = password.left(PasswordLength).leftJustified(PasswordLength, ' ');
    QByteArray code;
    for (char c : padded)
        code += QByteArray::number(static_cast<unsigned char>(c) + PasswordOffset);
    return code;
}

QByteArray DecodePassword(const QByteArray &code)
{
    QByteArray password;
    for (int i = 0; i + 3 <= code.size() && password.size() < PasswordLength; i += 3) {
        bool ok = false;
        const int value = code.mid(i, 3).toInt(&ok) - PasswordOffset;
        password += ok && value >= 0 && value <= 255 ? static_cast<char>(value) : '?';
    }
    return password.leftJustified(PasswordLength, ' ');
}

QByteArray ReadSlotPassword(const PlayersLines &lines, int slot)
{
    // A slot that does not exist reads as a blank password of the usual length.
    if (slot < 1 || slot > SlotCount || slot > lines.size())
        return QByteArray(PasswordLength, ' ');
    return DecodePassword(lines[slot - 1].mid(40, 15));
}

bool SlotIsEmpty(const QByteArray &slotLine)
{
    // Lines too short to have column 33, such as those Read pads with, count as empty too.
    return slotLine.size() < 33 || slotLine[32] == '#';
}

int ScoreField(const QByteArray &line, int from, int width)
{
    // Here from counts from 1, as the columns in the header do. A line that is too short gives an
    // empty field, and so 0.
    const QByteArray field = line.mid(from - 1, width).trimmed();
    bool ok = false;
    const int value = field.toInt(&ok);
    return ok ? value : 0;
}

int SlotScore(const QByteArray &slotLine)
{
    return ScoreField(slotLine, 22, 8);
}

int SlotKon(const QByteArray &slotLine)
{
    return ScoreField(slotLine, 31, 3);
}

int ChampionScore(const QByteArray &row)
{
    return ScoreField(row, 21, 8);
}

// The pieces add up to a slot line: 20 + 1 + 8 + 1 + 3 + 7 + 15 = 55 bytes. The score lands in
// columns 22-29, the puzzle in 31-33 and the password in 41-55, where the readers above expect
// them.
QByteArray ComposeSlotRecord(const QByteArray &playerName, int score, int konNo, const QByteArray &passwordCode)
{
    QByteArray record = playerName.left(SlotNameWidth).leftJustified(SlotNameWidth, ' ');
    record += '#';
    record += RightAligned(score, 8);
    record += '#';
    record += RightAligned(konNo, 3);
    record += " ######";
    record += passwordCode.left(15).leftJustified(15, '0');
    return record;
}

void TakeSlot(PlayersLines &lines, int slot)
{
    if (slot < 1 || slot > SlotCount || lines.size() < SlotCount)
        return;
    for (int i = slot; i < SlotCount; ++i) // the slots below move up
        lines[i - 1] = lines[i];
    lines[SlotCount - 1] = TakenSlotLine();
}

// An unfinished game goes into the slots, a completed one into the champions table. Both insert
// one line and remove one, so the lines after the table keep their indices.
StoreOutcome StoreResult(PlayersLines &lines, const QByteArray &record, bool completed)
{
    StoreOutcome outcome;
    if (lines.size() < PlayersLineCount)
        return outcome;
    const int s = ScoreField(record, 22, 8);
    if (!completed) {
        // The old slot 5 is given up whatever the new score is; the record gets place 5 if no
        // earlier slot fits.
        lines[SlotCount - 1] = DroppedSlotLine();
        int at = SlotCount;
        for (int n = 1; n < SlotCount; ++n) {
            const bool above = n == 1 || SlotScore(lines[n - 2]) > s;
            // The first empty slot, or the first whose score is not higher, takes the record. With
            // 500, 300, 200 and 100 stored, 250 goes to slot 3, and 300 would go to slot 2, ahead
            // of its equal.
            if (SlotIsEmpty(lines[n - 1]) || (above && s >= SlotScore(lines[n - 1]))) {
                at = n;
                break;
            }
        }
        lines.insert(at - 1, record);
        lines.removeAt(SlotCount); // what was line 5 falls off
        return outcome;
    }
    // Name and score make 20 + 8 = 28 bytes, a champion row; puzzle and password are not carried
    // over.
    const QByteArray row = record.left(SlotNameWidth) + record.mid(21, 8);
    outcome.ResultScore = s;
    for (int p = 1; p <= ChampionCount; ++p) {
        const int line = SlotCount + p - 1; // 0-based index of place p
        const bool belowAbove = p == 1 || s < ChampionScore(lines[line - 1]);
        // A tie goes to the newcomer: against 900 and 700, a score of 700 takes place 2. Blank
        // rows count as 0. A score below all ten leaves the table unchanged and ResultPlace at 0.
        if (ChampionScore(lines[line]) <= s && belowAbove) {
            lines.insert(line, row);
            lines.removeAt(SlotCount + ChampionCount); // row 10 falls off
            outcome.ResultPlace = p;
            break;
        }
    }
    return outcome;
}

PlayersLines NewPlayersLines(const QByteArray &distributionCode)
{
    PlayersLines lines;
    for (int i = 0; i < SlotCount; ++i)
        lines.append(TakenSlotLine());
    for (int i = 0; i < ChampionCount; ++i)
        lines.append(EmptyChampionRow());
    QByteArray tag;
    tag += static_cast<char>(TagByte1);
    tag += static_cast<char>(TagByte2);
    tag += QByteArray(" Vexil players").leftJustified(RowWidth - 2, ' ');
    lines.append(tag);
    // Exactly the ten characters that sealing keeps: 6 + 3 + 1. Check reads the code back from
    // offset 6.
    lines.append("VEXIL-" + distributionCode.left(3).leftJustified(3, '0') + "-");
    // Has to come last, since the sums cover the slots, the champions and the tag.
    SealPlayersFile(lines);
    return lines;
}

QByteArray JoinPlayersLines(const PlayersLines &lines)
{
    QByteArray content;
    for (const QByteArray &line : lines)
        content += line + "\r\n";
    return content;
}

PlayersFile::PlayersFile(const QString &folder)
    : path_(QDir(folder).filePath(FileName()))
{
}

PlayersFile PlayersFile::AtPath(const QString &path)
{
    PlayersFile file{QString()};
    file.path_ = path;
    return file;
}

QString PlayersFile::FileName()
{
    return QStringLiteral("Vexil.clb");
}

PlayersFileCheck PlayersFile::Check() const
{
    PlayersFileCheck check;
    QFile file(path_);
    // A file that exists but cannot be opened is also reported as Missing.
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        check.Verdict = PlayersFileVerdict::Missing;
        return check;
    }
    PlayersLines lines;
    // Anything longer than a valid file is damaged, and is not read whole to find that out.
    check.Verdict = CheckPlayersText(file.read(MaxPlayersFileBytes + 1), &lines);
    if (check.Verdict != PlayersFileVerdict::Valid)
        return check;
    // Read only after a Valid verdict, when the seal line is known to have its full width.
    check.DistributionCode = lines[SealLine - 1].mid(6, 3);
    check.ReadOnly = !QFileInfo(path_).isWritable() || HasNoWriteBits(path_);
    return check;
}

bool PlayersFile::Read(PlayersLines &lines) const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One byte more than the limit is asked for, so that a longer file shows itself without being
    // read whole.
    const QByteArray content = file.read(MaxPlayersFileBytes + 1);
    if (content.size() > MaxPlayersFileBytes)
        return false;
    lines = SplitLines(content);
    while (lines.size() < PlayersLineCount)
        lines.append(QByteArray());
    return true;
}

// The lines are taken by value, so the sealing does not change the caller's copy.
PlayersFile::WriteResult PlayersFile::Rewrite(PlayersLines lines, bool readOnly) const
{
    if (readOnly)
        return WriteResult::Skipped;
    SealPlayersFile(lines);
    // A file that stopped being writable since the start is a failed write, and is told.
    return ReplaceFileContent(path_, JoinPlayersLines(lines), BeforeReplaceHook) ? WriteResult::Written
                                                                                 : WriteResult::Failed;
}

PlayersFile::WriteResult PlayersFile::TakeSlot(int slot, bool readOnly) const
{
    PlayersLines lines;
    if (!Read(lines))
        return WriteResult::Failed;
    // The qualifier is needed: inside the class, the plain name finds the member function instead.
    vexil::TakeSlot(lines, slot);
    return Rewrite(lines, readOnly);
}

PlayersFile::WriteResult PlayersFile::StoreResult(const QByteArray &record, bool completed, bool readOnly,
                                                  StoreOutcome *outcome) const
{
    PlayersLines lines;
    if (!Read(lines))
        return WriteResult::Failed;
    const StoreOutcome result = vexil::StoreResult(lines, record, completed);
    // Filled in before the write, so score and place are known even when the rewrite is skipped or
    // fails.
    if (outcome)
        *outcome = result;
    return Rewrite(lines, readOnly);
}

bool PlayersFile::WriteNew(const QByteArray &distributionCode) const
{
    if (QFile::exists(path_))
        return false; // a player's saves are never overwritten
    return Rewrite(NewPlayersLines(distributionCode), false) == WriteResult::Written;
}

// Shared by all PlayersFile objects, so a hook that is set stays in force for later rewrites until
// it is cleared.
std::function<bool()> PlayersFile::BeforeReplaceHook;

} // namespace vexil
