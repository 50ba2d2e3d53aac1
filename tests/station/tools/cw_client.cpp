// A logger's side of the keyer protocol, for the end-to-end test and the benchmark: sends datagrams to
// a keyer server on 127.0.0.1 and reports the replies with the steady clock's time.
//
//   cw_client <port> step...
//     send:<text>    sends the text; "\e" in it is the escape character
//     sleep:<ms>     waits
//     reply:<s>      waits up to s seconds for a reply; prints "reply <text> <steady ns>" or "noreply"
//     sent           prints "sent <steady ns>" (the time of the step)
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
long long SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'e') {
            out += '\x1b';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: cw_client <port> step...\n");
        return 2;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[1])));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    for (int i = 2; i < argc; ++i) {
        const std::string step = argv[i];
        if (step.rfind("send:", 0) == 0) {
            const std::string datagram = Unescape(step.substr(5));
            sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        } else if (step.rfind("sleep:", 0) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(step.c_str() + 6)));
        } else if (step == "sent") {
            std::printf("sent %lld\n", SteadyNs());
        } else if (step.rfind("reply:", 0) == 0) {
            timeval wait {std::atoi(step.c_str() + 6), 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            char buffer[512];
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            const long long at = SteadyNs();
            if (n < 0) {
                std::printf("noreply\n");
            } else {
                std::string text(buffer, static_cast<size_t>(n));
                while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                    text.pop_back();
                std::printf("reply %s %lld\n", text.c_str(), at);
            }
        } else {
            std::fprintf(stderr, "cw_client: unknown step %s\n", step.c_str());
            return 2;
        }
        std::fflush(stdout);
    }
    close(fd);
    return 0;
}
