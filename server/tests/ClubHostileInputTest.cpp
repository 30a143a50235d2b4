// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Clients that do not play by the rules: bodies over the limit are refused from the request's
// head, before the body is sent, and connections that send slowly or not at all do not keep
// the club from answering a game.

#include "server/tests/ClubProcess.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <string>

using namespace vexil;
using namespace vexil::test;

namespace {

// A connection of our own, from 127.0.0.1, that sends exactly what it is told.
class RawConnection {
public:
    explicit RawConnection(int port)
    {
        sock_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(quint16(port));
        connected_ = connect(sock_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        // A club that neither reads nor hangs up must not hold the test.
        timeval bound{5, 0};
        setsockopt(sock_, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    }
    ~RawConnection() { close(sock_); }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool Connected() const { return connected_; }
    bool Send(const std::string &bytes)
    {
        return send(sock_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }

    // Everything the club sends until it closes the connection, or what came within `ms` (then
    // `closed` stays false).
    std::string ReadUntilClosed(int ms, bool &closed)
    {
        std::string answer;
        closed = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{sock_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = recv(sock_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed = true;
                break;
            }
            answer.append(buffer, std::size_t(n));
        }
        return answer;
    }

private:
    int sock_ = -1;
    bool connected_ = false;
};

std::string Head(const std::string &extra)
{
    return "POST /records HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: ZuMSpecAccess\r\n" + extra + "\r\n";
}

std::string BodyOf(const std::string &answer)
{
    const std::size_t at = answer.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : answer.substr(at + 4);
}

} // namespace

TEST(ClubHostileInput, BodiesOverTheLimitAreRefusedFromTheHeadAlone)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();

    // Only the head goes out: the club answers and hangs up without waiting for the body.
    const struct {
        const char *what;
        std::string head;
    } refused[] = {
        {"a stated length of 100 MB", Head("Content-Length: 100000000\r\n")},
        {"one byte over 64 KiB", Head("Content-Length: 65537\r\n")},
        {"a chunked body, of no stated length", Head("Transfer-Encoding: chunked\r\n")},
        {"a length that is not a number", Head("Content-Length: 12abc\r\n")},
    };
    for (const auto &c : refused) {
        RawConnection connection(club.Port());
        ASSERT_TRUE(connection.Connected());
        ASSERT_TRUE(connection.Send(c.head));
        bool closed = false;
        const std::string answer = connection.ReadUntilClosed(5000, closed);
        EXPECT_EQ(BodyOf(answer), "error") << c.what << ": " << answer;
        EXPECT_TRUE(closed) << c.what << ": the connection stays open for a body that will never be read";
    }

    // A chunked body that keeps coming is cut off: the club does not collect it.
    {
        RawConnection connection(club.Port());
        ASSERT_TRUE(connection.Send(Head("Transfer-Encoding: chunked\r\n")));
        const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
        int sent = 0;
        while (sent < 1600 && connection.Send(chunk)) // 100 MB, if the club took it all
            ++sent;
        EXPECT_LT(sent, 1600);
    }

    // Right at the limit a body is still read whole and answered. (Posted as a form, as the game
    // posts, a body is held to cpp-httplib's own limit for forms, 8 KiB, far above any post of
    // the game; this one comes without a type.)
    {
        RawConnection connection(club.Port());
        std::string body = "rgid=48&pad=";
        body += std::string(65536 - body.size(), 'x');
        ASSERT_TRUE(connection.Send(Head("Content-Length: 65536\r\nConnection: close\r\n") + body));
        bool closed = false;
        const std::string answer = connection.ReadUntilClosed(5000, closed);
        EXPECT_EQ(BodyOf(answer), "$0") << answer;
    }

    // And the club is none the worse for any of it.
    HttpClient http;
    EXPECT_EQ(ReadRecordCount(http, club.Records(), 48), 0);
}

// A request framed in two ways, or one after a head too long to read, is refused and the
// connection ends with the refusal: nothing after it is ever taken for a request of its own (a
// request hidden in a body, or in a head past its limit, would otherwise run unseen by a proxy).
TEST(ClubHostileInput, RequestsHiddenBehindConflictingFramingAreNeverRun)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    const std::string hidden = Head("Content-Length: 7\r\n") + "rgid=48";
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"two lengths, the second over the hidden request",
         Head("Content-Length: 0\r\nContent-Length: " + std::to_string(hidden.size()) + "\r\n") + hidden},
        {"two lengths, the first over the hidden request",
         Head("Content-Length: " + std::to_string(hidden.size()) + "\r\nContent-Length: 0\r\n") + hidden},
        {"two equal lengths", Head("Content-Length: 7\r\nContent-Length: 7\r\n") + "rgid=48" + hidden},
        {"a head over 16 KiB with a request at its limit",
         [&] {
             std::string head = "POST /records HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ";
             head += std::string(16 * 1024 - head.size(), 'a');
             return head + hidden;
         }()},
    };
    for (const auto &c : cases) {
        RawConnection connection(club.Port());
        ASSERT_TRUE(connection.Connected());
        ASSERT_TRUE(connection.Send(c.bytes));
        bool closed = false;
        const std::string answer = connection.ReadUntilClosed(5000, closed);
        EXPECT_EQ(answer.find("$0"), std::string::npos) << c.what << ": a hidden request was answered: " << answer;
        EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << c.what << ": more than one answer: " << answer;
        EXPECT_TRUE(closed) << c.what << ": the connection stays open after a refusal";
    }
    HttpClient http;
    EXPECT_EQ(ReadRecordCount(http, club.Records(), 48), 0) << "the club is none the worse";
}

TEST(ClubHostileInput, SlowAndSilentConnectionsDoNotKeepAGameWaiting)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    Player ann("Ann", "pw12");
    ASSERT_TRUE(ann.Join(club));

    // More connections than the club has workers: some silent, some with half a request head,
    // some with a head whose body never comes.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 300; ++i) {
        slow.push_back(std::make_unique<RawConnection>(club.Port()));
        ASSERT_TRUE(slow.back()->Connected()) << i;
        if (i % 3 == 1)
            slow.back()->Send("POST /records HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le");
        else if (i % 3 == 2)
            slow.back()->Send(Head("Content-Length: 1000\r\n") + "gid=");
    }

    // While they hang, a game is served as usual, and well before any of them could time out.
    ann.Http.SetTotalBoundForTesting(3000);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(PostRecord(ann.Http, club.Records(), 48, "Ann", "Kazan", "1-001", 50 + i, "W", "#", "#"), 1)
            << "request " << i;
        EXPECT_EQ(ann.Balance(club), 0);
    }
    TZuMRecordTable top;
    ASSERT_TRUE(ReadTopRecords(ann.Http, club.Records(), 48, top));
    EXPECT_EQ(top[0].Score, 54);

    // Their bytes still count when they come: a stalled request finished late is answered.
    slow[2]->Send("48&pad=" + std::string(996 - 7, 'x'));
    bool closed = false;
    const std::string late = slow[2]->ReadUntilClosed(2000, closed);
    EXPECT_NE(BodyOf(late).find(" 54 Ann "), std::string::npos) << late;
}
