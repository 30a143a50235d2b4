// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A club server for the tests and benchmarks: cpp-httplib on 127.0.0.1 at a port the system
// picks. It answers each path with what the test set for it and records every request it got,
// with the headers the club's scripts look at.

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vexil::test {

struct RecordedRequest {
    std::string Method;
    std::string Path;
    std::string Body;
    std::string ContentType;
    std::string UserAgent;
    std::string Accept;
    std::string Cookie;
};

struct CannedAnswer {
    std::string Body;
    std::string ContentType = "text/html; charset=windows-1251";
    int Status = 200;
    std::string SetCookie;       // sent as a Set-Cookie header when not empty
    int DelayMs = 0;             // wait this long before answering (cut short when the server stops)
};

class TestClubServer {
public:
    TestClubServer()
    {
        server_.set_keep_alive_timeout(1);
        server_.set_tcp_nodelay(true); // headers and body go out at once, as a real server sends them
        const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
            Handle(request, response);
        };
        server_.Get(".*", handler);
        server_.Post(".*", handler);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ > 0)
            thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Bounded wait until the accept loop runs; a request made before that still queues in
        // the listen backlog, so this only keeps the first test honest.
        for (int i = 0; i < 200 && port_ > 0 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    ~TestClubServer()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        if (thread_.joinable())
            thread_.join();
    }

    TestClubServer(const TestClubServer &) = delete;
    TestClubServer &operator=(const TestClubServer &) = delete;

    bool IsListening() const { return port_ > 0; }
    int Port() const { return port_; }
    QString Address(const std::string &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QString::fromStdString(path));
    }

    void Answer(const std::string &path, CannedAnswer answer)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = std::move(answer);
    }
    void Answer(const std::string &path, const std::string &body)
    {
        CannedAnswer answer;
        answer.Body = body;
        Answer(path, std::move(answer));
    }

    // Answers a request to `path` whose body holds `bodyPart`: the first such rule that fits
    // wins, and the path's plain answer serves the rest.
    void AnswerWhenBodyHas(const std::string &path, const std::string &bodyPart, const std::string &body)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        CannedAnswer answer;
        answer.Body = body;
        bodyRules_.push_back({path, bodyPart, std::move(answer)});
    }

    std::vector<RecordedRequest> Requests() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    void ClearRequests()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.clear();
    }

private:
    void Handle(const httplib::Request &request, httplib::Response &response)
    {
        CannedAnswer answer;
        bool known = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            requests_.push_back({request.method, request.path, request.body, request.get_header_value("Content-Type"),
                                 request.get_header_value("User-Agent"), request.get_header_value("Accept"),
                                 request.get_header_value("Cookie")});
            for (const BodyRule &rule : bodyRules_) {
                if (rule.Path == request.path && request.body.find(rule.BodyPart) != std::string::npos) {
                    answer = rule.Answer;
                    known = true;
                    break;
                }
            }
            const auto found = answers_.find(request.path);
            if (!known && found != answers_.end()) {
                answer = found->second;
                known = true;
            }
            if (answer.DelayMs > 0)
                released_.wait_for(lock, std::chrono::milliseconds(answer.DelayMs), [this] { return stopping_; });
        }
        if (!known) {
            response.status = 404;
            response.set_content("no such script", "text/plain");
            return;
        }
        response.status = answer.Status;
        if (!answer.SetCookie.empty())
            response.set_header("Set-Cookie", answer.SetCookie);
        response.set_content(answer.Body, answer.ContentType.c_str());
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::map<std::string, CannedAnswer> answers_;
    struct BodyRule {
        std::string Path;
        std::string BodyPart;
        CannedAnswer Answer;
    };
    std::vector<BodyRule> bodyRules_;
    std::vector<RecordedRequest> requests_;
};

// A socket bound to a free port of 127.0.0.1, listening when `backlog` > 0; -1 on failure.
inline int LoopbackSocket(int backlog, int &port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && (backlog <= 0 || ::listen(fd, backlog) == 0)
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
        return fd;
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// A socket on 127.0.0.1 that listens and never accepts or answers: the system completes the
// connect for it, and the request then waits for an answer that never comes.
class SilentListener {
public:
    SilentListener()
    {
        socket_ = LoopbackSocket(4, port_);
    }
    ~SilentListener()
    {
        if (socket_ >= 0)
            ::close(socket_);
    }
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;

    int Port() const { return port_; }
    // A connection made to it waits to be accepted: the socket reads as ready.
    bool HasWaitingConnection() const
    {
        pollfd waiting{socket_, POLLIN, 0};
        return ::poll(&waiting, 1, 0) > 0;
    }
    QString Address(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(path));
    }

private:
    int socket_ = -1;
    int port_ = -1;
};

// A server on 127.0.0.1 that accepts every connection, sends the head of its answer at once and
// then the body a byte at a time, one byte every `stepMs`: a club on a line that barely moves,
// never silent long enough for a read timeout. With `headAtOnce` false even the head trickles.
// It reads nothing of the requests; it stops with its destructor.
class TricklingServer {
public:
    static constexpr char Head[] = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 4000\r\n\r\n";

    explicit TricklingServer(int stepMs = 1000, bool headAtOnce = true)
        : stepMs_(stepMs)
        , answer_(std::string(Head) + std::string(4000, '#'))
        , atOnce_(headAtOnce ? sizeof Head - 1 : 0)
    {
        listener_ = LoopbackSocket(16, port_);
        if (listener_ >= 0)
            thread_ = std::thread([this] { Run(); });
    }
    ~TricklingServer()
    {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        for (const Connection &c : connections_)
            ::close(c.Socket);
        if (listener_ >= 0)
            ::close(listener_);
    }
    TricklingServer(const TricklingServer &) = delete;
    TricklingServer &operator=(const TricklingServer &) = delete;

