/*
 * Checks the game's secondary windows and the functions behind them: notices, about, offers,
 * champions, score, statistics with the start report, and help, as well as the shipped
 * documentation. Most tests fill a GameState, create a window directly and compare its public
 * controls with expected values. Where the web is involved, a local test server answers, or the
 * window's fetch functions are replaced before it loads. Modal windows block their caller, so
 * timers started beforehand inspect and close them. UrlRecorder has to exist before a link is
 * followed, and the help tests close the shared help window before they end.
 */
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
#include "tests/TestSupport.h"
#include "tests/WindowFixture.h"

#include <functional>

using namespace vexil;

namespace {

// Runs `open`, which shows a modal window; once the window is up, `inspect` looks at it and the
// window is closed. A window that never comes up fails the test instead of hanging it.
bool WithModal(const std::function<void()> &open, const std::function<void(QWidget *)> &inspect)
{
    // Becomes true when a modal window was found, and is the result: false tells the caller that
    // `inspect` never ran.
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    // `open` blocks in the modal window's own event loop, and this timer keeps ticking there. That
    // is how the window can be reached while the caller waits.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || seen)
            return;
        // Set before `inspect`, which may run events itself; a tick arriving during it would
        // otherwise inspect the window a second time.
        seen = true;
        inspect(modal);
        modal->close();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    // After 10 seconds, whichever modal window is still active is closed, so that `open` can
    // return.
    QObject::connect(&giveUp, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    poll.start();
    giveUp.start(10000);
    // Both timers must be running by now, as nothing after this line is reached until the modal
    // window has closed.
    open();
    return seen;
}

// Records the addresses the dialogs hand to the system instead of opening them.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Qt finds the handler by its name, "Open", through the meta-object. That is why the class
    // needs Q_OBJECT and the slot must keep its name.
    explicit UrlRecorder(const QStringList &schemes) : schemes_(schemes)
    {
        for (const QString &scheme : schemes_)
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~UrlRecorder() override
    {
        // Gives the schemes back, so addresses opened after this object's life are no longer
        // recorded here.
        for (const QString &scheme : schemes_)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Addresses stand in the order in which they were opened. A test that reuses one recorder for
    // several cases has to clear the list between them.
    QList<QUrl> Opened;
public slots:
    // Only notes the address; no browser or mail program is started for the registered schemes.
    void Open(const QUrl &url) { Opened.append(url); }

private:
    // Kept so that the destructor releases exactly the schemes that were registered.
    QStringList schemes_;
};

// Encodes the image in memory, giving the bytes that a web server would send for a PNG file.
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
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    // The disc covers 6 to 42 in both directions, so the pixel (24, 24), which a test reads, lies
    // well inside and has the pure colour.
    painter.drawEllipse(6, 6, 36, 36);
    return image;
}

// The offer list of the information page with offers 1 .. count, each entry closed by "##".
std::string OfferPage(int count, const std::function<std::string(int)> &picture = {})
{
    // The count is padded to three digits: 4 gives "SecAdv0000=004##". The news entry before it
    // makes sure that the offers are found in the middle of a page.
    std::string page = "NewsVexil4.1=N#x#y#z#\nSecAdv0000=" + QStringLiteral("%1").arg(count, 3, 10, QLatin1Char('0')).toStdString()
        + "##\n";
    for (int k = 1; k <= count; ++k) {
        const std::string n = QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0')).toStdString();
        // Without a `picture` function the picture address is present but empty.
        page += "SecAdv" + n + "I=" + (picture ? picture(k) : std::string()) + "##";
        page += "SecAdv" + n + "N=Игра " + std::to_string(k) + "##";
        // The number in the name is also the end of the address. Offer 2 is "Игра 2" with ".../2",
        // so a test can tell from a caption which address belongs to it.
        page += "SecAdv" + n + "L=https://games.example.org/" + std::to_string(k) + "##\n";
    }
    return page;
}

// Captions come in button order, which is random after loading; tests that compare names sort them
// first.
QStringList Captions(const TFormAdv &form)
{
    QStringList captions;
    for (const TZuMQuizButton *button : form.ButtonAdv)
        captions << button->text();
    return captions;
}

} // namespace

// --- The notice window -------------------------------------------------------------------------

TEST(Notice, ALineOfFiftyOneCharactersWidensTheWindowTo620)
{
    QSize size;
    int buttonWidth = 0;
    // The notice is gone once WithModal returns, so its measures are copied out inside and
    // compared afterwards.
    ASSERT_TRUE(WithModal([] { ShowNotice(nullptr, QString(51, QLatin1Char('x'))); },
                          [&](QWidget *window) {
                              size = window->size();
                              // The window is known here only as a QWidget, so the button is found
                              // by its object name.
                              buttonWidth = window->findChild<QPushButton *>(QStringLiteral("Button1"))->width();
                          }));
    EXPECT_EQ(size, QSize(620, 90));
    // The button is 10 narrower than the window, in the wide form as in the narrow one.
    EXPECT_EQ(buttonWidth, 610);
}

// Shows the limit from both sides: 50 characters keep the width of 400 and 51 give 620. Any one of
// the three texts is enough to widen the window, and an empty text hides its label.
TEST(Notice, WidthAndVisibleLinesFollowTheTexts)
{
    struct Case {
        const char *Name;
        int Line1, Line2, Link; // lengths; 0 = empty
        int Width;
        bool Shown1, Shown2, Shown3;
    };
    const Case cases[] = {
        {"only line 1 of 50", 50, 0, 0, 400, true, false, false},
        {"only line 1 of 51", 51, 0, 0, 620, true, false, false},
        {"a long second line", 10, 51, 0, 620, true, true, false},
        {"a long link", 10, 0, 51, 620, true, false, true},
        {"all three short", 5, 6, 7, 400, true, true, true},
        {"nothing at all", 0, 0, 0, 400, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TFormLink notice(QString(c.Line1, QLatin1Char('a')), QString(c.Line2, QLatin1Char('b')),
                         QString(c.Link, QLatin1Char('c')));
        // The notice is a local variable, so it must not delete itself on closing.
        notice.setAttribute(Qt::WA_DeleteOnClose, false);
        notice.show();
        EXPECT_EQ(notice.width(), c.Width);
        // 400 gives a button of 390, and 620 one of 610.
        EXPECT_EQ(notice.Button1->width(), c.Width - 10);
        EXPECT_EQ(notice.Label1->isVisible(), c.Shown1);
        EXPECT_EQ(notice.Label2->isVisible(), c.Shown2);
        EXPECT_EQ(notice.Label3->isVisible(), c.Shown3);
        notice.hide();
    }
}

TEST(Notice, ALinkOpensOnlyWhenItIsAWebOrMailAddress)
{
    // "file" is registered too, although it must not be opened: if the window did pass such an
    // address on, it would be recorded and make the count wrong.
    UrlRecorder recorder({QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                          QStringLiteral("file")});
    for (const char *link : {"https://vexil.example.org/news", "file:///etc/passwd", "mailto:club@example.org"}) {
        TFormLink notice(QStringLiteral("News"), QString(), QString::fromLatin1(link));
        notice.setAttribute(Qt::WA_DeleteOnClose, false);
        notice.show();
        // The click goes to the visible link label, the way a player would follow it.
        QTest::mouseClick(notice.Label3, Qt::LeftButton);
        notice.hide();
    }
    // Three links were clicked and two may arrive. As the recorder keeps the order, the missing
    // one is the file address in the middle.
    ASSERT_EQ(recorder.Opened.size(), 2);
    EXPECT_EQ(recorder.Opened[0], QUrl(QStringLiteral("https://vexil.example.org/news")));
    EXPECT_EQ(recorder.Opened[1], QUrl(QStringLiteral("mailto:club@example.org")));
}

// --- The about dialog --------------------------------------------------------------------------

TEST(About, RepeatedShowingsPickBothWebAddressesAtRandom)
{
    GameState state;
    state.LangIndex = 1;
    TFormAbout about(state);
    // A seed of its own makes the forty picks the same on each run, so the test cannot fail by bad
    // luck.
    QRandomGenerator random(9);
    about.Random = &random;
    QSet<QString> seen;
    for (int i = 0; i < 40; ++i) {
        // The address is picked anew at each showing, so one dialog is shown and hidden
        // repeatedly.
        about.show();
        seen.insert(about.LabelSite->text());
        about.hide();
    }
    // Comparing whole sets checks both directions: each address turned up, and no other text did.
    EXPECT_EQ(seen, QSet<QString>({MakerSiteAddresses()[0], MakerSiteAddresses()[1]}));
    EXPECT_TRUE(MakerSiteAddresses()[0].endsWith(QLatin1String("/progr/quiz.html")));
    EXPECT_TRUE(MakerSiteAddresses()[1].endsWith(QLatin1String("/progr/quiz.php")));
    EXPECT_TRUE(about.RxGIFAn1->movie() && about.RxGIFAn2->movie());
}

TEST(About, NamesTheSourcesOfTheArtworkSoundsAndFont)
{
    GameState state;
    for (int lang : {0, 1}) {
        state.LangIndex = lang;
        TFormAbout about(state);
        about.show();
        // The credits are in the tool tip of this label, not in its visible text.
        const QString credits = about.Label11->toolTip();
        for (const char *source : {"flag-icons", "Natural Earth", "Material", "FluidR3 GM", "Old Standard TT"})
            EXPECT_TRUE(credits.contains(QLatin1String(source))) << source << " in language " << lang;
        EXPECT_EQ(about.Label2->text(), QStringLiteral("V 4.2"));
        EXPECT_EQ(about.LabelMail->text(), QString::fromLatin1(MakerMail));
        // The size is checked in both languages, as longer texts must not change it.
        EXPECT_EQ(about.size(), QSize(440, 525));
        about.hide();
    }
}

// The cell heights of the dialogs' fonts, as the game's font table gives them.
TEST(DialogFonts, AboutAndOffersFollowTheFontTable)
{
    // The state is built inside a function called on the spot, with the font name that the
    // expected fonts below use as well.
    GameState state = [] {
        GameState s;
        s.LangIndex = 1;
        s.GameFont = QStringLiteral("Old Standard TT");
        return s;
    }();
    TFormAbout about(state);
    about.show();
    TFormAdv offers(state);
    // Both fetch functions are replaced before show, so the offers load without a network. Six
    // offers are more than the four buttons need.
    offers.FetchPage = [] { return std::optional<QString>(QString::fromStdString(OfferPage(6))); };
    offers.FetchPicture = [](const QString &) { return std::optional<QByteArray>(); };
    offers.show();
    struct Case {
        QWidget *dialog;
        const char *control;
        int cell;
    };
    // The last number is the cell height expected for the control, which includes the ascent and
    // descent of the font and is not its point size.
    const Case cases[] = {
        {&about, "Button1", 20}, {&about, "Label2", 20}, {&about, "Label3", 20}, {&about, "Label4", 20},
        {&about, "Label5", 20}, {&about, "Label8", 20}, {&about, "Label9", 20}, {&about, "Label15", 20},
        {&about, "LabelBog1", 20}, {&about, "LabelBog2", 20}, {&about, "Label10", 18}, {&about, "Label11", 18},
        {&about, "Label16", 16}, {&about, "Label17", 16},
        {&offers, "ButtonAdv1", 18}, {&offers, "ButtonAdv2", 18}, {&offers, "ButtonAdv3", 18},
        {&offers, "ButtonAdv4", 18}, {&offers, "Button1", 18},
    };
    // Fonts are compared by measured height, so two fonts that were set up differently but come
    // out equally high count as equal.
    const auto cellOf = [](const QFont &font) { return QFontMetrics(font).height(); };
    for (const Case &c : cases) {
        QWidget *control = c.dialog->findChild<QWidget *>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr) << c.control;
        // The expected font takes over the control's own weight, so this checks the height only
        // and not whether the text is bold.
        EXPECT_EQ(cellOf(control->font()), cellOf(CellHeightFont(state.GameFont, c.cell, control->font().bold())))
            << c.dialog->objectName().toStdString() << " " << c.control;
    }
    EXPECT_EQ(cellOf(offers.TitleFont()), cellOf(CellHeightFont(state.GameFont, 24, true)));
    // No offers: the buttons say so at the same height.
    offers.FetchPage = [] { return std::optional<QString>(); };
    // Loads again into the same window, now without a page, so the buttons change from offers to
    // "No Connect".
    offers.LoadOffers();
    for (const TZuMQuizButton *button : offers.ButtonAdv)
        EXPECT_EQ(cellOf(button->font()), cellOf(CellHeightFont(state.GameFont, 18, true)));
}

TEST(About, TheMailLinkOpensAMailtoAddress)
{
    UrlRecorder recorder({QStringLiteral("mailto")});
    GameState state;
    TFormAbout about(state);
    about.show();
    QTest::mouseClick(about.LabelMail, Qt::LeftButton);
    ASSERT_EQ(recorder.Opened.size(), 1);
    // The recorded address is the maker's mail address with the scheme put in front; the label
    // itself shows it without "mailto:".
    EXPECT_EQ(recorder.Opened[0], QUrl(QStringLiteral("mailto:") + QString::fromLatin1(MakerMail)));
}

// --- The advertisement dialog ------------------------------------------------------------------

struct OfferServer {
    // The server is part of the fixture, so a form created after it is destroyed while the server
    // is still there.
    test::TestClubServer server;
    GameState state;

