// A one-thread HTTP server on the loopback address for the download tests: it answers every
// request with the same body, whole, and counts the requests it served.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

class LoopbackServer {
public:
    explicit LoopbackServer(std::string body);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool Ok() const { return m_port != 0; }
    std::string Url(const char* path = "/calendar.ics") const;
    int Served() const { return m_served; }

private:
    void Run();
    std::string m_body;
    SOCKET m_listener = INVALID_SOCKET;
    int m_port = 0;
    std::atomic<int> m_served{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A port on the loopback address that nobody listens on.
int ClosedLoopbackPort();
