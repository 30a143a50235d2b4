// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FormAbout.h"

#include "core/GameState.h"
#include "core/TextTable.h"
#include "media/Canvas.h"
#include "media/DialogLook.h"
#include "media/Fonts.h"
#include "media/GifAnimator.h"
#include "media/ImageControl.h"
#include "media/MakerLinks.h"
#include "media/MessageBoxes.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/Resources.h"
#include "media/ServerLinks.h"
#include "media/SoundEffects.h"
#include "media/Theme.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QRandomGenerator>

namespace vexil {

namespace {

// Builds and runs a fixed-size modal dialog whose widgets are made once but whose contents are
// renewed at each showing. The constructor places empty labels, image controls and animators.
// showEvent then runs Prepare, which paints the pictures, picks an address and sets texts and
// fonts from the shared GameState, and afterwards loads and starts the two animations; hideEvent
// stops them. Clicks on the two link labels come in through eventFilter, which hands them on to
// the link openers.
constexpr int ClientW = 440;
constexpr int ClientH = 525;
// Four lines of 20 make 80 pixels, which fits the 85 of Label11; that label starts at 275 and so
// ends at 360, just where Panel1 begins.
constexpr int ThanksLinePitch = 20;
const QColor White(255, 255, 255);

// Texts of this dialog only, English and Russian. The people and the sources are ours; the
// sources are those of resources/CREDITS.md, where each has its licence.
constexpr const char *AuthorHeading[2] = {"Author and programmer:", "Автор и программист:"};
// In these pairs index 0 is English and index 1 Russian, the order that lang in ApplyTexts relies
// on. They hold UTF-8, so they must be read with fromUtf8, not fromLatin1.
constexpr const char *AuthorCredit[2] = {"The Vexil team", "Команда «Вексилов»"};
constexpr const char *ServerHeading = "Программист php:"; // shown in Russian whatever the language
constexpr const char *ServerCredit[2] = {"The club server team", "Команда клубного сервера"};
constexpr const char *IdeaHeading[2] = {"The author of idea:", "Автор идеи:"};
constexpr const char *IdeaCredit[2] = {"France, XV century", "Франция, XV век"};
constexpr const char *ThanksHeading[2] = {"Separate thank you:", "Отдельное спасибо:"};
// Flags and maps, icons, the sound font of the music and effects, the font.
constexpr char Sources[] = "flag-icons · Natural Earth · FluidR3 GM\nMaterial Design Icons · Old Standard TT";
constexpr const char *SiteHeading = "Официальный сайт:";
constexpr const char *MailHeading = "Электронная почта:";
// Shown when the mail address could not be opened. It is read with fromLatin1, so it must stay
// plain ASCII.
constexpr const char *AutoMethodFailed = "Auto method failed.";

// Changes a copy of the label's palette and sets it back, so the other colour roles stay as they
// were.
void Colour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// Draws the dialog texture under an image control and the picture over it, resized to fit.
void DrawOnTexture(ImageControl *image, const QString &resource)
{
    // A reference to the control's own surface, so everything drawn through the canvas lands in
    // the control without a copy back. The same surface is used again at the next showing, hence
    // the fill that wipes the old picture first.
    QImage &surface = image->Picture();
    surface.fill(Qt::transparent);
    Canvas canvas(&surface);
    PaintFormBackground(canvas, image->x(), image->y(), image->height(), image->width());
    QImage picture = LoadPngResource(resource);
    if (picture.isNull())
        return;
    try {
        // A picture that already has the control's size skips ResizePng, and with it the format
        // error that call may throw. When it does throw, the problem is reported, the picture is
        // left out and the texture stays.
        if (picture.size() != image->size())
            ResizePng(picture, image->width(), image->height());
        canvas.Draw(0, 0, picture);
    } catch (const PictureFormatError &) {
        ReportResourceProblem(resource, QString::fromLatin1(ResizeFormatErrorText));
    }
    image->update();
}

} // namespace

// The state is kept by reference and must outlive the dialog. Random points at Qt's global
// generator, which the dialog does not own and must not delete.
TFormAbout::TFormAbout(GameState &state, QWidget *parent)
    : TQuizDialog(parent, QStringLiteral("FormAbout"), ClientW, ClientH)
    , Random(QRandomGenerator::global())
    , state_(state)
{
    // The dialog is the parent, so Qt frees the controls with it. The geometry given here is also
    // the size DrawOnTexture fits the pictures to.
    auto image = [this](const char *name, const QRect &rect) {
        auto *control = new ImageControl(this, QString::fromLatin1(name));
        control->setGeometry(rect);
        return control;
    };
    ImCap = image("ImCap", QRect(187, 2, 240, 60));
    Image1 = image("Image1", QRect(66, 8, 48, 48));
    Image2 = image("Image2", QRect(5, 153, 170, 234));
    Image3 = image("Image3", QRect(58, 408, 64, 64));

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(0, 63, ClientW, 2);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    auto label = [this](const char *name, const QRect &rect, const QColor &colour) {
        QLabel *l = AddLabel(QString::fromLatin1(name), rect);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        Colour(l, colour);
        return l;
    };
    Label2 = label("Label2", QRect(5, 71, 170, 25), Theme::ValueText);
    Label3 = label("Label3", QRect(5, 95, 170, 25), White);
    Label15 = label("Label15", QRect(5, 119, 170, 21), Theme::LabelText);
    Label4 = label("Label4", QRect(180, 70, 255, 45), Theme::LabelText);
    Label5 = label("Label5", QRect(180, 115, 255, 25), Theme::ValueText);
    LabelBog1 = label("LabelBog1", QRect(180, 145, 255, 25), Theme::LabelText);
    LabelBog2 = label("LabelBog2", QRect(180, 170, 255, 25), Theme::ValueText);
    Label8 = label("Label8", QRect(180, 200, 255, 25), Theme::LabelText);
    Label9 = label("Label9", QRect(180, 225, 255, 25), Theme::ValueText);
    Label10 = label("Label10", QRect(180, 255, 255, 20), Theme::LabelText);
    Label11 = label("Label11", QRect(180, 275, 255, 85), Theme::ValueText);
    // Label4 is 45 pixels high where the other headings have 20 to 25, so its text is centred in
    // that height instead of sitting at the top.
    Label4->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The values and the white date get a shadow; the labels in the LabelText colour do not.
    for (QLabel *l : {Label2, Label3, Label5, LabelBog2, Label9, Label11})
        AddTextShadow(l);
    // A wrapped line would make a fifth one, 100 pixels in all for a label of 85. ApplyTexts picks
    // a font that fits the widest line instead.
    Label11->setWordWrap(false);
    // The fixed line pitch is set through HTML, so the text must be read as rich text, and
    // whatever is put in must be escaped first.
    Label11->setTextFormat(Qt::RichText);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(180, 360, 255, 126);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    // A child widget does not paint its Window colour by itself; without this the colour set below
    // would not show.
    Panel1->setAutoFillBackground(true);
    QPalette panel = Panel1->palette();
    panel.setColor(QPalette::Window, Theme::BoxBack);
    Panel1->setPalette(panel);

    // Positions are relative to Panel1, not to the dialog: LabelSite at (2, 22) in a panel at
    // (180, 360) appears at (182, 382).
    auto panelLabel = [this](const char *name, const QRect &rect, const QColor &colour) {
        auto *l = new QLabel(Panel1);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(rect);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        Colour(l, colour);
        return l;
    };
    Label16 = panelLabel("Label16", QRect(2, 4, 251, 18), Theme::BoxText);
    LabelSite = panelLabel("LabelSite", QRect(2, 22, 251, 18), Qt::blue);
    Label17 = panelLabel("Label17", QRect(2, 44, 251, 18), Theme::BoxText);
    LabelMail = panelLabel("LabelMail", QRect(2, 62, 251, 18), Qt::red);
    for (QLabel *link : {LabelSite, LabelMail}) {
        QFont f = link->font();
        f.setUnderline(true);
        link->setFont(f);
        link->setCursor(Qt::PointingHandCursor);
        // A plain QLabel has no clicked signal, so the dialog watches the mouse events of both
        // links itself.
        link->installEventFilter(this);
    }
    RxGIFAn1 = new TGifAnimator(Panel1, QStringLiteral("RxGIFAn1"));
    RxGIFAn1->setGeometry(30, 88, 130, 28);
    RxGIFAn2 = new TGifAnimator(Panel1, QStringLiteral("RxGIFAn2"));
    RxGIFAn2->setGeometry(185, 84, 35, 35);

    Button1 = AddButton(QStringLiteral("Button1"), QRect(5, 490, 430, 30));
    Button1->setText(QStringLiteral("Ok"));
    connect(Button1, &QPushButton::clicked, this, &TFormAbout::Button1Click);
}

// The order matters: ApplyTexts fits the font of each link label to the text it holds, so the site
// and mail addresses must be in place before it runs.
void TFormAbout::Prepare()
{
    DrawPictures();
    const QStringList sites = MakerSiteAddresses();
    // bounded(2) gives 0 or 1, so the list must have at least two addresses.
    LabelSite->setText(sites[Random->bounded(2)]);
    LabelMail->setText(QString::fromLatin1(MakerMail));
    ApplyTexts();
}

void TFormAbout::DrawPictures()
{
    DrawOnTexture(Image1, QStringLiteral("GIcon048"));
    DrawOnTexture(Image3, QStringLiteral("Logo"));
    DrawOnTexture(ImCap, QStringLiteral("Caption"));
    DrawOnTexture(Image2, QStringLiteral("Pict"));
}

void TFormAbout::ApplyTexts()
{
    const GameState &s = state_;
    // Any language index other than 0 becomes 1, so the two-entry arrays are never read past their
    // end: an index of 2 still gives the Russian text.
    const int lang = s.LangIndex == 0 ? 0 : 1;
    setWindowTitle(Text(TextId::About, s));
    Label2->setText(QString::fromLatin1(VersionText));
    Label3->setText(ReleaseDate(s.LangIndex));
    Label15->setText(QString::fromUtf8(MakerHomeTown[lang]));
    Label4->setText(QString::fromUtf8(AuthorHeading[lang]));
    Label5->setText(QString::fromUtf8(AuthorCredit[lang]) + QStringLiteral(", <ZuM>"));
    LabelBog1->setText(QString::fromUtf8(ServerHeading));
    LabelBog2->setText(QString::fromUtf8(ServerCredit[lang]));
    Label8->setText(QString::fromUtf8(IdeaHeading[lang]));
    Label9->setText(QString::fromUtf8(IdeaCredit[lang]));
    Label10->setText(QString::fromUtf8(ThanksHeading[lang]));
    const QString thanks = QStringList{Text(TextId::InTheProgramManyGraphic, s), Text(TextId::SoundAndMusicalFragments, s),
                                       Text(TextId::WereUsed, s), Text(TextId::ThankYouToTheirAuthors, s)}
                               .join(QLatin1Char('\n'));
    // Four lines at a fixed pitch fill the room down to the panel; the face's own line gap
    // would push the last one under it.
    QString widestLine;
    const QFont thanksFont = CellHeightFont(s.GameFont, 18, false);
    // An empty string has no width, so the first line with any text replaces it; of two equally
    // wide lines the earlier one stays.
    for (const QString &line : thanks.split(QLatin1Char('\n')))
        if (QFontMetrics(thanksFont).horizontalAdvance(line) > QFontMetrics(thanksFont).horizontalAdvance(widestLine))
            widestLine = line;
    // One font serves all the lines, so it is fitted to the widest: if that goes into 251 pixels
    // (255 less 4), the shorter ones do too.
    Label11->setFont(FittingFont(s.GameFont, 18, false, widestLine, Label11->width() - 4));
    // Escaping comes before the line breaks are turned into tags; the other way round the tags
    // would be escaped too and appear as text.
    Label11->setText(QStringLiteral("<div style=\"line-height:%1px; -qt-line-height-type:fixed\">").arg(ThanksLinePitch)
                     + thanks.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))
                     + QStringLiteral("</div>"));
    // The four lines fill the room down to the panel; the sources are named under the pointer,
    // and in full in the help.
    const QString more = Text(TextId::MoreInDetailInTheHelp, s);
    Label10->setToolTip(more);
    Label11->setToolTip(more + QLatin1Char('\n') + QString::fromUtf8(Sources));
    Label16->setText(QString::fromUtf8(SiteHeading));
    Label17->setText(QString::fromUtf8(MailHeading));

    const QString font = s.GameFont;
    // The heights of the font table; a text too long for its label is narrowed, not cut.
    for (QLabel *l : {Label2, Label3, Label4, Label5, Label8, Label9, Label15, LabelBog1, LabelBog2})
        l->setFont(FittingFont(font, 20, true, l->text(), l->width() - 4));
    Label10->setFont(FittingFont(font, 18, true, Label10->text(), Label10->width() - 4));
    // setFont replaces the whole font, including the underline given in the constructor, so the
    // underline is set anew for the two links and kept off their headings.
    for (QLabel *l : {Label16, Label17, LabelSite, LabelMail}) {
        QFont f = FittingFont(font, 16, true, l->text(), l->width() - 4);
        f.setUnderline(l == LabelSite || l == LabelMail);
        l->setFont(f);
    }
    Button1->setFont(CellHeightFont(font, 20, true));
}

