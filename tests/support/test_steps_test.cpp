// What the watchdog of a test near its time limit says: the step waited on,
// innermost first, within the steps around it, or the last one finished.
#include "tests/support/test_steps.h"

#include <gtest/gtest.h>

#include <string>

TEST(TestSteps, TheReportNamesTheStepWaitedOnWithinTheOnesAroundItOrTheLastFinished) {
    const std::string test =
        "TestSteps.TheReportNamesTheStepWaitedOnWithinTheOnesAroundItOrTheLastFinished";
    EXPECT_EQ(test_step_report(), test +
                                      " has run 0 s, waiting on no step a helper names; the last "
                                      "step it finished: none");
    {
        const TestStep outer("the window \"Warning\" to take the keyboard");
        {
            const TestStep inner("the tool \"xdotool getwindowfocus\"");
            EXPECT_EQ(
                test_step_report(),
                test +
                    " has run 0 s, still waiting on the tool \"xdotool getwindowfocus\" (for 0 s), "
                    "within the window \"Warning\" to take the keyboard (for 0 s)");
        }
        EXPECT_EQ(test_step_report(), test + " has run 0 s, still waiting on the window "
                                             "\"Warning\" to take the keyboard (for 0 s)");
    }
    EXPECT_EQ(test_step_report(),
              test + " has run 0 s, waiting on no step a helper names; the last "
                     "step it finished: the window \"Warning\" to take the keyboard");
}
