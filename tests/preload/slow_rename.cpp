// Test tool, preloaded into the program (LD_PRELOAD): a rename() to a name
// that holds the text of BRINDLEMOX_SLOW_RENAME, or an open() to append to
// one (a file that grows in place), waits a fifth of a second first, as a
// slow disk may make it wait, so that a test can kill the program between
// two files of one saving.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

extern "C" int rename(const char* from, const char* to) {
    const char* slow = std::getenv("BRINDLEMOX_SLOW_RENAME");
    if (slow && *slow && to && std::strstr(to, slow)) usleep(200000);
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    const char* slow = std::getenv("BRINDLEMOX_SLOW_RENAME");
    if (slow && *slow && (flags & O_APPEND) && std::strstr(path, slow)) usleep(200000);
    using Open = int (*)(const char*, int, ...);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    return real(path, flags, mode);
}
