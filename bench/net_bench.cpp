// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The club's request layer against a club server on this machine, each beside a bare libcurl
// request doing the same transfer, so the layer's own cost per request can be read off one run;
// and the answer scans on an answer far larger than the club ever sends.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <curl/curl.h>

#include <string>

#include "online/AnswerScans.h"
#include "online/ClubRecords.h"
#include "online/ClubRequests.h"
#include "online/HttpClient.h"
#include "online/InfoPage.h"
#include "online/ServerConfig.h"
#include "tests/TestClubServer.h"

using namespace vexil;

namespace {

test::TestClubServer &Server()
{
    static test::TestClubServer server;
    static const bool prepared = [] {
        std::string page = "Google_Play_Link_Vexil=https://store.example/vexil#DownLoad_Link_Vexil=http://x/v.apk#"
                           "NewsVexil4.1=N#msg#cap#http://x/#";
        page += "WTGamesPatt=" + std::string(BuiltInServerPathCode) + "#StatPath=" + BuiltInStatPathCode
            + "#AccPath=" + BuiltInAccountPath + "#";
        page += std::string(2000, ' '); // the operator's notes and advertisements
        server.Answer("/info.txt", page);
        server.Answer("/account", "$340");
        return true;
    }();
    Q_UNUSED(prepared);
    return server;
}

size_t Discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

// A GET as the game's fresh clients do it, straight on libcurl.
bool BareGet(const std::string &url)
{
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    const bool ok = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_cleanup(curl);
    return ok;
}

// The start-up: the information page at window creation, then the three lookups of the
// server configuration, each a fresh GET of the page.
void BM_StartupConfiguration_Game(benchmark::State &state)
{
    const QString page = Server().Address("/info.txt");
    const QByteArray stored = BuiltInServerPathCode;
    for (auto _ : state) {
        const InfoPageNews news = FetchInfoPage(page);
        ServerConfig config;
        LoadServerConfig(config, stored, BuiltInStatPathCode, page);
        if (news.MobileStoreLink.isEmpty() || !config.WorldTopAvailable)
            state.SkipWithError("the page did not arrive");
        benchmark::DoNotOptimize(config);
    }
}
BENCHMARK(BM_StartupConfiguration_Game)->Unit(benchmark::kMicrosecond);

void BM_StartupConfiguration_BareCurl(benchmark::State &state)
{
    const std::string page = Server().Address("/info.txt").toStdString();
    for (auto _ : state) {
        for (int fetch = 0; fetch < 4; ++fetch) {
            if (!BareGet(page))
                state.SkipWithError("the page did not arrive");
        }
    }
}
BENCHMARK(BM_StartupConfiguration_BareCurl)->Unit(benchmark::kMicrosecond);

// One post on the shared client, connection kept alive, answer scanned.
void BM_AccountPost_Game(benchmark::State &state)
{
    const QString script = Server().Address("/account");
    HttpClient http;
    for (auto _ : state) {
        if (ReadMemberCount(http, script) != 340)
            state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_AccountPost_Game)->Unit(benchmark::kMicrosecond);

void BM_AccountPost_BareCurl(benchmark::State &state)
{
    const std::string script = Server().Address("/account").toStdString();
    CURL *curl = curl_easy_init();
    curl_slist *headers = curl_slist_append(nullptr, "Accept: text/html, */*");
    headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(curl, CURLOPT_URL, script.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, ClubUserAgent);
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "label1=0");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    for (auto _ : state) {
        if (curl_easy_perform(curl) != CURLE_OK)
            state.SkipWithError("no answer");
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}
BENCHMARK(BM_AccountPost_BareCurl)->Unit(benchmark::kMicrosecond);

// A records answer of 10 000 entries (the club sends ten): the scans stop at the tenth.
QByteArray LargeRecordsAnswer()
{
    QByteArray answer;
    for (int i = 1; i <= 10000; ++i)
        answer += "$" + QByteArray::number(i) + " 5 " + QByteArray::number(100 - i % 100)
            + " Player" + QByteArray::number(i) + " 1-001 Moscow M 4.2 # #*";
    return answer;
}

void BM_ScanRecordsAnswer_Large(benchmark::State &state)
{
    const QByteArray answer = LargeRecordsAnswer();
    TZuMRecordTable table;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadRecordTableAnswer(answer, 48, table));
        benchmark::DoNotOptimize(LastDollarNumber(answer));
    }
}
BENCHMARK(BM_ScanRecordsAnswer_Large)->Unit(benchmark::kMicrosecond);

// The statistics and sign-in scans read a single block, here 1 MB long.
void BM_ScanBlockAnswers_Large(benchmark::State &state)
{
    QByteArray answer = "$10 2 3 Bob 4 5 0 0 0 0 0 0 0 0 0 0 0 z";
    answer += QByteArray(1 << 20, 'x');
    answer += '*';
    TZuMStat stat;
    TZuMUser user;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadStatAnswer(answer, 48, stat));
        benchmark::DoNotOptimize(ReadSignInAnswer(answer, "Ann", "pw", user));
        benchmark::DoNotOptimize(IsRefusal(answer));
    }
    state.SetBytesProcessed(state.iterations() * answer.size() * 3);
}
BENCHMARK(BM_ScanBlockAnswers_Large)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!Server().IsListening())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