    int Port() const { return port_; }
    QString Address(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(path));
    }
    // Connections accepted so far.
    int Accepted() const { return accepted_; }

private:
    struct Connection {
        int Socket;
        size_t Sent;
        std::chrono::steady_clock::time_point Next;
    };

    void Run()
    {
        using Clock = std::chrono::steady_clock;
        while (!stopping_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) > 0) {
                const int socket = ::accept(listener_, nullptr, nullptr);
                if (socket >= 0) {
                    const ssize_t sent = atOnce_ > 0 ? ::send(socket, answer_.data(), atOnce_, MSG_NOSIGNAL) : 0;
                    connections_.push_back({socket, size_t(std::max<ssize_t>(0, sent)), Clock::now()});
                    ++accepted_;
                }
            }
            const Clock::time_point now = Clock::now();
            for (Connection &c : connections_) {
                if (c.Sent >= answer_.size() || now < c.Next)
                    continue;
                if (::send(c.Socket, answer_.data() + c.Sent, 1, MSG_NOSIGNAL) == 1)
                    ++c.Sent;
                else
                    c.Sent = answer_.size(); // the client has gone
                c.Next = now + std::chrono::milliseconds(stepMs_);
            }
        }
    }

    int stepMs_;
    std::string answer_;
    size_t atOnce_;
    int listener_ = -1;
    int port_ = -1;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    std::vector<Connection> connections_;
};

// A server on 127.0.0.1 that keeps connections alive but loses them the way a club's link does:
// it answers the first request of every connection with `answer`, and a later request on the
// same connection is read and then dropped, unanswered, as a connection closed by a restart or a
// proxy's idle limit is. It counts every request it read, by its body.
class ForgetfulServer {
public:
    explicit ForgetfulServer(std::string answer) : answer_(std::move(answer))
    {
        listener_ = LoopbackSocket(16, port_);
        if (listener_ >= 0)
            thread_ = std::thread([this] { Run(); });
    }
    ~ForgetfulServer()
    {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        for (const Connection &c : connections_)
            ::close(c.Socket);
        if (listener_ >= 0)
            ::close(listener_);
    }
    ForgetfulServer(const ForgetfulServer &) = delete;
    ForgetfulServer &operator=(const ForgetfulServer &) = delete;

    QString Address(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(path));
    }
    // How many times a request whose body holds `part` arrived.
    int Times(const QByteArray &part)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return int(std::count_if(bodies_.begin(), bodies_.end(),
                                 [&](const QByteArray &body) { return body.contains(part); }));
    }

private:
    struct Connection {
        int Socket;
        std::string Read;
        int Requests = 0;
    };

    void Run()
    {
        while (!stopping_) {
            std::vector<pollfd> waiting{{listener_, POLLIN, 0}};
            for (const Connection &c : connections_)
                waiting.push_back({c.Socket, POLLIN, 0});
            if (::poll(waiting.data(), waiting.size(), 20) <= 0)
                continue;
            if (waiting[0].revents & POLLIN) {
                const int socket = ::accept(listener_, nullptr, nullptr);
                if (socket >= 0)
                    connections_.push_back({socket, {}});
            }
            for (std::size_t i = 1; i < waiting.size(); ++i) {
                if (!(waiting[i].revents & (POLLIN | POLLHUP)))
                    continue;
                Connection &c = connections_[i - 1];
                char buffer[4096];
                const ssize_t got = ::recv(c.Socket, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    ::close(c.Socket);
                    c.Socket = -1;
                    continue;
                }
                c.Read.append(buffer, std::size_t(got));
                ServeWhole(c);
            }
            connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                              [](const Connection &c) { return c.Socket < 0; }),
                               connections_.end());
        }
    }

    // Every whole request read so far on the connection: counted, then answered or dropped.
    void ServeWhole(Connection &c)
    {
        while (c.Socket >= 0) {
            const std::size_t headEnd = c.Read.find("\r\n\r\n");
            if (headEnd == std::string::npos)
                return;
            std::size_t length = 0;
            const std::size_t field = c.Read.find("Content-Length: ");
            if (field != std::string::npos && field < headEnd)
                length = std::size_t(std::stoul(c.Read.substr(field + 16)));
            if (c.Read.size() < headEnd + 4 + length)
                return;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                bodies_.push_back(QByteArray::fromStdString(c.Read.substr(headEnd + 4, length)));
            }
            c.Read.erase(0, headEnd + 4 + length);
            if (++c.Requests > 1) {
                ::close(c.Socket);
                c.Socket = -1;
                return;
            }
            // A session cookie, as the club gives a signed-in member: a client keeps its
            // connection alive only while it has a session.
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=windows-1251\r\n"
                                      "Set-Cookie: club=member; Path=/\r\n"
                                      "Content-Length: " + std::to_string(answer_.size()) + "\r\n\r\n" + answer_;
            ::send(c.Socket, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
    }

    std::string answer_;
    int listener_ = -1;
    int port_ = -1;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::vector<Connection> connections_;
    std::mutex mutex_;
    std::vector<QByteArray> bodies_;
};

// A port on 127.0.0.1 where nothing listens, so a connect there is refused at once.
inline int RefusingPort()
{
    int port = -1;
    const int probe = LoopbackSocket(0, port);
    if (probe >= 0)
        ::close(probe); // bound but never listening: nothing accepts there now
    return port;
}

} // namespace vexil::test