    // The names on the page are Cyrillic and written in UTF-8, so the answer states that character
    // set.
    void Page(const std::string &page)
    {
        test::CannedAnswer answer;
        answer.Body = page;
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
    // Must be called before the form is shown or told to load, or the form would use its own page
    // source. The address is copied into the function, which is called after this method has
    // returned.
    void PointAtServer(TFormAdv &form)
    {
        const QString address = server.Address("/info.txt");
        form.FetchPage = [address] { return FetchInfoPageText(address); };
    }
};

TEST(Offers, ExactlyFourOffersAreAllShownInSomeOrder)
{
    OfferServer s;
    ASSERT_TRUE(s.server.IsListening());
    // With four offers for four buttons each offer must appear, and only the order is left to
    // chance.
    s.Page(OfferPage(4));
    TFormAdv form(s.state);
    s.PointAtServer(form);
    form.show();
    // Sorted, because the order on the buttons is random.
    QStringList captions = Captions(form);
    captions.sort();
    EXPECT_EQ(captions, QStringList({QStringLiteral("Игра 1"), QStringLiteral("Игра 2"), QStringLiteral("Игра 3"),
                                     QStringLiteral("Игра 4")}));
    for (int i = 0; i < OffersShown; ++i) {
        EXPECT_TRUE(form.ButtonAdv[i]->isEnabled());
        // Each button opens the address of the offer whose name it shows.
        const QString number = form.ButtonAdv[i]->text().section(QLatin1Char(' '), 1);
        EXPECT_EQ(form.OfferLink[i], QStringLiteral("https://games.example.org/") + number);
    }
}

TEST(Offers, TooFewOffersOrNoListShowNoConnectOnEveryButton)
{
    struct Case {
        const char *Name;
        std::string Page; // empty: the page is not there (404)
    };
    // A list needs at least four offers and a count of exactly three digits: "003" is too few,
    // "4x#" is not a number, and in "04" the page ends after two digits.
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
        // For an empty page no answer is registered at all, so the request fails instead of
        // returning an empty text.
        if (!c.Page.empty())
            s.Page(c.Page);
        TFormAdv form(s.state);
        s.PointAtServer(form);
        // Called directly, without showing the form, so that the result can be checked along with
        // the buttons.
        EXPECT_FALSE(form.LoadOffers());
        // A failed load may not leave some buttons with offers: all of them carry the same caption
        // and are disabled.
        EXPECT_EQ(Captions(form), QStringList(OffersShown, QStringLiteral("No Connect")));
        for (const TZuMQuizButton *button : form.ButtonAdv)
            EXPECT_FALSE(button->isEnabled());
    }
}

TEST(Offers, PicturesAreFetchedOverThePlainBackgroundAndGarbageLeavesIt)
{
    OfferServer s;
    s.Picture("/red.png", PngBytes(OfferPicture(Qt::red)));
    s.Picture("/garbage.png", QByteArray("this is no picture at all"));
    const std::string red = s.server.Address("/red.png").toStdString();
    const std::string garbage = s.server.Address("/garbage.png").toStdString();
    // Offers 1 and 2 draw red, 3 garbage, 4 a missing file.
    s.Page(OfferPage(4, [&](int k) {
        return k <= 2 ? red : k == 3 ? garbage : s.server.Address("/missing.png").toStdString();
    }));
    TFormAdv form(s.state);
    s.PointAtServer(form);
    ASSERT_TRUE(form.LoadOffers());
    // Both sides are converted to one format, because images are compared pixel by pixel below and
    // one is read with pixel().
    const QImage plain = LoadPngResource(QStringLiteral("BGAdv")).convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < OffersShown; ++i) {
        // The buttons are in random order, so the offer's number is taken from its caption: "Игра
        // 3" gives 3, whose picture is the garbage.
        const int k = form.ButtonAdv[i]->text().section(QLatin1Char(' '), 1).toInt();
        const QImage glyph = form.ButtonAdv[i]->Glyph.convertToFormat(QImage::Format_ARGB32);
        SCOPED_TRACE(k);
        // Checked first and with ASSERT, since reading the pixel (24, 24) is only valid in an
        // image that is large enough.
        ASSERT_EQ(glyph.size(), QSize(48, 48));
        if (k <= 2)
            EXPECT_EQ(QColor(glyph.pixel(24, 24)), QColor(Qt::red));
        else
            EXPECT_EQ(glyph, plain);
    }
}

