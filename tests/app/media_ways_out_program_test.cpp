// Every medium the guest changed, over every way out of the real program,
// with the autosave on and off: the way out says what becomes of it (kept by
// the autosave for the next start, or dropped), that is what happens (the
// next start brings it back changed, or brings nothing), and its file is
// never written unasked. A state holds the disks; the MDCR tape, which it
// does not hold, is kept beside it.
#include "tests/support/changed_media.h"
#include "tests/support/count_of.h"
#include "tests/support/row_name.h"
#include "tests/support/x_display.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct HeldMedium {
    const char* name;
    bool tape;           // the PHUNSY's MDCR tape, else a BINBUG disk in drive 0
    const char* file;    // its file in the home
    const char* clause;  // how a way out names it
    const char* eject;   // the port's command that drops it
};
const HeldMedium MEDIA[] = {
    {"disk", false, "a.raw", "Changed disks not saved: drive 0 (\"a.raw\")", "EJECTDISK 0"},
    {"MDCR tape", true, "t.mdcr", "Changed tapes not saved: MDCR tape (\"t.mdcr\")", "EJECTMDCR"},
};

struct WayOut {
    const char* name;
    const char* command; // sent through the port (its reply names the medium), or
    int signal;          // sent to the program (the console names it), or
    bool display_gone;   // the X server ended under the program
};
const WayOut WAYS[] = {
    {"QUIT", "QUIT", 0, false},
    {"SYS", "DEBUGGER SYS", 0, false},
    {"SIGINT", nullptr, SIGINT, false},
    {"SIGTERM", nullptr, SIGTERM, false},
    {"SIGHUP", nullptr, SIGHUP, false},
    {"display gone", nullptr, 0, true},
};
constexpr std::size_t WAY_COUNT = std::size(WAYS);

class MediaWaysOut : public ChangedMediaTest,
                     public ::testing::WithParamInterface<std::size_t> {
  protected:
    const HeldMedium& medium() const { return MEDIA[GetParam() / WAY_COUNT]; }
    const WayOut& way() const { return WAYS[GetParam() % WAY_COUNT]; }
    void restart() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        ASSERT_TRUE(start({"PORTNAME", "E2E"}));
        ASSERT_TRUE(port_up()) << log();
    }
    // Takes the way out: what it said (the reply, or what the program printed
    // after `printed_before` characters of its console).
    std::string leave() {
        const std::size_t printed_before = log().size();
        std::string said;
        if (way().command) {
            EXPECT_EQ(send(way().command, &said), 5) << said;
            EXPECT_EQ(wait_exit(), 0) << log();
            return said;
        }
        if (way().signal) {
            EXPECT_EQ(::kill(pid, way().signal), 0);
            EXPECT_EQ(wait_exit(), 0) << log();
        } else {
            x.stop();
            EXPECT_EQ(wait_exit(), 1) << log();
        }
        return log().substr(printed_before);
    }
    XDisplay x;
};

std::string row_name(const ::testing::TestParamInfo<std::size_t>& info) {
    const std::size_t m = info.param / WAY_COUNT, w = info.param % WAY_COUNT;
    return row_name_of((std::string(MEDIA[m].name) + " " + WAYS[w].name).c_str(), info.param);
}

} // namespace

TEST_P(MediaWaysOut, WhatTheWayOutSaysOfAChangedMediumIsWhatTheNextStartBrings) {
    const HeldMedium& m = medium();
    SCOPED_TRACE(std::string(m.name) + ", " + way().name);
    if (way().display_gone) {
        if (!XDisplay::available()) GTEST_SKIP() << "no Xvfb here";
        platform = "xcb";
    }
    for (const bool autosave : {true, false}) {
        SCOPED_TRACE(autosave ? "the autosave on" : "the autosave off");
        if (way().display_gone) {
            ASSERT_TRUE(x.start());
        }
        ASSERT_NO_FATAL_FAILURE(restart());
        if (!autosave) fine("MENU SETTINGS.EMULATOR.AUTOSAVE");
        if (m.tape)
            changed_tape();
        else
            changed_disk(m.file);
        const std::string original = test_read_file(home.path() / m.file);
        const std::string said = leave();
        const std::string fate = autosave ? "; the autosave keeps them for the next start."
                                          : "; they are dropped.";
        EXPECT_EQ(count_of(said, std::string(m.clause) + fate), 1) << said;
        EXPECT_EQ(said.find(autosave ? "dropped" : "keeps"), std::string::npos) << said;
        EXPECT_TRUE(test_read_file(home.path() / m.file) == original) << "written unasked";
        // The next start (on the same settings) brings back what was kept,
        // changed as it was: dropping it is the user's to do.
        platform = "offscreen";
        ASSERT_NO_FATAL_FAILURE(restart());
        std::string back;
        EXPECT_EQ(send(m.eject, &back), autosave ? 5 : 10) << back;
        if (autosave) {
            EXPECT_NE(back.find("was changed and not saved: its changes are dropped"),
                      std::string::npos)
                << back;
        }
        if (way().display_gone) platform = "xcb";
        if (!autosave) fine("MENU SETTINGS.EMULATOR.AUTOSAVE"); // on again for the next row
        std::string quit;
        EXPECT_EQ(send("QUIT", &quit), 0) << quit;
        EXPECT_EQ(wait_exit(), 0);
        EXPECT_FALSE(fs::exists(home.path() / "Games" / "AUTOSAVE.MEDIA"));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMediumAndWayOut, MediaWaysOut,
                         ::testing::Range(std::size_t{0}, std::size(MEDIA) * WAY_COUNT),
                         row_name);

// A run on a home another run holds writes nothing on its way out, so it
// takes up nothing the last way out kept beside the autosave: the changed
// MDCR tape stays there, not named as dropped, for the home's own next
// start, which brings it back changed. (Its printed pages kept are left
// the same way.)
TEST_F(ChangedMediaTest, ARunOnAHomeAnotherHoldsLeavesTheKeptTapeForTheNextStart) {
    ASSERT_TRUE(start({"PORTNAME", "E2E"}));
    ASSERT_TRUE(port_up()) << log();
    changed_tape();
    std::string said;
    EXPECT_EQ(send("QUIT", &said), 5) << said;
    EXPECT_EQ(wait_exit(), 0) << log();
    const fs::path kept = home.path() / "Games" / "AUTOSAVE.MEDIA";
    ASSERT_TRUE(fs::exists(kept)) << said;
    const std::string bytes = test_read_file(kept);
    {
        // Another run holds the home: its lock is taken.
        const int other = ::open((home.path() / "Configs" / "Brindlemox.lock").c_str(), O_RDWR);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        ASSERT_TRUE(start({"PORTNAME", "E2E"}));
        ASSERT_TRUE(port_up()) << log();
        EXPECT_EQ(send("QUIT", &said), 5) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
        ::close(other);
        EXPECT_EQ(said.find("MDCR"), std::string::npos) << said;
        EXPECT_TRUE(fs::exists(kept) && test_read_file(kept) == bytes) << log();
    }
    ASSERT_TRUE(start({"PORTNAME", "E2E"}));
    ASSERT_TRUE(port_up()) << log();
    std::string back;
    EXPECT_EQ(send("EJECTMDCR", &back), 5) << back;
    EXPECT_NE(back.find("was changed and not saved: its changes are dropped"), std::string::npos)
        << back;
    EXPECT_EQ(send("QUIT", &said), 0) << said;
    EXPECT_EQ(wait_exit(), 0);
}
