// What the watchdog of a test near its time limit says: the step waited on,
// innermost first, within the steps around it, or the last one finished.
#include "tests/support/test_steps.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

// The report with its seconds as N: the first test of a process counts from
// the process's start, and a busy machine may take seconds over it.
static std::string step_report_seconds_as_n() {
    return std::regex_replace(test_step_report(), std::regex("[0-9]+ s\\b"), "N s");
}

TEST(TestSteps, TheReportNamesTheStepWaitedOnWithinTheOnesAroundItOrTheLastFinished) {
    const std::string test =
        "TestSteps.TheReportNamesTheStepWaitedOnWithinTheOnesAroundItOrTheLastFinished";
    EXPECT_EQ(step_report_seconds_as_n(),
              test + " has run N s, waiting on no step a helper names; the last "
                     "step it finished: none");
    {
        const TestStep outer("the window \"Warning\" to take the keyboard");
        {
            const TestStep inner("the tool \"xdotool getwindowfocus\"");
            EXPECT_EQ(
                step_report_seconds_as_n(),
                test +
                    " has run N s, still waiting on the tool \"xdotool getwindowfocus\" (for N s), "
                    "within the window \"Warning\" to take the keyboard (for N s)");
        }
        EXPECT_EQ(step_report_seconds_as_n(), test + " has run N s, still waiting on the window "
                                                     "\"Warning\" to take the keyboard (for N s)");
    }
    EXPECT_EQ(step_report_seconds_as_n(),
              test + " has run N s, waiting on no step a helper names; the last "
                     "step it finished: the window \"Warning\" to take the keyboard");
}
