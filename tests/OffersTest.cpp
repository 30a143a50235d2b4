// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The offers dialog and the fonts of the about and offers dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "core/AnsiText.h"
#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "core/GameState.h"
#include "media/Fonts.h"
#include "media/FormAbout.h"
#include "media/FormLink.h"
#include "media/GifAnimator.h"
#include "media/Help.h"
#include "media/ImageControl.h"
#include "media/MakerLinks.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "online/ClubStartup.h"
#include "online/FormAdv.h"
#include "online/FormServerInfo.h"
#include "online/HttpClient.h"
#include "online/InfoPage.h"
#include "play/FormCount.h"
#include "players/FormStat.h"
#include "players/FormTopTen.h"
#include "players/PlayersFile.h"
#include "players/SettingsFile.h"
#include "shell/MainWindow.h"
#include "tests/TestClubServer.h"
#include "tests/DialogTestSupport.h"
#include "tests/TestSupport.h"
#include "tests/WindowFixture.h"

#include <functional>

using namespace vexil;
using vexil::test::UrlRecorder;
using vexil::test::WithModal;

namespace {

// Encodes the picture in memory, giving the same bytes a PNG file would hold, so that the test
// server can send them as an answer body. The buffer writes straight into the array, which is
// therefore declared first and outlives it.
QByteArray PngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A 48 x 48 offer picture: a filled disc of one colour.
QImage OfferPicture(const QColor &colour)
{
    QImage image(48, 48, QImage::Format_ARGB32);
    // A new QImage starts with undefined pixels, so without this fill the area round the disc
    // would hold whatever was in memory.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    // The disc runs from 6 to 42 both ways, so its centre is at 24, 24. Antialiasing blends only
    // the rim, which leaves the pixel sampled at the centre in the exact colour.
    painter.drawEllipse(6, 6, 36, 36);
    return image;
}

// The offer list of the information page with offers 1 .. count, each entry closed by "##".
std::string OfferPage(int count, const std::function<std::string(int)> &picture = {})
{
    // The count is padded to three digits, so 4 is written as "SecAdv0000=004##". The news line
    // ahead of it means the list does not begin at the start of the page.
    std::string page = "NewsVexil4.1=N#x#y#z#\nSecAdv0000=" + QStringLiteral("%1").arg(count, 3, 10, QLatin1Char('0')).toStdString()
        + "##\n";
    // Offer numbers begin at 1 and are padded like the count: offer 2 gets the keys SecAdv002I,
    // SecAdv002N and SecAdv002L for picture, name and link. Without a picture function the picture
    // entry is still written, with an empty address.
    for (int k = 1; k <= count; ++k) {
        const std::string n = QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0')).toStdString();
        page += "SecAdv" + n + "I=" + (picture ? picture(k) : std::string()) + "##";
        page += "SecAdv" + n + "N=Игра " + std::to_string(k) + "##";
        page += "SecAdv" + n + "L=https://games.example.org/" + std::to_string(k) + "##\n";
    }
    return page;
}

// The captions come in button order, which is the random order the offers were drawn in. A test
// that expects certain names has to sort them first.
QStringList Captions(const TFormAdv &form)
{
    QStringList captions;
    for (const TZuMQuizButton *button : form.ButtonAdv)
        captions << button->text();
    return captions;
}

} // namespace