TEST(Offers, DamagedEntriesShowWhatTheyHave)
{
    // Four offers, each missing something; drawn in any order, each keeps its own look.
    const QString page = QStringLiteral(
        "SecAdv0000=004##"
        "SecAdv001N=No address##SecAdv001I=https://pictures.example.org/1.png##"
        "SecAdv002L=https://games.example.org/nameless##"
        "SecAdv003N=Unsafe##SecAdv003L=file:///etc/passwd##"
        "SecAdv004N=Whole##SecAdv004L=http://games.example.org/4");
    // The fourth entry ends with the page, without a closing "##", and must still be read as far
    // as it goes.
    GameState state;
    TFormAdv form(state);
    form.FetchPage = [page] { return std::optional<QString>(page); };
    // Collects the picture addresses that the form asks for; none of them is really fetched.
    QStringList fetched;
    form.FetchPicture = [&](const QString &address) -> std::optional<QByteArray> {
        fetched << address;
        return std::nullopt;
    };
    ASSERT_TRUE(form.LoadOffers());
    // Keyed by caption, since the buttons are in random order. Two offers with the same caption
    // would fall into one entry, so the captions must differ.
    QMap<QString, std::pair<bool, QString>> shown; // caption -> enabled, link
    for (int i = 0; i < OffersShown; ++i)
        shown.insert(form.ButtonAdv[i]->text(), {form.ButtonAdv[i]->isEnabled(), form.OfferLink[i]});
    // An offer without a name shows the host of its address. One without an address, or with an
    // address that is not a web one, keeps its name but has a disabled button and no link.
    const QMap<QString, std::pair<bool, QString>> expected{
        {QStringLiteral("No address"), {false, QString()}},
        {QStringLiteral("games.example.org"), {true, QStringLiteral("https://games.example.org/nameless")}},
        {QStringLiteral("Unsafe"), {false, QString()}},
        {QStringLiteral("Whole"), {true, QStringLiteral("http://games.example.org/4")}},
    };
    EXPECT_EQ(shown, expected);
    // Only the first offer names a picture, so exactly one fetch may happen.
    EXPECT_EQ(fetched, QStringList{QStringLiteral("https://pictures.example.org/1.png")});
}

