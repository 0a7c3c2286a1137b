#include <winsock2.h>
#include <ws2tcpip.h>

#include "page_server.h"

PageServer::PageServer() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    // The port was left at 0, so bind picks a free one and getsockname writes it back into address
    // for Url.
    if (bind(s, (sockaddr*)&address, sizeof address) != 0 || listen(s, 8) != 0 ||
        getsockname(s, (sockaddr*)&address, &size) != 0) {
        closesocket(s);
        return;
    }
    // The socket is stored before the thread starts, because Run reads m_listener at once.
    m_listener = s;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Run(); });
}

PageServer::~PageServer() {
    // The flag goes up before the socket closes: closing makes a blocked accept fail, Run returns,
    // and join can finish before the members go.
    m_stop = true;
    if (m_listener != ~(uintptr_t)0) closesocket((SOCKET)m_listener);
    if (m_thread.joinable()) m_thread.join();
    WSACleanup();
}

void PageServer::Page(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_pages[path] = body;
}

void PageServer::Redirect(const std::string& path, const std::string& to) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_redirects[path] = to;
}

std::string PageServer::Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

std::string PageServer::Reply(const std::string& path) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto moved = m_redirects.find(path);
    if (moved != m_redirects.end())
        return "HTTP/1.0 302 Found\r\nLocation: " + Url(moved->second.c_str()) +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    auto page = m_pages.find(path);
    if (page == m_pages.end()) return "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(page->second.size()) +
           "\r\nConnection: close\r\n\r\n" + page->second;
}

void PageServer::Run() {
    while (!m_stop) {
        SOCKET client = accept((SOCKET)m_listener, nullptr, nullptr);
        if (client == INVALID_SOCKET) return;
        std::string head;
        char buffer[2048];
        while (head.find("\r\n\r\n") == std::string::npos) {
            int n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            head.append(buffer, (size_t)n);
        }
        // "GET /path HTTP/1.1"
        std::string path = "/";
        const size_t sp = head.find(' ');
        // For "GET /a HTTP/1.1" sp is 3 and the next space is at 6, so 6 - 3 - 1 = 2 characters
        // are taken: "/a". Without a second space the count is huge and substr stops at the end.
        if (sp != std::string::npos) path = head.substr(sp + 1, head.find(' ', sp + 1) - sp - 1);
        const std::string reply = Reply(path);
        size_t sent = 0;
        while (sent < reply.size()) {
            int n = send(client, reply.data() + sent, (int)(reply.size() - sent), 0);
            if (n <= 0) break;
            sent += (size_t)n;
        }
        shutdown(client, SD_SEND);
        closesocket(client);
        ++m_served;
    }
}
