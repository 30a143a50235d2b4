// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The intro: a title card whose letters change colour while four pictures travel round it.
#include "shell/IntroCard.h"
#include "shell/MainWindow.h"

#include "core/AnsiText.h"
#include "core/Scaling.h"
#include "core/TextTable.h"
#include "media/Canvas.h"
#include "media/Fonts.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "players/FormOptions.h"
#include "players/SettingsFile.h"

#include <QImageReader>
#include <QResource>

#include <cstring>
#include <utility>

namespace vexil {

namespace {

constexpr int TitleMaxLength = 9;
constexpr int TitleTop = 175;
constexpr int TitleStep = 26;       // pixels from one character to the next
constexpr int ColourShiftTicks = 10;
constexpr QPoint IconStart[4] = {{155, 68}, {550, 68}, {155, 362}, {550, 362}};
constexpr int IconLeft = 155, IconTop = 68, IconRight = 550, IconBottom = 362;

// Purple, aqua, orange, navy, red, green, yellow, blue, maroon.
const QColor TitleColoursAtStart[9] = {{128, 0, 128}, {0, 255, 255}, {255, 128, 64}, {0, 0, 128}, {255, 0, 0},
                                       {0, 128, 0},   {255, 255, 0}, {0, 0, 255},    {128, 0, 0}};

// The author credit under the release date; it stands between the two logos, so it is short.
constexpr const char *IntroCredit[2] = {"© ZuM", "© ZuM"};

QPoint Clockwise(QPoint p)
{
    if (p.y() == IconTop && p.x() < IconRight)
        return p + QPoint(1, 0);
    if (p.x() == IconRight && p.y() < IconBottom)
        return p + QPoint(0, 1);
    if (p.y() == IconBottom && p.x() > IconLeft)
        return p - QPoint(1, 0);
    if (p.x() == IconLeft && p.y() > IconTop)
        return p - QPoint(0, 1);
    return p;
}

} // namespace

QList<int> TForm1::IntroTitleLefts(const QByteArray &title)
{
    const int n = std::min<int>(title.size(), TitleMaxLength);
    int x0 = 368 - 13 * (n - 1);
    int d[TitleMaxLength] = {};
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(title[i]);
        int widen = 0;
        if (c == 'W') {
            widen = 8;
            x0 -= 5;
        } else if (c == 204 || c == 212 || c == 216) { // М, Ф, Ш are wide
            widen = 12;
            x0 -= 7;
        }
        for (int j = i + 1; j < TitleMaxLength; ++j)
            d[j] += widen;
    }
    QList<int> lefts;
    for (int k = 0; k < n; ++k)
        lefts.append(x0 + d[k] + TitleStep * k);
    return lefts;
}

QImage DrawIntroCardFrames(QSize size)
{
    QImage picture = NewPicture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    Canvas canvas(&picture);
    DrawBevelFrame(130, 50, 630, 450, canvas);
    DrawBevelFrame(230, 150, 530, 350, canvas);
    return picture;
}

QImage DrawIntroCard(const IntroCardLook &look, QSize size)
{
    QImage picture = DrawIntroCardFrames(size);
    Canvas canvas(&picture);
    QFont font = look.NoOwnFont ? QFont(look.GameFont) : CellHeightFont(look.GameFont, 24, false);
    if (look.NoOwnFont)
        font.setPointSize(16);
    canvas.SetFont(font);
    canvas.SetFontColor(Qt::red);
    CenterText(ReleaseDate(look.LangIndex), 230, 530, 240, canvas);
    canvas.SetFontColor(Qt::blue);
    CenterText(PickText(IntroCredit, look.LangIndex), 230, 530, 265, canvas);
    canvas.SetFontColor(QColor(0, 100, 100));
    CenterText(QString::fromLatin1(VersionText), 230, 530, 295, canvas);
    return picture;
}

IntroCardLook DefaultIntroCardLook()
{
    IntroCardLook look;
    look.GameFont = QString::fromLatin1(OwnFontFamily);
    look.LangIndex = 1;
    return look;
}

namespace {
const QString BuiltIntroCardPath = QStringLiteral(":/built/introcard.png");
} // namespace

bool HasBuiltIntroCard()
{
    return QResource(BuiltIntroCardPath).isValid();
}

