// Test tool, preloaded into the program (LD_PRELOAD): every listen() waits a
// third of a second first, as a busy machine may make it wait, so that a
// socket file that appears before its socket listens is there to be found.
#include <dlfcn.h>
#include <unistd.h>

extern "C" int listen(int fd, int backlog) {
    usleep(300000);
    using Listen = int (*)(int, int);
    static const auto real = reinterpret_cast<Listen>(dlsym(RTLD_NEXT, "listen"));
    return real(fd, backlog);
}
