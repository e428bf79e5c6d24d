// Test tool, preloaded into the program (LD_PRELOAD): a rename() to a name
// that holds the text of BRINDLEMOX_SLOW_RENAME waits a fifth of a second
// first, as a slow disk may make it wait, so that a test can kill the
// program between two files of one saving.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

extern "C" int rename(const char* from, const char* to) {
    const char* slow = std::getenv("BRINDLEMOX_SLOW_RENAME");
    if (slow && *slow && to && std::strstr(to, slow)) usleep(200000);
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}
