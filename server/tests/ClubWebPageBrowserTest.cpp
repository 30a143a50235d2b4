// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The club's web page as a real browser sees it: headless Chromium loads "/" of a club with
// members, both world Top Ten tables, a rating, a chat and news, and the tables it parsed must be
// the ones the game reads; at phone and desktop widths nothing may stick out of the window. With
// VEXIL_SCREENSHOT_DIR set, pictures of the page are saved there as club-web-page.png (desktop)
// and club-web-page-phone.png. Without Chromium the test is skipped.

#include "server/tests/ClubProcess.h"
#include "server/tests/WebPageHelpers.h"

#include "core/AnsiText.h"

#include "core/Rounding.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

using namespace vexil;
using namespace vexil::test;

namespace {

// Each run of the browser is stopped after a minute, and all of them together stay well inside
// the test's own time limit.
constexpr int BrowserBoundMs = 60000;
constexpr auto AllBrowserRuns = std::chrono::seconds(100);
std::chrono::steady_clock::time_point BrowserDeadline = std::chrono::steady_clock::time_point::max();

QString ChromiumProgram()
{
    for (const char *name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// One headless run; what it printed, or nothing (with the reason) when it failed or took longer
// than the bound (then it is killed).
std::optional<QByteArray> RunChromium(QStringList args, QString &error)
{
    QTemporaryDir profile;
    // The sandbox cannot start as root (as CI runs); the browser only ever sees local test pages.
    QStringList all{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                    QStringLiteral("--no-first-run"), QStringLiteral("--disable-extensions"),
                    QStringLiteral("--hide-scrollbars"), QStringLiteral("--user-data-dir=") + profile.path()};
    all += args;
    QProcess browser;
    browser.start(ChromiumProgram(), all);
    if (!browser.waitForStarted(10000)) {
        error = QStringLiteral("Chromium did not start: ") + browser.errorString();
        return std::nullopt;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(BrowserDeadline - std::chrono::steady_clock::now());
    const int bound = int(std::clamp<long long>(left.count(), 1000, BrowserBoundMs));
    if (!browser.waitForFinished(bound)) {
        browser.kill();
        browser.waitForFinished(5000);
        error = QStringLiteral("Chromium took longer than %1 s and was stopped").arg(bound / 1000.0);
        return std::nullopt;
    }
    if (browser.exitStatus() != QProcess::NormalExit || browser.exitCode() != 0) {
        error = QStringLiteral("Chromium failed (%1): ").arg(browser.exitCode())
              + QString::fromLocal8Bit(browser.readAllStandardError().right(2000));
        return std::nullopt;
    }
    return browser.readAllStandardOutput();
}

void ExpectWorldTop(const ClubProcess &club, HttpClient &http, qint32 gid, const QString &dom, const QString &id,
                    int expectedRows)
{
    SCOPED_TRACE(id.toStdString());
    TZuMRecordTable read;
    ASSERT_TRUE(ReadTopRecords(http, club.Records(), gid, read));
    const QList<QStringList> rows = TableRows(dom, id);
    ASSERT_EQ(rows.size(), expectedRows) << dom.toStdString();
    for (int i = 0; i < expectedRows; ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        ASSERT_FALSE(read[i].IsEmpty());
        ASSERT_EQ(rows[i].size(), 4);
        EXPECT_EQ(rows[i][0], QString::number(read[i].Place));
        EXPECT_EQ(rows[i][0], QString::number(i + 1));
        EXPECT_EQ(rows[i][1], Spaced(read[i].Nick));
        EXPECT_EQ(rows[i][2], Spaced(read[i].City)) << "a flag code is no text to show";
        EXPECT_EQ(rows[i][3], QString::number(read[i].Score));
        if (i > 0)
            EXPECT_GE(rows[i - 1][3].toInt(), rows[i][3].toInt()) << "best first";
    }
}

struct ClubWithData {
    ClubProcess Club;
    std::unique_ptr<Player> Masha, Ivan, Ann;
};

// Members, both world tables, a rating, a chat and news, in Russian and with texts that need
// escaping, all through the game's own requests (and the club's admin for the news).
void Fill(ClubWithData &c)
{
    ClubProcess &club = c.Club;
    c.Masha = std::make_unique<Player>("Masha", "pw12", Ansi("Новосибирск"));
    c.Ivan = std::make_unique<Player>("Ivan", "pw34", Ansi("Нижний_Новгород"), "1-001", 'M');
    c.Ann = std::make_unique<Player>("Ann", "pw56", Ansi("Казань"));
    for (Player *p : {c.Masha.get(), c.Ivan.get(), c.Ann.get()})
        ASSERT_TRUE(p->Join(club)) << p->User.Nick.constData() << "\n" << club.Log().constData();

    // Rated cycles put each member in the club rating: two cycles each, the second begun only,
    // for ratings with a fraction ((score + 0) / 2 + 2).
    const struct {
        Player *who;
        int score;
    } rated[] = {{c.Masha.get(), 91}, {c.Ivan.get(), 87}, {c.Ann.get(), 64}};
    for (const auto &r : rated) {
        ASSERT_TRUE(PlayRatedCycle(*r.who, club, r.score));
        TZuMGame game;
        ASSERT_TRUE(ReadGameRecord(r.who->Http, club.Account(), r.who->User.Nick, r.who->User.Pw, game));
        game.Kon += 1;
        game.Rating = (game.Kon - 1) * (game.Rating - (game.Kon - 1)) / game.Kon + game.Kon;
        ASSERT_TRUE(WriteGameRecord(r.who->Http, club.Account(), r.who->User.Nick, r.who->User.Pw, game));
        const qint32 place = PostRecord(r.who->Http, club.Records(), 348, r.who->User.Nick, r.who->User.City,
                                        "1-001", r.score, "W", "#", "#");
        ASSERT_GT(place, 0);
        ASSERT_TRUE(AddToBalance(r.who->Http, club.Account(), r.who->User.Nick, place == 1 ? 25 : 10))
            << "the rated result's bonus";
    }
    // A balance the page must not show, of a number found nowhere else on it.
    ASSERT_TRUE(AddToBalance(c.Masha->Http, club.Account(), "Ivan", 21));
    ASSERT_EQ(c.Ivan->Balance(club), 31);

    // Twelve results in the world table: two fall off the top ten; games from abroad too.
    const struct {
        const char *nick, *city;
        int score;
    } results[] = {{"Masha", "Новосибирск", 88}, {"Ivan", "Нижний_Новгород", 95},
                   {"Ann", "Казань", 71},                    {"Гость", "Минск", 64},
                   {"Пётр", "Санкт-Петербург", 77},         {"Оля", "Тверь", 52},
                   {"Кот_Мурзик", "Омск", 49},          {"Ёжик", "Ярославль", 45},
                   {"Bob", "Riga", 39},                     {"Сергей", "Екатеринбург", 33},
                   {"Лена", "Сочи", 21},                    {"Дима", "Тула", 12}};
    for (const auto &r : results)
        ASSERT_GT(PostRecord(c.Ivan->Http, club.Records(), 48, Ansi(r.nick), Ansi(r.city), "1-001", r.score, "M", "#",
                             "#"),
                  0)
            << r.nick;

    // Twelve chat messages: the page shows the latest ten.
    const struct {
        Player *who;
        const char *text;
    } chat[] = {
        {c.Masha.get(), "Всем_привет!"},
        {c.Ivan.get(), "Привет,_Маша!"},
        {c.Ann.get(), "Hello_club"},
        {c.Masha.get(), "Кто_знает_флаг_Непала?"},
        {c.Ivan.get(), "Он_не_прямоугольный_—_два_треугольника."},
        {c.Masha.get(), "<b>\"Спасибо\"</b>_&_'удачи'"},
        {c.Ann.get(), "<script>alert(1)</script>"},
        {c.Ivan.get(), "Нужноещёоченьдлинноесловобезединогопробеладлятогочтобыпроверитьперенос"},
        {c.Masha.get(), "Сыграем_рейтинговую?"},
        {c.Ivan.get(), "Давай,_через_пять_минут."},
        {c.Ann.get(), "I'm_in_&_ready"},
        {c.Masha.get(), "Удачи_всем!_:)"},
    };
    int minute = 0;
    for (const auto &m : chat) {
        const QByteArray when = QStringLiteral("14:%1:00_15.12.2026_Vexil").arg(minute++, 2, 10, QLatin1Char('0')).toLatin1();
        ASSERT_EQ(PostRecord(m.who->Http, club.Records(), 100, m.who->User.Nick, m.who->User.City, "1-001", 1,
                             QByteArray(1, m.who->User.Sex), when, Ansi(m.text)),
                  1)
            << m.text;
    }

    auto admin = [&](QStringList words) {
        QStringList args{QStringLiteral("admin"), QStringLiteral("--data"), club.Data()};
        if (!club.Database().empty())
            args << QStringLiteral("--database") << QString::fromStdString(club.Database());
        QProcess run;
        run.start(QStringLiteral(VEXIL_CLUB_PROGRAM), args + words);
        ASSERT_TRUE(run.waitForFinished(30000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().constData();
    };
    admin({QStringLiteral("news"), QStringLiteral("set"),
           QStringLiteral("Турнир «Флаги Европы» <в субботу> & воскресенье: приходите!"),
           QStringLiteral("Правила турнира"), QStringLiteral("/rules?day=6&hour=12")});
    admin({QStringLiteral("news"), QStringLiteral("show")});
}

QString Dom(const ClubProcess &club, QString &error)
{
    const std::optional<QByteArray> out = RunChromium({QStringLiteral("--dump-dom"), club.Url("/")}, error);
    return out ? QString::fromUtf8(*out) : QString();
}

// A page of frames at these widths around the club's page, each reporting what sticks out of
// its window. The club's page is handed out by this server beside it (same origin), so the
// frame's layout can be read without loosening the browser's rules.
class FramePage {
public:
    FramePage(const QByteArray &page, const QByteArray &type, const QList<int> &widths)
    {
        QByteArray frames;
        for (int w : widths)
            frames += QStringLiteral("<iframe data-width=\"%1\" style=\"width:%1px;height:800px;border:0\" "
                                     "src=\"/page\"></iframe>\n")
                          .arg(w)
                          .toLatin1();
        wrapper_ = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>\n" + frames
                 + "<pre id=\"result\">not measured</pre>\n<script>\n"
                   "window.addEventListener('load', function () {\n"
                   "  var out = [];\n"
                   "  document.querySelectorAll('iframe').forEach(function (f) {\n"
                   "    var d = f.contentDocument, e = d.documentElement, wide = [];\n"
                   "    d.querySelectorAll('body *').forEach(function (x) {\n"
                   "      var r = x.getBoundingClientRect();\n"
                   "      if (r.width > 0 && (r.right > e.clientWidth + 0.5 || r.left < -0.5))\n"
                   "        wide.push(x.tagName.toLowerCase() + (x.id ? '#' + x.id : '') + ' ' + Math.round(r.left) + '..' + Math.round(r.right));\n"
                   "    });\n"
                   "    var broken = [];\n"
                   "    d.querySelectorAll('th, td.num').forEach(function (x) {\n"
                   "      var r = d.createRange(); r.selectNodeContents(x);\n"
                   "      if (r.getClientRects().length > 1) broken.push(x.textContent);\n"
                   "    });\n"
                   "    out.push({width: +f.dataset.width, client: e.clientWidth, scroll: e.scrollWidth,\n"
                   "              tables: d.querySelectorAll('table').length, wide: wide, broken: broken});\n"
                   "  });\n"
                   "  document.getElementById('result').textContent = JSON.stringify(out);\n"
                   "});\n</script></body></html>\n";
        server_.Get("/", [this](const httplib::Request &, httplib::Response &res) {
            res.set_content(wrapper_.constData(), std::size_t(wrapper_.size()), "text/html; charset=utf-8");
        });
        server_.Get("/page", [page, type](const httplib::Request &, httplib::Response &res) {
            res.set_content(page.constData(), std::size_t(page.size()), type.constData());
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ > 0)
            thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~FramePage()
    {
        server_.stop();
        if (thread_.joinable())
            thread_.join();
    }
    bool Ready() const { return port_ > 0; }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }

private:
    QByteArray wrapper_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

} // namespace

TEST(ClubWebPageBrowser, ChromiumShowsTheTablesTheGameReadsAndNothingPrivate)
{
    if (ChromiumProgram().isEmpty())
        GTEST_SKIP() << "Chromium is not installed (Debian package chromium; scripts/setup installs it)";

    BrowserDeadline = std::chrono::steady_clock::now() + AllBrowserRuns;
    ClubWithData c;
    ASSERT_TRUE(c.Club.Ready()) << c.Club.Log().constData();
    ASSERT_NO_FATAL_FAILURE(Fill(c));
    const ClubProcess &club = c.Club;

    QString error;
    const QString dom = Dom(club, error);
    ASSERT_FALSE(dom.isEmpty()) << error.toStdString();
    // The browser took the page as UTF-8 (a wrong charset turns every Russian word to mojibake).
    EXPECT_TRUE(dom.contains(QStringLiteral("<title>Клуб «ОРБИС ИГР» — Вексилы</title>"))) << dom.left(600).toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("<h2>Мировая десятка</h2>")));

    ExpectWorldTop(club, c.Ann->Http, 48, dom, QStringLiteral("top48"), 10);
    ExpectWorldTop(club, c.Ann->Http, 348, dom, QStringLiteral("top348"), 3);
    const QList<QStringList> top48 = TableRows(dom, QStringLiteral("top48"));
    ASSERT_EQ(top48.size(), 10);
    EXPECT_EQ(top48[0], (QStringList{QStringLiteral("1"), QStringLiteral("Ivan"), QStringLiteral("Нижний Новгород"),
                                     QStringLiteral("95")}));
    EXPECT_EQ(top48[4], (QStringList{QStringLiteral("5"), QStringLiteral("Гость"),
                                     QStringLiteral("Минск"), QStringLiteral("64")}));
    EXPECT_EQ(top48[5][1], QStringLiteral("Оля"));
    EXPECT_EQ(top48[6][1], QStringLiteral("Кот Мурзик"));
    EXPECT_EQ(top48[9][1], QStringLiteral("Сергей"));
    EXPECT_FALSE(dom.contains(QStringLiteral("Лена")) || dom.contains(QStringLiteral("Дима")))
        << "only the top ten are shown";

    TZuMTop10Table top;
    ASSERT_TRUE(ReadClubTop(c.Ann->Http, club.Account(), top));
    const QList<QStringList> rating = TableRows(dom, QStringLiteral("rating"));
    ASSERT_EQ(rating.size(), 3) << dom.toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("rating row " + std::to_string(i + 1));
        ASSERT_EQ(rating[i].size(), 4);
        EXPECT_EQ(rating[i][0], QString::number(i + 1));
        EXPECT_EQ(rating[i][1], FromAnsi(top[i].Nick));
        // Whole, rounded as the game rounds it.
        EXPECT_EQ(rating[i][3], QString::number(RoundHalfEven(static_cast<Extended>(top[i].Rating))));
    }
    EXPECT_EQ(rating[0][1], QStringLiteral("Masha"));
    EXPECT_EQ(rating[0][2], QStringLiteral("Новосибирск, Russia"));
    EXPECT_EQ(rating[1][3], QStringLiteral("46")) << "45.5, as the game shows it";
    EXPECT_EQ(rating[2][1], QStringLiteral("Ann"));

    // The chat: the latest ten, latest first, numbered as the game numbers them; every message is
    // text in the browser, never an element.
    TZuMRecordTable chat;
    ASSERT_TRUE(ReadTopRecords(c.Ann->Http, club.Records(), 100, chat));
    const QRegularExpression message(QStringLiteral("<li value=\"(\\d+)\"><div class=\"who\"><b>([^<]*)</b>.*?"
                                                    "<div class=\"text\">([^<]*)</div></li>"));
    QList<QStringList> shown;
    for (auto m = message.globalMatch(dom); m.hasNext();) {
        const QRegularExpressionMatch one = m.next();
        shown << QStringList{one.captured(1), Unescaped(one.captured(2)), Unescaped(one.captured(3))};
    }
    EXPECT_EQ(dom.count(QStringLiteral("<li ")), 10);
    ASSERT_EQ(shown.size(), 10) << dom.toStdString();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("chat message " + std::to_string(i + 1));
        EXPECT_EQ(shown[i][0], QString::number(chat[i].Score));
        EXPECT_EQ(shown[i][1], Spaced(chat[i].Nick));
        EXPECT_EQ(shown[i][2], Spaced(chat[i].R10));
    }
    EXPECT_EQ(shown[0][2], QStringLiteral("Удачи всем! :)"));
    EXPECT_EQ(shown[5][2], QStringLiteral("<script>alert(1)</script>"));
    EXPECT_EQ(shown[6][2], QStringLiteral("<b>\"Спасибо\"</b> & 'удачи'"));
    EXPECT_FALSE(dom.contains(QStringLiteral("Всем привет!")) || dom.contains(QStringLiteral("Привет, Маша!")))
        << "the two oldest messages are not shown";
    // The only script in the parsed page would be one smuggled in through a text.
    EXPECT_FALSE(dom.contains(QStringLiteral("<script"))) << dom.toStdString();

    // The news, its text intact and its link where the club set it.
    const QRegularExpression news(QStringLiteral("<p id=\"news\">([^<]*)</p>\\s*<p><a href=\"([^\"]*)\">([^<]*)</a>"));
    const QRegularExpressionMatch n = news.match(dom);
    ASSERT_TRUE(n.hasMatch()) << dom.toStdString();
    EXPECT_EQ(Unescaped(n.captured(1)), QStringLiteral("Турнир «Флаги Европы» <в субботу> & воскресенье: приходите!"));
    EXPECT_EQ(Unescaped(n.captured(2)), QStringLiteral("/rules?day=6&hour=12"));
    EXPECT_EQ(n.captured(3), QStringLiteral("Правила турнира"));

    // Nothing private.
    EXPECT_FALSE(dom.contains(QStringLiteral("@example.org")));
    EXPECT_FALSE(dom.contains(QStringLiteral("31")));
    EXPECT_FALSE(dom.contains(QStringLiteral("ZuM")));
    EXPECT_FALSE(dom.contains(QStringLiteral("pw12")) || dom.contains(QStringLiteral("pw34")));

    // Phone to desktop: the page never scrolls sideways and nothing sticks out of its window.
    const HttpAnswer page = HttpGet(club.Url("/"));
    ASSERT_TRUE(page.Ok());
    const QList<int> widths{320, 390, 768, 1280};
    FramePage frames(page.Body, page.ContentType, widths);
    ASSERT_TRUE(frames.Ready());
    const std::optional<QByteArray> measured =
        RunChromium({QStringLiteral("--window-size=1400,900"), QStringLiteral("--virtual-time-budget=10000"),
                     QStringLiteral("--dump-dom"), frames.Url()},
                    error);
    ASSERT_TRUE(measured) << error.toStdString();
    const QRegularExpressionMatch result =
        QRegularExpression(QStringLiteral("<pre id=\"result\">([^<]*)</pre>")).match(QString::fromUtf8(*measured));
    ASSERT_TRUE(result.hasMatch()) << measured->constData();
    const QJsonArray layouts = QJsonDocument::fromJson(Unescaped(result.captured(1)).toUtf8()).array();
    ASSERT_EQ(layouts.size(), widths.size()) << result.captured(1).toStdString();
    for (const QJsonValue &v : layouts) {
        const QJsonObject o = v.toObject();
        SCOPED_TRACE("width " + std::to_string(o.value(QStringLiteral("width")).toInt()));
        EXPECT_EQ(o.value(QStringLiteral("tables")).toInt(), 3);
        EXPECT_EQ(o.value(QStringLiteral("client")).toInt(), o.value(QStringLiteral("width")).toInt());
        EXPECT_LE(o.value(QStringLiteral("scroll")).toInt(), o.value(QStringLiteral("client")).toInt());
        EXPECT_TRUE(o.value(QStringLiteral("wide")).toArray().isEmpty())
            << QJsonDocument(o.value(QStringLiteral("wide")).toArray()).toJson().constData();
        // Column heads, places and scores stay on one line (a head split letter by letter is unreadable).
        EXPECT_TRUE(o.value(QStringLiteral("broken")).toArray().isEmpty())
            << QJsonDocument(o.value(QStringLiteral("broken")).toArray()).toJson().constData();
    }

    // Pictures of the page at a desktop and a phone width for docs/screenshots (scripts/screenshots
    // asks for them); a run of the tests alone needs no more of the browser's time.
    const QByteArray keep = qgetenv("VEXIL_SCREENSHOT_DIR");
    if (keep.isEmpty())
        return;
    BrowserDeadline = std::chrono::steady_clock::now() + AllBrowserRuns;
    const struct {
        const char *file;
        int width, height;
    } pictures[] = {{"club-web-page.png", 1280, 900}, {"club-web-page-phone.png", 390, 844}};
    for (const auto &p : pictures) {
        const QString file = QDir(QString::fromLocal8Bit(keep)).absoluteFilePath(QString::fromLatin1(p.file));
        QFile::remove(file);
        ASSERT_TRUE(RunChromium({QStringLiteral("--window-size=%1,%2").arg(p.width).arg(p.height),
                                 QStringLiteral("--screenshot=") + file, club.Url("/")},
                                error))
            << error.toStdString();
        const QImage picture(file);
        ASSERT_FALSE(picture.isNull()) << file.toStdString();
        EXPECT_EQ(picture.size(), QSize(p.width, p.height));
    }
}
