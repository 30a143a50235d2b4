// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "media/ServerLinks.h"
#include "online/ClubRequests.h"
#include "online/HttpClient.h"
#include "online/InfoPage.h"
#include "online/PhotoFetch.h"
#include "online/PhotoUpload.h"
#include "online/ServerConfig.h"
#include "TestClubServer.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <vector>

using namespace vexil;
using vexil::test::CannedAnswer;
using vexil::test::TestClubServer;

namespace {

// The key has to match the one the reader uses: records and statistics entries take PathKey and
// come back through DecipherPath, while account and photo upload entries take AccountKey and come
// back through DecipherAccountPath.
std::string Enciphered(const char *address, quint16 key)
{
    return EncodeText(QByteArray(address), key).toStdString();
}

// The page of a club that moved its scripts to /v2/.
std::string MovedClubPage()
{
    // Each entry closes with "#" and a newline follows, so the next label does not stand directly
    // behind the "#" and must still be found. The page has no pause entries, so loads that use it
    // expect both the world top and the chat to be available.
    return "Welcome!\nWTGamesPatt=" + Enciphered("http://127.0.0.1/v2/records", PathKey) + "#\nStatPath="
        + Enciphered("http://127.0.0.1/v2/stats", PathKey) + "#\nAccPath="
        + Enciphered("http://127.0.0.1/v2/account", AccountKey) + "#\n";
}

// Stands for a club whose page cannot be fetched. The port is asked for at each call instead of
// being a fixed number.
QString RefusingAddress()
{
    return QStringLiteral("http://127.0.0.1:%1/info.txt").arg(test::RefusingPort());
}

struct ValueCase {
    const char *page;
    const char *label;
    // Three outcomes are told apart: std::nullopt when the page lacks the label, an empty string
    // when the label is there without a value, and otherwise the text after "=". QString compares
    // null and empty as equal, so QString() covers both of those.
    std::optional<QString> value;
};

// For "A=1#B=2#" and label "B" the value starts behind "B=" and stops before the next "#", giving
// "2". The label may stand in the middle of an entry, as in "note: StatPath=x#", but the "=" must
// follow it directly: a space between them leaves the value empty.
const std::vector<ValueCase> InfoPageValueCases = {
    {"A=1#B=2#", "B", QStringLiteral("2")},
    {"A=1#B=open end", "B", QStringLiteral("open end")}, // no closing "#": to the end of the page
    {"note: StatPath=x#StatPath=y#", "StatPath", QStringLiteral("x")}, // the first occurrence counts
    {"A=1#", "B", std::nullopt},
    {"Flag", "Flag", QString()},
    {"K=\xD0\x96#", "K", QString::fromUtf8("\xD0\x96")},
    // A label written without its own "=" has no value; it never borrows the next entry's.
    {"AccPath#StatPath=elsewhere#", "AccPath", QString()},
    {"AccPath =x#", "AccPath", QString()},
    {"Flag=", "Flag", QString()},
};

struct WorldTopCase {
    const char *name;
    std::string page; // empty: the page cannot be fetched
    // Either the word "pause", the word "old" (keep the stored address), or the entry's value just
    // as the page has it, still enciphered.
    QByteArray result;
    // What the chat flag must be after the lookup, whatever it was before.
    bool chatAvailable;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid for the whole loop that reads it.
const std::vector<WorldTopCase> &WorldTopCases()
{
    // A pause entry outranks a path entry on the same page. An empty path counts as no path and
    // gives "old", as an unreachable page does. CTGamesPause turns the chat off even without "=",
    // and it leaves the world top answer alone.
    static const std::vector<WorldTopCase> cases = {
        {"both pause and path", "WTGamesPause=1#WTGamesPatt=abc#", "pause", true},
        {"path only", "WTGamesPatt=abc#", "abc", true},
        {"neither", "nothing here", "old", true},
        {"chat paused", "CTGamesPause#", "old", false},
        {"empty path", "WTGamesPatt=#", "old", true},
        {"unreachable", std::string(), "old", true},
    };
    return cases;
}

} // namespace

TEST(ServerConfig, TheBuiltInAddressesAreTheLocalClub)
{
    EXPECT_EQ(DecipherPath(BuiltInInfoPageCode), "http://127.0.0.1:8048/info.txt");
    EXPECT_EQ(DecipherPath(BuiltInServerPathCode), "http://127.0.0.1:8048/records");
    EXPECT_EQ(DecipherPath(BuiltInStatPathCode), "http://127.0.0.1:8048/stats");
    // The account script is enciphered with its own key, so it needs DecipherAccountPath where the
    // three addresses above go through DecipherPath.
    EXPECT_EQ(DecipherAccountPath(BuiltInAccountPath), "http://127.0.0.1:8048/account");
    ServerConfig builtIn;
    ResetServerConfig(builtIn);
    builtIn.AccountPath = BuiltInAccountPath;
    EXPECT_EQ(PhotoAddress(builtIn, "Ann"), "http://127.0.0.1:8048/photos/Ann.jpg");
    // The name arrives as Windows-1251 bytes and leaves as percent-encoded UTF-8: 0xC8 0xE2 is
    // "Ив", whose UTF-8 bytes are D0 98 D0 B2.
    EXPECT_EQ(PhotoAddress(builtIn, "\xC8\xE2"), "http://127.0.0.1:8048/photos/%D0%98%D0%B2.jpg");
    // With an empty account path there is no club to derive the photo address from, so the
    // built-in club's is expected.
    EXPECT_EQ(PhotoAddress(ServerConfig(), "Ann"), "http://127.0.0.1:8048/photos/Ann.jpg") << "no account script yet";
}

// Photos come from the club the game talks to: beside its account script.
TEST(ServerConfig, APhotoComesFromTheClubOfTheAccountScript)
{
    ServerConfig config;
    config.AccountPath = EncodeText("https://club.example:8443/v2/account", AccountKey);
    // Scheme, host and port are carried over, but the script's whole path is replaced:
    // "/v2/account" gives "/photos/Ann.jpg", not "/v2/photos/Ann.jpg".
    EXPECT_EQ(PhotoAddress(config, "Ann"), "https://club.example:8443/photos/Ann.jpg");
}

TEST(ServerConfig, TheEnvironmentVariableReplacesTheInformationPage)
{
    // The environment belongs to the whole process, so the value is kept here and put back at the
    // end. It is unset first because a variable set by whoever runs the tests would hide the
    // built-in address.
    const QByteArray saved = qgetenv(InfoPageOverrideVariable);
    qunsetenv(InfoPageOverrideVariable);
    EXPECT_EQ(InfoPageAddress(), "http://127.0.0.1:8048/info.txt");
    qputenv(InfoPageOverrideVariable, "http://127.0.0.1:9/other.txt");
    EXPECT_EQ(InfoPageAddress(), "http://127.0.0.1:9/other.txt");
    // The checks above are EXPECT, which do not leave the test on failure, so this restoring step
    // is reached either way. An empty array is what qgetenv gives for a variable that is not set.
    if (saved.isEmpty())
        qunsetenv(InfoPageOverrideVariable);
    else
        qputenv(InfoPageOverrideVariable, saved);
}

TEST(InfoPage, AnEntryRunsFromItsEqualsSignToTheNextHash)
{
    for (const ValueCase &c : InfoPageValueCases)
        EXPECT_EQ(InfoPageValue(QString::fromUtf8(c.page), QLatin1String(c.label)), c.value) << c.page;
}

TEST(InfoPage, WorldTopLookupGivesPauseOldOrTheNewAddress)
{
    // One server serves the whole table; the answer for the page is replaced before each case.
    TestClubServer server;
    for (const WorldTopCase &c : WorldTopCases()) {
        SCOPED_TRACE(c.name);
        server.Answer("/info.txt", c.page);
        // Starts as the opposite of the expected value, so a lookup that forgot to write the flag
        // would fail in both directions, also when the page cannot be fetched.
        bool chat = !c.chatAvailable;
        // An empty page text marks the unreachable case: the test server is then bypassed and the
        // refusing address is asked instead.
        const QString address = c.page.empty() ? RefusingAddress() : server.Address("/info.txt");
        EXPECT_EQ(FetchWorldTopPath(address, chat), c.result);
        EXPECT_EQ(chat, c.chatAvailable);
    }
}

TEST(InfoPage, NewsAndLinksComeFromTheirEntries)
{
    TestClubServer server;
    CannedAnswer page;
    // The news entry spans several "#" fields, unlike the two links before it: the Y or N flag,
    // the message, the link caption and the link address. The message is given as UTF-8 bytes.
    page.Body = "Google_Play_Link_Vexil=https://store.example/vexil#DownLoad_Link_Vexil=http://127.0.0.1/v.apk#"
                "NewsVexil4.1=Y#\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD1\x8C#Read#https://example.org/n#";
    page.ContentType = "text/plain"; // the page is UTF-8 whatever the server says
    server.Answer("/info.txt", page);
    const InfoPageNews news = FetchInfoPage(server.Address("/info.txt"));
    EXPECT_EQ(news.MobileStoreLink, "https://store.example/vexil");
    EXPECT_EQ(news.ApkLink, "http://127.0.0.1/v.apk");
    EXPECT_TRUE(news.NewsShow);
    EXPECT_EQ(news.NewsMessage, QString::fromUtf8("Новость"));
    EXPECT_EQ(news.NewsLinkCaption, "Read");
    EXPECT_EQ(news.NewsLinkAddress, "https://example.org/n");
    EXPECT_EQ(server.Requests().at(0).Method, "GET");

    // With N in the flag field the news stays hidden even though a message follows.
    server.Answer("/info.txt", "NewsVexil4.1=N#msg#");
    EXPECT_FALSE(FetchInfoPage(server.Address("/info.txt")).NewsShow);
    // A failed fetch gives a result with an empty store link and no news to show, so callers need
    // no separate error check for those fields.
    const InfoPageNews none = FetchInfoPage(RefusingAddress());
    EXPECT_TRUE(none.MobileStoreLink.isEmpty());
    EXPECT_FALSE(none.NewsShow);
}

TEST(ServerConfig, ACompleteSettingsFileAndThePageGiveTheNewAddresses)
{
    TestClubServer server;
    server.Answer("/info.txt", MovedClubPage());
    ServerConfig config;
    LoadServerConfig(config, Enciphered("http://127.0.0.1/old/records", PathKey).c_str(),
                     Enciphered("http://127.0.0.1/old/stats", PathKey).c_str(), server.Address("/info.txt"));
    EXPECT_EQ(config.ServerPath, "http://127.0.0.1/v2/records");
    // The configuration holds the records address twice, enciphered and plain, and the two must
    // name the same place after a load.
    EXPECT_EQ(DecipherPath(config.ServerPathCode), config.ServerPath);
    EXPECT_EQ(config.StatPath, "http://127.0.0.1/v2/stats");
    EXPECT_EQ(config.AccountAddress(), "http://127.0.0.1/v2/account");
    EXPECT_TRUE(config.WorldTopAvailable);
    EXPECT_TRUE(config.ChatAvailable);
    EXPECT_EQ(server.Requests().size(), 1u); // one fetch serves every lookup
}

// The page travels in the clear: a script it names is taken only on the club's own host (the
// page's, or the built-in club's), so a changed page cannot move where the password is posted.
TEST(ServerConfig, ScriptAddressesFromThePageAreTakenOnlyOnTheClubsHost)
{
    struct Case {
        const char *records, *stats, *account;
        // One flag judges all three scripts of a row, so a row must hold either three acceptable
        // addresses or three unacceptable ones.
        bool taken;
    };
    const Case cases[] = {
        {"http://club.example/v2/records", "http://club.example/v2/stats", "https://club.example/v2/account", true},
        {"http://CLUB.example:8080/r", "http://club.example:81/s", "http://Club.Example/a", true},
        {"http://127.0.0.1:8048/r", "http://127.0.0.1/s", "http://127.0.0.1:9/a", true}, // the built-in host
        {"http://evil.example/records", "http://evil.example/stats", "http://evil.example/account", false},
        {"http://club.example.evil.org/r", "http://evil.org/club.example", "http://evil.org/?club.example", false},
        {"http://club.example@evil.org/r", "ftp://club.example/s", "file:///club.example/a", false},
        {"club.example/r", "//club.example/s", "http:///a", false},
    };
    const QString pageAddress = QStringLiteral("http://club.example/info.txt");
    // The stored paths contain "/old/", so a refused page address shows as the stored one coming
    // back.
    const QByteArray oldRecords = EncodeText("http://club.example/old/records", PathKey);
    const QByteArray oldStats = EncodeText("http://club.example/old/stats", PathKey);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.records);
        const std::string page = "WTGamesPatt=" + Enciphered(c.records, PathKey) + "#StatPath="
            + Enciphered(c.stats, PathKey) + "#AccPath=" + Enciphered(c.account, AccountKey) + "#";
        ServerConfig config;
        // This form of LoadServerConfig takes the page's text and its address separately, so hosts
        // such as club.example can be tried without any network.
        LoadServerConfig(config, oldRecords, oldStats, QString::fromStdString(page), pageAddress);
        EXPECT_EQ(config.ServerPath, c.taken ? QString::fromLatin1(c.records) : DecipherPath(oldRecords));
        EXPECT_EQ(config.StatPath, c.taken ? QString::fromLatin1(c.stats) : DecipherPath(oldStats));
        // The settings hold no account script to fall back on, so a refused one is replaced by
        // "/account" on the page's own host.
        EXPECT_EQ(config.AccountAddress(), c.taken ? QString::fromLatin1(c.account)
                                                   : QStringLiteral("http://club.example/account")) // beside the page
            << "the account script never leaves the club's host";
        // A refused records address is not a pause: the world top stays available through the
        // stored address.
        EXPECT_TRUE(config.WorldTopAvailable);
    }
}