TEST(Offers, ACountAboveTheLimitDrawsOnlyFromTheFirst255)
{
    // The entry is found although the page starts with another character, and the count is
    // returned as written. The limit of 255 comes into play later, when the offers are picked.
    EXPECT_EQ(ReadOfferCount(QStringLiteral("xSecAdv0000=999##")), 999);
    QRandomGenerator random(1);
    for (int round = 0; round < 200; ++round) {
        // Picks are checked for range, 1 to MaxOffers, and then each against the earlier ones, as
        // an offer may not appear on two buttons.
        const std::array<int, OffersShown> picked = PickOffers(MaxOffers, random);
        for (int i = 0; i < OffersShown; ++i) {
            EXPECT_GE(picked[i], 1);
            EXPECT_LE(picked[i], MaxOffers);
            for (int j = 0; j < i; ++j)
                EXPECT_NE(picked[i], picked[j]);
        }
    }
    GameState state;
    TFormAdv form(state);
    // The page claims 999 offers but describes only number 255. The load must still succeed,
    // although the offers drawn may have no entries.
    form.FetchPage = [] { return std::optional<QString>(QStringLiteral("SecAdv0000=999##SecAdv255N=Last##")); };
    form.FetchPicture = [](const QString &) { return std::nullopt; };
    // Goes on with the generator already used above; it must outlive the load, as the form holds
    // only a pointer to it.
    form.Random = &random;
    EXPECT_TRUE(form.LoadOffers());
}

TEST(Offers, ExactlyFourOffersLeaveOnlyTheOrderToChance)
{
    QRandomGenerator random(5);
    QSet<QString> orders;
    for (int round = 0; round < 50; ++round) {
        std::array<int, OffersShown> picked = PickOffers(4, random);
        QString order;
        // The order is written down before the sorting below destroys it; picks of 3, 1, 4 and 2
        // give "3142".
        for (int k : picked)
            order += QString::number(k);
        std::sort(picked.begin(), picked.end());
        EXPECT_EQ(picked, (std::array<int, OffersShown>{1, 2, 3, 4}));
        orders.insert(order);
    }
    // Guards against a pick that always returns 1, 2, 3, 4. The fixed seed makes the outcome the
    // same on each run.
    EXPECT_GT(orders.size(), 1);
}

// --- The champions table -----------------------------------------------------------------------

TEST(Champions, AreDrawnFromThePlayersFileInPlaceOrder)
{
    QTemporaryDir dir;
    PlayersFile file(dir.path());
    ASSERT_TRUE(file.WriteNew());
    // Stored in neither rising nor falling order, so the places can only be right if the table is
    // sorted: 95, 99, 40, 97 must become 99, 97, 95, 40.
    const std::pair<const char *, int> finished[] = {{"Анна", 95}, {"Boris", 99}, {"Vera", 40}, {"Gleb", 97}};
    for (const auto &[name, score] : finished) {
        const QByteArray record = ComposeSlotRecord(ToAnsi(QString::fromUtf8(name)).leftJustified(20, ' '), score,
                                                    KonCount, EncodePassword("1"));
        // Each write must succeed, or a missing row below would be blamed on the dialog.
        ASSERT_EQ(file.StoreResult(record, true, false, nullptr), PlayersFile::WriteResult::Written);
    }
    GameState state;
    state.ExeDir = dir.path() + QLatin1Char('/');
    TFormTopTen form(state);
    form.show();
    const QList<TFormTopTen::Row> rows = form.Rows();
    // The table has ten rows even with four players. ASSERT stops the test here, because the rows
    // are read by index afterwards.
    ASSERT_EQ(rows.size(), 10);
    const QStringList names{QStringLiteral("Boris"), QStringLiteral("Gleb"), QStringLiteral("Анна"),
                            QStringLiteral("Vera")};
    const QStringList scores{QStringLiteral("99"), QStringLiteral("97"), QStringLiteral("95"), QStringLiteral("40")};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(rows[p].Place, QString::number(p + 1) + QLatin1Char('.'));
        EXPECT_EQ(rows[p].Name, names[p]);
        EXPECT_EQ(rows[p].Score, scores[p]);
    }
    // The last place keeps its number although nobody holds it.
    EXPECT_EQ(rows[9].Place, QStringLiteral("10."));
    EXPECT_EQ(form.size(), QSize(520, 460));
    EXPECT_TRUE(form.RxGIFAn1->movie());
}

// The temporary folder is left empty. A missing file must give an empty table, not fewer rows.
TEST(Champions, AMissingPlayersFileStillShowsTenNumberedRows)
{
    QTemporaryDir dir;
    GameState state;
    state.ExeDir = dir.path() + QLatin1Char('/');
    TFormTopTen form(state);
    // Draws without showing the window, so only the reading and the row texts are tested.
    form.DrawChampions();
    const QList<TFormTopTen::Row> rows = form.Rows();
    ASSERT_EQ(rows.size(), 10);
    for (int p = 0; p < 10; ++p) {
        EXPECT_EQ(rows[p].Place, QString::number(p + 1) + QLatin1Char('.'));
        EXPECT_TRUE(rows[p].Name.isEmpty());
    }
}

// --- The score dialog --------------------------------------------------------------------------

TEST(GeneralScore, ShowsRoundStartAndTheCurrentScoreTwice)
{
    GameState state;
    state.LangIndex = 1;
    state.PlayerName = ToAnsi(QStringLiteral("Анна")).leftJustified(20, ' ');
    state.KonNo = 37;
    state.StartScore = 30;
    state.Score = 33;
    // This club state is what the tool tip about the rated game, checked below, depends on.
    state.ClubState = ClubRatedGame;
    TFormCount form(state);
    form.show();
    QStringList values;
    for (QLabel *label : form.LabelB)
        values << label->text();
    // In order: the round 37, the score of 30 at its start, and the current score of 33 in both
    // remaining fields. The different numbers show up any mix-up of fields.
    EXPECT_EQ(values, QStringList({"37", "30", "33", "33"}));
    // The spaces that pad the stored name to 20 characters must not reach the title.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Игрок:  Анна"));
    EXPECT_EQ(form.LabelA[0]->text(), QStringLiteral("Общий номер кона:"));
    EXPECT_EQ(form.ImAc->toolTip(), QStringLiteral("Идет игра на рейтинг!"));
    EXPECT_EQ(form.size(), QSize(370, 220));
}

// --- The statistics window ---------------------------------------------------------------------

struct StatServer {
    // Holds what the window works with. The window gets the state, client and nick from here, so
    // this object must be declared before the window and outlive it.
    test::TestClubServer server;
    HttpClient http;
    GameState state;
    QString nick = QStringLiteral("Bob1");
    // Counts how often the window asked for the settings to be saved.
    int saves = 0;

