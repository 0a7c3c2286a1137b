// A small HTTP server on the loopback address, on its own thread: each path answers with its
// page or with a redirect to another path; other paths get 404.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class PageServer {
public:
    PageServer();
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    void Page(const std::string& path, const std::string& body);
    void Redirect(const std::string& path, const std::string& to);
    std::string Url(const char* path) const;
    int Served() const { return m_served; }
    bool Up() const { return m_port != 0; }

private:
    void Run();
    std::string Reply(const std::string& path);

    std::mutex m_lock;
    std::map<std::string, std::string> m_pages;
    std::map<std::string, std::string> m_redirects;
    uintptr_t m_listener = ~(uintptr_t)0;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_served{0};
    std::thread m_thread;
};