// Preparing here rather than in the constructor lets a dialog shown again follow a changed
// language or font.
void TFormAbout::showEvent(QShowEvent *event)
{
    TQuizDialog::showEvent(event);
    Prepare();
    // Load reports a missing or broken animation itself and returns false; the dialog then goes on
    // without it, and the other one is still tried.
    if (RxGIFAn1->Load(QStringLiteral("GAboutFlags")))
        RxGIFAn1->Start();
    if (RxGIFAn2->Load(QStringLiteral("GAboutCompass")))
        RxGIFAn2->Start();
}

// Stopping keeps the movies loaded but lets no frames run behind a hidden window; the next showing
// replaces them through Load.
void TFormAbout::hideEvent(QHideEvent *event)
{
    RxGIFAn1->Stop();
    RxGIFAn2->Stop();
    TQuizDialog::hideEvent(event);
}

bool TFormAbout::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first because the cast is valid only for a mouse event. Returning true
    // below ends the event there; all others go on to the base class.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == LabelSite) {
            LabelSiteClick();
            return true;
        }
        if (watched == LabelMail) {
            LabelMailClick();
            return true;
        }
    }
    return TQuizDialog::eventFilter(watched, event);
}

// Opens the text on the label, so the address followed is the very one that Prepare drew and the
// player sees.
void TFormAbout::LabelSiteClick()
{
    OpenServerAddress(LabelSite->text());
}

void TFormAbout::LabelMailClick()
{
    if (!OpenServerMailAddress(QStringLiteral("mailto:") + LabelMail->text()))
        MessageBoxes().Information(this, QString::fromLatin1(AutoMethodFailed));
}

void TFormAbout::Button1Click()
{
    PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
    accept();
}

void ShowAbout(GameState &state, QWidget *parent)
{
    // The dialog lives on the stack for the length of exec(). It must not be given
    // WA_DeleteOnClose, which would delete an object that was never allocated with new.
    TFormAbout dialog(state, parent);
    dialog.exec();
}

} // namespace vexil