    // Language 0 is the English one, and a test compares the English caption "Last Like:".
    StatServer() { state.LangIndex = 0; }
    void Answer(const std::string &body) { server.Answer("/stats", body); }
    std::unique_ptr<TFStat> Window()
    {
        auto window = std::make_unique<TFStat>(state, http, server.Address("/stats"), nick, QImage());
        // Replaces the saving by a counter, so no settings file is written. The function holds
        // `this`, another reason why the fixture has to outlive the window.
        window->SaveSettings = [this] { ++saves; };
        return window;
    }
};

// Column 1 holds the values and column 0 their captions.
QStringList ValueColumn(const TFStat &window)
{
    QStringList values;
    for (int row = 0; row < TFStat::GridRows; ++row)
        values << window.Cell(1, row);
    return values;
}

TEST(Statistics, AnswersFillTheGridOrSayNoConnect)
{
    struct Case {
        const char *Name;
        std::string Answer; // empty: the script is not there
        QStringList Values;
    };
    // Eleven zeros fill the fields between the six shown values and the closing mark.
    const std::string zeros = " 0 0 0 0 0 0 0 0 0 0 0";
    // An answer that has a "$" but a damaged field gives "No Connect" in the first cell and
    // empties the rest. Two spaces in a row count as damage, as they leave an empty field. An
    // answer without any "$" gives zeros and no name instead.
    const Case cases[] = {
        {"a full answer", "ok$10 2 3 Bob 4 5" + zeros + " z*", {"10", "2", "3", "Bob", "4", "5"}},
        {"two spaces after the first number", "ok$10  2 3 Bob 4 5" + zeros + " z*", {"No Connect", "", "", "", "", ""}},
        {"no dollar", "ok", {"0", "0", "0", "", "0", "0"}},
        {"a word where a number belongs", "$10 2 x Bob 4 5" + zeros + " z*", {"No Connect", "", "", "", "", ""}},
        {"no script", "", {"No Connect", "", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        StatServer s;
        if (!c.Answer.empty())
            s.Answer(c.Answer);
        auto window = s.Window();
        window->show();
        EXPECT_EQ(ValueColumn(*window), c.Values);
        EXPECT_EQ(window->Cell(0, 3), QStringLiteral("Last Like:"));
    }
}

TEST(Statistics, TheLikeButtonFollowsLikeGiven)
{
    for (bool given : {false, true}) {
        StatServer s;
        s.Answer("$1 1 1 A 1 1 0 0 0 0 0 0 0 0 0 0 0 z*");
        s.state.LikeGiven = given;
        auto window = s.Window();
        window->show();
        // The button is open only to players who have not given a like yet.
        EXPECT_EQ(window->Button2->isEnabled(), !given);
    }
}

TEST(Statistics, ALikeSendsTheNickAndDisablesTheButton)
{
    StatServer s;
    s.state.LikeGiven = false;
    s.Answer("$10 2 3 Bob 4 5 0 0 0 0 0 0 0 0 0 0 0 z*");
    auto window = s.Window();
    window->show();
    // Showing the window has already asked for the statistics; that request is removed so that
    // only the like is counted.
    s.server.ClearRequests();
    // From here on the same address accepts the like.
    s.Answer("$ ok");
    QTest::mouseClick(window->Button2, Qt::LeftButton);
    const auto requests = s.server.Requests();
    // Exactly one request: the new numbers are not fetched again after a like.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Body, "gid=48&stat3=1&stat4=Bob1");
    EXPECT_FALSE(window->Button2->isEnabled());
    // The count rises from 3 to 4 in the window itself, since the answer "$ ok" carries no
    // numbers. The player's nick replaces "Bob" in the next row for the same reason.
    EXPECT_EQ(window->Cell(1, 2), QStringLiteral("4"));
    EXPECT_EQ(window->Cell(1, 3), QStringLiteral("Bob1"));
    EXPECT_TRUE(s.state.LikeGiven);
    // A like that was taken has to be saved, so that the button stays closed at the next start.
    EXPECT_EQ(s.saves, 1);
}

TEST(Statistics, AFailedLikeChangesNothing)
{
    // The first pass is a refusal by the script, the second, marked by an empty text, an answer
    // with HTTP status 500. Both must leave the window as it was.
    for (const std::string answer : {"$ no", ""}) {
        StatServer s;
        s.state.LikeGiven = false;
        s.Answer("$10 2 3 Bob 4 5 0 0 0 0 0 0 0 0 0 0 0 z*");
        auto window = s.Window();
        window->show();
        if (answer.empty())
            s.server.Answer("/stats", test::CannedAnswer{"gone", "text/plain", 500});
        else
            s.Answer(answer);
        // Called directly instead of by mouse, because the result is checked here.
        EXPECT_FALSE(window->Button2Click());
        EXPECT_TRUE(window->Button2->isEnabled());
        EXPECT_EQ(ValueColumn(*window), QStringList({"10", "2", "3", "Bob", "4", "5"}));
        EXPECT_FALSE(s.state.LikeGiven);
        // Nothing was gained, so nothing may be saved either.
        EXPECT_EQ(s.saves, 0);
    }
}

// The nick an incognito player types for a like is his passport nick from then on, also when
// the club refuses the like: it stays for the next like, the world Top Ten and the next start.
TEST(Statistics, TheNickTypedForALikeIsKeptWhenTheLikeFails)
{
    test::TestClubServer server;
    // Only a like has "stat3=" in its body, so it is refused while the window still gets its
    // numbers.
    server.AnswerWhenBodyHas("/stats", "stat3=", "$ no");
    server.Answer("/stats", "$10 2 3 Bob 4 5 0 0 0 0 0 0 0 0 0 0 0 z*");
    test::WindowFixture f;
    ASSERT_TRUE(f.ReachMenu());
    // The club start-up runs beside the menu; the test waits for its end before it sets the
    // addresses and flags itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.form->ClubStartupRunning(); }, 10000));
    f.state.StatPath = server.Address("/stats");
    f.state.LikeGiven = false;
    ASSERT_EQ(f.state.PassportNick, "Incognito");

    // The player presses "I like this game!", names himself "Fedor", then closes the window.
    bool liked = false;
    // Plays the player: each tick looks at the modal window that is on top and does the next step
    // for it.
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // The nick box lies over the statistics window, so while it is open it is the active one
        // and is answered first.
        if (auto *box = qobject_cast<QInputDialog *>(modal)) {
            box->setTextValue(QStringLiteral("Fedor"));
            box->accept();
        } else if (auto *stat = qobject_cast<TFStat *>(modal)) {
            // The first tick on the statistics window presses the like button, and a later one,
            // after the nick box is gone, closes the window.
            if (!liked) {
                liked = true;
                // Pressed outside this tick: the nick box it opens is answered by a later one.
                QMetaObject::invokeMethod(stat->Button2, &QAbstractButton::click, Qt::QueuedConnection);
            } else {
                stat->close();
            }
        }
    });
    player.start(20);
    // Does not return until the statistics window is closed, so the timer has to be started before
    // it.
    f.form->ImStClick();
    player.stop();
    EXPECT_TRUE(liked);
    // The refused like is not counted, and yet the nick checked next has to stay.
    EXPECT_FALSE(f.state.LikeGiven);
    EXPECT_EQ(f.state.PassportNick, "Fedor");
    f.form->close();
    // The settings are read back into a new state after the form has closed, which shows that the
    // nick reached the disk and not only the memory.
    GameState next;
    LoadSettings(f.dir.path(), next);
    EXPECT_EQ(next.PassportNick, "Fedor");
}