// The photo upload logs in with the member's password: it is taken from the page only on the
// club's own host, and only as a bare ftp:// or ftpes:// host and port.
TEST(ServerConfig, ThePhotoUploadFromThePageIsTakenOnlyOnTheClubsHost)
{
    // The host rule is the one for scripts, letter case and port included, but the form is
    // stricter: a user name, a folder after the port, http or a missing scheme each get the entry
    // refused.
    const struct {
        const char *upload;
        bool taken;
    } cases[] = {
        {"ftp://club.example:2121", true},
        {"ftpes://Club.Example:990", true},
        {"ftp://evil.example:21", false},
        {"ftp://club.example.evil.org:21", false},
        {"ftp://user@club.example:21", false},
        {"ftp://club.example:21/elsewhere/", false},
        {"http://club.example:2121", false},
        {"club.example:2121", false},
    };
    const QString pageAddress = QStringLiteral("http://club.example/info.txt");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.upload);
        // The page carries nothing but the upload entry, and the stored paths passed below are
        // empty, so the outcome depends on this entry alone.
        const QString page = QStringLiteral("PhotoFtpVexil=") + QString::fromStdString(Enciphered(c.upload, AccountKey))
                           + QStringLiteral("#");
        ServerConfig config;
        LoadServerConfig(config, QByteArray(), QByteArray(), page, pageAddress);
        EXPECT_EQ(DecipherAccountPath(config.PhotoUploadCode), c.taken ? QString::fromLatin1(c.upload) : QString());
        // Taken, it is where the member's upload goes, unless the installation names its own.
        const PhotoFtpSettings settings = MemberPhotoFtpSettings("Ann", "pw", config.PhotoUploadCode);
        if (c.taken && qgetenv(PhotoFtpHostVariable).isEmpty())
            EXPECT_EQ(PhotoUploadAddress(settings, "Ann").section(u'/', 0, 2),
                      QStringLiteral("ftp:/") + QString::fromLatin1(c.upload).section(u'/', 1, 2));
    }
}

