// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The club's metrics as a host's Prometheus scrapes them, after a little of everything a club
// sees: sign-ins right and wrong, posts it cannot take, missing photos, an oversized body, the
// health check and photos uploaded over FTP.

#include "server/tests/ClubProcess.h"
#include "server/tests/MetricsScrape.h"

#include "online/PhotoUpload.h"
#include "online/ServerConfig.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QBuffer>
#include <QImage>

#include <set>

using namespace vexil;
using namespace vexil::test;

namespace {

// Starts real clubs with the metrics listener on, sends them a known set of requests and compares
// the scraped page with what was sent. The helpers here make a picture file and upload it with the
// settings the club's information page gives. In the first test the counts are exact and the page
// is read once, after the last request, so a request added before the scrape can change the
// expected numbers. The second test asks the listener and the players' port for pages they must
// not serve, then reads the start lines of two clubs.
QString JpegFile(const QTemporaryDir &dir, const char *name, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    // A new QImage holds whatever was in memory, so it is filled before it is saved.
    picture.fill(QColor(40, 90, 160));
    const QString path = dir.filePath(QString::fromLatin1(name));
    picture.save(path, "JPEG", 90);
    return path;
}

// An upload as the game makes it, to the address the club's information page names.
bool Upload(const ClubProcess &club, const QString &file, const QByteArray &nick, const QByteArray &pw)
{
    ServerConfig config;
    // The upload code comes from the page of this very club, so the page has to be read before the
    // settings for the upload can be made.
    LoadServerConfig(config, QByteArray(), QByteArray(), club.Url("/info.txt"));
    return UploadPhoto(file, nick, MemberPhotoFtpSettings(nick, pw, config.PhotoUploadCode));
}

} // namespace