QImage BuiltIntroCard()
{
    if (!HasBuiltIntroCard())
        return QImage();
    // The build keeps the part of the card that its text touches, opaque and without alpha, with
    // its place: the frames are drawn here, and the text's pixels copied over them as they are
    // (an opaque RGB32 pixel is the premultiplied one).
    QImageReader reader(BuiltIntroCardPath);
    bool leftRead = false, topRead = false;
    const QPoint at(reader.text(QStringLiteral("Left")).toInt(&leftRead),
                    reader.text(QStringLiteral("Top")).toInt(&topRead));
    const QImage text = reader.read();
    QImage card = DrawIntroCardFrames(QSize(DesignClientW, DesignClientH));
    if (!leftRead || !topRead || text.format() != QImage::Format_RGB32
        || !card.rect().contains(QRect(at, text.size())))
        return QImage();
    for (int y = 0; y < text.height(); ++y)
        std::memcpy(card.scanLine(at.y() + y) + at.x() * 4, text.constScanLine(y), std::size_t(text.width()) * 4);
    return card;
}

bool DrawIntroLogos(QImage &card, const QImage &logo)
{
    if (logo.isNull())
        return false;
    Canvas canvas(&card);
    canvas.Draw(260, 270, logo);
    canvas.Draw(435, 270, logo);
    return true;
}

void TForm1::PrepareIntro()
{
    const GameState &s = state_;
    introTitle_ = ToAnsi(s.Pick(ProductNameUpper)).left(TitleMaxLength);
    Image1->setGeometry(0, 0, width(), height());
    Image1->show();
    Image1->raise();
    // The card and its logo were made beside the window's start; the card is taken when it shows
    // what is asked now, and either is made here when it is not there.
    const IntroCardLook look{s.NoOwnFont, s.GameFont, s.LangIndex};
    QImage card = TakePreparedIntroCard(look, Image1->size());
    if (card.isNull()) {
        FinishOwnFontInstall();
        card = DrawIntroCard(look, Image1->size());
    }
    QImage logo = std::exchange(preparedLogo_, QImage());
    if (logo.isNull())
        logo = LoadPngResource(QStringLiteral("Logo"));
    DrawIntroLogos(card, logo);
    Image1->SetPicture(card);
    for (int j = 0; j < 4; ++j)
        iconPos_[j] = IconStart[j];
    for (int k = 0; k < 9; ++k)
        titleColors_[k] = TitleColoursAtStart[k];
    tickCounter_ = 0;
    // On the screen at once: the rest of the start-up may wait on the network.
    Image1->repaint();
}

void TForm1::IntroStep()
{
    QImage &picture = Image1->Picture();
    {
        Canvas canvas(&picture);
        canvas.SetFont(CellHeightFont(QStringLiteral("Arial"), 44, true));
        const QList<int> lefts = IntroTitleLefts(introTitle_);
        for (int k = 0; k < lefts.size(); ++k) {
            canvas.SetFontColor(titleColors_[k]);
            canvas.TextOut(lefts[k], TitleTop, FromAnsi(introTitle_.mid(k, 1)));
        }
        if (tickCounter_ == ColourShiftTicks) {
            std::rotate(titleColors_.rbegin(), titleColors_.rbegin() + 1, titleColors_.rend());
            tickCounter_ = 0;
        }
        ++tickCounter_;

        // The travelling pictures sit on silver, which wipes the trail they leave.
        static const QImage icons[4] = {
            LoadPngResource(QStringLiteral("ImageList1_0")), LoadPngResource(QStringLiteral("ImageList1_1")),
            LoadPngResource(QStringLiteral("ImageList1_2")), LoadPngResource(QStringLiteral("ImageList1_3"))};
        for (int j = 0; j < 4; ++j) {
            // One pixel more all round covers the place the picture stood a tick ago.
            canvas.BrushColor = QColor(192, 192, 192);
            canvas.FillRect(iconPos_[j].x() - 1, iconPos_[j].y() - 1, iconPos_[j].x() + 61, iconPos_[j].y() + 71);
            if (!icons[j].isNull())
                canvas.Draw(iconPos_[j].x(), iconPos_[j].y(), icons[j]);
        }
    }
    Image1->update();
    for (QPoint &p : iconPos_)
        p = Clockwise(p);
}

void TForm1::EndIntro()
{
    GameState &s = state_;
    if (!s.IntroActive)
        return;
    Timer1.stop();
    s.IntroActive = false;
    StartMusic(); // when the intro ends before the tune was started
    Image1->Clear();
    Image1->hide();
    // The stored size, chosen in the options' size list as a player would; a size this screen
    // cannot hold is not in the list, and the small window takes its place.
    if (!FormOptions->SelectWindowMode(s.WindowSizeMode))
        FormOptions->SelectWindowMode(1);
    FormOptions->ComboBoxWSizeChange();
    Timer1.start();
    s.MenuActive = true;
}

} // namespace vexil