TEST(ServerConfig, AnUnreachablePageKeepsTheStoredAddressesAndTheBuiltInAccount)
{
    ServerConfig config;
    const QByteArray stored = EncodeText("http://127.0.0.1/mine/records", PathKey);
    // This page address is not the built-in one, yet nothing is moved beside it: unlike a page
    // that was fetched and names no scripts, a failed fetch leaves the addresses as they were.
    LoadServerConfig(config, stored, EncodeText("http://127.0.0.1/mine/stats", PathKey), RefusingAddress());
    EXPECT_EQ(config.ServerPathCode, stored);
    EXPECT_EQ(config.ServerPath, "http://127.0.0.1/mine/records");
    EXPECT_EQ(config.StatPath, "http://127.0.0.1/mine/stats");
    EXPECT_EQ(config.AccountPath, BuiltInAccountPath);
    // A failed fetch must not be read as a pause, so both services stay on.
    EXPECT_TRUE(config.WorldTopAvailable);
    EXPECT_TRUE(config.ChatAvailable);
}

// A first start (no settings file, or one cut short before its addresses) reaches the club as
// a later start would: the built-in addresses, or those beside the club's own page, and what
// the page says.
TEST(ServerConfig, AFirstStartReachesTheClub)
{
    TestClubServer server;
    server.Answer("/info.txt", MovedClubPage());
    TestClubServer plain; // a club on another port that names no scripts, as a plain club
    plain.Answer("/info.txt", "");
    for (const bool pathLinePresent : {false, true}) {
        SCOPED_TRACE(pathLinePresent ? "stopped before the statistics line" : "no settings file");
        // The first round has no path at all, the second the records path without the statistics
        // path. Both must end in the same addresses.
        const QByteArray path = pathLinePresent ? QByteArray(BuiltInServerPathCode) : QByteArray();
        ServerConfig config;
        LoadServerConfig(config, path, QByteArray(), server.Address("/info.txt"));
        EXPECT_TRUE(config.WorldTopAvailable);
        EXPECT_TRUE(config.ChatAvailable);
        EXPECT_EQ(config.ServerPath, "http://127.0.0.1/v2/records");
        EXPECT_EQ(config.StatPath, "http://127.0.0.1/v2/stats");
        EXPECT_EQ(config.AccountAddress(), "http://127.0.0.1/v2/account");

        // The same object is loaded again on purpose: the /v2/ addresses from the first load must
        // not survive when the second club's page names no scripts.
        LoadServerConfig(config, path, QByteArray(), plain.Address("/info.txt"));
        // In the second round the stored path is the built-in one, on port 8048, and it still has
        // to move to this club's port.
        EXPECT_EQ(config.ServerPath, plain.Address("/records"));
        EXPECT_EQ(config.StatPath, plain.Address("/stats"));
        EXPECT_EQ(config.AccountAddress(), plain.Address("/account"));
        EXPECT_EQ(DecipherPath(config.ServerPathCode), config.ServerPath) << "what the settings file saves";
    }
}