TEST(ClubMetrics, AScrapeFindsEveryFamilyWithWhatTheClubDid)
{
    ClubOptions options;
    options.Ftp = true;
    options.Metrics = true;
    // With a limit of 2, the first two wrong guesses below count as wrong credentials and the
    // third as too many failures.
    options.SignInFailures = 2;
    ClubProcess club(options);
    ASSERT_TRUE(club.Ready()) << club.Log().constData();

    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club)); // a registration and a sign-in
    // Two wrong guesses from another machine, then its third is refused unchecked.
    for (const char *guess : {"wrong1", "wrong2", "wrong3"})
        EXPECT_EQ(SignInFrom("127.0.0.2", club.Port(), "Ann", guess), "no");
    httplib::Client http("127.0.0.1", club.Port());
    http.set_read_timeout(10, 0);
    const httplib::Result notANumber = http.Post("/records", "rgid=abc", "application/x-www-form-urlencoded");
    ASSERT_TRUE(notANumber);
    EXPECT_EQ(notANumber->body, "error") << "no table has that number";
    std::set<std::string> ids;
    // Collects the ids of three answers: the missing photo, the health check and the oversized
    // body. The check of the result comes first because a failed request has no headers to read.
    const auto id = [&](const httplib::Result &r) {
        if (r)
            ids.insert(r->get_header_value("X-Request-Id"));
    };
    const httplib::Result missing = http.Get("/photos/Nobody.jpg");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    id(missing);
    const httplib::Result health = http.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    id(health);
    // The body is 102400 bytes, and it is the one request behind the too_large count of 1.
    const httplib::Result huge = http.Post("/account", std::string(100 * 1024, 'x'), "application/x-www-form-urlencoded");
    ASSERT_TRUE(huge);
    id(huge);
    QTemporaryDir dir;
    EXPECT_TRUE(Upload(club, JpegFile(dir, "ok.jpg", {200, 250}), "Ann", "pw12")) << club.Log().constData();
    // The login is good and the picture is not: this counts as an accepted FTP login and a refused
    // photo. Together with the upload before it that makes 2 accepted logins, 1 accepted photo and
    // 1 refused.
    EXPECT_FALSE(Upload(club, JpegFile(dir, "small.jpg", {100, 100}), "Ann", "pw12"));
    EXPECT_EQ(ids.size(), 3u) << "each answer carries an id of its own";
    // An answer without the header would add an empty string, and one such entry could still leave
    // the set at 3. So the empty id is ruled out by itself.
    EXPECT_EQ(ids.count(""), 0u);

    // All the checks below read this one snapshot, and what the club does later does not show in
    // it.
    const Scrape scrape = ScrapeMetrics(club.MetricsPort());
    ASSERT_EQ(scrape.Problem, "") << club.Log().constData();

    // Every family, of its type, with a help text. (The parser names a counter without _total.)
    const std::pair<const char *, const char *> families[] = {
        {"vexil_club_requests", "counter"},
        {"vexil_club_request_duration_seconds", "histogram"},
        {"vexil_club_error_answers", "counter"},
        {"vexil_club_requests_waiting", "gauge"},
        {"vexil_club_db_pool_connections", "gauge"},
        {"vexil_club_db_pool_waiting", "gauge"},
        {"vexil_club_db_pool_wait_seconds", "histogram"},
        {"vexil_club_password_hash_threads", "gauge"},
        {"vexil_club_password_hash_queue", "gauge"},
        {"vexil_club_password_hash_wait_seconds", "histogram"},
        {"vexil_club_password_hash_duration_seconds", "histogram"},
        {"vexil_club_sign_in_refusals", "counter"},
        {"vexil_club_sign_in_waits", "counter"},
        {"vexil_club_registration_refusals", "counter"},
        {"vexil_club_ftp_logins", "counter"},
        {"vexil_club_photo_uploads", "counter"},
        {"vexil_club_database_up", "gauge"},
        {"vexil_club_database_failures", "counter"},
        {"vexil_club_database_info", "gauge"},
        {"vexil_club_start_time_seconds", "gauge"},
    };
    for (const auto &[family, type] : families) {
        EXPECT_TRUE(scrape.Has(family, type)) << family << " as a " << type;
        // A family that is missing reads as an empty object and so as an empty help text: it fails
        // here and does not crash.
        EXPECT_FALSE(scrape.Families[QLatin1String(family)].toObject()[QStringLiteral("help")].toString().isEmpty())
            << family;
    }

    // What was done, counted where it belongs.
    struct Expected {
        // Family is the name without _total and Sample the name on the page's line, so a counter
        // needs both forms while a gauge has the same name twice.
        const char *Family;
        std::string Sample;
        std::map<std::string, std::string> Labels;
        double Value;
    };
    // The 4 sign-ins are the one in Join and the three guesses, since refused ones count as
    // requests too. The zeros matter as well: they show that nothing was counted under a kind or
    // an operation that did not occur.
    const Expected counted[] = {
        {"vexil_club_requests", "vexil_club_requests_total", {{"operation", "register"}}, 1},
        {"vexil_club_requests", "vexil_club_requests_total", {{"operation", "sign_in"}}, 4},
        {"vexil_club_requests", "vexil_club_requests_total", {{"operation", "table_count"}}, 1},
        {"vexil_club_requests", "vexil_club_requests_total", {{"operation", "photo"}}, 1},
        {"vexil_club_requests", "vexil_club_requests_total", {{"operation", "health"}}, 1},
        {"vexil_club_requests", "vexil_club_requests_total", {{"operation", "photo_intake"}}, 2},
        {"vexil_club_requests", "vexil_club_requests_total", {{"operation", "post_record"}}, 0},
        {"vexil_club_error_answers", "vexil_club_error_answers_total", {{"kind", "bad_input"}}, 1},
        {"vexil_club_error_answers", "vexil_club_error_answers_total", {{"kind", "not_found"}}, 1},
        {"vexil_club_error_answers", "vexil_club_error_answers_total", {{"kind", "too_large"}}, 1},
        {"vexil_club_error_answers", "vexil_club_error_answers_total", {{"kind", "database"}}, 0},
        {"vexil_club_error_answers", "vexil_club_error_answers_total", {{"kind", "forbidden"}}, 0},
        {"vexil_club_sign_in_refusals", "vexil_club_sign_in_refusals_total", {{"reason", "wrong_credentials"}}, 2},
        {"vexil_club_sign_in_refusals", "vexil_club_sign_in_refusals_total", {{"reason", "too_many_failures"}}, 1},
        {"vexil_club_ftp_logins", "vexil_club_ftp_logins_total", {{"result", "accepted"}}, 2},
        {"vexil_club_ftp_logins", "vexil_club_ftp_logins_total", {{"result", "refused"}}, 0},
        {"vexil_club_photo_uploads", "vexil_club_photo_uploads_total", {{"result", "accepted"}}, 1},
        {"vexil_club_photo_uploads", "vexil_club_photo_uploads_total", {{"result", "refused"}}, 1},
        {"vexil_club_database_up", "vexil_club_database_up", {}, 1},
        {"vexil_club_database_failures", "vexil_club_database_failures_total", {}, 0},
        {"vexil_club_password_hash_queue", "vexil_club_password_hash_queue", {}, 0},
        {"vexil_club_db_pool_waiting", "vexil_club_db_pool_waiting", {}, 0},
        {"vexil_club_database_info", "vexil_club_database_info", {{"engine", OnPostgres() ? "postgresql" : "sqlite"}}, 1},
    };
    // The values are doubles but compared exactly, which holds because they are small whole
    // numbers.
    for (const Expected &e : counted)
        EXPECT_EQ(scrape.Value(e.Family, e.Sample, e.Labels), e.Value)
            << e.Sample << (e.Labels.empty() ? "" : " " + e.Labels.begin()->second);

    // A histogram's buckets only grow, and the last is its count.
    const auto histogram = [&](const char *family, const std::map<std::string, std::string> &labels) {
        // Each bucket is a pair of its upper bound, as text, and the number of samples up to that
        // bound, so the counts must not fall from one pair to the next.
        const auto buckets = scrape.Buckets(family, labels);
        // The lambda returns a value, which rules out the ASSERT macros. It therefore goes on
        // after an empty result, and the lines below must guard their use of back().
        EXPECT_FALSE(buckets.empty()) << family;
        for (std::size_t i = 1; i < buckets.size(); ++i)
            EXPECT_LE(buckets[i - 1].second, buckets[i].second) << family << " le=" << buckets[i].first;
        EXPECT_EQ(buckets.empty() ? "" : buckets.back().first, "+Inf") << family;
        const double count = scrape.Value(family, std::string(family) + "_count", labels);
        // With no buckets the -1 can match no count, so the check fails instead of reading past
        // the end.
        EXPECT_EQ(buckets.empty() ? -1 : buckets.back().second, count) << family;
        return count;
    };
    EXPECT_EQ(histogram("vexil_club_request_duration_seconds", {{"operation", "sign_in"}}), 4);
    // The sum shows that real time was recorded and not just that the samples were counted.
    EXPECT_GT(scrape.Value("vexil_club_request_duration_seconds", "vexil_club_request_duration_seconds_sum",
                           {{"operation", "sign_in"}}),
              0);
    // The registration's hash and three sign-ins' checks at least (a check of a password
    // already checked is answered from memory, a guess over the limit is not checked).
    EXPECT_GE(histogram("vexil_club_password_hash_duration_seconds", {}), 3);
    // Each hash waits once and runs once, so the two histograms must have the same count, whatever
    // that number is.
    EXPECT_EQ(histogram("vexil_club_password_hash_wait_seconds", {}),
              scrape.Value("vexil_club_password_hash_duration_seconds", "vexil_club_password_hash_duration_seconds_count"));
    // The number of waits is not fixed here, so only the shape of the histogram is checked and the
    // returned count is dropped.
    histogram("vexil_club_db_pool_wait_seconds", {});
    EXPECT_GE(scrape.Value("vexil_club_db_pool_connections", "vexil_club_db_pool_connections"), 1);
    EXPECT_GE(scrape.Value("vexil_club_password_hash_threads", "vexil_club_password_hash_threads"), 1);

    // Only fixed words label a series: no nick, no address, no path the players chose.
    for (const QString &name : scrape.Families.keys())
        for (const QJsonValue &sample : scrape.Families[name].toObject()[QStringLiteral("samples")].toArray())
            for (const QJsonValue &value : sample.toArray()[1].toObject()) {
                const QString text = value.toString();
                EXPECT_FALSE(text.contains(QStringLiteral("Ann"), Qt::CaseInsensitive)
                             || text.contains(QStringLiteral("127.0.0.")) || text.contains(u'/'))
                    << name.toStdString() << ": " << text.toStdString();
            }
}

