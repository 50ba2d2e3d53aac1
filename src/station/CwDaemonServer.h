#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <thread>

// The UDP side of the keyer server: it listens on one address and port (127.0.0.1 unless the user
// names another), hands every datagram to the handler on its own thread, and sends replies to the
// client that sent the latest datagram.
class CwDaemonServer
{
public:
    using Handler = std::function<void(std::string datagram)>;

    ~CwDaemonServer();
    // Null when the address is not an IPv4 address or the port cannot be bound; error says why.
    static std::unique_ptr<CwDaemonServer> Open(const std::string& address, int port, Handler handler,
                                                std::string& error);

    // Sends to the client of the latest datagram; thread-safe.
    void Reply(const std::string& datagram);
    int Port() const { return m_port; }

private:
    CwDaemonServer(int fd, int port, Handler handler);
    void Receive();

    int m_fd;
    int m_port;
    int m_wake[2] {-1, -1};
    Handler m_handler;
    std::mutex m_mutex;
    sockaddr_in m_client {};
    bool m_hasClient = false;
    std::thread m_thread;
};