// Compares measured line heights with those of CellHeightFont for the cell height in the table,
// not point sizes or font names. A control that moves to another height needs its row changed
// here.
TEST(DialogFonts, AboutAndOffersFollowTheFontTable)
{
    GameState state = [] {
        GameState s;
        s.LangIndex = 1;
        s.GameFont = QStringLiteral("Old Standard TT");
        return s;
    }();
    TFormAbout about(state);
    about.show();
    TFormAdv offers(state);
    // Both fetch functions are replaced before show(), because showing the dialog loads the
    // offers. Set any later, they would miss that first load.
    offers.FetchPage = [] { return std::optional<QString>(QString::fromStdString(OfferPage(6))); };
    offers.FetchPicture = [](const QString &) { return std::optional<QByteArray>(); };
    offers.show();
    struct Case {
        QWidget *dialog;
        const char *control;
        int cell;
    };
    const Case cases[] = {
        {&about, "Button1", 20}, {&about, "Label2", 20}, {&about, "Label3", 20}, {&about, "Label4", 20},
        {&about, "Label5", 20}, {&about, "Label8", 20}, {&about, "Label9", 20}, {&about, "Label15", 20},
        {&about, "LabelBog1", 20}, {&about, "LabelBog2", 20}, {&about, "Label10", 18}, {&about, "Label11", 18},
        {&about, "Label16", 16}, {&about, "Label17", 16},
        {&offers, "ButtonAdv1", 18}, {&offers, "ButtonAdv2", 18}, {&offers, "ButtonAdv3", 18},
        {&offers, "ButtonAdv4", 18}, {&offers, "Button1", 18},
    };
    const auto cellOf = [](const QFont &font) { return QFontMetrics(font).height(); };
    for (const Case &c : cases) {
        QWidget *control = c.dialog->findChild<QWidget *>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr) << c.control;
        // The weight is taken from the control itself, so a row checks the height alone and does
        // not say whether the control should be bold.
        EXPECT_EQ(cellOf(control->font()), cellOf(CellHeightFont(state.GameFont, c.cell, control->font().bold())))
            << c.dialog->objectName().toStdString() << " " << c.control;
    }
    EXPECT_EQ(cellOf(offers.TitleFont()), cellOf(CellHeightFont(state.GameFont, 24, true)));
    // No offers: the buttons say so at the same height.
    offers.FetchPage = [] { return std::optional<QString>(); };
    // The dialog is already filled, so this second load has to replace the six-offer page with the
    // failed fetch. The check after it shows that changing the captions does not change the font
    // height.
    offers.LoadOffers();
    for (const TZuMQuizButton *button : offers.ButtonAdv)
        EXPECT_EQ(cellOf(button->font()), cellOf(CellHeightFont(state.GameFont, 18, true)));
}

// --- The advertisement dialog ------------------------------------------------------------------

struct OfferServer {
    // Every test, or every case of a table, makes its own OfferServer, so no page or picture set
    // by an earlier one can be answered by mistake. Declared before the form, it also outlives the
    // form that uses its state.
    test::TestClubServer server;
    GameState state;

    void Page(const std::string &page)
    {
        test::CannedAnswer answer;
        answer.Body = page;
        // The offer names are Cyrillic and the page is built as UTF-8, so the answer names its
        // charset.
        answer.ContentType = "text/plain; charset=utf-8";
        server.Answer("/info.txt", answer);
    }
    void Picture(const std::string &path, const QByteArray &bytes)
    {
        test::CannedAnswer answer;
        answer.Body = bytes.toStdString();
        answer.ContentType = "image/png";
        server.Answer(path, answer);
    }
    void PointAtServer(TFormAdv &form)
    {
        const QString address = server.Address("/info.txt");
        // The address is captured by value, as the form calls this function long after the local
        // variable is gone. Only the page fetch is redirected; pictures go through the form's own
        // fetch to the addresses the page gives. Call this before show() or LoadOffers().
        form.FetchPage = [address] { return FetchInfoPageText(address); };
    }
};

TEST(Offers, ExactlyFourOffersAreAllShownInSomeOrder)
{
    OfferServer s;
    ASSERT_TRUE(s.server.IsListening());
    s.Page(OfferPage(4));
    TFormAdv form(s.state);
    s.PointAtServer(form);
    form.show();
    QStringList captions = Captions(form);
    // Four offers for four buttons leave no choice of which, only of order, so the names are
    // sorted before they are compared.
    captions.sort();
    EXPECT_EQ(captions, QStringList({QStringLiteral("Игра 1"), QStringLiteral("Игра 2"), QStringLiteral("Игра 3"),
                                     QStringLiteral("Игра 4")}));
    for (int i = 0; i < OffersShown; ++i) {
        EXPECT_TRUE(form.ButtonAdv[i]->isEnabled());
        // Each button opens the address of the offer whose name it shows.
        const QString number = form.ButtonAdv[i]->text().section(QLatin1Char(' '), 1);
        // The caption "Игра 3" split at the space gives "3", so that button must hold the link
        // ending in /3. This ties name and link together whatever the order.
        EXPECT_EQ(form.OfferLink[i], QStringLiteral("https://games.example.org/") + number);
    }
}

