// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the club's benchmarks: cpp-httplib answering every POST with a constant, set up
// as vexil-club sets up its server (thread pool, keep-alive, listen backlog), so the difference is the club's work.

#include <httplib.h>

#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vexil_club_bare PORT\n");
        return 2;
    }
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(128); };
    server.set_keep_alive_max_count(1000);
    server.set_keep_alive_timeout(5);
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(64 * 1024);
    int listenSocket = -1;
    server.set_socket_options([&listenSocket](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket = sock;
    });
    const auto constant = [](const httplib::Request &, httplib::Response &res) {
        res.set_content("$150$", "text/html; charset=windows-1251");
    };
    server.Post("/account", constant);
    server.Post("/records", constant);
    server.Post("/stats", constant);
    server.Get(".*", constant);
    if (!server.bind_to_port("127.0.0.1", std::atoi(argv[1])))
        return 1;
    // The backlog the club raises its listening socket to.
    ::listen(listenSocket, SOMAXCONN);
    return server.listen_after_bind() ? 0 : 1;
}
