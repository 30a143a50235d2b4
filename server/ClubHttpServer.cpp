// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ClubHttpServer.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace vexil::club {

namespace {

// The longest request head looked for; a longer one is handed on to be refused.
constexpr std::size_t HeadLimit = 16 * 1024;
// How long a worker looks out for a connection's next request (or a new connection's first)
// before the connection goes to the waiting room: a busy client's next request comes within a
// round trip or two, and catching it here spares it two hand-overs between threads (without
// this, cached reads ran at half the rate at 64 connections).
constexpr int LingerMs = 5;
// After an answer that refuses what the client still sends: how long, and how much of it, is read
// and dropped so that the answer is not lost to a reset connection.
constexpr int DrainMs = 250;
constexpr std::size_t DrainBytes = 1024 * 1024;
// How many requests in a row a worker serves one connection before it takes its turn again.
constexpr int RequestsPerTurn = 16;
// How often the waiting room looks at its connections without being told to.
constexpr auto LookAgainEvery = std::chrono::milliseconds(200);

// What a download sends as the client takes it: one piece of the file at a time.
constexpr std::size_t FilePiece = 256 * 1024;
constexpr std::size_t TlsPiece = 16 * 1024; // one TLS record

thread_local bool closeAfterAnswer = false;

struct FileAfterHead {
    int Fd = -1;
    off_t From = 0;
    std::size_t Length = 0;
};
thread_local FileAfterHead fileAfterHead;

FileAfterHead TakeFileAfterHead()
{
    return std::exchange(fileAfterHead, FileAfterHead{});
}

void SetNonBlocking(int sock)
{
    const int flags = fcntl(sock, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK))
        fcntl(sock, F_SETFL, flags | O_NONBLOCK);
}

bool WaitFor(int sock, short events, int milliseconds)
{
    pollfd p{sock, events, 0};
    for (;;) {
        const int n = poll(&p, 1, milliseconds);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 && (p.revents & (events | POLLHUP | POLLERR));
    }
}

