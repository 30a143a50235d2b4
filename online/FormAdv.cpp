// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/FormAdv.h"

#include "core/GameState.h"
#include "core/TextTable.h"
#include "media/Canvas.h"
#include "media/DialogLook.h"
#include "media/DownloadedPicture.h"
#include "media/Fonts.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/ServerLinks.h"
#include "media/SoundEffects.h"
#include "media/Theme.h"
#include "online/HttpClient.h"
#include "online/InfoPage.h"

#include <QFrame>
#include <QPainter>
#include <QRandomGenerator>
#include <QUrl>

namespace vexil {

namespace {

// Fetches a page listing other games, picks a handful at random and puts them on buttons that open
// their web addresses. The constructor builds the controls in the "No Connect" state, and being
// shown draws the title and runs LoadOffers, which the refresh button runs again. LoadOffers reads
// the page through FetchPage, the pictures through FetchPicture, and fills ButtonAdv and OfferLink
// side by side, so index i means the same offer in both. Replacements for those two functions or
// for Random have to be set before the dialog is shown.
constexpr int ClientW = 400;
constexpr int ClientH = 370;
constexpr int TitleW = 290;
constexpr int TitleH = 48;
constexpr char Caption[] = "Реклама"; // shown in Russian whatever the language
const QColor Maroon(128, 0, 0);
constexpr int CaptionWidth = 280; // an offer button less its glyph and caps

} // namespace

// The order matters at the end: ShowNoConnect writes to the offer buttons, so it can run only
// after the loop has created them.
TFormAdv::TFormAdv(GameState &state, QWidget *parent)
    : TQuizDialog(parent, QStringLiteral("FormAdv"), ClientW, ClientH)
    , Random(QRandomGenerator::global())
    , state_(state)
{
    setWindowTitle(QString::fromUtf8(Caption));
    FetchPage = [] { return FetchInfoPageText(InfoPageAddress()); };
    // A failed request becomes nullopt rather than an empty body; OfferGlyph treats both the same
    // way and keeps the plain background.
    FetchPicture = [](const QString &address) -> std::optional<QByteArray> {
        const HttpAnswer answer = HttpGet(address);
        if (!answer.Ok())
            return std::nullopt;
        return answer.Body;
    };

    Image1 = new ImageControl(this, QStringLiteral("Image1"));
    Image1->setGeometry(5, 5, GlyphSize, GlyphSize);
    Image0 = new ImageControl(this, QStringLiteral("Image0"));
    Image0->setGeometry(55, 5, TitleW, TitleH);

    Button2 = AddButton(QStringLiteral("Button2"), QRect(350, 5, 44, 45));
    Button2->SetColorSB(TColorSB::DViolet);
    Button2->SetHeightSB(THeightSB::D45);
    Button2->Layout = TButtonLayout::blGlyphBottom;
    Button2->Glyph = LoadPngResource(QStringLiteral("Refresh32"));
    connect(Button2, &QPushButton::clicked, this, &TFormAdv::Button2Click);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(5, 55, 390, 6);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    QPalette p = Panel1->palette();
    p.setColor(QPalette::Window, Theme::BoxBack);
    Panel1->setPalette(p);

    // Offer i starts at y = 70 + 65 * i and is 60 high, which leaves 5 pixels between neighbours:
    // the second button covers 135 to 195. Button1 starts at 335, so a further row would run into
    // it.
    for (int i = 0; i < OffersShown; ++i) {
        TZuMQuizButton *button = AddButton(QStringLiteral("ButtonAdv%1").arg(i + 1), QRect(5, 70 + 65 * i, 390, 60));
        button->SetColorSB(TColorSB::DYellow);
        button->SetHeightSB(THeightSB::D60);
        button->SetFontColor(Maroon);
        button->SetColorMouse(Qt::white);
        button->Layout = TButtonLayout::blGlyphLeft;
        // The index is captured by value, because the loop variable is gone by the time a click
        // arrives.
        connect(button, &QPushButton::clicked, this, [this, i] { ButtonAdvClick(i); });
        ButtonAdv[i] = button;
    }

    Button1 = AddButton(QStringLiteral("Button1"), QRect(5, 335, 390, 30));
    Button1->setText(QStringLiteral("Ok"));
    connect(Button1, &QPushButton::clicked, this, &TFormAdv::Button1Click);
    ShowNoConnect();
}

// The fetch functions hand back their answers directly, so this handler does not return until the
// page and the pictures have been tried. Until LoadOffers changes them, the buttons keep the state
// the constructor gave them.
void TFormAdv::showEvent(QShowEvent *event)
{
    TQuizDialog::showEvent(event);
    Button1->setFont(CellHeightFont(state_.GameFont, 18, true));
    DrawTitle();
    LoadOffers();
}

// The text measured here must be the one DrawTitle paints, or the size could be wrong for it. The
// 6 pixels taken off leave 284 of the 290 for the title.
QFont TFormAdv::TitleFont() const
{
    return FittingFont(state_.GameFont, 24, true, Text(TextId::PlayOurOtherGames, state_), TitleW - 6);
}

// Each picture is cleared and given the form's background at its own position before anything is
// drawn on it, so drawing again does not pile up on the old content. The inner block ends the
// first canvas before the second picture is started.
void TFormAdv::DrawTitle()
{
    {
        QImage &surface = Image0->Picture();
        surface.fill(Qt::transparent);
        Canvas canvas(&surface);
        PaintFormBackground(canvas, Image0->x(), Image0->y(), TitleH, TitleW);
        canvas.BrushClear = true;
        const QString title = Text(TextId::PlayOurOtherGames, state_);
        canvas.SetFont(TitleFont());
        ShadowText(title, 0, TitleW, 10, canvas, Theme::TitleText, 'c');
        Image0->update();
    }
    QImage &surface = Image1->Picture();
    surface.fill(Qt::transparent);
    Canvas canvas(&surface);
    PaintFormBackground(canvas, Image1->x(), Image1->y(), GlyphSize, GlyphSize);
    const QImage icon = LoadPngResource(QStringLiteral("AdvR"));
    if (!icon.isNull())
        canvas.Draw(0, 0, icon);
    Image1->update();
}

// Clearing the link along with the caption matters when a refresh fails after a good load: no
// address of an earlier offer stays behind a button that now says there is no connection.
void TFormAdv::ShowNoConnect()
{
    const QImage plain = LoadPngResource(QStringLiteral("BGAdv"));
    for (int i = 0; i < OffersShown; ++i) {
        ButtonAdv[i]->Glyph = plain;
        ButtonAdv[i]->setText(QString::fromLatin1(NoConnect));
        ButtonAdv[i]->setFont(CellHeightFont(state_.GameFont, 18, true));
        ButtonAdv[i]->setToolTip(QString());
        ButtonAdv[i]->setEnabled(false);
        ButtonAdv[i]->update();
        OfferLink[i].clear();
    }
}

// Every failure on the way returns the plain glyph, so the caller needs no error handling and one
// bad picture does not affect the other offers.
QImage TFormAdv::OfferGlyph(const QString &pictureAddress) const
{
    QImage glyph = LoadPngResource(QStringLiteral("BGAdv"));
    // Without the background resource a transparent square stands in, so the painter below still
    // has an image of the right size to draw on.
    if (glyph.isNull()) {
        glyph = QImage(GlyphSize, GlyphSize, QImage::Format_ARGB32_Premultiplied);
        glyph.fill(Qt::transparent);
    }
    // Only web addresses are fetched; whatever comes back that is no picture leaves the plain
    // background, and a picture of the wrong size is fitted into the 48 x 48 square.
    if (!IsWebAddress(pictureAddress) || !FetchPicture)
        return glyph;
    const std::optional<QByteArray> bytes = FetchPicture(pictureAddress);
    if (!bytes || bytes->isEmpty())
        return glyph;
    QImage picture = DecodeDownloadedPicture(*bytes);
    if (picture.isNull())
        return glyph;
    // Only larger pictures are scaled, with their proportions kept: 96 x 48 becomes 48 x 24. A
    // smaller one keeps its size, and both are drawn from the top left corner.
    if (picture.width() > GlyphSize || picture.height() > GlyphSize)
        picture = picture.scaled(GlyphSize, GlyphSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // QPainter cannot draw on some image formats, such as indexed colour, so the resource is
    // converted whatever format it was loaded in.
    glyph = glyph.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&glyph);
    painter.drawImage(0, 0, picture);
    return glyph;
}

// Either all the offer buttons are filled from one page or all fall back together; a list shorter
// than the number of buttons counts as no list.
bool TFormAdv::LoadOffers()
{
    const std::optional<QString> page = FetchPage ? FetchPage() : std::nullopt;
    const std::optional<int> listed = page ? ReadOfferCount(*page) : std::nullopt;
    if (!listed || *listed < OffersShown) {
        ShowNoConnect();
        return false;
    }
    // The count comes from the page, so it is capped at MaxOffers before it sets the range for the
    // random choice.
    const int count = std::min(*listed, MaxOffers);
    const std::array<int, OffersShown> picked = PickOffers(count, *Random);
    for (int i = 0; i < OffersShown; ++i) {
        const TOffer offer = ReadOffer(*page, picked[i]);
        TZuMQuizButton *button = ButtonAdv[i];
        // An offer with entries missing still shows what it has: no name → the host it leads
        // to; no usable address → shown but not clickable; no picture → the plain background.
        const bool openable = IsWebAddress(offer.Link);
        QString caption = offer.Name;
        if (caption.isEmpty() && openable)
            caption = QUrl(offer.Link).host();
        // An address that fails the check is stored as an empty string, so the tooltip and the
        // click handler, which both read OfferLink, never see it.
        OfferLink[i] = openable ? offer.Link : QString();
        button->Glyph = OfferGlyph(offer.Picture);
        button->setText(caption);
        button->setFont(FittingFont(state_.GameFont, 18, true, caption, CaptionWidth));
        button->setToolTip(OfferLink[i]);
        button->setEnabled(openable);
        button->update();
    }
    return true;
}

// A player's click gets here only from an enabled button, and LoadOffers enables a button only
// when it has stored a web address for it.
void TFormAdv::ButtonAdvClick(int i)
{
    PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
    OpenServerAddress(OfferLink[i]);
}

// Refreshing reads the page anew and draws a new random choice. The result can be ignored because
// LoadOffers has already put a failure on the buttons.
void TFormAdv::Button2Click()
{
    PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
    LoadOffers();
}

void TFormAdv::Button1Click()
{
    PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
    accept();
}

// The dialog lives on the stack and exec() blocks until it is closed, so the state it refers to
// has to last only for this call.
void ShowOffers(GameState &state, QWidget *parent)
{
    PlaySoundResource(QString::fromLatin1(SoundClick), state.SoundOn);
    TFormAdv dialog(state, parent);
    dialog.exec();
}

} // namespace vexil
