// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/FormTopTen.h"

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "core/TextTable.h"
#include "media/Canvas.h"
#include "media/Fonts.h"
#include "media/GifAnimator.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/Resources.h"
#include "media/SoundEffects.h"
#include "players/PlayersFile.h"

namespace vexil {

namespace {

// Builds a dialog that shows the ten champion rows of the players file, painted on a scroll
// picture. The constructor only lays out the controls; each showing rereads the file, redraws the
// table and then starts the animation. Hiding the dialog stops the animation again. The drawing
// also fills rows_, so the texts can be read back without looking at pixels.
constexpr int ClientW = 520;
constexpr int ClientH = 460;
constexpr int FirstChampionLine = 6; // place 1; the table runs to line 15
constexpr int NameWidth = 20;
const QColor Navy(0, 0, 128);

} // namespace

// The state is kept by reference, so it must outlive the dialog.
TFormTopTen::TFormTopTen(GameState &state, QWidget *parent)
    : TQuizDialog(parent, QStringLiteral("FormTopTen"), ClientW, ClientH)
    , state_(state)
{
    Image1 = new ImageControl(this, QStringLiteral("Image1"));
    Image1->setGeometry(5, 5, ScrollW, ScrollH);
    RxGIFAn1 = new TGifAnimator(this, QStringLiteral("RxGIFAn1"));
    RxGIFAn1->setGeometry(110, 380, 300, 40);
    Button1 = AddButton(QStringLiteral("Button1"), QRect(5, 425, 510, 30));
    Button1->setText(QStringLiteral("Ok"));
    connect(Button1, &QPushButton::clicked, this, &TFormTopTen::Button1Click);
}

void TFormTopTen::DrawChampions()
{
    QImage &surface = Image1->Picture();
    surface.fill(Qt::transparent);
    Canvas canvas(&surface);
    // Background first, scroll second, texts last: each layer is painted over the one before.
    PaintFormBackground(canvas, Image1->x(), Image1->y(), ScrollH, ScrollW);
    QImage scroll = LoadPngResource(QStringLiteral("SvitokSm"));
    if (!scroll.isNull()) {
        // If the scroll cannot be resized, the problem is reported and the table is drawn straight
        // on the background.
        try {
            ResizePng(scroll, ScrollW, ScrollH);
            canvas.Draw(0, 0, scroll);
        } catch (const PictureFormatError &) {
            ReportResourceProblem(QStringLiteral("SvitokSm"), QString::fromLatin1(ResizeFormatErrorText));
        }
    }

    // A file that cannot be read leaves the rows blank: the numbered table is still shown.
    PlayersLines lines;
    if (!PlayersFile(state_.ExeDir).Read(lines))
        lines.clear();

    canvas.BrushClear = true;
    canvas.SetFont(CellHeightFont(state_.GameFont, 36, true));
    canvas.SetFontColor(Qt::red);
    CenterText(Text(TextId::TopTen, 1), 0, ScrollW, 55, canvas);

    canvas.SetFont(CellHeightFont(state_.GameFont, 20, true));
    // Without this, a second showing would append ten more rows to those of the first.
    rows_.clear();
    for (int p = 1; p <= ChampionCount; ++p) {
        const int line = FirstChampionLine - 1 + p - 1; // lines are counted from 1, the list from 0
        // A list that is too short gives an empty row, so the place number is still drawn.
        const QByteArray row = line < lines.size() ? lines[line] : QByteArray();
        const QString name = FromAnsi(row.left(NameWidth));
        const QString score = FromAnsi(row.mid(NameWidth, RowWidth - NameWidth));
        // Place 1 is drawn at y = 110 and place 10 at y = 290.
        const int y = 90 + 20 * p;
        canvas.SetFontColor(p <= 3 ? QColor(Qt::blue) : Navy);
        canvas.TextOut(65, y, QString::number(p) + QLatin1Char('.'));
        canvas.TextOut(95, y, name);
        RightText(score, 450, y, canvas);
        rows_.append({QString::number(p) + QLatin1Char('.'), name.trimmed(), score.trimmed()});
    }
    Image1->update();
}

void TFormTopTen::showEvent(QShowEvent *event)
{
    TQuizDialog::showEvent(event);
    setWindowTitle(Text(TextId::TopTen, state_));
    Button1->setFont(CellHeightFont(state_.GameFont, 20, true));
    DrawChampions();
    // The table is already drawn, so a failed load costs only the animation.
    if (RxGIFAn1->Load(QStringLiteral("GChampions")))
        RxGIFAn1->Start();
}

void TFormTopTen::hideEvent(QHideEvent *event)
{
    RxGIFAn1->Stop();
    TQuizDialog::hideEvent(event);
}

void TFormTopTen::Button1Click()
{
    PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
    // Ends the exec() in ShowChampions; the hiding that follows stops the animation.
    accept();
}

void ShowChampions(TFormTopTen &dialog, bool soundOn)
{
    PlaySoundResource(QString::fromLatin1(SoundClick), soundOn);
    dialog.exec();
}

} // namespace vexil