TEST(Statistics, AnIncognitoPlayerIsAskedForANickUntilItIsUsable)
{
    struct Case {
        const char *Name;
        // In the second case "x" is too short and "a b" has a space, so the third box is needed
        // and its answer is sent.
        QStringList Answers; // what the player types, box after box; the last one repeats
        QString Sent;
        int Asked;
    };
    // Getting "Incognito" back, or an empty text, ends the asking: the like is then sent under
    // "Incognito" after one box.
    const Case cases[] = {
        {"a usable nick at once", {"Ann"}, "Ann", 1},
        {"too short, then a space, then good", {"x", "a b", "Вася"}, "Вася", 3},
        {"cancelled", {"Incognito"}, "Incognito", 1},
        {"cancelled with an empty answer", {""}, "Incognito", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        StatServer s;
        s.nick = QStringLiteral("Incognito");
        s.state.LikeGiven = false;
        s.Answer("$ ok");
        auto window = s.Window();
        int asked = 0;
        // Stands in for the input box, which would block the test, and checks the caption and the
        // proposed nick at the same time.
        window->AskNick = [&](const QString &caption, const QString &current) {
            EXPECT_EQ(caption, QStringLiteral("Nick"));
            EXPECT_EQ(current, QStringLiteral("Incognito"));
            // The index stops at the last answer: with one answer, a second question would get
            // index min(1, 0) = 0 again. Asking too often then shows as a wrong count, not as a
            // read past the list.
            return c.Answers[std::min<int>(asked++, c.Answers.size() - 1)];
        };
        s.server.ClearRequests();
        EXPECT_TRUE(window->Button2Click());
        EXPECT_EQ(asked, c.Asked);
        // The window writes the accepted nick back into the caller's variable.
        EXPECT_EQ(s.nick, c.Sent);
        ASSERT_EQ(s.server.Requests().size(), 1u);
        // The plain body carries the nick as it is, in Windows-1251.
        EXPECT_EQ(QByteArray::fromStdString(s.server.Requests()[0].Body), "gid=48&stat3=1&stat4=" + ToAnsi(c.Sent));
    }
}

TEST(Statistics, NicksFollowThePassportRule)
{
    // Twelve letters are the longest nick and thirteen are too many. Spaces and "#" are refused;
    // Cyrillic letters and the punctuation listed here pass.
    const std::pair<const char *, bool> cases[] = {
        {"", false},          {"A", false},           {"Bob", true},         {"Вася", true},
        {"a b", false},       {"abcdefghijkl", true}, {"abcdefghijklm", false}, {"a!(),-.?@_", true},
        {"a#b", false},       {"Ёжик", true},
    };
    for (const auto &[nick, usable] : cases)
        EXPECT_EQ(StatNickUsable(QString::fromUtf8(nick)), usable) << nick;
}

TEST(Statistics, CellsFadeFromTheRowColourToWhiteRoundingHalvesToEven)
{
    // Rows share their colour in pairs: pink for 0 and 1, green for 2 and 3, blue for 4 and 5.
    EXPECT_EQ(StatRowColour(0), QColor(255, 204, 204));
    EXPECT_EQ(StatRowColour(1), QColor(255, 204, 204));
    EXPECT_EQ(StatRowColour(2), QColor(204, 255, 204));
    EXPECT_EQ(StatRowColour(3), QColor(204, 255, 204));
    EXPECT_EQ(StatRowColour(4), QColor(204, 204, 255));
    EXPECT_EQ(StatRowColour(5), QColor(204, 204, 255));
    const QColor pink(255, 204, 204);
    struct Case {
        int I, Height, Green;
    };
    // 204 + 51 * i / (height - 1): 229.5 rounds to 230, 212.5 to 212.
    const Case cases[] = {{0, 25, 204}, {24, 25, 255}, {12, 25, 230}, {1, 7, 212}, {3, 7, 230}};
    for (const Case &c : cases) {
        const QColor colour = StatGradientColour(pink, c.I, c.Height);
        EXPECT_EQ(colour, QColor(255, c.Green, c.Green)) << c.I << " of " << c.Height;
    }
}

TEST(Statistics, CheckpointCountersCountFivePuzzlesAndAFinishedGame)
{
    // Each checkpoint counts five puzzles in the first counter. The second is raised only at
    // KonCount, the end of the game.
    EXPECT_EQ(GameStatCounters(45), (std::array<qint32, 12>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(GameStatCounters(KonCount), (std::array<qint32, 12>{5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The start-up's report, as the game's club start-up sends it: a unique start until one has been
// taken, an ordinary start afterwards, nothing from the "qvx" distribution.
TEST(Statistics, TheStartReportCountsAUniqueStartUntilOneIsTaken)
{
    struct Case {
        const char *Name;
        bool Counted;
        const char *Code;
        std::string Answer;
        const char *Body; // nullptr: nothing sent
        bool CountedAfter;
    };
    // A start counts as taken only after "$ ok"; a refused first start stays uncounted and so will
    // be sent as unique again. Once true, the flag stays true even when a later report is refused.
    const Case cases[] = {
        {"the very first start: no settings file yet", GameState().StartCounted, "001", "$ ok",
         "gid=48&stat1=1&stat2=1", true},
        {"first start, taken", false, "001", "$ ok", "gid=48&stat1=1&stat2=1", true},
        {"first start, refused", false, "001", "$ no", "gid=48&stat1=1&stat2=1", false},
        {"later start", true, "001", "$ no", "gid=48&stat1=1&stat2=0", true},
        {"the qvx distribution", false, "qvx", "$ ok", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        StatServer s;
        s.Answer(c.Answer);
        // The club page exists but is empty, so it gives no script addresses.
        s.server.Answer("/info.txt", "");
        TClubStartupInput input;
        // The case is recognised by its name, so renaming it would send it down the other branch.
        const bool veryFirst = std::string(c.Name).find("very first") != std::string::npos;
        if (veryFirst) {
            // The club's own page, which names no scripts: they are beside it.
            input.InfoPageAddress = s.server.Address("/info.txt");
        } else {
            // This port refuses connections, so the club page cannot be read and the addresses
            // stored in the settings have to serve.
            input.InfoPageAddress = QStringLiteral("http://127.0.0.1:%1/info.txt").arg(test::RefusingPort());
            input.SettingsComplete = true;
            input.StoredPathCode = EncodeText("http://127.0.0.1:1/records", PathKey);
            // Stored addresses are encoded, so the test server's address gets the same treatment
            // with PathKey.
            input.StoredStatCode = EncodeText(s.server.Address("/stats").toUtf8(), PathKey);
        }
        input.ReportStart = ReportsStarts(QString::fromLatin1(c.Code));
        input.StartCounted = c.Counted;
        int reports = 0;
        // Starts with the old value, so that a run without any report leaves it unchanged and can
        // be compared in the same way.
        bool countedAfter = c.Counted;
        TClubStartupSteps steps;
        steps.StartReported = [&](bool counted) {
            ++reports;
            countedAfter = counted;
        };
        RunClubStartup(s.http, input, steps);
        std::vector<test::RecordedRequest> requests;
        // The first case also fetches the club page from this server, so only requests to the
        // statistics address are counted.
        for (const test::RecordedRequest &r : s.server.Requests())
            if (r.Path == "/stats")
                requests.push_back(r);
        if (c.Body) {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].Body, c.Body);
            EXPECT_EQ(reports, 1);
        } else {
            // Where nothing may be sent, the callback must stay silent as well.
            EXPECT_TRUE(requests.empty());
            EXPECT_EQ(reports, 0);
        }
        EXPECT_EQ(countedAfter, c.CountedAfter);
    }
}

// --- Help --------------------------------------------------------------------------------------

TEST(Help, ContextFiveOpensThePlayingPageAndEveryOtherTheContents)
{
    const QString dir = QStringLiteral("/games/vexil/");
    // Only the path is worked out here; the folder does not have to exist. It is given with its
    // closing slash.
    EXPECT_EQ(HelpPagePath(HelpContextMenu, dir), QStringLiteral("/games/vexil/help/index.html"));
    EXPECT_EQ(HelpPagePath(HelpContextGame, dir), QStringLiteral("/games/vexil/help/game.html"));
    // A number without a page of its own falls back to the contents.
    EXPECT_EQ(HelpPagePath(45, dir), QStringLiteral("/games/vexil/help/index.html"));
}

// A help folder of its own: the pages given (name → HTML) under "help" in a temporary folder.
struct HelpFolder {
    // The folder is deleted together with this object, so it must outlive the help window that
    // shows its pages.
    QTemporaryDir dir;
    explicit HelpFolder(const QList<std::pair<QString, QByteArray>> &pages)
    {
        // The pages cannot be written before the "help" folder is there, as opening a file does
        // not create its folder.
        QDir(dir.path()).mkpath(QStringLiteral("help"));
        for (const auto &[name, html] : pages) {
            QFile page(dir.filePath(QStringLiteral("help/") + name));
            page.open(QIODevice::WriteOnly);
            page.write(html);
        }
    }
    // The closing slash is added here because the help functions put "help/" directly behind this
    // path.
    QString ExeDir() const { return dir.path() + QLatin1Char('/'); }
    QUrl Page(const QString &name) const { return QUrl::fromLocalFile(dir.filePath(QStringLiteral("help/") + name)); }
};

void CloseHelp()
{
    if (THelpWindow *help = OpenHelpWindow())
        help->close();
    // Closing does not remove the window at once, so the event loop runs until it is gone, for at
    // most 2 seconds. Otherwise the next test could still find the old window.
    QTest::qWaitFor([] { return OpenHelpWindow() == nullptr; }, 2000);
}

// The shipped pages, where the build puts them beside the program.
const QString ShippedHelpExeDir = QStringLiteral(VEXIL_TEST_DATA "/../../docs/");

TEST(Help, ShowsTheShippedPageOfTheContextInItsOwnWindow)
{
    struct Case {
        int context;
        const char *page;
        const char *anchor;
    };
    const Case cases[] = {
        {HelpContextMenu, "index.html", ""},
        {HelpContextGame, "game.html", ""},
        {HelpContextClub, "index.html", "club"},
    };
    // No browser is asked for anything.
    UrlRecorder recorder({QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.context);
        // The window is not closed between the cases, so the later ones also check that an open
        // help window changes to the new page.
        ASSERT_TRUE(ShowHelp(c.context, ShippedHelpExeDir));
        THelpWindow *help = OpenHelpWindow();
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        const QUrl shown = help->Browser->source();
        EXPECT_EQ(shown.fileName(), QString::fromLatin1(c.page));
        EXPECT_EQ(shown.fragment(), QString::fromLatin1(c.anchor));
        EXPECT_FALSE(help->Browser->toPlainText().trimmed().isEmpty());
        // Without an anchor the page must stand at its top; with one the view has to move, which
        // may need some turns of the event loop.
        QScrollBar *scroll = help->Browser->verticalScrollBar();
        if (*c.anchor) // the club's part is far down the contents: the view goes there
            EXPECT_TRUE(QTest::qWaitFor([&] { return scroll->value() > 0; }, 2000));
        else
            EXPECT_EQ(scroll->value(), 0);
    }
    // The shipped pages were shown by the window itself, so no address reached the system.
    EXPECT_TRUE(recorder.Opened.isEmpty());
    CloseHelp();
}

TEST(Help, LinksBetweenPagesStayInTheWindowAndOthersGoToTheSystem)
{
    HelpFolder folder({
        {QStringLiteral("index.html"),
         "<html><body><p><a href=\"game.html#typing\">play</a> <a href=\"https://example.org/flags\">web</a> "
         "<a href=\"mailto:club@example.org\">mail</a> <a href=\"../outside.html\">outside</a></p></body></html>"},
        {QStringLiteral("game.html"), "<html><body><p id=\"typing\">Typing</p></body></html>"},
    });
    // This file really exists, so the fourth link stays without effect because of where it leads
    // and not because its target is missing.
    QFile outside(folder.dir.filePath(QStringLiteral("outside.html")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("<html><body>not help</body></html>");
    outside.close();
    UrlRecorder recorder({QStringLiteral("file"), QStringLiteral("https"), QStringLiteral("mailto")});

    struct Case {
        // Counted from 1, as it is also the number of Tab presses needed to reach the link.
        int link; // which link of the contents, in order, taken by the keyboard
        QUrl shownAfter;
        QList<QUrl> opened;
    };
    const Case cases[] = {
        {1, [&] { QUrl u = folder.Page(QStringLiteral("game.html")); u.setFragment(QStringLiteral("typing")); return u; }(), {}},
        {2, folder.Page(QStringLiteral("index.html")), {QUrl(QStringLiteral("https://example.org/flags"))}},
        {3, folder.Page(QStringLiteral("index.html")), {QUrl(QStringLiteral("mailto:club@example.org"))}},
        {4, folder.Page(QStringLiteral("index.html")), {}}, // a file beside the help is not shown
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        // One recorder serves all cases, so the addresses of the case before must go.
        recorder.Opened.clear();
        ASSERT_TRUE(ShowHelp(HelpContextMenu, folder.ExeDir()));
        THelpWindow *help = OpenHelpWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        // Tab moves from link to link only while the browser has the focus; Return then follows
        // the chosen link. This needs no pixel positions, which would depend on the font.
        help->Browser->setFocus();
        for (int i = 0; i < c.link; ++i)
            QTest::keyClick(help->Browser, Qt::Key_Tab);
        QTest::keyClick(help->Browser, Qt::Key_Return);
        EXPECT_EQ(help->Browser->source(), c.shownAfter);
        EXPECT_EQ(recorder.Opened, c.opened);
        // Each case starts from a new window on the contents page with no link chosen.
        CloseHelp();
    }
}

TEST(Help, NothingOpensWhenThePageIsMissing)
{
    HelpFolder folder({{QStringLiteral("game.html"), "<html><body>game</body></html>"}});
    // A missing page must be reported by the result, and no empty window may be left behind.
    EXPECT_FALSE(ShowHelp(HelpContextMenu, folder.ExeDir())); // no index.html there
    EXPECT_EQ(OpenHelpWindow(), nullptr);
    // The same folder works for the page it does have, so the failure above came from the missing
    // page alone.
    EXPECT_TRUE(ShowHelp(HelpContextGame, folder.ExeDir()));
    ASSERT_NE(OpenHelpWindow(), nullptr);
    EXPECT_EQ(OpenHelpWindow()->Browser->source(), folder.Page(QStringLiteral("game.html")));
    CloseHelp();
}

TEST(Help, F1InAClubWindowOpensTheContentsAtTheClubOverIt)
{
    HelpFolder folder({{QStringLiteral("index.html"),
                        "<html><body><p>top</p><p id=\"club\">club</p></body></html>"}});
    UrlRecorder recorder({QStringLiteral("file")});
    GameState state;
    state.ExeDir = folder.ExeDir();
    TFormServerInfo passport(state);
    // Set while the window is open and checked after it. If an ASSERT ends the inspection early,
    // it stays false and the check below fails too.
    bool usable = false;
    // exec() blocks until the window closes, so the key press has to come from WithModal's timer.
    EXPECT_TRUE(WithModal([&] { passport.exec(); },
                          [&](QWidget *modal) {
                              QTest::keyClick(modal, Qt::Key_F1);
                              THelpWindow *help = OpenHelpWindow();
                              ASSERT_NE(help, nullptr);
                              EXPECT_EQ(help->Browser->source().fileName(), QStringLiteral("index.html"));
                              EXPECT_EQ(help->Browser->source().fragment(), QStringLiteral("club"));
                              // A window of the modal club window's own, so the modal one
                              // does not keep the player out of it.
                              usable = help->isWindow() && help->parentWidget() == modal;
                              EXPECT_TRUE(help->isVisible());
                              EXPECT_TRUE(modal->isVisible());
                          }));
    // The help window must be a window of its own and yet a child of the modal one; without that
    // parent, modality would block it.
    EXPECT_TRUE(usable);
    EXPECT_TRUE(recorder.Opened.isEmpty());
    CloseHelp();
}

// The pictures of the documentation keep their colours: a palette of 256 turns the flags'
// reds and blues blotchy.
TEST(Docs, PicturesAreSavedInFullColour)
{
    const QDir docs(QStringLiteral(VEXIL_TEST_DATA "/../../docs"));
    QStringList pictures;
    // The folder "." leaves a "./" in the paths of the first group, which is why the expected name
    // below is spelled with it.
    for (const QString &folder : {QStringLiteral("."), QStringLiteral("screenshots")})
        for (const QString &name : QDir(docs.filePath(folder)).entryList({QStringLiteral("*.png")}, QDir::Files))
            pictures << docs.filePath(folder + QLatin1Char('/') + name);
    // Two pictures known by name must be in the list; otherwise a wrong folder would give an empty
    // list and the loop would pass without checking anything.
    ASSERT_TRUE(pictures.contains(docs.filePath(QStringLiteral("./puzzles-sheet.png"))));
    ASSERT_TRUE(pictures.contains(docs.filePath(QStringLiteral("screenshots/letters-sheet.png"))));
    for (const QString &path : pictures) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // A PNG starts with 8 bytes of signature, 4 of length and the chunk name at 12. Width and
        // height follow at 16 and 20, the bit depth at 24 and the colour type at 25, so 26 bytes
        // are enough.
        const QByteArray head = file.read(26);
        ASSERT_EQ(head.size(), 26) << path.toStdString();
        ASSERT_EQ(head.mid(12, 4), QByteArray("IHDR")) << path.toStdString();
        // Colour type 2 is RGB, 6 RGB with alpha; 3 is a palette.
        const int colourType = static_cast<unsigned char>(head[25]);
        EXPECT_TRUE(colourType == 2 || colourType == 6) << path.toStdString() << " has colour type " << colourType;
        EXPECT_EQ(static_cast<unsigned char>(head[24]), 8) << path.toStdString(); // 8 bits a channel
    }
}

TEST(Help, PagesAreSelfContained)
{
    const QDir help(QStringLiteral(VEXIL_TEST_DATA "/../../docs/help"));
    for (const char *name : {"index.html", "game.html", "en.html"}) {
        QFile file(help.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains(QLatin1String("<meta charset=\"utf-8\">"))) << name;
        // These are the usual ways to pull in something from outside: pictures, style sheets,
        // fonts and scripts. Ordinary links to the web are still allowed.
        for (const char *external : {"src=\"http", "<link", "url(http", "@import", "<script"})
            EXPECT_FALSE(text.contains(QLatin1String(external))) << name << " has " << external;
        // Every page the pages link to is there.
        static const QRegularExpression link(QStringLiteral("href=\"([a-z]+\\.html)"));
        // Only names of small letters before ".html" match, so "game.html#typing" gives
        // "game.html", while a web address, with its colon and slashes, is passed over.
        for (auto match = link.globalMatch(text); match.hasNext();) {
            const QString target = match.next().captured(1);
            EXPECT_TRUE(QFile::exists(help.filePath(target))) << name << " links to " << target.toStdString();
        }
    }
}

#include "DialogsTest.moc"