// A club found through its own page (not the built-in one) keeps the scripts the page does not
// name beside that page: the built-in club's, or another club's kept from before, would be
// another club.
TEST(ServerConfig, ScriptsThePageDoesNotNameAreBesideIt)
{
    const QString page = QStringLiteral("https://club.example:8443/info.txt");
    struct Case {
        const char *what;
        const char *stored; // the records script kept in the settings
        const char *records;
    };
    const Case cases[] = {
        {"the built-in club's", "http://127.0.0.1:8048/records", "https://club.example:8443/records"},
        {"another port of the club's host", "https://club.example/records", "https://club.example:8443/records"},
        {"plain http at the club", "http://club.example:8443/records", "https://club.example:8443/records"},
        {"a moved script the club named before", "https://club.example:8443/v2/records",
         "https://club.example:8443/v2/records"},
    };
    for (const Case &c : cases) {
        ServerConfig config;
        // The empty text stands for a page that names no scripts. The same stored address serves
        // as records and statistics path, as only the records and account results are checked.
        LoadServerConfig(config, EncodeText(c.stored, PathKey), EncodeText(c.stored, PathKey), QString(), page);
        EXPECT_EQ(config.ServerPath, QString::fromLatin1(c.records)) << c.what;
        EXPECT_EQ(config.AccountAddress(), "https://club.example:8443/account") << c.what;
    }
    // Through the built-in page, the built-in and kept addresses stay as they were.
    ServerConfig config;
    // This address has no port, so it differs from the built-in page's port 8048. It is kept all
    // the same, because the rule of moving scripts beside the page does not apply to the built-in
    // page.
    const QByteArray kept = EncodeText("http://127.0.0.1/mine/records", PathKey);
    LoadServerConfig(config, kept, kept, QString(), DecipherPath(BuiltInInfoPageCode));
    EXPECT_EQ(config.ServerPath, "http://127.0.0.1/mine/records");
    EXPECT_EQ(config.AccountPath, BuiltInAccountPath);
}