// The listener is the monitor's alone: it serves /metrics and nothing else, the players' side
// never serves the page, and a club started without the option has no listener at all.
TEST(ClubMetrics, TheListenerServesOnlyTheMetricsAndOnlyWhenAsked)
{
    ClubOptions options;
    options.Metrics = true;
    ClubProcess club(options);
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    httplib::Client metrics("127.0.0.1", club.MetricsPort());
    metrics.set_read_timeout(10, 0);
    const httplib::Result page = metrics.Get("/metrics");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
    struct Refused {
        const char *Method;
        const char *Path;
    };
    // The list mixes unknown paths, the right path with the wrong method, and pages the players'
    // port does serve, such as /healthz and /info.txt. A POST to /metrics must get 404 as well,
    // not an answer that admits the path exists.
    for (const Refused &r : {Refused{"GET", "/"}, Refused{"GET", "/healthz"}, Refused{"GET", "/metrics/x"},
                             Refused{"POST", "/metrics"}, Refused{"POST", "/account"}, Refused{"GET", "/info.txt"}}) {
        // The method is made a std::string first, because comparing two char pointers would
        // compare addresses and not letters.
        const httplib::Result answer = std::string(r.Method) == "GET" ? metrics.Get(r.Path)
                                                                      : metrics.Post(r.Path, "label1=0", "text/plain");
        // The listener must answer a refused request: a connection closed without a word fails
        // here.
        ASSERT_TRUE(answer) << r.Method << " " << r.Path;
        EXPECT_EQ(answer->status, 404) << r.Method << " " << r.Path;
        EXPECT_EQ(answer->body, "") << r.Method << " " << r.Path;
    }

    httplib::Client players("127.0.0.1", club.Port());
    players.set_read_timeout(10, 0);
    const httplib::Result there = players.Get("/metrics");
    ASSERT_TRUE(there);
    EXPECT_EQ(there->status, 404);
    // The status alone would not show whether the page's text came along with the 404.
    EXPECT_EQ(there->body.find("vexil_club_"), std::string::npos);

    // The first club is still running, so the two start lines compared below come from clubs that
    // run side by side.
    ClubProcess plain;
    ASSERT_TRUE(plain.Ready()) << plain.Log().constData();
    // The start is logged once everything listens: a moment after the port takes connections.
    for (int i = 0; i < 100 && !(plain.Log().contains("event=start ") && club.Log().contains("event=start ")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The wait above ends after 100 rounds of 50 ms, about five seconds, without failing by
    // itself. This check is what reports a start that was not logged.
    EXPECT_TRUE(plain.Log().contains("event=start ")) << plain.Log().constData();
    EXPECT_TRUE(plain.Log().contains(" metrics=none")) << plain.Log().constData();
    // The log names the full address with the port this club was given, so the number has to come
    // from the process and cannot be written here.
    EXPECT_TRUE(club.Log().contains(" metrics=http://127.0.0.1:" + QByteArray::number(club.MetricsPort()) + "/metrics"))
        << club.Log().constData();
}
