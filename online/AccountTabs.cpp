// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/AccountTabs.h"

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "core/TextTable.h"
#include "media/Canvas.h"
#include "media/Fonts.h"
#include "media/FormLink.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/Resources.h"
#include "media/Theme.h"
#include "online/ClubRequests.h"
#include "online/CountryPictures.h"
#include "online/HttpClient.h"
#include "online/PhotoFetch.h"
#include "online/RequestBusy.h"
#include "online/ServerConfig.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>

namespace vexil {

namespace {

// Draws the tabs of the account dialog and answers their clicks. Each tab paints its whole image
// anew from the shared account data, so a handler that asks the server first stores the answer
// there and then calls Draw. Flags kept beside the data decide whether a tab shows values, a
// no-connection text or a placeholder photo. While painting, a tab also notes its texts in Rows.
// The chairman's tab works the other way round as well: it turns a click into a row and copies
// that row's text or opens its link.
constexpr int IconSize = 27;
constexpr int RefreshLeft = 325, RefreshTop = 400, RefreshW = 54, RefreshH = 45;

QFont TabFont(int height)
{
    return CellHeightFont(QString::fromLatin1(AccountLook::FontFamily), height, true);
}

// Every tab starts the same way: the ramp over the whole image, a clear brush.
Canvas &StartTab(Canvas &canvas)
{
    DrawAccountFrame(canvas);
    canvas.BrushClear = true;
    return canvas;
}

// The outline of a cell whose right and bottom edges are exclusive, as a rectangle is drawn
// with a clear brush.
void OutlineCell(int left, int top, int right, int bottom, Canvas &canvas)
{
    canvas.PenColor = AccountLook::Maroon;
    // With right 351 and bottom 96 the frame's last column is 350 and its last row 95, so a
    // neighbour that starts at 350 shares the line.
    DrawFrame(left, top, right - 1, bottom - 1, canvas);
}

// A field's icon at the size the tabs draw it; resized once per run.
QImage ProfileIcon(const char *name)
{
    // Shared by the two tabs with profile rows and not locked, so drawing has to stay on one
    // thread.
    static QHash<QString, QImage> icons;
    const QString key = QString::fromLatin1(name);
    const auto found = icons.constFind(key);
    if (found != icons.constEnd())
        return *found;
    QImage icon = LoadPngResource(key);
    if (!icon.isNull()) {
        try {
            ResizePng(icon, IconSize, IconSize);
        } catch (const PictureFormatError &) {
            ReportResourceProblem(key, QString::fromLatin1(ResizeFormatErrorText));
            icon = QImage();
        }
    }
    // A null image is stored too: an icon that failed to load or resize is not tried again, and
    // its resize problem is reported once instead of at each drawing.
    icons.insert(key, icon);
    return icon;
}

// A member's photo, or the placeholder of his sex when none arrived, under the photo frame.
// Gives the name of what was drawn.
QString DrawPhoto(bool loaded, const QImage &photo, const QString &photoName, char sex, int x, int y,
                  Canvas &canvas)
{
    QString shown = photoName;
    // The flag alone is not enough: a null photo gets the placeholder as well.
    if (loaded && !photo.isNull()) {
        canvas.Draw(x, y, photo);
    } else {
        // Any value other than 'M', an unset one included, selects GAcNoF.
        shown = QString::fromLatin1(sex == 'M' ? "GAcNoM" : "GAcNoF");
        canvas.Draw(x, y, LoadPngResource(shown));
    }
    // Drawn last so that the frame covers the photo's edges; a photo at (30, 50) has its frame at
    // (10, 30).
    canvas.Draw(x - 20, y - 20, LoadPngResource(QStringLiteral("GAcFrame")));
    return shown;
}

// A profile row: its band, the field's icon, and the field's text when it is shown.
void DrawProfileRow(int row, int bandTop, const TProfileField &field, const QByteArray *text, Canvas &canvas,
                    QStringList &rows)
{
    // Callers count rows from 1, so the first row is yellow and the second pink.
    DrawAccountBand(row % 2 == 1 ? AccountLook::Yellow : AccountLook::Pink, 260, bandTop, 700, bandTop + 31, canvas);
    canvas.Draw(265, bandTop + 2, ProfileIcon(field.Icon));
    const QString shown = text ? FromAnsi(*text) : QString();
    if (text)
        ShadowText(shown, 300, 300, bandTop + 4, canvas, Qt::red, 'l');
    // A row without text still adds an empty string, which keeps one entry in Rows for each field
    // drawn.
    rows << shown;
}

// The glyph-only refresh button of "My results" and "Top 10".
TZuMQuizButton *NewRefreshButton(QWidget *parent, const QString &name)
{
    auto *button = new TZuMQuizButton(parent);
    button->setObjectName(name);
    button->setGeometry(RefreshLeft, RefreshTop, RefreshW, RefreshH);
    ApplyCommandTheme(button);
    button->SetHeightSB(THeightSB::D45);
    button->SetLightRect(true);
    button->SetKontur(true);
    button->Glyph = LoadPngResource(QStringLiteral("Refresh32"));
    button->Layout = TButtonLayout::blGlyphBottom; // the picture alone, in the middle
    button->setCursor(Qt::PointingHandCursor);
    // Qt makes push buttons in a dialog auto-default, which would let the Enter key start a
    // refresh.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Goes by entry 0 of the club table as it stands, so the table must be read first for the answer
// to concern the present chairman. The profile and the photo are fetched under one busy scope,
// which ends on return.
void ReadChairman(const TAccountEnv &env, const TPhotoFetch &fetchPhoto)
{
    RequestBusyScope busy;
    TAccountData &data = env.Data;
    // A copy, so both requests ask for the same member whatever happens to the table in between.
    const QByteArray nick = data.ClubTop[0].Nick;
    data.ChairmanInfo = ReadProfile(env.Http, env.Config.AccountAddress(), nick);
    // With no fetcher the flag becomes false, and the tab then draws the placeholder even if an
    // earlier photo is still stored.
    data.ChairmanPhotoLoaded = fetchPhoto ? fetchPhoto(nick, data.ChairmanPhoto) : false;
}

// --- My results ---------------------------------------------------------------------------

TAccountResultsPage::TAccountResultsPage(const TAccountEnv &env, QWidget *parent)
    : TAccountPage(env, QStringLiteral("ImageN2"), parent)
{
    ButtonRef2 = NewRefreshButton(this, QStringLiteral("ButtonRef2"));
    connect(ButtonRef2, &QPushButton::clicked, this, &TAccountResultsPage::ButtonRef2Click);
}

void TAccountResultsPage::ButtonRef2Click()
{
    // Without a sign-in no request is made, and the tab is only drawn again.
    if (env_.State.ClubState > ClubLocal) {
        RequestBusyScope busy;
        TAccountData &data = env_.Data;
        TZuMGame game; // a fresh record: Best and KonL come from the answer alone
        data.GameRecordRead = ReadGameRecord(env_.Http, env_.Config.AccountAddress(), data.User.Nick, data.User.Pw, game);
        // Has to follow the read, which fills in the rating sent here; the result becomes the
        // member's place.
        game.Place = PostRating(env_.Http, env_.Config.AccountAddress(), game.Rating);
        // Replaced in one go after both requests, so new scores never stand beside an old place.
        data.Game = game;
    }
    Draw();
}

void TAccountResultsPage::Draw()
{
    const GameState &s = env_.State;
    const TAccountData &data = env_.Data;
    Rows.clear();
    QImage &surface = Image->Picture();
    {
        // The inner block ends the canvas before DrawPlatformMarks opens its own QPainter on the
        // same image; Qt allows one active painter per image.
        Canvas canvas(&surface);
        StartTab(canvas);
        canvas.SetFont(TabFont(36));
        ShadowText(Text(TextId::InformationAboutYourGames, s), 10, 692, 10, canvas, AccountLook::Yellow, 'c');
        canvas.SetFont(TabFont(24));

        const TextId labels[9] = {TextId::Game,         TextId::Player,       TextId::Rating,
                                  TextId::Place,        TextId::PlayableCycle, TextId::MyBestScore,
                                  TextId::PlayedCycles, TextId::CurrentDeal,  TextId::CurrentScore};
        // The member's own values need all three conditions; row 0, the product name, is drawn
        // without them.
        const bool shown = !data.User.Nick.isEmpty() && data.GameRecordRead && s.ClubState > ClubLocal;
        const TZuMGame &game = data.Game;
        // Matched to the labels by index: a row added or moved in one array must change in the
        // other, and the loop bound with it.
        const QString values[9] = {s.Pick(ProductName),
                                   FromAnsi(data.User.Nick),
                                   QString::number(ShownRating(game.Rating)),
                                   QString::number(game.Place),
                                   QString::number(game.Kon),
                                   QString::number(game.Best),
                                   QString::number(game.Sessions),
                                   QString::number(game.KonL),
                                   QString::number(game.Score)};
        for (int i = 0; i <= 8; ++i) {
            // Row 0 starts at 60 and row 8 at 340, ending at 375, clear of the platform marks that
            // begin near 398.
            const int top = 60 + 35 * i;
            DrawAccountBand(i % 2 == 0 ? AccountLook::Yellow : AccountLook::Pink, 10, top, 692, top + 35, canvas);
            // The extra pixel to the right and below makes neighbouring cells share their border:
            // the left cell ends on column 350, where the right one starts, and each row ends on
            // the next row's first line.
            OutlineCell(10, top, 351, top + 36, canvas);
            OutlineCell(350, top, 693, top + 36, canvas);
            const QString label = Text(labels[i], s) + QLatin1Char(':');
            ShadowText(label, 20, 20, top + 5, canvas, Qt::red, 'l');
            QString value;
            if (i == 0 || shown) {
                value = values[i];
                ShadowText(value, 682, 682, top + 5, canvas, Qt::red, 'r');
            } else if (!data.GameRecordRead) {
                // Shown only while GameRecordRead is false. With a record but no signed-in member
                // the cell stays empty, though its label is still noted in Rows.
                value = QString::fromLatin1(NoConnect);
                ShadowText(value, 350, 692, top + 5, canvas, Qt::red, 'c');
            }
            Rows << label + QLatin1Char('|') + value;
        }
    }
    DrawPlatformMarks(surface);
    Image->update();
}

// --- Top 10 -------------------------------------------------------------------------------

TAccountTopPage::TAccountTopPage(const TAccountEnv &env, QWidget *parent)
    : TAccountPage(env, QStringLiteral("ImageN3"), parent)
{
    ButtonRef3 = NewRefreshButton(this, QStringLiteral("ButtonRef3"));
    connect(ButtonRef3, &QPushButton::clicked, this, &TAccountTopPage::ButtonRef3Click);
}

void TAccountTopPage::ButtonRef3Click()
{
    // Unlike the results tab, this asks without checking for a sign-in. The flag takes the outcome
    // of the latest try, so a failed refresh puts the no-connection text in every place.
    env_.Data.ClubTopRead = ReadClubTop(env_.Http, env_.Config.AccountAddress(), env_.Data.ClubTop);
    Draw();
}

void TAccountTopPage::Draw()
{
    const GameState &s = env_.State;
    const TAccountData &data = env_.Data;
    Rows.clear();
    QImage &surface = Image->Picture();
    {
        Canvas canvas(&surface);
        StartTab(canvas);
        canvas.SetFont(TabFont(36));
        ShadowText(Text(TextId::Top10BestRatedPlayers, s), 10, 692, 10, canvas, AccountLook::Yellow, 'c');
        canvas.SetFont(TabFont(20));

        // Seven edges bound six columns: column c runs from columns[c] to columns[c + 1], and its
        // outline reaches one pixel further to share the border.
        constexpr int columns[7] = {10, 50, 250, 300, 350, 550, 692};
        // One header band and ten places. The text loop below runs to ClubTableSize, so the two
        // have to change together.
        for (int i = 0; i <= 10; ++i) {
            const int top = 60 + 30 * i;
            const QColor &band = i == 0 ? AccountLook::Pink : i % 2 == 1 ? AccountLook::Green : AccountLook::Yellow;
            DrawAccountBand(band, 10, top, 692, top + 30, canvas);
            for (int c = 0; c < 6; ++c)
                OutlineCell(columns[c], top, columns[c + 1] + 1, top + 31, canvas);
        }

        const QString header[6] = {QStringLiteral("№"),         Text(TextId::NickInAccount, s),
                                   QStringLiteral("C"),         Text(TextId::Sex, s),
                                   Text(TextId::City, s),       Text(TextId::Rating, s)};
        for (int c = 0; c < 6; ++c)
            ShadowText(header[c], columns[c], columns[c + 1], 65, canvas, Qt::red, 'c');
        Rows << QStringList(std::begin(header), std::end(header)).join(QLatin1Char('|'));

        for (int i = 1; i <= ClubTableSize; ++i) {
            // Five pixels below the top of the band: place 1 has its band at 90 and its text at
            // 95. The flag and the sex picture use offsets of their own, 10 and 8.
            const int y = 65 + 30 * i;
            const TZuMTop10 &entry = data.ClubTop[i - 1];
            if (!data.ClubTopRead) {
                ShadowText(QString::fromLatin1(NoConnect), 50, 250, y, canvas, Qt::red, 'c');
                Rows << QString::fromLatin1(NoConnect);
                continue;
            }
            // An unused place keeps its blank band. Each branch of this loop adds one entry, so
            // Rows[i] stays place i, with the header at 0.
            if (entry.Nick.isEmpty()) {
                Rows << QString();
                continue;
            }
            const QString number = QString::number(i) + QLatin1Char('.');
            const QString rating = QString::number(ShownRating(entry.Rating));
            ShadowText(number, 10, 50, y, canvas, Qt::red, 'c');
            ShadowText(FromAnsi(entry.Nick), 55, 55, y, canvas, Qt::red, 'l');
            DrawFlag(entry.Country, 268, 70 + 30 * i, canvas);
            DrawSexPicture(QByteArray(1, entry.Sex), 318, 68 + 30 * i, canvas);
            ShadowText(FromAnsi(entry.City), 355, 355, y, canvas, Qt::red, 'l');
            ShadowText(rating, 687, 687, y, canvas, Qt::red, 'r');
            // The country and sex values stand in for the two pictures, which have no text of
            // their own.
            Rows << QStringList{number, FromAnsi(entry.Nick), FromAnsi(entry.Country), QString(QChar::fromLatin1(entry.Sex)),
                                FromAnsi(entry.City), rating}
                        .join(QLatin1Char('|'));
        }
    }
    DrawPlatformMarks(surface);
    Image->update();
}

// --- About me -----------------------------------------------------------------------------

TAccountAboutPage::TAccountAboutPage(const TAccountEnv &env, QWidget *parent)
    : TAccountPage(env, QStringLiteral("ImageN5"), parent)
    , EditProfile([] {})
    , FetchPhoto([config = &env.Config](const QByteArray &nick, QImage &target) {
        // The qualified name reaches the free function, since plain FetchPhoto would mean the
        // member being set here. The pointer captured is to the server configuration itself, which
        // must therefore outlive this page.
        return vexil::FetchPhoto(*config, nick, target);
    })
{
    ButtonAva1 = new TZuMQuizButton(this);
    ButtonAva1->setObjectName(QStringLiteral("ButtonAva1"));
    ButtonAva1->setGeometry(10, 364, 240, 45);
    ApplyCommandTheme(ButtonAva1);
    ButtonAva1->SetHeightSB(THeightSB::D45);
    ButtonAva1->SetLightRect(true);
    ButtonAva1->SetKontur(true);
    ButtonAva1->setFont(CellHeightFont(QString::fromLatin1(AccountLook::FontFamily), 16, true));
    ButtonAva1->setCursor(Qt::PointingHandCursor);
    ButtonAva1->setAutoDefault(false);
    connect(ButtonAva1, &QPushButton::clicked, this, &TAccountAboutPage::ButtonAva1Click);
}

void TAccountAboutPage::ButtonAva1Click()
{
    // Does nothing until it is replaced. It runs before the redraw, so whatever it changes in the
    // account data shows at once.
    if (EditProfile)
        EditProfile();
    // Refreshes what the chairman's tab displays; the Draw below paints only this tab, so the
    // other one shows the news at its own next Draw.
    ReadChairman(env_, FetchPhoto);
    Draw();
}

void TAccountAboutPage::Draw()
{
    const GameState &s = env_.State;
    const TAccountData &data = env_.Data;
    const bool signedIn = s.ClubState > ClubLocal;
    // Set at each drawing, not in the constructor, because the text depends on the game state.
    ButtonAva1->setText(Text(TextId::Refresh, s));
    // The click handler makes no sign-in check of its own and relies on the button being disabled
    // here.
    ButtonAva1->setEnabled(signedIn);
    Rows.clear();
    QImage &surface = Image->Picture();
    {
        Canvas canvas(&surface);
        StartTab(canvas);
        Photo = DrawPhoto(data.OwnPhotoLoaded, data.OwnPhoto, QStringLiteral("OwnPhoto"), data.User.Sex, 30, 50, canvas);
        canvas.SetFont(TabFont(22));
        for (int i = 1; i <= ProfileFieldCount; ++i) {
            const TProfileField &field = ProfileDisplayOrder[i - 1];
            // Row 1 has its band at 10, row 2 at 41. The table entry holds a pointer to member, so
            // the same table serves this profile and the chairman's; when signed out, the null
            // text leaves just band and icon.
            DrawProfileRow(i, 31 * i - 21, field, signedIn ? &(data.User.Info.*field.Field) : nullptr, canvas, Rows);
        }
    }
    Image->update();
}

// --- The chairman -------------------------------------------------------------------------

namespace {

// What a click on a chairman's row does with its text.
enum class RowAction { Copy, Open };
// Indexed by the row that RowAt gives, so the order must follow ProfileDisplayOrder from
// ChairmanFirstField on.
constexpr RowAction ChairmanRowActions[12] = {
    RowAction::Copy, // About
    RowAction::Copy, // Telephone
    RowAction::Copy, // EMailO
    RowAction::Open, // WebSite
    RowAction::Copy, // Skype
    RowAction::Open, // OK
    RowAction::Open, // VK
    RowAction::Copy, // Telegram
    RowAction::Open, // FaceBook
    RowAction::Open, // Twitter
    RowAction::Open, // Instagramm
    RowAction::Open, // YouTube
};
constexpr int ChairmanFirstField = 2; // the rows begin with About: the names stand under the photo
// Also the length of ChairmanRowActions: RowAt refuses rows from this number up, which keeps a
// click inside that table.
constexpr int ChairmanRowCount = 12;

} // namespace

TAccountChairmanPage::TAccountChairmanPage(const TAccountEnv &env, QWidget *parent)
    : TAccountPage(env, QStringLiteral("ImageN6"), parent)
    , Notice([this](const QString &text) { ShowNotice(this, text); })
    , OpenUrl([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    // Without tracking, Qt reports mouse moves only while a button is held, and the cursor would
    // not change on hovering.
    Image->setMouseTracking(true);
    Image->installEventFilter(this);
    connect(Image, &ImageControl::Moved, this,
            [this](QPoint at) { Image->setCursor(IsHandArea(at) ? Qt::PointingHandCursor : Qt::ArrowCursor); });
}

// Covers the block of rows as a whole, gaps included, so the hand also shows at y = 71, where
// RowAt finds no row.
bool TAccountChairmanPage::IsHandArea(QPoint at)
{
    return at.x() >= 260 && at.x() <= 700 && at.y() >= 40 && at.y() <= 412;
}

int TAccountChairmanPage::RowAt(QPoint at)
{
    // Points above the rows must be refused before dividing, because integer division rounds
    // towards zero: y = 20 would give -21 / 31 = 0, the first row.
    if (at.x() < 260 || at.x() > 700 || at.y() < 41)
        return -1;
    // y from 41 to 70 gives row 0, 71 is the gap, 72 starts row 1, and 411 is the last line of row
    // 11.
    const int row = (at.y() - 41) / 31;
    // The last pixel line of each 31-line step lies between two rows.
    if (row >= ChairmanRowCount || (at.y() - 41) % 31 == 30)
        return -1;
    return row;
}

// Looks at the beginning alone, in any letter case; LinkOf does the closer checks before anything
// is opened.
bool TAccountChairmanPage::IsWebAddress(const QString &text)
{
    for (const char *start : {"http://", "https://", "www."}) {
        if (text.startsWith(QLatin1String(start), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QUrl TAccountChairmanPage::LinkOf(const QString &text)
{
    if (!IsWebAddress(text))
        return {};
    const QString address = text.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
                                ? QStringLiteral("http://") + text
                                : text;
    // This is the free function of the same name, a second test besides the member used above.
    if (!vexil::IsWebAddress(address))
        return {};
    // The part between "//" and the path must be the host itself, with a port number at most:
    // "www.file:///x" would otherwise pass as the host "www.file" with an empty port.
    const QUrl url(address, QUrl::StrictMode);
    // The "//" is sure to be found, as the address now starts with one of the two schemes.
    const qsizetype from = address.indexOf(QLatin1String("//")) + 2;
    qsizetype to = from;
    while (to < address.size() && !QStringLiteral("/?#").contains(address.at(to)))
        ++to;
    // QUrl gives the host in lower case, so the text has to be lowered before the two are
    // compared.
    QString authority = address.mid(from, to - from).toLower();
    const QString port = url.port() >= 0 ? QLatin1Char(':') + QString::number(url.port()) : QString();
    // Only a port written in its plain form is cut off: ":80" goes, while ":080" stays and makes
    // the comparison fail.
    if (!port.isEmpty() && authority.endsWith(port))
        authority.chop(port.size());
    return authority == url.host() ? url : QUrl();
}

void TAccountChairmanPage::ImageN6Released(QPoint at)
{
    const int row = RowAt(at);
    if (row < 0)
        return;
    // The table starts with fields that have no row here, so row 0 is entry 2.
    const TProfileField &field = ProfileDisplayOrder[ChairmanFirstField + row];
    const QString text = FromAnsi(env_.Data.ChairmanInfo.*field.Field);
    if (ChairmanRowActions[row] == RowAction::Copy) {
        QGuiApplication::clipboard()->setText(text);
        if (Notice)
            Notice(Text(TextId::CopiedToClipboard, env_.State));
    } else if (const QUrl url = LinkOf(text); url.isValid() && OpenUrl) {
        // Reached only when LinkOf accepted the text; a click on an Open row with any other text
        // does nothing.
        OpenUrl(url);
    }
}

bool TAccountChairmanPage::eventFilter(QObject *watched, QEvent *event)
{
    // The position is relative to the image, so it is in the same coordinates as the drawn rows.
    // The event is only observed: the base call below lets it go on to the image.
    if (watched == Image && event->type() == QEvent::MouseButtonRelease)
        ImageN6Released(static_cast<QMouseEvent *>(event)->position().toPoint());
    return TAccountPage::eventFilter(watched, event);
}

void TAccountChairmanPage::Draw()
{
    const GameState &s = env_.State;
    const TAccountData &data = env_.Data;
    // Nick, city and sex come from the club table, the names and rows from the profile; they
    // describe one member as long as ReadChairman ran on this same table.
    const TZuMTop10 &chairman = data.ClubTop[0];
    NameRows.clear();
    Rows.clear();
    QImage &surface = Image->Picture();
    {
        Canvas canvas(&surface);
        StartTab(canvas);
        canvas.SetFont(TabFont(24));
        Title = Text(TextId::ChairmanOfTheClubOrbisOfGamesOnTheGame, s) + QStringLiteral(" \"") + s.Pick(ProductName)
              + QLatin1Char('"');
        ShadowText(Title, 0, 700, 10, canvas, AccountLook::Yellow, 'c');

        Photo = DrawPhoto(data.ChairmanPhotoLoaded, data.ChairmanPhoto, QStringLiteral("ChairmanPhoto"), chairman.Sex,
                          30, 60, canvas);
        canvas.SetFont(TabFont(22));
        NameRows << FromAnsi(data.ChairmanInfo.Name1) << FromAnsi(data.ChairmanInfo.Name2) << FromAnsi(chairman.Nick)
                 << FromAnsi(chairman.City);
        // Four lines, 20 pixels apart, from 331 to 391.
        for (int k = 0; k < NameRows.size(); ++k)
            ShadowText(NameRows[k], 10, 250, 331 + 20 * k, canvas, Qt::red, 'c');

        for (int i = 1; i <= ChairmanRowCount; ++i) {
            const TProfileField &field = ProfileDisplayOrder[ChairmanFirstField + i - 1];
            // Row 1 has its band at 40 and row 12 at 381, ending at 412. RowAt and IsHandArea hold
            // the same geometry as plain numbers, so moving the rows means changing them too.
            DrawProfileRow(i, 31 * i + 9, field, &(data.ChairmanInfo.*field.Field), canvas, Rows);
        }
    }
    Image->update();
}

} // namespace vexil