struct AddressCase {
    const char *address;
    bool web;
    bool mail;
};

TEST(ServerConfig, OnlyWebAndMailAddressesFromTheServerAreOpened)
{
    const std::vector<AddressCase> cases = {
        {"http://example.org/news", true, false},   {"HTTPS://example.org", true, false},
        {"mailto:club@example.org", false, true},   {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},      {"ftp://example.org/x", false, false},
        {"http://", false, false},                  {"", false, false},
        {"C:\\Windows\\calc.exe", false, false},    {"mailto:", false, false},
    };
    for (const AddressCase &c : cases) {
        EXPECT_EQ(IsWebAddress(QString::fromLatin1(c.address)), c.web) << c.address;
        EXPECT_EQ(IsMailAddress(QString::fromLatin1(c.address)), c.mail) << c.address;
        // Refused before the system sees it (accepted ones would start a browser here).
        if (!c.web)
            EXPECT_FALSE(OpenServerAddress(QString::fromLatin1(c.address))) << c.address;
        // The two openers do not stand in for each other: a web address is refused here, as a mail
        // address is by the web opener above.
        if (!c.mail)
            EXPECT_FALSE(OpenServerMailAddress(QString::fromLatin1(c.address))) << c.address;
    }
}

TEST(ServerConfig, APhotoIsDecodedOnlyWhenItIsAJpeg)
{
    QImage sent(200, 250, QImage::Format_RGB32);
    sent.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(sent.save(&buffer, "JPEG"));

    TestClubServer server;
    server.Answer("/photos/Ann.jpg", CannedAnswer{jpeg.toStdString(), "image/jpeg"});
    // Served with the same content type as the real picture, so the refusal has to come from the
    // bytes and not from the header.
    server.Answer("/photos/Bob.jpg", CannedAnswer{"not a picture", "image/jpeg"});
    // One image is reused for the three downloads, so the last check can see whether a failed one
    // changed it.
    QImage photo;
    ASSERT_TRUE(FetchPhotoFrom(server.Address("/photos/Ann.jpg"), photo));
    EXPECT_EQ(photo.size(), QSize(200, 250));
    EXPECT_FALSE(FetchPhotoFrom(server.Address("/photos/Bob.jpg"), photo));
    EXPECT_FALSE(FetchPhotoFrom(server.Address("/photos/Nobody.jpg"), photo));
    EXPECT_EQ(photo.size(), QSize(200, 250)); // a failed download leaves the picture alone
}

TEST(ServerConfig, ADownloadReplacesTheFileOnlyWhenItArrivedWhole)
{
    TestClubServer server;
    server.Answer("/v.apk", CannedAnswer{std::string(100000, 'x'), "application/octet-stream"});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vexil.apk"));
    ASSERT_TRUE(DownloadUrlToFile(server.Address("/v.apk"), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(100000, 'x'));
    // The same QFile object is opened again further down, and open() fails on a file that is still
    // open.
    file.close();
    EXPECT_FALSE(DownloadUrlToFile(server.Address("/missing.apk"), path));
    // Only the scheme is at fault here: a local file is refused as a source even where it exists
    // and could be copied.
    EXPECT_FALSE(DownloadUrlToFile(QStringLiteral("file:///etc/hostname"), path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Neither failed download may truncate or remove the file, so the 100000 bytes of the first
    // one must still be there.
    EXPECT_EQ(file.size(), 100000);
}
