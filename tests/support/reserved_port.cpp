#include "tests/support/reserved_port.h"

#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The ports the system hands out on its own, [low, high].
void handed_out(unsigned* low, unsigned* high) {
    *low = 32768; // the kernel's default
    *high = 60999;
    if (FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
        unsigned l = 0, h = 0;
        if (std::fscanf(f, "%u %u", &l, &h) == 2 && l <= h) {
            *low = l;
            *high = h;
        }
        std::fclose(f);
    }
}

// Whether a listening socket could be bound to `port` now, as the program
// binds its own (with SO_REUSEADDR, on every interface).
bool bindable(unsigned port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool ok = bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

} // namespace

ReservedPort::ReservedPort() {
    // Shared by every test process on the computer, whoever runs it.
    const std::string locks = "/tmp/brindlemox-test-ports";
    const mode_t was = umask(0);
    mkdir(locks.c_str(), 01777);
    umask(was);
    unsigned low = 0, high = 0;
    handed_out(&low, &high);
    std::vector<unsigned> ports;
    for (unsigned p = 10000; p <= 65535; p++)
        if (p < low || p > high) ports.push_back(p);
    if (ports.empty()) return;
    // Tests started together begin their search apart.
    const std::size_t first = static_cast<std::size_t>(getpid()) * 7 % ports.size();
    for (std::size_t i = 0; i < ports.size(); i++) {
        const unsigned p = ports[(first + i) % ports.size()];
        const std::string name = locks + "/" + std::to_string(p);
        const int fd = open(name.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0444);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && bindable(p)) {
            lock_ = fd;
            number_ = static_cast<std::uint16_t>(p);
            return;
        }
        close(fd);
    }
}

ReservedPort::~ReservedPort() {
    if (lock_ >= 0) close(lock_);
}
