// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// vexil-tool puzzles|build-puzzles: the puzzle set as the game reads it, and its builder.
#include "core/AnsiText.h"
#include "core/GameState.h"
#include "play/PuzzleSet.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

namespace {

constexpr qint64 MaxListBytes = 64 * 1024;
constexpr qint64 MaxPictureBytes = 4 * 1024 * 1024;

} // namespace

// Every puzzle deciphered from the DATA01 inside the program: number, answer, picture.
int RunPuzzlesCommand(const QStringList &args)
{
    if (!args.isEmpty()) {
        QTextStream(stderr) << "Usage: vexil-tool puzzles\n";
        return 2;
    }
    const QList<QByteArray> lines = vexil::LoadPuzzleLines();
    if (lines.isEmpty())
        return 1;
    QTextStream out(stdout);
    QByteArray answer, picture;
    for (int n = 1; n <= lines.size(); ++n) {
        vexil::GetPuzzle(lines, n, answer, picture);
        out << QString::number(n).rightJustified(3) << "  " << vexil::FromAnsi(answer).leftJustified(12) << ' '
            << QString::fromLatin1(picture) << '\n';
    }
    if (lines.size() != vexil::KonCount) {
        QTextStream(stderr) << "vexil-tool: the data holds " << lines.size() << " puzzles, the game plays "
                            << vexil::KonCount << '\n';
        return 1;
    }
    return 0;
}

// Checks the plain list and writes the enciphered DATA01; nothing is written when anything is wrong.
int RunBuildPuzzlesCommand(const QStringList &args)
{
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "Usage: vexil-tool build-puzzles LIST PICTURE_FOLDER OUTPUT\n"
               "  LIST: UTF-8 lines 'number answer iso-code picture'; pictures are PICTURE_FOLDER/NAME.png\n";
        return 2;
    }
    QFile listFile(args[0]);
    if (!listFile.open(QIODevice::ReadOnly)) {
        err << "vexil-tool: cannot read " << args[0] << ": " << listFile.errorString() << '\n';
        return 1;
    }
    // Read no more than a list or a picture can sensibly be: a wrong file given by mistake
    // (a disc image, a device) is refused instead of read whole.
    const QByteArray listBytes = listFile.read(MaxListBytes + 1);
    if (listBytes.size() > MaxListBytes) {
        err << "vexil-tool: " << args[0] << " is larger than " << MaxListBytes
            << " bytes; a puzzle list is a few kilobytes\n";
        return 1;
    }
    const QDir pictures(args[1]);
    const auto pictureProblem = [&pictures](const QString &name) -> QString {
        QFile file(pictures.filePath(name + QStringLiteral(".png")));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("%1 does not exist").arg(file.fileName());
        const QByteArray png = file.read(MaxPictureBytes + 1);
        if (png.size() > MaxPictureBytes)
            return QStringLiteral("larger than %1 bytes").arg(MaxPictureBytes);
        return vexil::PuzzlePictureProblem(png);
    };

    const vexil::TPuzzleBuild build = vexil::BuildPuzzleData(QString::fromUtf8(listBytes), pictureProblem);
    if (!build.Errors.isEmpty()) {
        for (const QString &error : build.Errors)
            err << args[0] << ": " << error << '\n';
        err << "vexil-tool: " << args[2] << " left as it was\n";
        return 1;
    }
    QSaveFile output(args[2]);
    if (!output.open(QIODevice::WriteOnly) || output.write(build.Data) != build.Data.size() || !output.commit()) {
        err << "vexil-tool: cannot write " << args[2] << ": " << output.errorString() << '\n';
        return 1;
    }
    QTextStream(stdout) << "wrote " << args[2] << ": " << build.Entries.size() << " puzzles\n";
    return 0;
}
