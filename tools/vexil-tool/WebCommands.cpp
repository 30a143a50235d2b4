// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// vexil-tool web: the mobile edition's files, made at build time from what the desktop game
// compiles in (the puzzle data, its pictures, sounds, font and text table) plus the page, script
// and style under web/. Nothing the browser loads is kept by hand in a second copy.
#include "core/AnsiText.h"
#include "core/Countries.h"
#include "core/GameState.h"
#include "core/TextTable.h"
#include "media/Resources.h"
#include "play/PuzzleSet.h"
#include "play/WordEntry.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextStream>

#include <map>
#include <optional>

namespace {

using vexil::TextId;

constexpr int RussianColumn = 1;
// The picture frame is 330 CSS px wide at most; twice that is sharp on a phone's dense screen.
constexpr int FlagWidth = 640;
constexpr int FlagHeight = 448;
constexpr int FlagQuality = 82;

// The rows of the text table the browser shows, by the names its script asks for.
const std::map<QString, TextId> &WebTexts()
{
    static const std::map<QString, TextId> texts = {
        {QStringLiteral("Exit"), TextId::Exit},
        {QStringLiteral("Score"), TextId::Score},
        {QStringLiteral("NewPlayer"), TextId::NewPlayer},
        {QStringLiteral("Sound"), TextId::Sound},
        {QStringLiteral("TheCompletionOfGame"), TextId::TheCompletionOfGame},
        {QStringLiteral("Congratulations"), TextId::Congratulations},
        {QStringLiteral("YourOutcomeBest"), TextId::YourOutcomeBest},
        {QStringLiteral("GoodOutcome"), TextId::GoodOutcome},
        {QStringLiteral("YouHaveHittedInTopTenPlayers"), TextId::YouHaveHittedInTopTenPlayers},
        {QStringLiteral("OurRegrets"), TextId::OurRegrets},
        {QStringLiteral("YourOutcomeKeepsToWishBest"), TextId::YourOutcomeKeepsToWishBest},
        {QStringLiteral("YouHaveNotHittedInTenBestPlayers"), TextId::YouHaveNotHittedInTenBestPlayers},
        {QStringLiteral("Outcome"), TextId::Outcome},
        {QStringLiteral("PlaceColon"), TextId::PlaceColon},
        {QStringLiteral("TopTen"), TextId::TopTen},
        {QStringLiteral("Passport"), TextId::Passport},
        {QStringLiteral("UnableToWriteTheResultOfTheGame"), TextId::UnableToWriteTheResultOfTheGame},
        {QStringLiteral("Male"), TextId::Male},
        {QStringLiteral("Female"), TextId::Female},
        {QStringLiteral("Europe"), TextId::Europe},
        {QStringLiteral("Asia"), TextId::Asia},
        {QStringLiteral("NorthAmerica"), TextId::NorthAmerica},
        {QStringLiteral("SouthAmerica"), TextId::SouthAmerica},
        {QStringLiteral("Oceania"), TextId::Oceania},
        {QStringLiteral("Africa"), TextId::Africa},
        {QStringLiteral("NickInAccount"), TextId::NickInAccount},
        {QStringLiteral("Country"), TextId::Country},
        {QStringLiteral("City"), TextId::City},
        {QStringLiteral("Sex"), TextId::Sex},
        {QStringLiteral("Close"), TextId::Close},
        {QStringLiteral("TheProgressIsKeptOnThisComputer"), TextId::TheProgressIsKeptOnThisComputer},
        {QStringLiteral("TheNickIsWrittenInLatinLetters"), TextId::TheNickIsWrittenInLatinLetters},
        {QStringLiteral("FromTwoToTwelveCharacters"), TextId::FromTwoToTwelveCharacters},
        {QStringLiteral("TheCityRule"), TextId::TheCityRule},
        {QStringLiteral("TheWorldTopTenTakesLatinNicksOnly"), TextId::TheWorldTopTenTakesLatinNicksOnly},
        {QStringLiteral("CouldNotConnectToServer"), TextId::CouldNotConnectToServer},
    };
    return texts;
}

// Pictures and sounds the page uses as they are, by resource name.
const char *const CopiedResources[] = {
    "Ramka1.png", "GRamka2.png", "GYes.png", "GNo.png", "Star1.png", "SvitokSm.png", "Fo.jpg",
    "B44_Left.png", "B44_Telo.png", "B44_Right.png", "B44_LeftL.png", "B44_TeloL.png", "B44_RightL.png",
    "FaceMan16.png", "FaceWoman16.png", "Earth48.png",
    "WClick.wav", "WG_Ai.wav", "WGMil.wav", "WFGut.wav", "WFBad.wav",
};

// The letter pictures of the answer strip, 1 = А ... 32 = Я.
const char *const LetterPictures[vexil::LetterCount] = {
    "Bu01a", "Bu02b", "Bu03v", "Bu04g", "Bu05d", "Bu06e", "Bu07g", "Bu08z", "Bu09i", "Bu10i", "Bu11k",
    "Bu12l", "Bu13m", "Bu14n", "Bu15o", "Bu16p", "Bu17r", "Bu18s", "Bu19t", "Bu20u", "Bu21f", "Bu22h",
    "Bu23c", "Bu24c", "Bu25s", "Bu26s", "Bu27t", "Bu28i", "Bu29m", "Bu30e", "Bu31u", "Bu32y",
};

QTextStream &Err()
{
    static QTextStream err(stderr);
    return err;
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Err() << "vexil-tool: cannot write " << path << ": " << file.errorString() << '\n';
        return false;
    }
    return true;
}

