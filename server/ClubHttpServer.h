#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <thread>

namespace vexil::club {

// cpp-httplib's server with a waiting room in front of its worker threads: a connection gets a
// worker only once a whole request is there to read (its head and, for a body of a stated
// length within the limit, the body). Until then, and between the requests of a kept-alive
// connection, it waits on one epoll thread, so that connections that send a byte a second or
// nothing at all cannot take every worker and shut the other players out. A request that is not
// complete within the read timeout (nothing at all: the keep-alive timeout) is dropped.
//
// A request whose head already shows it is too big (a length over the limit, a chunked body of
// unknown length) goes to a worker at once, to be refused from its head alone; a handler then
// calls CloseAfterThisAnswer() so that the unread body is never read.
class ClubHttpServer : public httplib::Server {
public:
    explicit ClubHttpServer(std::size_t maxBodyBytes);
    ~ClubHttpServer() override;

    // Like listen_after_bind(); the worker pool is the one new_task_queue makes.
    bool ListenAfterBind();

    // From a handler: the connection closes after this answer, with whatever the client still
    // sends unread.
    static void CloseAfterThisAnswer();

private:
    class FrontDesk;
    enum class Readiness { Complete, Incomplete, Closed };

    bool process_and_close_socket(socket_t sock) override;

    // Whether a whole request is waiting on the socket; `length` is then its size in bytes, or
    // 0 when only its head counts (it is refused from that).
    // `refused`: the request is refused from its head (too long a head, or a body whose length
    // the head does not state once and plainly); the connection then ends with the answer, so
    // nothing after the head is ever read as a request of its own.
    Readiness Peek(socket_t sock, std::size_t &length, bool &anyBytes, bool *refused = nullptr) const;
    // Serves the requests that are there, then parks the connection or closes it.
    void Serve(socket_t sock, bool fresh);
    void Park(socket_t sock, bool fresh);
    void Close(socket_t sock);
    void CloseUnread(socket_t sock);
    void WaitingRoom();
    void StopWaitingRoom();

    struct Parked {
        std::chrono::steady_clock::time_point Since;
        bool AnyBytes = false;
    };

    std::size_t maxBodyBytes_;
    int epoll_ = -1;
    int wake_ = -1;
    std::mutex mutex_;
    std::map<socket_t, Parked> parked_;
    httplib::TaskQueue *workers_ = nullptr;
    std::thread room_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> queued_{0}; // connections waiting for a worker
};

} // namespace vexil::club
