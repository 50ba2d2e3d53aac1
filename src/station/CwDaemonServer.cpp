/*
 * Binds an IPv4 UDP socket, then a receiving thread blocks in poll on the socket and on the read
 * end of a pipe. Each datagram is copied out, its sender recorded under the mutex as the reply
 * target, and then handed to the handler on that thread. The destructor writes a byte into the
 * pipe to end the poll, joins the thread, and only then closes the descriptors. Reply may be
 * called from any thread and reads the recorded sender under the same mutex.
 */
#include "station/CwDaemonServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Longer datagrams are cut: a message is one datagram, and no logger sends one this long.
constexpr size_t kLongestDatagram = 4096;
} // namespace

CwDaemonServer::CwDaemonServer(int fd, int port, Handler handler)
    : m_fd(fd)
    , m_port(port)
    , m_handler(std::move(handler))
{
    // When no pipe can be made, both ends are -1 and the thread polls the socket alone.
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        m_wake[0] = m_wake[1] = -1;
    // Started after every member is set, since Receive reads m_fd, m_wake and m_handler.
    m_thread = std::thread([this] { Receive(); });
}

CwDaemonServer::~CwDaemonServer()
{
    if (m_wake[1] >= 0) {
        const char c = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &c, 1);
    }
    ::shutdown(m_fd, SHUT_RDWR);
    // The join comes before the close, so the thread never polls or reads a closed descriptor
    // number.
    m_thread.join();
    ::close(m_fd);
    for (const int fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
    }
}

std::unique_ptr<CwDaemonServer> CwDaemonServer::Open(const std::string& address, int port, Handler handler,
                                                     std::string& error)
{
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    // Port 0 is accepted; the system then picks a port, which getsockname reads back below for
    // Port.
    if (port < 0 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
        error = "address";
        return nullptr;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    sockaddr_in bound {};
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    error.clear();
    return std::unique_ptr<CwDaemonServer>(new CwDaemonServer(fd, ntohs(bound.sin_port), std::move(handler)));
}

void CwDaemonServer::Receive()
{
    char buffer[kLongestDatagram];
    for (;;) {
        pollfd fds[2] {{m_fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // With no pipe only the socket is polled; a timeout of -1 waits without limit.
        const int ready = ::poll(fds, m_wake[0] >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // A wake byte ends the loop even when a datagram is also waiting.
        if (ready < 0 || (fds[1].revents & POLLIN) != 0 || (fds[0].revents & (POLLERR | POLLNVAL)) != 0)
            return;
        sockaddr_in from {};
        socklen_t length = sizeof from;
        // MSG_DONTWAIT keeps a readiness that has gone stale from blocking the loop; EAGAIN just
        // polls again.
        const ssize_t n =
            ::recvfrom(m_fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            // Every datagram moves the reply target to its sender.
            m_client = from;
            m_hasClient = true;
        }
        // Called outside the lock, so a handler that calls Reply does not deadlock.
        m_handler(std::string(buffer, static_cast<size_t>(n)));
    }
}

void CwDaemonServer::Reply(const std::string& datagram)
{
    sockaddr_in to {};
    {
        std::lock_guard lock(m_mutex);
        if (!m_hasClient)
            return;
        // The address is copied under the lock and the send happens outside it; with no datagram
        // received yet, nothing is sent.
        to = m_client;
    }
    ::sendto(m_fd, datagram.data(), datagram.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}