std::optional<QByteArray> Resource(const QString &name)
{
    bool ok = false;
    QByteArray bytes = vexil::ReadResource(name, &ok);
    if (!ok) {
        Err() << "vexil-tool: the program holds no resource " << name << '\n';
        return std::nullopt;
    }
    return bytes;
}

QString BaseName(const QString &file)
{
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot < 0 ? file : file.left(dot);
}

std::optional<QByteArray> Jpeg(const QImage &image, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // A flag's transparent corners would turn black in a JPEG: parchment-white under them.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(QColor(0xf4, 0xe8, 0xc8));
    {
        QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < src.height(); ++y) {
            const QRgb *s = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            QRgb *d = reinterpret_cast<QRgb *>(flat.scanLine(y));
            for (int x = 0; x < src.width(); ++x) {
                const int a = qAlpha(s[x]);
                d[x] = qRgb(qRed(s[x]) + qRed(d[x]) * (255 - a) / 255, qGreen(s[x]) + qGreen(d[x]) * (255 - a) / 255,
                            qBlue(s[x]) + qBlue(d[x]) * (255 - a) / 255);
            }
        }
    }
    if (!flat.save(&buffer, "JPEG", quality))
        return std::nullopt;
    return out;
}

std::optional<QByteArray> Png(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG", 9))
        return std::nullopt;
    return out;
}

} // namespace

