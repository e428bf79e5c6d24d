#include "tests/support/x_display.h"

#include "tests/support/hang_deadline.h"
#include "tests/support/test_steps.h"
#include "tests/support/wait_until.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

bool XDisplay::available() {
    return std::filesystem::exists("/usr/bin/Xvfb") && std::filesystem::exists("/usr/bin/xwininfo");
}

bool XDisplay::start() {
    const TestStep step("the virtual display to take connections");
    // The server picks a free display number itself and writes it to the pipe
    // once it takes connections: two tests starting servers at once can never
    // share one, as they could by guessing a number whose socket was not there yet.
    int ready[2];
    if (pipe(ready) != 0) return false;
    const std::string fd = std::to_string(ready[1]);
    std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd,   "-screen", "0",
                                     "1280x1024x24",  "-nolisten",  "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&xvfb_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) xvfb_ = -1;
    close(ready[1]);
    std::string number;
    pollfd in{ready[0], POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(TEST_HANG_SECONDS);
    while (xvfb_ > 0 && std::chrono::steady_clock::now() < end && poll(&in, 1, 100) >= 0) {
        char c = 0;
        if (!(in.revents & (POLLIN | POLLHUP))) continue;
        if (read(ready[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(ready[0]);
    if (number.empty()) {
        stop();
        return false;
    }
    display_ = ":" + number;
    if (const char* before = std::getenv("DISPLAY")) outer_display_ = before;
    setenv("DISPLAY", display_.c_str(), 1);
    display_set_ = true;
    return true;
}

bool XDisplay::start_window_manager(const char* program) {
    if (xvfb_ <= 0 || !std::filesystem::exists(program)) return false;
    const TestStep step(std::string("the window manager ") + program + " to take the display");
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    // It has taken the display once it names itself on the root window, or,
    // one that does not (twm), once it has made its own windows there. One
    // that gave up at once (it could not open the display of a server still
    // busy starting on a loaded machine) is started again.
    const char* taken =
        path == "/usr/bin/openbox"
            ? "/usr/bin/xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'"
            : "/usr/bin/xwininfo -root -children 2>/dev/null | grep -Eq '^ +[1-9][0-9]* child'";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(TEST_HANG_SECONDS);
    while (std::chrono::steady_clock::now() < end) {
        if (window_manager_ > 0 && waitpid(window_manager_, nullptr, WNOHANG) == window_manager_)
            window_manager_ = -1;
        if (window_manager_ <= 0 &&
            posix_spawn(&window_manager_, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
            window_manager_ = -1;
            return false;
        }
        if (run(taken) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void XDisplay::hold_window_manager(bool held) const {
    if (window_manager_ > 0) kill(window_manager_, held ? SIGSTOP : SIGCONT);
}

// Ends `child`: asked with SIGTERM again every tenth of a second, killed
// after five. An X server asked while it still sets itself up forgets the
// request (it clears it as its dispatch loop begins), so one SIGTERM and a
// wait could wait forever.
static void end_child(pid_t child) {
    for (int tenths = 0; tenths < 50; tenths++) {
        kill(child, SIGTERM);
        kill(child, SIGCONT); // one held ends too
        if (waitpid(child, nullptr, WNOHANG) != 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

void XDisplay::stop() {
    if (window_manager_ > 0) {
        end_child(window_manager_);
        window_manager_ = -1;
    }
    if (xvfb_ > 0) {
        end_child(xvfb_);
        xvfb_ = -1;
    }
    if (!display_set_) return;
    display_set_ = false;
    if (outer_display_.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", outer_display_.c_str(), 1);
}

// A tool asked of the display may wait on it for good: xdotool's --sync for a
// focus that never comes, any tool while a window manager holds the server.
// Such a run is ended after TOOL_SECONDS (with all it started, its process
// group) and counts as failed, so that a wait asks again and a test that
// still cannot get on fails with its own message, not at its time limit.
constexpr int TOOL_SECONDS = 30;

// What the tool `args` (run as it stands, no shell between, on `display`)
// writes to its standard output; "" when it could not run. It is ended with
// all it started after TOOL_SECONDS. Tests ask of the windows again and
// again while they wait, so each ask starts one process only.
static std::string tool_output(const std::string& display, std::vector<std::string> args) {
    std::string named;
    for (const std::string& a : args)
        named += (named.empty() ? "" : " ") + a;
    const TestStep step("the tool \"" + named + "\"");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string display_is = "DISPLAY=" + display;
    std::vector<char*> env;
    for (char** e = environ; *e; e++)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
    env.push_back(display_is.data());
    env.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, &attr, argv.data(), env.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    if (spawned == 0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(TOOL_SECONDS);
        pollfd in{out[0], POLLIN, 0};
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                kill(-child, SIGKILL);
                text.clear();
                break;
            }
            const int ready = poll(&in, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno != EINTR) break;
            if (ready <= 0) continue;
            char chunk[4096];
            const ssize_t got = read(out[0], chunk, sizeof chunk);
            if (got > 0)
                text.append(chunk, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR)
                break; // the tool has ended (or its output cannot be read)
        }
        waitpid(child, nullptr, 0);
    }
    close(out[0]);
    return text;
}

// The program's windows with a title that `xwininfo -root <which>` lists,
// each with its place on the screen, as the tool reports them:
// 0x400010 "title": ("brindlemox" "Brindlemox")  723x406+1+20  +438+406
static std::vector<XWindow> listed_windows(const std::string& display, const char* which) {
    std::vector<XWindow> out;
    std::istringstream lines(tool_output(display, {"/usr/bin/xwininfo", "-root", which}));
    for (std::string text; std::getline(lines, text);) {
        const std::size_t open = text.find('"'), close = text.find("\": (\"brindlemox\"");
        if (open == std::string::npos || close == std::string::npos) continue;
        XWindow w;
        w.id = std::strtoul(text.c_str(), nullptr, 16);
        w.name = text.substr(open + 1, close - open - 1);
        const std::size_t at = text.find(')', close);
        int x = 0, y = 0;
        if (std::sscanf(text.c_str() + at + 1, " %dx%d+%d+%d %d%d", &w.width, &w.height, &x, &y,
                        &w.left, &w.top) == 6)
            out.push_back(w);
    }
    return out;
}

std::vector<XWindow> XDisplay::windows() const {
    return listed_windows(display_, "-children");
}

std::vector<XWindow> XDisplay::client_windows() const {
    return listed_windows(display_, "-tree");
}

unsigned long XDisplay::focus() const {
    const std::string id = tool_output(display_, {"/usr/bin/xdotool", "getwindowfocus"});
    return std::strtoul(id.c_str(), nullptr, 10);
}

// Whether the window `id` has the keyboard; when not, it is given it.
bool XDisplay::has_keys(unsigned long id) const {
    if (focus() == id) return true;
    // With no window manager the keyboard goes back to the root when a window
    // over this one goes: given to it, as a click would.
    run("/usr/bin/xdotool windowfocus " + std::to_string(id) + " 2>/dev/null");
    return false;
}

bool XDisplay::focus_main_window() const {
    const TestStep step("the main window to take the keyboard");
    return wait_until(
        [&] {
            return run("/usr/bin/xdotool search --onlyvisible "
                       "--name '^Brindlemox (.* )?[0-9][0-9.]*(: .*| \\(.*)?$' windowfocus --sync") == 0;
        },
        TEST_HANG_SECONDS, 100);
}

bool XDisplay::keys_reach(const std::string& name) const {
    const TestStep step("the window \"" + name + "\" to take the keyboard");
    return wait_until(
        [&] {
            for (const XWindow& w : windows())
                if (w.name == name) return has_keys(w.id);
            return false;
        },
        TEST_HANG_SECONDS, 50);
}

bool XDisplay::keys_reach(unsigned long id) const {
    const TestStep step("the window " + std::to_string(id) + " to take the keyboard");
    return wait_until([&] { return has_keys(id); }, TEST_HANG_SECONDS, 50);
}

int XDisplay::run(const std::string& command) const {
    const TestStep step("the tool \"" + command + "\"");
    const std::string line = "DISPLAY=" + display_ + " " + command;
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                    const_cast<char*>(line.c_str()), nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (spawned != 0) return -1;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(TOOL_SECONDS);
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0) return -1;
        if (std::chrono::steady_clock::now() >= end) {
            kill(-child, SIGKILL);
            waitpid(child, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