// LoadOffers needs a readable three-digit count of at least four, one offer for each button.
// Anything else returns false and leaves all the buttons disabled with the same caption, so a
// partly filled dialog is not shown.
TEST(Offers, TooFewOffersOrNoListShowNoConnectOnEveryButton)
{
    struct Case {
        const char *Name;
        std::string Page; // empty: the page is not there (404)
    };
    const Case cases[] = {
        {"three offers", OfferPage(3)},
        {"no offers", OfferPage(0)},
        {"no count entry", "SecAdv001N=Игра##"},
        {"count not three digits", "SecAdv0000=4x##SecAdv001N=a##"},
        {"count cut short", "SecAdv0000=04"},
        {"no page", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        OfferServer s;
        // With no answer set for the path, the server reports the page as not found, which is the
        // failed fetch the last case wants.
        if (!c.Page.empty())
            s.Page(c.Page);
        TFormAdv form(s.state);
        s.PointAtServer(form);
        EXPECT_FALSE(form.LoadOffers());
        EXPECT_EQ(Captions(form), QStringList(OffersShown, QStringLiteral("No Connect")));
        for (const TZuMQuizButton *button : form.ButtonAdv)
            EXPECT_FALSE(button->isEnabled());
    }
}

// A picture that cannot be decoded and one that cannot be fetched must end alike: the button keeps
// the plain background and the load as a whole still succeeds.
TEST(Offers, PicturesAreFetchedOverThePlainBackgroundAndGarbageLeavesIt)
{
    OfferServer s;
    s.Picture("/red.png", PngBytes(OfferPicture(Qt::red)));
    s.Picture("/garbage.png", QByteArray("this is no picture at all"));
    const std::string red = s.server.Address("/red.png").toStdString();
    const std::string garbage = s.server.Address("/garbage.png").toStdString();
    // Offers 1 and 2 draw red, 3 garbage, 4 a missing file.
    s.Page(OfferPage(4, [&](int k) {
        // OfferPage calls this while it builds the page, once for each k from 1 to 4, so capturing
        // the local strings by reference is enough.
        return k <= 2 ? red : k == 3 ? garbage : s.server.Address("/missing.png").toStdString();
    }));
    TFormAdv form(s.state);
    s.PointAtServer(form);
    ASSERT_TRUE(form.LoadOffers());
    // QImage's comparison also takes the pixel format into account, so the background and the
    // glyph are both converted to ARGB32 before they are compared.
    const QImage plain = LoadPngResource(QStringLiteral("BGAdv")).convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < OffersShown; ++i) {
        // The button's position does not tell which offer it got, so the number is read from its
        // caption: "Игра 3" gives 3, the garbage picture.
        const int k = form.ButtonAdv[i]->text().section(QLatin1Char(' '), 1).toInt();
        const QImage glyph = form.ButtonAdv[i]->Glyph.convertToFormat(QImage::Format_ARGB32);
        SCOPED_TRACE(k);
        // Stops here on a wrong size, since pixel(24, 24) below needs a picture that reaches that
        // far.
        ASSERT_EQ(glyph.size(), QSize(48, 48));
        if (k <= 2)
            EXPECT_EQ(QColor(glyph.pixel(24, 24)), QColor(Qt::red));
        else
            EXPECT_EQ(glyph, plain);
    }
}