// vexil-tool web SOURCE OUTPUT: the browser edition into OUTPUT (the folder the club serves as
// /play/), from the page under SOURCE and the game's own data.
int RunWebCommand(const QStringList &args)
{
    if (args.size() != 2) {
        Err() << "Usage: vexil-tool web SOURCE_FOLDER OUTPUT_FOLDER\n";
        return 2;
    }
    const QString source = QFileInfo(args[0]).absoluteFilePath(), output = args[1];
    std::map<QString, QByteArray> files; // path under OUTPUT -> bytes

    // The page itself: the files at the top of SOURCE (its tests and their tools stay out).
    const QStringList pageFiles = QDir(source).entryList({QStringLiteral("*.html"), QStringLiteral("*.js"), QStringLiteral("*.css"),
                                                          QStringLiteral("*.webmanifest")}, QDir::Files);
    for (const QString &name : pageFiles) {
        QFile file(source + u'/' + name);
        if (!file.open(QIODevice::ReadOnly)) {
            Err() << "vexil-tool: cannot read " << file.fileName() << '\n';
            return 1;
        }
        files[name] = file.readAll();
    }
    if (!files.count(QStringLiteral("index.html")) || !files.count(QStringLiteral("sw.js"))) {
        Err() << "vexil-tool: " << source << " holds no index.html and sw.js: not the web edition's folder\n";
        return 1;
    }

    // The puzzles, in playing order, as the desktop game reads them.
    const QList<QByteArray> lines = vexil::LoadPuzzleLines();
    if (lines.size() != vexil::KonCount) {
        Err() << "vexil-tool: the puzzle data holds " << lines.size() << " puzzles, the game plays " << vexil::KonCount << '\n';
        return 1;
    }
    QJsonArray puzzles;
    for (int n = 1; n <= lines.size(); ++n) {
        QByteArray answer, picture;
        vexil::GetPuzzle(lines, n, answer, picture);
        if (!vexil::IsAnswerWord(answer) || picture.isEmpty()) {
            Err() << "vexil-tool: puzzle " << n << " has no usable answer or picture\n";
            return 1;
        }
        const std::optional<QByteArray> png = Resource(QString::fromLatin1(picture));
        if (!png)
            return 1;
        QImage image;
        if (!image.loadFromData(*png, "PNG")) {
            Err() << "vexil-tool: the picture " << picture << " cannot be read\n";
            return 1;
        }
        const QImage small = image.scaled(FlagWidth, FlagHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const std::optional<QByteArray> jpeg = Jpeg(small, FlagQuality);
        if (!jpeg) {
            Err() << "vexil-tool: cannot encode the picture " << picture << '\n';
            return 1;
        }
        const QString name = QStringLiteral("flags/") + QString::fromLatin1(picture).toLower() + QStringLiteral(".jpg");
        files[name] = *jpeg;
        puzzles.append(QJsonObject{{QStringLiteral("answer"), vexil::FromAnsi(answer)}, {QStringLiteral("picture"), name}});
    }

    QJsonObject texts;
    for (const auto &[key, id] : WebTexts())
        texts.insert(key, vexil::Text(id, RussianColumn));
    texts.insert(QStringLiteral("Next"), vexil::FixedText(vexil::FixedTextId::NextPuzzleCaption));
    texts.insert(QStringLiteral("PuzzleCountSuffix"), vexil::FixedText(vexil::FixedTextId::PuzzleCountSuffix));
    texts.insert(QStringLiteral("BaseStarHint"), vexil::FixedText(vexil::FixedTextId::BaseStarHint));

    // Continents 1 ... 6 with their countries, for the passport's country code "C-NNN".
    QJsonArray continents;
    for (int c = 1; c <= vexil::ContinentCount; ++c) {
        QJsonArray names;
        for (int k = 0; k < vexil::ContinentRows(c); ++k)
            names.append(vexil::CountryRow(c, k).Name);
        continents.append(names);
    }

    QJsonArray letters;
    for (const char *name : LetterPictures) {
        const std::optional<QByteArray> png = Resource(QString::fromLatin1(name));
        if (!png)
            return 1;
        // Tiles are at most 40 CSS px high: 88 device pixels are plenty and a fifth of the bytes.
        QImage image;
        image.loadFromData(*png, "PNG");
        const std::optional<QByteArray> small = Png(image.scaledToHeight(88, Qt::SmoothTransformation));
        if (!small)
            return 1;
        const QString file = QStringLiteral("letters/") + QString::fromLatin1(name).toLower() + QStringLiteral(".png");
        files[file] = *small;
        letters.append(file);
    }
    for (const char *name : CopiedResources) {
        const std::optional<QByteArray> bytes = Resource(BaseName(QString::fromLatin1(name)));
        if (!bytes)
            return 1;
        files[QStringLiteral("assets/") + QString::fromLatin1(name).toLower()] = *bytes;
    }
    // The old map behind everything, made small enough for a phone's first visit.
    if (const std::optional<QByteArray> bg = Resource(QStringLiteral("BG"))) {
        QImage image;
        image.loadFromData(*bg);
        const std::optional<QByteArray> jpeg = Jpeg(image.scaledToWidth(800, Qt::SmoothTransformation), 60);
        if (!jpeg)
            return 1;
        files[QStringLiteral("assets/bg.jpg")] = *jpeg;
    } else {
        return 1;
    }
    if (const std::optional<QByteArray> font = Resource(QStringLiteral("OLDCYRBOLD")))
        files[QStringLiteral("assets/game-font.ttf")] = *font;
    else
        return 1;
    // The home-screen icon: the game's own, drawn larger on parchment.
    if (const std::optional<QByteArray> icon = Resource(QStringLiteral("GIcon048"))) {
        QImage image;
        image.loadFromData(*icon);
        for (const int size : {192, 512}) {
            QImage square(size, size, QImage::Format_ARGB32);
            square.fill(QColor(0xf4, 0xe8, 0xc8));
            const QImage big = image.scaled(size * 3 / 4, size * 3 / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            for (int y = 0; y < big.height(); ++y)
                for (int x = 0; x < big.width(); ++x) {
                    const QRgb s = big.pixel(x, y), d = square.pixel(x + size / 8, y + size / 8);
                    const int a = qAlpha(s);
                    square.setPixel(x + size / 8, y + size / 8,
                                    qRgb((qRed(s) * a + qRed(d) * (255 - a)) / 255, (qGreen(s) * a + qGreen(d) * (255 - a)) / 255,
                                         (qBlue(s) * a + qBlue(d) * (255 - a)) / 255));
                }
            const std::optional<QByteArray> png = Png(square);
            if (!png)
                return 1;
            files[QStringLiteral("assets/icon-%1.png").arg(size)] = *png;
        }
    } else {
        return 1;
    }

    const QJsonObject game{
        {QStringLiteral("puzzleCount"), vexil::KonCount},
        {QStringLiteral("checkpointEvery"), vexil::CheckpointEvery},
        {QStringLiteral("maxAnswerLength"), vexil::MaxAnswerLength},
        {QStringLiteral("worldTopMinScore"), vexil::WorldTopMinScore},
        {QStringLiteral("puzzles"), puzzles},
        {QStringLiteral("letters"), letters},
        {QStringLiteral("texts"), texts},
        {QStringLiteral("continents"), continents},
    };
    files[QStringLiteral("game.json")] = QJsonDocument(game).toJson(QJsonDocument::Compact);

    // A first visit starts at puzzle 1: its flag is asked for with the page, not after the script.
    QByteArray &page = files[QStringLiteral("index.html")];
    if (!page.contains("@FIRST_FLAG@")) {
        Err() << "vexil-tool: index.html has no @FIRST_FLAG@ to fill in\n";
        return 1;
    }
    page.replace("@FIRST_FLAG@", puzzles.first().toObject().value(QStringLiteral("picture")).toString().toUtf8());

    // The service worker keeps one copy of every file under a name that changes with any of them,
    // so an installed game updates as a whole and never mixes two builds.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QJsonArray cached;
    for (const auto &[name, bytes] : files) {
        if (name == QLatin1String("sw.js"))
            continue;
        hash.addData(name.toUtf8());
        hash.addData(bytes);
        cached.append(name == QLatin1String("index.html") ? QStringLiteral("./") : name);
    }
    const QByteArray version = hash.result().toHex().left(16);
    QByteArray &worker = files[QStringLiteral("sw.js")];
    if (!worker.contains("@VERSION@") || !worker.contains("@FILES@")) {
        Err() << "vexil-tool: sw.js has no @VERSION@ and @FILES@ to fill in\n";
        return 1;
    }
    worker.replace("@VERSION@", version);
    worker.replace("@FILES@", QJsonDocument(cached).toJson(QJsonDocument::Compact));

    // Written anew as a whole: a file left from an earlier build is not served by mistake.
    QDir(output).removeRecursively();
    for (const auto &[name, bytes] : files)
        if (!Write(output + u'/' + name, bytes))
            return 1;
    QTextStream(stdout) << "web edition " << version << ": " << files.size() << " files in " << output << '\n';
    return 0;
}
