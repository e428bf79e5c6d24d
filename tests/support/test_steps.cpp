/*
 * Keeps, for the whole process, the name of the running test, when it started, and a stack of the
 * named steps it waits on, all under one mutex. A googletest listener sets and clears the test,
 * and each TestStep pushes its name on construction and pops it on destruction. When a time limit
 * is set, a detached thread checks every 250 ms. Once a test has run within TEST_STEP_MARGIN
 * seconds of the limit, the thread prints the report, kills this process's direct children and
 * exits with status 1.
 */
#include "tests/support/test_steps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using StepClock = std::chrono::steady_clock;

// One named wait and the moment it began, used for its "(for N s)" part.
struct OpenStep {
    std::string what;
    StepClock::time_point at;
};

// Never destroyed: the watchdog's thread reads it until the process ends.
struct StepState {
    std::mutex lock;
    std::string test; // the running test's name ("" between tests)
    StepClock::time_point since =
        StepClock::now(); // the first test's time counts from the process's start
    bool ended_one = false;
    std::vector<OpenStep> open; // the steps waited on now, outermost first
    std::string last_done;
};
StepState& g_step = *new StepState;

long step_seconds_since(StepClock::time_point at, StepClock::time_point now) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(now - at).count());
}

// The caller must hold g_step.lock.
std::string step_report_locked(StepClock::time_point now) {
    if (g_step.test.empty()) return "";
    std::string said =
        g_step.test + " has run " + std::to_string(step_seconds_since(g_step.since, now)) + " s";
    if (g_step.open.empty()) {
        said += ", waiting on no step a helper names; the last step it finished: " +
                (g_step.last_done.empty() ? std::string("none") : g_step.last_done);
        return said;
    }
    // Walks the steps from the innermost outward. The innermost is written as "still waiting on"
    // and each enclosing one as "within".
    for (auto it = g_step.open.rbegin(); it != g_step.open.rend(); ++it) {
        said += it == g_step.open.rbegin() ? ", still waiting on " : ", within ";
        said += it->what + " (for " + std::to_string(step_seconds_since(it->at, now)) + " s)";
    }
    return said;
}

// Ends the test binary's own children (the program, the X server, a tool),
// which would otherwise outlive it.
void end_stuck_children() {
    // Entries of /proc whose names are not numbers parse as 0 and are skipped.
    DIR* proc = opendir("/proc");
    if (!proc) return;
    const pid_t self = getpid();
    while (const dirent* e = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid <= 0) continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
        FILE* f = std::fopen(path, "r");
        if (!f) continue;
        int parent = 0;
        // pid (comm) state ppid: comm may hold blanks, so read past its ')'.
        char line[512];
        // Reads the parent after the last ')', and " %*c %d" skips the state letter. If parsing
        // fails, parent stays 0 and nothing is killed.
        if (std::fgets(line, sizeof line, f)) {
            const char* close = std::strrchr(line, ')');
            if (close) std::sscanf(close + 1, " %*c %d", &parent);
        }
        std::fclose(f);
        // Only direct children are killed, not their own children.
        if (parent == self) kill(pid, SIGKILL);
    }
    closedir(proc);
}

// For example, with limit 300 the report fires once a test has run 290 s. The lock is held only to
// build the text, and _exit ends the process without running destructors or exit handlers.
void watch_steps(int limit) {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        std::string said;
        {
            const std::lock_guard<std::mutex> hold(g_step.lock);
            const StepClock::time_point now = StepClock::now();
            // The continue leaves the block, which releases the lock before the next sleep.
            if (g_step.test.empty() ||
                step_seconds_since(g_step.since, now) < limit - TEST_STEP_MARGIN)
                continue;
            said = step_report_locked(now);
        }
        std::fprintf(stdout, "\n[  STUCK   ] %s; ended %d s before the time limit of %d s.\n",
                     said.c_str(), TEST_STEP_MARGIN, limit);
        std::fflush(stdout);
        end_stuck_children();
        _exit(1);
    }
}

class StepWatchdog : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override {
        const std::lock_guard<std::mutex> hold(g_step.lock);
        g_step.test = std::string(info.test_suite_name()) + "." + info.name();
        // Only tests after the first restart the clock; the first keeps the time of static
        // initialization.
        if (g_step.ended_one) g_step.since = StepClock::now();
        g_step.open.clear();
        g_step.last_done.clear();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        const std::lock_guard<std::mutex> hold(g_step.lock);
        g_step.test.clear();
        g_step.ended_one = true;
    }
};

// Runs during static initialization, before any test starts. The environment value overrides the
// built-in one, and a limit of TEST_STEP_MARGIN or less, including 0 or a non-number, starts no
// watchdog.
const bool g_step_watchdog_registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new StepWatchdog);
#ifdef BRINDLEMOX_TEST_TIMEOUT
    int limit = BRINDLEMOX_TEST_TIMEOUT;
#else
    int limit = 0;
#endif
    if (const char* set = std::getenv("BRINDLEMOX_TEST_TIMEOUT")) limit = std::atoi(set);
    if (limit > TEST_STEP_MARGIN) std::thread(watch_steps, limit).detach();
    return true;
}();

} // namespace

TestStep::TestStep(std::string what) {
    const std::lock_guard<std::mutex> hold(g_step.lock);
    g_step.open.push_back({std::move(what), StepClock::now()});
}

// Pops the last step pushed. Scoped steps are destroyed in reverse order of construction, so that
// is the step itself.
TestStep::~TestStep() {
    const std::lock_guard<std::mutex> hold(g_step.lock);
    if (g_step.open.empty()) return; // a test began meanwhile (a step outliving its test)
    g_step.last_done = g_step.open.back().what;
    g_step.open.pop_back();
}

std::string test_step_report() {
    const std::lock_guard<std::mutex> hold(g_step.lock);
    return step_report_locked(StepClock::now());
}