// A missing part costs an offer only that part. Without a link, or with a file link, the button is
// disabled and its link is empty; without a name the link's host becomes the caption. The last
// entry has no closing "##" and is still read whole.
TEST(Offers, DamagedEntriesShowWhatTheyHave)
{
    // Four offers, each missing something; drawn in any order, each keeps its own look.
    const QString page = QStringLiteral(
        "SecAdv0000=004##"
        "SecAdv001N=No address##SecAdv001I=https://pictures.example.org/1.png##"
        "SecAdv002L=https://games.example.org/nameless##"
        "SecAdv003N=Unsafe##SecAdv003L=file:///etc/passwd##"
        "SecAdv004N=Whole##SecAdv004L=http://games.example.org/4");
    GameState state;
    TFormAdv form(state);
    form.FetchPage = [page] { return std::optional<QString>(page); };
    QStringList fetched;
    // An empty result stands for a failed picture fetch. The addresses asked for are noted, as the
    // check at the end is about which offers ask at all.
    form.FetchPicture = [&](const QString &address) -> std::optional<QByteArray> {
        fetched << address;
        return std::nullopt;
    };
    ASSERT_TRUE(form.LoadOffers());
    // Keyed by caption because the draw order is random. This works only while the four captions
    // differ, as equal ones would overwrite each other.
    QMap<QString, std::pair<bool, QString>> shown; // caption -> enabled, link
    for (int i = 0; i < OffersShown; ++i)
        shown.insert(form.ButtonAdv[i]->text(), {form.ButtonAdv[i]->isEnabled(), form.OfferLink[i]});
    const QMap<QString, std::pair<bool, QString>> expected{
        {QStringLiteral("No address"), {false, QString()}},
        {QStringLiteral("games.example.org"), {true, QStringLiteral("https://games.example.org/nameless")}},
        {QStringLiteral("Unsafe"), {false, QString()}},
        {QStringLiteral("Whole"), {true, QStringLiteral("http://games.example.org/4")}},
    };
    EXPECT_EQ(shown, expected);
    // Only the first offer has a picture entry, so there is exactly one request; offers without
    // one must not ask for an empty address.
    EXPECT_EQ(fetched, QStringList{QStringLiteral("https://pictures.example.org/1.png")});
}

TEST(Offers, ACountAboveTheLimitDrawsOnlyFromTheFirst255)
{
    // The leading x shows that the entry is found in the middle of a text too. The count is
    // returned as written, 999, so the limit has to be applied later, when the offers are drawn.
    EXPECT_EQ(ReadOfferCount(QStringLiteral("xSecAdv0000=999##")), 999);
    // A fixed seed gives the same draws on each run, so a failure can be repeated.
    QRandomGenerator random(1);
    for (int round = 0; round < 200; ++round) {
        const std::array<int, OffersShown> picked = PickOffers(MaxOffers, random);
        for (int i = 0; i < OffersShown; ++i) {
            EXPECT_GE(picked[i], 1);
            EXPECT_LE(picked[i], MaxOffers);
            // Comparing each pick with the ones before it covers every pair once, which proves the
            // four offers of a round distinct.
            for (int j = 0; j < i; ++j)
                EXPECT_NE(picked[i], picked[j]);
        }
    }
    GameState state;
    TFormAdv form(state);
    // The page claims 999 offers but holds a single name, and LoadOffers still returns true: once
    // the count is good, entries that are not there do not make the load fail.
    form.FetchPage = [] { return std::optional<QString>(QStringLiteral("SecAdv0000=999##SecAdv255N=Last##")); };
    form.FetchPicture = [](const QString &) { return std::nullopt; };
    // The form is given a pointer, not a generator of its own, so it draws on from where the 200
    // rounds stopped. The generator is declared before the form and outlives it.
    form.Random = &random;
    EXPECT_TRUE(form.LoadOffers());
}

TEST(Offers, ExactlyFourOffersLeaveOnlyTheOrderToChance)
{
    QRandomGenerator random(5);
    QSet<QString> orders;
    for (int round = 0; round < 50; ++round) {
        std::array<int, OffersShown> picked = PickOffers(4, random);
        // The order is written down as digits, such as "3142", before the sort below destroys it.
        QString order;
        for (int k : picked)
            order += QString::number(k);
        std::sort(picked.begin(), picked.end());
        EXPECT_EQ(picked, (std::array<int, OffersShown>{1, 2, 3, 4}));
        orders.insert(order);
    }
    // Four offers have 24 possible orders, and 50 rounds must give at least two of them. The fixed
    // seed keeps this from failing by chance.
    EXPECT_GT(orders.size(), 1);
}