void Address(int sock, bool peer, std::string &ip, int &port)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    const int got = peer ? getpeername(sock, reinterpret_cast<sockaddr *>(&address), &size)
                         : getsockname(sock, reinterpret_cast<sockaddr *>(&address), &size);
    char host[NI_MAXHOST] = "";
    char service[NI_MAXSERV] = "";
    if (got != 0 || getnameinfo(reinterpret_cast<sockaddr *>(&address), size, host, sizeof host, service,
                                sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    ip = host;
    port = std::atoi(service);
}

bool WouldBlock(SSL *ssl, int result)
{
    const int e = SSL_get_error(ssl, result);
    return e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE;
}

// Reads what the client has sent over TLS, its handshake first, up to `most` bytes in all;
// false when the connection is over.
bool Fill(SSL *ssl, std::string &in, std::size_t most)
{
    if (!SSL_is_init_finished(ssl)) {
        ERR_clear_error();
        const int r = SSL_accept(ssl);
        if (r <= 0)
            return WouldBlock(ssl, r);
    }
    char buffer[TlsPiece];
    while (in.size() < most) {
        ERR_clear_error();
        const int n = SSL_read(ssl, buffer, int(std::min(sizeof buffer, most - in.size())));
        if (n <= 0)
            return WouldBlock(ssl, n);
        in.append(buffer, std::size_t(n));
    }
    return true;
}

bool SslSendAll(SSL *ssl, int sock, const char *data, std::size_t size, int writeMs)
{
    while (size > 0) {
        ERR_clear_error();
        const int n = SSL_write(ssl, data, int(std::min<std::size_t>(size, INT_MAX)));
        if (n > 0) {
            data += n;
            size -= std::size_t(n);
            continue;
        }
        const int e = SSL_get_error(ssl, n);
        if (!((e == SSL_ERROR_WANT_WRITE && WaitFor(sock, POLLOUT, writeMs))
              || (e == SSL_ERROR_WANT_READ && WaitFor(sock, POLLIN, writeMs))))
            return false;
    }
    return true;
}

// One request's bytes of a connection, never more: what follows belongs to the next request,
// which the waiting room looks at again. Over TLS the request was read already, into `tlsIn`.
class RequestStream final : public httplib::Stream {
public:
    RequestStream(int sock, SSL *ssl, const std::string *tlsIn, std::size_t length, int readMs, int writeMs)
        : sock_(sock), ssl_(ssl), tlsIn_(tlsIn), left_(length), readMs_(readMs), writeMs_(writeMs)
    {
    }

    bool is_readable() const override
    {
        if (tlsIn_)
            return left_ > 0;
        return at_ < buffer_.size() || (left_ > 0 && WaitFor(sock_, POLLIN, readMs_));
    }
    bool is_writable() const override { return WaitFor(sock_, POLLOUT, writeMs_); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (tlsIn_) {
            const std::size_t n = std::min({size, left_, tlsIn_->size() - taken_});
            std::memcpy(ptr, tlsIn_->data() + taken_, n);
            taken_ += n;
            left_ -= n;
            return ssize_t(n);
        }
        if (at_ == buffer_.size()) {
            if (left_ == 0)
                return 0;
            buffer_.resize(std::min<std::size_t>(left_, 4096));
            // The waiting room saw the request whole, so it is usually all there: no poll first.
            ssize_t n = recv(sock_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                n = WaitFor(sock_, POLLIN, readMs_) ? recv(sock_, buffer_.data(), buffer_.size(), MSG_DONTWAIT) : -1;
            if (n <= 0) {
                buffer_.clear();
                at_ = 0;
                return n;
            }
            buffer_.resize(std::size_t(n));
            at_ = 0;
            left_ -= std::size_t(n);
        }
        const std::size_t n = std::min(size, buffer_.size() - at_);
        std::memcpy(ptr, buffer_.data() + at_, n);
        at_ += n;
        return ssize_t(n);
    }

    // An answer's head and body leave in one send (Flush, after the answer): written as they
    // came, each was a system call and a packet of its own, and the client woke for each.
    ssize_t write(const char *ptr, size_t size) override
    {
        if (out_.size() + size > OutLimit && !Flush())
            return -1;
        if (size > OutLimit)
            return SendAll(ptr, size) ? ssize_t(size) : -1;
        out_.append(ptr, size);
        return ssize_t(size);
    }
    bool Flush()
    {
        const bool sent = SendAll(out_.data(), out_.size());
        out_.clear();
        return sent;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override { Address(sock_, true, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { Address(sock_, false, ip, port); }
    socket_t socket() const override { return sock_; }

    // Whether bytes of this request were left unread (a handler that did not want its body).
    bool Unfinished() const { return left_ > 0 || at_ < buffer_.size(); }

private:
    static constexpr std::size_t OutLimit = 64 * 1024;
    bool SendAll(const char *data, std::size_t size) const
    {
        if (ssl_)
            return SslSendAll(ssl_, sock_, data, size, writeMs_);
        while (size > 0) {
            // Sent at once while the socket takes it; waited for only when it is full.
            const ssize_t n = send(sock_, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!is_writable())
                    return false;
                continue;
            }
            if (n <= 0)
                return false;
            data += n;
            size -= std::size_t(n);
        }
        return true;
    }

    int sock_;
    SSL *ssl_;
    const std::string *tlsIn_;
    std::size_t taken_ = 0;
    std::size_t left_;
    int readMs_, writeMs_;
    std::vector<char> buffer_;
    std::size_t at_ = 0;
    std::string out_;
};

bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

struct ClubHttpServer::Link {
    SSL *Ssl = nullptr;
    std::string In; // over TLS: what was read and is not yet served
    int File = -1;  // a download being sent
    off_t FileAt = 0;
    std::size_t FileLeft = 0;
    std::string Piece; // over TLS: what of the file's last piece the connection has not taken yet
    bool CloseWhenSent = false;
    // Over TLS: when the connection began to wait for its request, and whether any of it came.
    std::chrono::steady_clock::time_point Since;
    bool AnyBytes = false;

    Link() = default;
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;
    ~Link()
    {
        if (Ssl)
            SSL_free(Ssl);
        if (File >= 0)
            close(File);
    }
};

// The worker pool as cpp-httplib sees it: when the server stops, the waiting room closes before
// the workers are let go.
class ClubHttpServer::FrontDesk final : public httplib::TaskQueue {
public:
    FrontDesk(ClubHttpServer &server, httplib::TaskQueue *workers) : server_(server), workers_(workers) {}
    ~FrontDesk() override { delete workers_; }
    void enqueue(std::function<void()> fn) override
    {
        ++server_.queued_;
        workers_->enqueue([this, fn = std::move(fn)] {
            --server_.queued_;
            fn();
        });
    }
    void shutdown() override
    {
        server_.StopWaitingRoom();
        workers_->shutdown();
    }
    void on_idle() override { workers_->on_idle(); }

private:
    ClubHttpServer &server_;
    httplib::TaskQueue *workers_;
};

ClubHttpServer::ClubHttpServer(std::size_t maxBodyBytes, const std::string &tlsCert, const std::string &tlsKey)
    : maxBodyBytes_(maxBodyBytes), wantsTls_(!tlsCert.empty())
{
    if (wantsTls_) {
        tls_ = SSL_CTX_new(TLS_server_method());
        // Members' passwords travel here: nothing older than TLS 1.2. A thousand idle
        // connections keep no buffers while idle.
        if (tls_ && SSL_CTX_set_min_proto_version(tls_, TLS1_2_VERSION) == 1
            && SSL_CTX_use_certificate_chain_file(tls_, tlsCert.c_str()) == 1
            && SSL_CTX_use_PrivateKey_file(tls_, tlsKey.c_str(), SSL_FILETYPE_PEM) == 1
            && SSL_CTX_check_private_key(tls_) == 1) {
            SSL_CTX_set_options(tls_, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
            SSL_CTX_set_mode(tls_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER
                                       | SSL_MODE_RELEASE_BUFFERS);
        } else {
            SSL_CTX_free(tls_);
            tls_ = nullptr;
        }
    }
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wake_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
}

ClubHttpServer::~ClubHttpServer()
{
    StopWaitingRoom();
    close(wake_);
    close(epoll_);
    if (tls_)
        SSL_CTX_free(tls_);
}

bool ClubHttpServer::is_valid() const
{
    return !wantsTls_ || tls_;
}

void ClubHttpServer::CloseAfterThisAnswer()
{
    closeAfterAnswer = true;
}

void ClubHttpServer::SendFileAfterHead(int fd, off_t from, std::size_t length)
{
    if (fileAfterHead.Fd >= 0)
        close(fileAfterHead.Fd);
    fileAfterHead = FileAfterHead{fd, from, length};
}

bool ClubHttpServer::ListenAfterBind()
{
    const auto make = new_task_queue;
    new_task_queue = [this, make]() -> httplib::TaskQueue * {
        httplib::TaskQueue *workers = make ? make() : new httplib::ThreadPool(CPPHTTPLIB_THREAD_POOL_COUNT);
        auto *desk = new FrontDesk(*this, workers);
        workers_ = desk;
        stopping_ = false;
        room_ = std::thread([this] { WaitingRoom(); });
        return desk;
    };
    return listen_after_bind();
}

bool ClubHttpServer::process_and_close_socket(socket_t sock)
{
    if (tls_) {
        auto link = std::make_unique<Link>();
        link->Ssl = SSL_new(tls_);
        if (!link->Ssl || SSL_set_fd(link->Ssl, sock) != 1) {
            Close(sock);
            return true;
        }
        // Its bytes are read as they come, by whoever holds the connection then: never waited for.
        SetNonBlocking(sock);
        std::lock_guard<std::mutex> lock(mutex_);
        links_[sock] = std::move(link);
    }
    Serve(sock, true);
    return true;
}

ClubHttpServer::Link *ClubHttpServer::LinkOf(socket_t sock)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto l = links_.find(sock);
    return l == links_.end() ? nullptr : l->second.get();
}

ClubHttpServer::Readiness ClubHttpServer::Peek(socket_t sock, std::size_t &length, bool &anyBytes,
                                               bool *refused) const
{
    if (refused)
        *refused = false;
    thread_local std::vector<char> bytes;
    bytes.resize(HeadLimit + maxBodyBytes_);
    const ssize_t n = recv(sock, bytes.data(), bytes.size(), MSG_PEEK | MSG_DONTWAIT);
    anyBytes = n > 0;
    if (n == 0)
        return Readiness::Closed;
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? Readiness::Incomplete : Readiness::Closed;
    return Frame(std::string_view(bytes.data(), std::size_t(n)), length, refused);
}

ClubHttpServer::Readiness ClubHttpServer::Frame(std::string_view seen, std::size_t &length, bool *refused) const
{
    if (refused)
        *refused = false;
    std::size_t end = seen.find("\r\n\r\n");
    std::size_t headSize = end == std::string_view::npos ? end : end + 4;
    if (const std::size_t bare = seen.find("\n\n"); bare != std::string_view::npos && bare + 2 < headSize)
        headSize = bare + 2;
    if (headSize == std::string_view::npos || headSize > HeadLimit) {
        if (seen.size() < HeadLimit)
            return Readiness::Incomplete;
        length = HeadLimit; // too long a head: handed on, and refused
        if (refused)
            *refused = true;
        return Readiness::Complete;
    }
    // The head's own word on the body.
    std::size_t bodySize = 0;
    bool lengthKnown = true;
    int lengths = 0; // a second Content-Length, even an equal one, is a request framed twice
    std::string_view head = seen.substr(0, headSize);
    head.remove_prefix(std::min(head.size(), head.find('\n') + 1));
    while (!head.empty()) {
        const std::size_t lineEnd = std::min(head.find('\n'), head.size());
        const std::string_view line = head.substr(0, lineEnd);
        head.remove_prefix(std::min(head.size(), lineEnd + 1));
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = Trimmed(line.substr(0, colon)), value = Trimmed(line.substr(colon + 1));
        if (SameLetters(name, "Transfer-Encoding")) {
            lengthKnown = false;
        } else if (SameLetters(name, "Content-Length")) {
            if (++lengths > 1 || value.empty() || value.size() > 12
                || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                lengthKnown = false;
            else
                bodySize = std::size_t(std::stoull(std::string(value)));
        }
    }
    if (!lengthKnown || bodySize > maxBodyBytes_) {
        length = headSize; // refused from its head; the body is never read
        if (refused)
            *refused = true;
        return Readiness::Complete;
    }
    if (headSize + bodySize > seen.size())
        return Readiness::Incomplete;
    length = headSize + bodySize;
    return Readiness::Complete;
}

void ClubHttpServer::Serve(socket_t sock, bool fresh)
{
    const int readMs = int(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
    const int writeMs = int(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
    // Over TLS a connection has its link from the start; a plain one only while it sends a file.
    Link *const link = tls_ ? LinkOf(sock) : nullptr;
    if (tls_ && !link) {
        Close(sock);
        return;
    }
    for (int served = 0;; ++served) {
        if (stopping_ || svr_sock_ == INVALID_SOCKET) {
            Close(sock);
            return;
        }
        // A connection gives its worker back after a request while others wait for one (and
        // after a run of requests in any case): the waiting are served first come, first served,
        // and no connection waits for as long as another keeps asking.
        if (served > 0 && (served == RequestsPerTurn || queued_ > 0)) {
            // Over TLS its next request may be read already, with nothing more to come that the
            // room could see: it then goes to the end of the line at once.
            if (link && (!link->In.empty() || SSL_pending(link->Ssl) > 0))
                workers_->enqueue([this, sock] { Serve(sock, false); });
            else
                Park(sock, true);
            return;
        }
        std::size_t length = 0;
        bool anyBytes = false;
        bool refused = false;
        if (fresh && queued_ == 0)
            WaitFor(sock, POLLIN, LingerMs);
        Readiness readiness;
        if (link) {
            const bool open = Fill(link->Ssl, link->In, HeadLimit + maxBodyBytes_);
            readiness = Frame(link->In, length, &refused);
            if (readiness == Readiness::Incomplete && !open)
                readiness = Readiness::Closed;
            anyBytes = !link->In.empty() || (!SSL_is_init_finished(link->Ssl) && !SSL_in_before(link->Ssl));
        } else {
            readiness = Peek(sock, length, anyBytes, &refused);
        }
        switch (readiness) {
        case Readiness::Closed:
            Close(sock);
            return;
        case Readiness::Incomplete:
            Park(sock, fresh, anyBytes);
            return;
        case Readiness::Complete:
            break;
        }
        RequestStream stream(sock, link ? link->Ssl : nullptr, link ? &link->In : nullptr, length, readMs, writeMs);
        closeAfterAnswer = false;
        TakeFileAfterHead();
        bool connectionClosed = false;
        bool answered = process_request(stream, false, connectionClosed, nullptr);
        answered = stream.Flush() && answered;
        const bool unread = closeAfterAnswer || refused || stream.Unfinished();
        if (link)
            link->In.erase(0, std::min(length, link->In.size()));
        const FileAfterHead file = TakeFileAfterHead();
        if (answered && !unread && file.Fd >= 0) {
            // The body comes from the disk, as the client takes it, through the waiting room.
            Link *sending = link;
            if (!sending) {
                std::lock_guard<std::mutex> lock(mutex_);
                auto &made = links_[sock];
                made = std::make_unique<Link>();
                sending = made.get();
                SetNonBlocking(sock);
            }
            sending->File = file.Fd;
            sending->FileAt = file.From;
            sending->FileLeft = file.Length;
            sending->CloseWhenSent = connectionClosed;
            ParkSending(sock);
            return;
        }
        if (file.Fd >= 0)
            close(file.Fd);
        if (!answered || connectionClosed || unread) {
            if (unread)
                CloseUnread(sock);
            else
                Close(sock);
            return;
        }
        fresh = true;
    }
}

void ClubHttpServer::Park(socket_t sock, bool fresh, bool anyBytes)
{
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (stopping_) {
            lock.unlock();
            Close(sock);
            return;
        }
        // The time a connection has had for its request counts from its first wait for it, over
        // however many visits to a worker its bytes took.
        const auto now = std::chrono::steady_clock::now();
        const auto [p, made] = parked_.try_emplace(sock);
        const auto l = links_.find(sock);
        if (l != links_.end()) {
            Link &link = *l->second;
            if (fresh)
                link.Since = now, link.AnyBytes = anyBytes;
            else
                link.AnyBytes = link.AnyBytes || anyBytes;
            p->second = Parked{link.Since, link.AnyBytes};
        } else if (fresh || made) {
            p->second = Parked{now, anyBytes};
        } else {
            p->second.AnyBytes = p->second.AnyBytes || anyBytes;
        }
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
    event.data.fd = sock;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, sock, &event);
}

void ClubHttpServer::ParkSending(socket_t sock)
{
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (stopping_) {
            lock.unlock();
            Close(sock);
            return;
        }
        parked_[sock] = Parked{std::chrono::steady_clock::now(), true, true};
    }
    // Writable at once, as a rule: the room sends the first piece straight away.
    epoll_event event{};
    event.events = EPOLLOUT | EPOLLIN | EPOLLRDHUP | EPOLLET;
    event.data.fd = sock;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, sock, &event);
}

ClubHttpServer::Pumped ClubHttpServer::Pump(socket_t sock, Link &link, bool &progressed)
{
    progressed = false;
    for (;;) {
        if (link.FileLeft == 0 && link.Piece.empty()) {
            close(link.File);
            link.File = -1;
            return link.CloseWhenSent ? Pumped::Failed : Pumped::Sent;
        }
        if (!link.Ssl) {
            const ssize_t n = sendfile(sock, link.File, &link.FileAt, std::min(link.FileLeft, FilePiece));
            if (n > 0) {
                link.FileLeft -= std::size_t(n);
                progressed = true;
                continue;
            }
            // Nothing sent: the client has not taken the last piece yet, or the file came out
            // shorter than it was (it changed under the download): the connection cannot go on.
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? Pumped::Waiting
                                                                                         : Pumped::Failed;
        }
        if (link.Piece.empty()) {
            link.Piece.resize(std::min(link.FileLeft, TlsPiece));
            const ssize_t n = pread(link.File, link.Piece.data(), link.Piece.size(), link.FileAt);
            if (n <= 0)
                return Pumped::Failed;
            link.Piece.resize(std::size_t(n));
            link.FileAt += n;
            link.FileLeft -= std::size_t(n);
        }
        ERR_clear_error();
        const int n = SSL_write(link.Ssl, link.Piece.data(), int(link.Piece.size()));
        if (n > 0) {
            link.Piece.erase(0, std::size_t(n));
            progressed = true;
            continue;
        }
        return WouldBlock(link.Ssl, n) ? Pumped::Waiting : Pumped::Failed;
    }
}

void ClubHttpServer::CloseUnread(socket_t sock)
{
    // The client may still be sending what was refused unread. Closed with its bytes unread, the
    // system resets the connection, and the client can lose the answer with it; so the answer's
    // side is closed first, and what still comes is read and dropped, briefly and boundedly.
    if (Link *link = LinkOf(sock); link && link->Ssl && SSL_is_init_finished(link->Ssl)) {
        ERR_clear_error();
        SSL_shutdown(link->Ssl);
    }
    shutdown(sock, SHUT_WR);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(DrainMs);
    std::size_t drained = 0;
    char sink[16 * 1024];
    while (drained < DrainBytes) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        pollfd ready{sock, POLLIN, 0};
        if (left <= 0 || poll(&ready, 1, int(left)) <= 0)
            break;
        const ssize_t n = recv(sock, sink, sizeof sink, MSG_DONTWAIT);
        if (n <= 0)
            break;
        drained += std::size_t(n);
    }
    Close(sock);
}

void ClubHttpServer::Close(socket_t sock)
{
    std::unique_ptr<Link> link;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (const auto l = links_.find(sock); l != links_.end()) {
            link = std::move(l->second);
            links_.erase(l);
        }
    }
    if (link && link->Ssl && SSL_is_init_finished(link->Ssl) && !(SSL_get_shutdown(link->Ssl) & SSL_SENT_SHUTDOWN)) {
        ERR_clear_error();
        SSL_shutdown(link->Ssl);
    }
    link.reset();
    shutdown(sock, SHUT_RDWR);
    close(sock);
}

void ClubHttpServer::WaitingRoom()
{
    std::vector<epoll_event> events(256);
    auto lastLook = std::chrono::steady_clock::now();
    const auto writeTimeout = std::chrono::seconds(write_timeout_sec_);
    while (!stopping_) {
        const int n = epoll_wait(epoll_, events.data(), int(events.size()), 100);
        std::vector<socket_t> ready, closed, sending;
        // Under the lock: whether the connection's request is whole (or the connection gone);
        // it then leaves the room, for a worker or to be closed. Over TLS the room cannot read
        // the request, only see that bytes came: a worker then reads them.
        const auto look = [&](std::map<socket_t, Parked>::iterator p) {
            std::size_t length = 0;
            bool anyBytes = false;
            Readiness r;
            if (tls_) {
                char byte;
                const ssize_t got = recv(p->first, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
                anyBytes = got > 0;
                r = got > 0 ? Readiness::Complete
                  : got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? Readiness::Incomplete
                                                                                             : Readiness::Closed;
            } else {
                r = Peek(p->first, length, anyBytes);
            }
            p->second.AnyBytes = p->second.AnyBytes || anyBytes;
            if (r == Readiness::Incomplete)
                return false;
            (r == Readiness::Complete ? ready : closed).push_back(p->first);
            return true;
        };
        const auto leave = [&](std::map<socket_t, Parked>::iterator p) {
            epoll_ctl(epoll_, EPOLL_CTL_DEL, p->first, nullptr);
            return parked_.erase(p);
        };
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (int i = 0; i < n; ++i) {
                const auto p = parked_.find(events[i].data.fd);
                if (p == parked_.end())
                    continue;
                if (p->second.Sending)
                    sending.push_back(p->first);
                else if (look(p))
                    leave(p);
            }
            // A connection gets the read timeout to finish a request it began, the keep-alive
            // timeout to begin one, and the write timeout to take the next piece of a download.
            // Now and then every waiting connection is looked at again, whatever epoll said: a
            // request whose edge went by unseen is served a moment late instead of never.
            const auto now = std::chrono::steady_clock::now();
            const bool lookAgain = now - lastLook >= LookAgainEvery;
            if (lookAgain)
                lastLook = now;
            for (auto p = parked_.begin(); p != parked_.end();) {
                const auto allowed = p->second.Sending ? writeTimeout
                                   : std::chrono::seconds(p->second.AnyBytes ? read_timeout_sec_
                                                                             : keep_alive_timeout_sec_);
                const bool again = lookAgain && now - p->second.Since >= LookAgainEvery;
                if (again && !p->second.Sending && look(p)) {
                    p = leave(p);
                } else if (now - p->second.Since >= allowed) {
                    closed.push_back(p->first);
                    p = leave(p);
                } else {
                    if (again && p->second.Sending)
                        sending.push_back(p->first);
                    ++p;
                }
            }
        }
        // Downloads are sent outside the lock: only the room touches a connection that is
        // sending, and the workers need not wait on it meanwhile.
        std::sort(sending.begin(), sending.end());
        sending.erase(std::unique(sending.begin(), sending.end()), sending.end());
        for (const socket_t sock : sending) {
            Link *link = LinkOf(sock);
            bool progressed = false;
            const Pumped pumped = link ? Pump(sock, *link, progressed) : Pumped::Failed;
            std::lock_guard<std::mutex> lock(mutex_);
            const auto p = parked_.find(sock);
            if (p == parked_.end())
                continue;
            if (progressed)
                p->second.Since = std::chrono::steady_clock::now();
            if (pumped == Pumped::Waiting)
                continue;
            if (pumped == Pumped::Failed) {
                closed.push_back(sock);
                leave(p);
                continue;
            }
            // Sent whole: the connection waits for its next request, which may be there already.
            if (!link->Ssl)
                links_.erase(sock);
            p->second = Parked{std::chrono::steady_clock::now(), false, false};
            epoll_event event{};
            event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
            event.data.fd = sock;
            epoll_ctl(epoll_, EPOLL_CTL_MOD, sock, &event);
            if (look(p))
                leave(p);
        }
        for (const socket_t sock : closed)
            Close(sock);
        for (const socket_t sock : ready)
            workers_->enqueue([this, sock] { Serve(sock, false); });
    }
}

void ClubHttpServer::StopWaitingRoom()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    if (room_.joinable())
        room_.join();
    std::map<socket_t, Parked> parked;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        parked.swap(parked_);
    }
    for (const auto &[sock, p] : parked) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, sock, nullptr);
        Close(sock);
    }
}

} // namespace vexil::club
