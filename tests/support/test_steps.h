// Test support: the step a test waits on, named by the helpers that wait (an
// answer of the port, the program's end, a window, the keyboard, a tool's
// run), so that a test that runs out of time says where it stuck. Each wait is
// bounded by the hang deadline, but a test of many waits on a busy machine can
// still reach ctest's time limit (BRINDLEMOX_TEST_TIMEOUT) without any one of
// them giving up, and ctest then ends it without a word. A watchdog ends such
// a test TEST_STEP_MARGIN seconds before that limit instead: it prints the
// test's name, how long it ran, the step it waits on (and the steps around
// it) with how long it has waited there, or the last step it finished, and
// exits with a failure. BRINDLEMOX_TEST_TIMEOUT in the environment sets
// another limit for a run of the test program of one's own (0: none).
//
//   bool XDisplay::keys_reach(const std::string& name) const {
//       const TestStep step("the window \"" + name + "\" to take the keyboard");
//       return wait_until(...);
//   }
#pragma once

#include <string>

constexpr int TEST_STEP_MARGIN = 10;

class TestStep {
  public:
    explicit TestStep(std::string what);
    ~TestStep();
    TestStep(const TestStep&) = delete;
    TestStep& operator=(const TestStep&) = delete;
};

// What the watchdog would print now for the running test (empty when no test
// runs): for the tests of the watchdog itself.
std::string test_step_report();
