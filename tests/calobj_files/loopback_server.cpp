// The loopback server of the download tests.
#include "loopback_server.h"

#include <ws2tcpip.h>

namespace {

struct WinsockStart {
    WinsockStart() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
};

// The function-local static runs WSAStartup on the first call only, so the server and
// ClosedLoopbackPort can both call this before they open a socket.
void StartWinsock() { static WinsockStart once; }

// Gives the port in host byte order, or 0 on failure, the value Ok() reads as not running.
int BoundPort(SOCKET s) {
    sockaddr_in address{};
    int size = sizeof address;
    if (getsockname(s, (sockaddr*)&address, &size) != 0) return 0;
    return ntohs(address.sin_port);
}

SOCKET ListenOnLoopback() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return s;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; BoundPort reads back which one it was.
    address.sin_port = 0;
    if (bind(s, (sockaddr*)&address, sizeof address) != 0 || listen(s, 4) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

}  // namespace

LoopbackServer::LoopbackServer(std::string body) : m_body(std::move(body)) {
    StartWinsock();
    m_listener = ListenOnLoopback();
    if (m_listener == INVALID_SOCKET) return;
    m_port = BoundPort(m_listener);
    // The socket already listens here, so a client connecting before the thread reaches accept
    // waits in the backlog.
    m_thread = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer() {
    m_stop = true;
    // Closing the listener makes a blocked accept fail, which ends Run; joining first would wait
    // forever.
    if (m_listener != INVALID_SOCKET) closesocket(m_listener);
    if (m_thread.joinable()) m_thread.join();
}

std::string LoopbackServer::Url(const char* path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackServer::Run() {
    while (!m_stop) {
        SOCKET client = accept(m_listener, nullptr, nullptr);
        if (client == INVALID_SOCKET) return;
        // Read the request head up to its blank line.
        std::string head;
        char buffer[1024];
        // A request may arrive in pieces with the blank line split between two, so the search
        // covers everything read so far.
        while (head.find("\r\n\r\n") == std::string::npos) {
            int n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            head.append(buffer, (size_t)n);
        }
        std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: text/calendar\r\nContent-Length: " +
                            std::to_string(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
        size_t sent = 0;
        // send may take only part of a large body; the loop continues from the first unsent byte.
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

int ClosedLoopbackPort() {
    StartWinsock();
    SOCKET s = ListenOnLoopback();
    if (s == INVALID_SOCKET) return 0;
    int port = BoundPort(s);
    closesocket(s);  // nobody listens there now
    return port;
}
