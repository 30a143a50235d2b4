// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <sys/types.h>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace vexil::club {

// cpp-httplib's server with a waiting room in front of its worker threads: a connection gets a
// worker only once a whole request is there to read (its head and, for a body of a stated
// length within the limit, the body). Until then, and between the requests of a kept-alive
// connection, it waits on one epoll thread, so that connections that send a byte a second or
// nothing at all cannot take every worker and shut the other players out. A request that is not
// complete within the read timeout (nothing at all: the keep-alive timeout) is dropped.
//
// Over https the same holds: a connection's handshake and its requests are read as their bytes
// come, a piece at a time, by whichever worker is free, and never waited for by one.
//
// A request whose head already shows it is too big (a length over the limit, a chunked body of
// unknown length) goes to a worker at once, to be refused from its head alone; a handler then
// calls CloseAfterThisAnswer() so that the unread body is never read.
//
// A file's body (a download) is sent by the waiting room as the client takes it, from the disk,
// a piece at a time: a slow reader holds no worker and no more than one piece of memory, and is
// dropped when it takes nothing for the write timeout.
class ClubHttpServer : public httplib::Server {
public:
    // Plain http; with the PEM files of a certificate (with its chain) and its key, https only.
    ClubHttpServer(std::size_t maxBodyBytes, const std::string &tlsCert = {}, const std::string &tlsKey = {});
    ~ClubHttpServer() override;

    // False when the certificate or key cannot be used.
    bool is_valid() const override;

    // Like listen_after_bind(); the worker pool is the one new_task_queue makes.
    bool ListenAfterBind();

    // From a handler: the connection closes after this answer, with whatever the client still
    // sends unread.
    static void CloseAfterThisAnswer();
    // From a handler whose answer states its Content-Length and has no body of its own: after the
    // answer's head, `length` bytes of the open file `fd` follow, from the byte `from`. The server owns
    // `fd` from here on.
    static void SendFileAfterHead(int fd, off_t from, std::size_t length);

private:
    class FrontDesk;
    struct Link;
    enum class Readiness { Complete, Incomplete, Closed };
    enum class Pumped { Waiting, Sent, Failed };

    bool process_and_close_socket(socket_t sock) override;

    // Whether a whole request is waiting on the socket; `length` is then its size in bytes, or
    // 0 when only its head counts (it is refused from that).
    // `refused`: the request is refused from its head (too long a head, or a body whose length
    // the head does not state once and plainly); the connection then ends with the answer, so
    // nothing after the head is ever read as a request of its own.
    Readiness Peek(socket_t sock, std::size_t &length, bool &anyBytes, bool *refused = nullptr) const;
    // The same, of bytes already read.
    Readiness Frame(std::string_view seen, std::size_t &length, bool *refused) const;
    // Serves the requests that are there, then parks the connection or closes it.
    void Serve(socket_t sock, bool fresh);
    void Park(socket_t sock, bool fresh, bool anyBytes = false);
    // Parks a connection whose answer's body comes from a file, to be sent as it is taken.
    void ParkSending(socket_t sock);
    // Sends what of the file the client takes now: Sent when it is all sent and the connection
    // may go on, Failed when it is to be closed.
    Pumped Pump(socket_t sock, Link &link, bool &progressed);
    void Close(socket_t sock);
    void CloseUnread(socket_t sock);
    Link *LinkOf(socket_t sock);
    void WaitingRoom();
    void StopWaitingRoom();

    struct Parked {
        std::chrono::steady_clock::time_point Since;
        bool AnyBytes = false;
        bool Sending = false;
    };

    std::size_t maxBodyBytes_;
    bool wantsTls_;
    SSL_CTX *tls_ = nullptr;
    int epoll_ = -1;
    int wake_ = -1;
    std::mutex mutex_;
    std::map<socket_t, Parked> parked_;
    // What a connection has beyond its socket: its TLS and the bytes read through it, a file
    // being sent. Only the connection's holder of the moment (a worker or the waiting room)
    // touches a link; the map is under mutex_.
    std::map<socket_t, std::unique_ptr<Link>> links_;
    httplib::TaskQueue *workers_ = nullptr;
    std::thread room_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> queued_{0}; // connections waiting for a worker
};

} // namespace vexil::club
