// Every medium the guest changed, over every way out of the real program,
// with the autosave on, on with the games drawer read-only, at a breakpoint
// in the middle of a frame (no autosave is written then), and off: the way
// out says what becomes of it (kept by the autosave for the next start, kept
// apart from it in Configs, or dropped), that is what happens (the next start
// brings it back changed, or brings nothing), and its file is never written
// unasked. A state holds the disks; the MDCR tape, which it does not hold, is
// kept beside it; what the autosave cannot keep is kept in Configs alike.
#include "tests/support/blank_disks.h"
#include "tests/support/changed_media.h"
#include "tests/support/count_of.h"
#include "tests/support/row_name.h"
#include "tests/support/small_disk.h"
#include "tests/support/x_display.h"

#include <gtest/gtest.h>

#include <chrono>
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
    const char* kept_in; // the file a way out that cannot write the autosave keeps it in
};
const HeldMedium MEDIA[] = {
    {"disk", false, "a.raw", "Changed disks not saved: drive 0 (\"a.raw\")", "EJECTDISK 0",
     "AUTOSAVE.DISKS"},
    {"MDCR tape", true, "t.mdcr", "Changed tapes not saved: MDCR tape (\"t.mdcr\")", "EJECTMDCR",
     "AUTOSAVE.MEDIA"},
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
    const fs::path apart = home.path() / "Configs" / m.kept_in;
    for (const char* games : {"writable", "read-only", "mid-frame", "off"}) {
        const bool autosave = games != std::string("off"),
                   read_only = games == std::string("read-only"),
                   mid_frame = games == std::string("mid-frame");
        SCOPED_TRACE(games);
        SmallDisk drawer;
        if (read_only && !drawer.mount(home.path() / "Games", "4m")) continue; // none here
        if (way().display_gone) {
            ASSERT_TRUE(x.start());
        }
        ASSERT_NO_FATAL_FAILURE(restart());
        if (!autosave) fine("MENU SETTINGS.EMULATOR.AUTOSAVE");
        if (m.tape)
            changed_tape();
        else
            changed_disk(m.file);
        if (read_only) {
            ASSERT_TRUE(drawer.make_read_only());
        }
        if (mid_frame) { // the guest runs through $0 on the BINBUG, loops at $900 on the PHUNSY
            fine(m.tape ? "DEBUGGER \"BP 900\"" : "DEBUGGER \"BP 0\"");
            ASSERT_TRUE(printed("Hit code breakpoint at $")) << log();
        }
        const std::string original = test_read_file(home.path() / m.file);
        const std::string said = leave();
        const fs::path kept = read_only ? apart : home.path() / "Games" / m.kept_in;
        const std::string fate = !autosave ? "; they are dropped."
                                 : read_only || mid_frame
                                     ? "; kept in \"" + kept.string() + "\" for the next start."
                                     : "; the autosave keeps them for the next start.";
        EXPECT_EQ(count_of(said, std::string(m.clause) + fate), 1) << said;
        EXPECT_EQ(said.find(autosave ? "dropped" : "keeps"), std::string::npos) << said;
        EXPECT_TRUE(test_read_file(home.path() / m.file) == original) << "written unasked";
        // The next start (on the same settings) brings back what was kept,
        // changed as it was: dropping it is the user's to do.
        platform = "offscreen";
        ASSERT_NO_FATAL_FAILURE(restart());
        if (mid_frame) fine("UNPAUSE"); // a session quit stopped starts paused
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
        EXPECT_EQ(send("QUIT", &quit), read_only ? 5 : 0) << quit; // the autosave not written
        EXPECT_EQ(wait_exit(), 0);
        EXPECT_FALSE(fs::exists(home.path() / "Games" / m.kept_in));
        EXPECT_FALSE(fs::exists(apart)) << "dropped knowingly, it is kept no longer";
    }
}

// Yesterday's change of a disk is in the older autosave; today's way out
// cannot write the autosave (the games drawer read-only, or the guest stopped
// in the middle of a frame): today's disk, newer than the copy that autosave
// holds, is kept apart from it and named so, never as kept by the older
// autosave, and the next start brings it back with today's file on it.
// (A state holds no MDCR tape: the disk's rows, over every way out.)
class TodaysDiskWaysOut : public MediaWaysOut {};

TEST_P(TodaysDiskWaysOut, TodaysChangeOfADiskIsKeptOverTheOlderAutosavesCopy) {
    SCOPED_TRACE(way().name);
    if (way().display_gone) {
        if (!XDisplay::available()) GTEST_SKIP() << "no Xvfb here";
        platform = "xcb";
    }
    test_write_file(home.path() / "Projects" / "today.txt", "today's note\n");
    for (const char* games : {"read-only", "mid-frame"}) {
        const bool read_only = games == std::string("read-only");
        SCOPED_TRACE(games);
        SmallDisk drawer;
        if (read_only && !drawer.mount(home.path() / "Games", "4m")) continue; // none here
        if (way().display_gone) {
            ASSERT_TRUE(x.start());
        }
        ASSERT_NO_FATAL_FAILURE(restart());
        changed_disk("a.raw");
        std::string said;
        EXPECT_EQ(send("QUIT", &said), 5) << said; // yesterday: the autosave keeps it
        EXPECT_EQ(wait_exit(), 0) << log();
        ASSERT_NO_FATAL_FAILURE(restart()); // on the same display
        fine("DEBUGGER \"DRIVE 0\"");
        fine("DEBUGGER \"INJECT today.txt\"");
        if (read_only) {
            ASSERT_TRUE(drawer.make_read_only());
        } else {
            fine("DEBUGGER \"BP 0\"");
            ASSERT_TRUE(printed("Hit code breakpoint at $")) << log();
        }
        said = leave();
        const fs::path kept = home.path() / (read_only ? "Configs" : "Games") / "AUTOSAVE.DISKS";
        EXPECT_EQ(count_of(said, std::string(medium().clause) + "; kept in \"" + kept.string() +
                                     "\" for the next start."),
                  1)
            << said;
        EXPECT_EQ(said.find("the older autosave \""), std::string::npos) << said;
        platform = "offscreen";
        ASSERT_NO_FATAL_FAILURE(restart());
        fine("UNPAUSE");
        fine("DEBUGGER \"DRIVE 0\"");
        std::string dir;
        EXPECT_EQ(send("DEBUGGER DIR", &dir), 0);
        EXPECT_NE(dir.find("TODAY"), std::string::npos) << "today's change is gone: " << dir;
        EXPECT_EQ(send("EJECTDISK 0", &said), 5) << said;
        if (way().display_gone) platform = "xcb";
        EXPECT_EQ(send("QUIT", &said), read_only ? 5 : 0) << said;
        EXPECT_EQ(wait_exit(), 0);
        EXPECT_FALSE(fs::exists(kept)) << "dropped knowingly, it is kept no longer";
        // Each pass begins afresh (the read-only drawer's went with its disk).
        if (!read_only) fs::remove(home.path() / "Games" / "AUTOSAVE.COS");
    }
}

// A disk kept apart by a quit at a breakpoint comes back at the next start
// and is written on again; that run's QUIT keeps today's disk, with the
// autosave on (in the autosave) and off (anew in the file it came back
// from), never names it as kept while the file holds only the older copy.
TEST_F(ChangedMediaTest, ADiskThatCameBackAndChangedAgainIsKeptAnewWithTheAutosaveOnOrOff) {
    test_write_file(home.path() / "Projects" / "today.txt", "today's note\n");
    for (const bool autosave : {true, false}) {
        SCOPED_TRACE(autosave ? "autosave on" : "autosave off");
        ASSERT_NO_FATAL_FAILURE(restart());
        changed_disk("a.raw");
        fine("DEBUGGER \"BP 0\"");
        ASSERT_TRUE(printed("Hit code breakpoint at $")) << log();
        std::string said;
        EXPECT_EQ(send("QUIT", &said), 5) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
        ASSERT_NO_FATAL_FAILURE(restart());
        fine("DEBUGGER \"DRIVE 0\"");
        fine("DEBUGGER \"INJECT today.txt\"");
        if (!autosave) fine("MENU SETTINGS.EMULATOR.AUTOSAVE");
        EXPECT_LE(send("QUIT", &said), 5) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
        EXPECT_EQ(said.find("as it came back"), std::string::npos) << said;
        if (!autosave) {
            EXPECT_NE(said.find("kept in \"" + (home.path() / "Games" / "AUTOSAVE.DISKS").string() +
                                "\" for the next start"),
                      std::string::npos)
                << said;
        }
        ASSERT_NO_FATAL_FAILURE(restart());
        fine("UNPAUSE");
        fine("DEBUGGER \"DRIVE 0\"");
        std::string dir;
        EXPECT_EQ(send("DEBUGGER DIR", &dir), 0);
        EXPECT_NE(dir.find("TODAY"), std::string::npos) << "today's change is gone: " << dir;
        fine("EJECTDISK 0");
        EXPECT_LE(send("QUIT", &said), 5) << said;
        EXPECT_EQ(wait_exit(), 0);
        EXPECT_FALSE(fs::exists(home.path() / "Games" / "AUTOSAVE.DISKS"))
            << "dropped knowingly, it is kept no longer";
        fs::remove(home.path() / "Games" / "AUTOSAVE.COS");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMediumAndWayOut, MediaWaysOut,
                         ::testing::Range(std::size_t{0}, std::size(MEDIA) * WAY_COUNT),
                         row_name);
INSTANTIATE_TEST_SUITE_P(EveryWayOut, TodaysDiskWaysOut, ::testing::Range(std::size_t{0}, WAY_COUNT),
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

namespace {

// How the session that took the kept tape up ends: killed (nothing of its
// way out runs), or QUIT with the games drawer full or read-only (the
// autosave and the file beside it cannot be written anew).
struct EndAfterTakeUp {
    const char* name;
    const char* first; // what the user does first: the port's command that saves or drops it
    int signal;        // sent to the program, or
    bool full;         // QUIT with the games drawer full, or
    bool readonly;     // read-only
};
const EndAfterTakeUp ENDS[] = {
    {"SIGKILL", nullptr, SIGKILL, false, false},
    {"SIGABRT", nullptr, SIGABRT, false, false},
    {"QUIT on a full games drawer", nullptr, 0, true, false},
    {"QUIT on a read-only games drawer", nullptr, 0, false, true},
    {"EJECTMDCR then SIGKILL", "EJECTMDCR", SIGKILL, false, false},
    {"UPDATEMDCR then SIGKILL", "UPDATEMDCR", SIGKILL, false, false},
};
// Which machine takes the tape up first: the autosave's own, or one switched
// to from a machine without a deck that the autosave resumes.
const char* const FIRSTS[] = {"the PHUNSY resumed", "the PIPBUG resumed first"};
constexpr std::size_t END_COUNT = std::size(ENDS);

class KeptTapeAfterTakeUp : public ChangedMediaTest,
                            public ::testing::WithParamInterface<std::size_t> {
  protected:
    const EndAfterTakeUp& end() const { return ENDS[GetParam() % END_COUNT]; }
    bool pipbug_first() const { return GetParam() / END_COUNT == 1; }
    // Brings the kept tape back into this session (the program's log is this
    // session's): with the PIPBUG resumed the start says where it waits and
    // the way on, each switch says it again, and the switch to the PHUNSY
    // brings it.
    void take_up() {
        if (!pipbug_first()) {
            EXPECT_TRUE(printed("The MDCR tape the last quit kept is back on the deck")) << log();
            return;
        }
        EXPECT_TRUE(printed("The MDCR tape the last quit kept waits in \"" + kept.string() +
                            "\" (the PIPBUG has no MDCR deck): it comes back into the PHUNSY: "
                            "SETMACHINE PHUNSY, or Settings > Machine > PHUNSY."))
            << log();
        std::string switched;
        EXPECT_LE(send("SETMACHINE BINBUG", &switched), 5);
        EXPECT_NE(switched.find("(the BINBUG has no MDCR deck)"), std::string::npos) << switched;
        EXPECT_LE(send("SETMACHINE PHUNSY", &switched), 5);
        EXPECT_NE(switched.find("The MDCR tape the last quit kept is back on the deck"),
                  std::string::npos)
            << switched;
    }
    fs::path kept = home.path() / "Games" / "AUTOSAVE.MEDIA";
};

std::string end_row_name(const ::testing::TestParamInfo<std::size_t>& info) {
    return row_name_of(std::string(FIRSTS[info.param / END_COUNT]) + " " +
                           ENDS[info.param % END_COUNT].name,
                       info.param);
}

} // namespace

// A tape a way out kept beside the autosave stays kept until it is kept
// again or the user saves or drops it: the session that took it up ends
// without keeping it anew (killed, or its games drawer full or read-only),
// and the next start brings it back all the same, unless the user saved or
// dropped it first (then it is in its file, or gone, and nothing comes back); a way out that could not keep it
// anew says it is kept as it came back, never dropped. A machine without a
// deck resumed first leaves it waiting, said with the way on, until the
// PHUNSY is switched to.
TEST_P(KeptTapeAfterTakeUp, AKeptTapeOutlivesTheSessionThatTookItUp) {
    SCOPED_TRACE(std::string(FIRSTS[GetParam() / END_COUNT]) + ", " + end().name);
    SmallDisk games;
    if (!games.mount(home.path() / "Games", "4m")) GTEST_SKIP() << "no small file system here";
    ASSERT_NO_FATAL_FAILURE(restart());
    changed_tape();
    std::string said;
    EXPECT_EQ(send("QUIT", &said), 5) << said;
    EXPECT_EQ(wait_exit(), 0) << log();
    ASSERT_TRUE(fs::exists(kept)) << said;
    if (pipbug_first()) {
        // The autosave resumes the PIPBUG (an earlier build switched to it)
        // while the file beside it still keeps the tape.
        const std::string bytes = test_read_file(kept);
        ASSERT_NO_FATAL_FAILURE(restart());
        EXPECT_EQ(send("EJECTMDCR", &said), 5) << said;
        fine("SETMACHINE PIPBUG");
        EXPECT_EQ(send("QUIT", &said), 0) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
        test_write_file(kept, bytes);
    }
    ASSERT_NO_FATAL_FAILURE(restart());
    take_up();
    EXPECT_TRUE(fs::exists(kept)) << "taking it up removed it";
    const std::string tape_file = test_read_file(home.path() / "t.mdcr");
    if (end().first) {
        // Saved or dropped knowingly: the file keeps it no longer.
        EXPECT_LE(send(end().first, &said), 5) << said;
        EXPECT_FALSE(fs::exists(kept)) << end().first;
    }
    if (end().signal) {
        EXPECT_EQ(::kill(pid, end().signal), 0);
        EXPECT_EQ(wait_exit(), -1);
    } else {
        if (end().full) games.fill();
        if (end().readonly) {
            ASSERT_TRUE(games.make_read_only());
        }
        EXPECT_EQ(send("QUIT", &said), 5) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
        // Kept as it is now, where the games drawer cannot keep it: in the
        // file of that name in Configs, which stands for the one there.
        kept = home.path() / "Configs" / "AUTOSAVE.MEDIA";
        EXPECT_NE(said.find("Changed tapes not saved: MDCR tape (\"t.mdcr\"); kept in \"" +
                            kept.string() + "\" for the next start."),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("dropped"), std::string::npos) << said;
        if (end().full) fs::remove(home.path() / "Games" / "filler");
        if (end().readonly) {
            int rc = -1;
            run_tool("mount -o remount,rw '" + (home.path() / "Games").string() + "'", &rc);
            ASSERT_EQ(rc, 0);
        }
    }
    if (end().first) {
        // What the user saved is in its file, and nothing comes back.
        EXPECT_EQ(test_read_file(home.path() / "t.mdcr") != tape_file,
                  std::string(end().first) == "UPDATEMDCR");
        ASSERT_NO_FATAL_FAILURE(restart());
        EXPECT_EQ(send("EJECTMDCR", &said), 10) << said;
        EXPECT_EQ(log().find("The MDCR tape the last quit kept"), std::string::npos) << log();
        EXPECT_EQ(send("QUIT", &said), 0) << said;
        EXPECT_EQ(wait_exit(), 0);
        return;
    }
    // The next start brings it back, changed as it was kept.
    ASSERT_NO_FATAL_FAILURE(restart());
    take_up();
    kept_tape_dropped(kept);
    EXPECT_FALSE(fs::exists(home.path() / "Games" / "AUTOSAVE.MEDIA"));
}

INSTANTIATE_TEST_SUITE_P(EveryEndAfterTheTakeUp, KeptTapeAfterTakeUp,
                         ::testing::Range(std::size_t{0}, std::size(FIRSTS) * END_COUNT),
                         end_row_name);

// The games drawer read-only (a small disk of its own, so that the superuser
// meets it too): a tape the guest wrote in the session is kept for the next
// start in Configs, as the printed pages are, and named so by the way out;
// the next start brings it back into the first machine with a deck. A tape
// that came back from the file beside the autosave and is then saved or
// dropped knowingly does not come back: the file in Configs says so for the
// one that cannot be written.
class KeptMediaGamesReadOnly : public ChangedMediaTest {
  protected:
    void quit(int rc) {
        std::string said;
        EXPECT_EQ(send("QUIT", &said), rc) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
        quit_said = said;
    }
    std::string quit_said;
    const fs::path beside = home.path() / "Games" / "AUTOSAVE.MEDIA";
    const fs::path apart = home.path() / "Configs" / "AUTOSAVE.MEDIA";
};

TEST_F(KeptMediaGamesReadOnly, ATapeTheGamesDrawerCannotKeepIsKeptInConfigsAndComesBack) {
    SmallDisk games;
    if (!games.mount(home.path() / "Games", "4m")) GTEST_SKIP() << "no small file system here";
    ASSERT_NO_FATAL_FAILURE(restart());
    changed_tape();
    ASSERT_TRUE(games.make_read_only());
    quit(5);
    EXPECT_NE(quit_said.find("Changed tapes not saved: MDCR tape (\"t.mdcr\"); kept in \"" +
                             apart.string() + "\" for the next start."),
              std::string::npos)
        << quit_said;
    EXPECT_EQ(quit_said.find("dropped"), std::string::npos) << quit_said;
    ASSERT_TRUE(fs::exists(apart));
    // No autosave to resume: the PHUNSY the settings name is set up afresh,
    // and the tape comes back onto its deck, changed.
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_TRUE(printed("The MDCR tape the last quit kept is back on the deck")) << log();
    std::string said;
    EXPECT_EQ(send("EJECTMDCR", &said), 5) << said;
    EXPECT_NE(said.find("its changes are dropped"), std::string::npos) << said;
    quit(5);
    EXPECT_FALSE(fs::exists(apart)) << "dropped knowingly, it is kept no longer";
}

TEST_F(KeptMediaGamesReadOnly, ATapeSavedOrDroppedAfterItCameBackDoesNotComeBackAgain) {
    for (const char* settle : {"UPDATEMDCR", "EJECTMDCR"}) {
        SCOPED_TRACE(settle);
        SmallDisk games;
        if (!games.mount(home.path() / "Games", "4m")) GTEST_SKIP() << "no small file system here";
        ASSERT_NO_FATAL_FAILURE(restart());
        changed_tape();
        quit(5);
        ASSERT_TRUE(fs::exists(beside));
        ASSERT_NO_FATAL_FAILURE(restart());
        EXPECT_TRUE(printed("The MDCR tape the last quit kept is back on the deck")) << log();
        const std::string tape = test_read_file(home.path() / "t.mdcr");
        ASSERT_TRUE(games.make_read_only());
        std::string said;
        EXPECT_LE(send(settle, &said), 5) << said;
        EXPECT_EQ(said.find("still keeps"), std::string::npos) << said;
        EXPECT_EQ(test_read_file(home.path() / "t.mdcr") != tape,
                  std::string(settle) == "UPDATEMDCR");
        quit(5);
        EXPECT_EQ(quit_said.find("MDCR"), std::string::npos) << quit_said;
        // Nothing comes back, the games drawer read-only or not.
        for (const bool writable : {false, true}) {
            if (writable) {
                int rc = -1;
                run_tool("mount -o remount,rw '" + (home.path() / "Games").string() + "'", &rc);
                ASSERT_EQ(rc, 0);
            }
            ASSERT_NO_FATAL_FAILURE(restart());
            EXPECT_EQ(log().find("The MDCR tape the last quit kept"), std::string::npos) << log();
            EXPECT_EQ(send("EJECTMDCR", &said), 10) << said; // no tape on the deck
            quit(writable ? 0 : 5);
        }
        EXPECT_FALSE(fs::exists(beside));
        EXPECT_FALSE(fs::exists(apart));
    }
}

// A changed disk the read-only games drawer cannot keep waits in Configs for
// a machine of its disk layout: a start given a state of another machine says
// where it waits and the way on, once; the switch to the BINBUG brings it
// back into its drive, changed; the next way out keeps it anew, and once it
// is dropped nothing comes back. Its file is never written.
TEST_F(KeptMediaGamesReadOnly, ADiskTheGamesDrawerCannotKeepWaitsForAMachineOfItsKind) {
    const fs::path apart = home.path() / "Configs" / "AUTOSAVE.DISKS";
    SmallDisk games;
    if (!games.mount(home.path() / "Games", "4m")) GTEST_SKIP() << "no small file system here";
    ASSERT_NO_FATAL_FAILURE(restart());
    fine("SETMACHINE PIPBUG");
    fine("SAVEAS " + at("pip.cos"));
    changed_disk("a.raw");
    const std::string file = test_read_file(home.path() / "a.raw");
    ASSERT_TRUE(games.make_read_only());
    const std::string kept = "Changed disks not saved: drive 0 (\"a.raw\"); kept in \"" +
                             apart.string() + "\" for the next start.";
    quit(5);
    EXPECT_EQ(count_of(quit_said, kept), 1) << quit_said;
    if (fd >= 0) ::close(fd);
    fd = -1;
    ASSERT_TRUE(start({"PORTNAME", "E2E", at("pip.cos")}));
    ASSERT_TRUE(port_up()) << log();
    const std::string waits = "The disk of drive 0 the last quit kept waits in \"" +
                              apart.string() + "\" (the PIPBUG has no drive 0 for it): it comes "
                              "back into the BINBUG: SETMACHINE BINBUG, or Settings > Machine > "
                              "BINBUG.";
    ASSERT_TRUE(printed(waits)) << log();
    EXPECT_EQ(count_of(log(), waits), 1) << log();
    std::string said;
    EXPECT_LE(send("SETMACHINE BINBUG", &said), 5);
    EXPECT_NE(said.find("The disk the last quit kept is back in drive 0 (" + at("a.raw") + ")."),
              std::string::npos)
        << said;
    fine("DEBUGGER \"DRIVE 0\"");
    EXPECT_EQ(send("DEBUGGER DIR", &said), 0);
    EXPECT_NE(said.find("NOTE"), std::string::npos) << said;
    quit(5);
    EXPECT_EQ(count_of(quit_said, kept), 1) << quit_said;
    // A plain start (the settings name the BINBUG) brings it back at once.
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_TRUE(printed("The disk the last quit kept is back in drive 0")) << log();
    EXPECT_EQ(send("EJECTDISK 0", &said), 5) << said;
    EXPECT_NE(said.find("its changes are dropped"), std::string::npos) << said;
    quit(5);
    EXPECT_EQ(quit_said.find("drive 0"), std::string::npos) << quit_said;
    EXPECT_FALSE(fs::exists(apart)) << "dropped knowingly, it is kept no longer";
    EXPECT_TRUE(test_read_file(home.path() / "a.raw") == file) << "written unasked";
}

// A run on a home another run holds takes up nothing: it says once where the
// kept disk stays, naming the file in Configs that keeps it.
TEST_F(KeptMediaGamesReadOnly, ARunOnAHeldHomeNamesTheFileTheKeptDiskStaysIn) {
    SmallDisk games;
    if (!games.mount(home.path() / "Games", "4m")) GTEST_SKIP() << "no small file system here";
    ASSERT_NO_FATAL_FAILURE(restart());
    changed_disk("a.raw");
    ASSERT_TRUE(games.make_read_only());
    quit(5);
    // (The version before kept it in Configs/AUTOSAVE.MEDIA.)
    fs::path disks = home.path() / "Configs" / "AUTOSAVE.DISKS";
    if (!fs::exists(disks)) disks = apart;
    ASSERT_TRUE(fs::exists(disks)) << quit_said;
    const int other = ::open((home.path() / "Configs" / "Brindlemox.lock").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ASSERT_NO_FATAL_FAILURE(restart());
    fine("SETMACHINE PIPBUG");
    quit(5);
    ::close(other);
    const std::string stay = "The media kept in \"" + disks.string() +
                             "\" stay there for the next start that holds this home.";
    EXPECT_EQ(count_of(log(), stay), 1) << log();
    EXPECT_EQ(count_of(log(), " stay there "), 1) << log();
    EXPECT_TRUE(fs::exists(disks));
}

// A tape that waits for a machine with a deck is said once where it is met:
// at the start that finds it (the autosave resumed a PIPBUG), once at a
// state of such a machine opened, and once at a start given that state. A
// start given a state of the PHUNSY loads it with the tape on its deck, and
// says so (not that the state was not loaded); Revert then goes back to that
// state once the tape is saved or dropped.
TEST_F(KeptMediaGamesReadOnly, ATapeThatWaitsIsSaidOnceAtTheStartAndOnceAtAStateOpened) {
    ASSERT_NO_FATAL_FAILURE(restart());
    changed_tape();
    quit(5);
    const std::string bytes = test_read_file(beside);
    ASSERT_NO_FATAL_FAILURE(restart());
    std::string said;
    EXPECT_EQ(send("EJECTMDCR", &said), 5) << said;
    fine("DEBUGGER \"POKE 902 5A\"");
    fine("SAVEAS " + at("p33.cos"));
    fine("SETMACHINE PIPBUG");
    fine("SAVEAS " + at("pip.cos"));
    quit(0);
    test_write_file(beside, bytes);
    ASSERT_NO_FATAL_FAILURE(restart());
    const std::string waits = "The MDCR tape the last quit kept waits in \"" + beside.string() +
                              "\" (the PIPBUG has no MDCR deck)";
    const auto count = [](const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + 1))
            n++;
        return n;
    };
    ASSERT_TRUE(printed(waits)) << log();
    EXPECT_EQ(count(log(), waits), 1u) << log();
    EXPECT_EQ(send("OPEN " + at("pip.cos"), &said), 5) << said; // said while it ran
    EXPECT_EQ(count(said, waits), 1u) << said;
    EXPECT_EQ(count(log(), waits), 2u) << log();
    quit(0);
    // A start given the state: once too.
    if (fd >= 0) ::close(fd);
    fd = -1;
    ASSERT_TRUE(start({"PORTNAME", "E2E", at("pip.cos")}));
    ASSERT_TRUE(port_up()) << log();
    ASSERT_TRUE(printed(waits)) << log();
    EXPECT_EQ(count(log(), waits), 1u) << log();
    quit(0);
    // A start given the PHUNSY's state: it runs, the tape back on its deck.
    if (fd >= 0) ::close(fd);
    fd = -1;
    ASSERT_TRUE(start({"PORTNAME", "E2E", at("p33.cos")}));
    ASSERT_TRUE(port_up()) << log();
    EXPECT_TRUE(printed("The MDCR tape the last quit kept is back on the deck")) << log();
    EXPECT_EQ(log().find("Not loaded"), std::string::npos) << log();
    EXPECT_EQ(log().find("was not loaded"), std::string::npos) << log();
    EXPECT_EQ(send("GETMACHINE", &said), 0);
    EXPECT_EQ(said, "PHUNSY");
    // The state's own memory runs.
    const auto marked = [this] {
        std::string shown;
        EXPECT_EQ(send("DEBUGGER \"D 902 902\"", &shown), 0) << shown;
        return shown.rfind("$0902: 5A", 0) == 0;
    };
    EXPECT_TRUE(marked());
    // Revert would take the changed tape off: refused, with the way on.
    fine("DEBUGGER \"POKE 902 0\"");
    EXPECT_EQ(send("REVERT", &said), 10) << said;
    EXPECT_NE(said.find("MDCR tape (\"t.mdcr\") was changed"), std::string::npos) << said;
    EXPECT_NE(said.find("EJECTMDCR drops its changes"), std::string::npos) << said;
    EXPECT_EQ(send("EJECTMDCR", &said), 5) << said;
    fine("REVERT");
    EXPECT_TRUE(marked());
    quit(0);
    EXPECT_FALSE(fs::exists(beside));
}

// A file of kept media this version cannot read (a newer version's) stays as
// it is for that version, and keeps no tape of this one out: the way out
// keeps it aside, the next start brings it back from there (after a kill
// too), and once the file beside the autosave is gone what was aside joins
// it there.
TEST_F(ChangedMediaTest, AKeptMediaFileOfANewerVersionKeepsNoTapeOut) {
    const fs::path kept = home.path() / "Games" / "AUTOSAVE.MEDIA",
                   aside = home.path() / "Games" / "AUTOSAVE.MEDIA-2";
    const std::string newer = std::string("Brindlemox kept media\n\x02", 23) + "newer";
    fs::create_directories(kept.parent_path());
    test_write_file(kept, newer);
    std::string said;
    const auto session = [&] {
        ASSERT_TRUE(start({"PORTNAME", "E2E"}));
        ASSERT_TRUE(port_up()) << log();
    };
    const auto back_then_killed = [&] {
        ASSERT_NO_FATAL_FAILURE(session());
        EXPECT_TRUE(printed("The MDCR tape the last quit kept is back on the deck")) << log();
        EXPECT_EQ(::kill(pid, SIGKILL), 0);
        EXPECT_EQ(wait_exit(), -1);
    };
    ASSERT_NO_FATAL_FAILURE(session());
    changed_tape();
    EXPECT_EQ(send("QUIT", &said), 5) << said;
    EXPECT_EQ(wait_exit(), 0) << log();
    EXPECT_NE(said.find("MDCR tape (\"t.mdcr\"); the autosave keeps them for the next start."),
              std::string::npos)
        << said;
    EXPECT_EQ(test_read_file(kept), newer);
    EXPECT_TRUE(fs::exists(aside)) << said;
    ASSERT_NO_FATAL_FAILURE(back_then_killed());
    EXPECT_TRUE(printed("The media kept in \"" + kept.string() +
                        "\" are not back (it was made by a newer version of Brindlemox): the file "
                        "stays as it is, and what this version keeps goes into \"" +
                        aside.string() + "\"."))
        << log();
    // The newer version took up its file: the tape joins the file beside
    // the autosave at the next way out.
    fs::remove(kept);
    ASSERT_NO_FATAL_FAILURE(back_then_killed());
    ASSERT_NO_FATAL_FAILURE(session());
    EXPECT_EQ(send("QUIT", &said), 5) << said;
    EXPECT_EQ(wait_exit(), 0) << log();
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(aside));
    ASSERT_NO_FATAL_FAILURE(session());
    kept_tape_dropped(kept);
}

// The version before this one kept a disk in the file of the tapes, which
// the builds before it cannot read: one of them run in between keeps its own
// session's tape aside (AUTOSAVE.MEDIA-2). The next start brings back the
// newer tape of the two, saves the older one under a name of its own and
// says so; the disk goes into its own file, so that the file of the tapes is
// one those builds read again, and the one aside goes only then.
TEST_F(ChangedMediaTest, AnEarlierBuildInBetweenLosesNoNewerTape) {
    const fs::path games = home.path() / "Games", kept = games / "AUTOSAVE.MEDIA",
                   aside = games / "AUTOSAVE.MEDIA-2", disks = games / "AUTOSAVE.DISKS";
    std::string said;
    const auto quit = [&](int rc) {
        EXPECT_EQ(send("QUIT", &said), rc) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
    };
    // The three records as each build writes them: the tape of t.mdcr, the
    // newer one of u.mdcr, and a disk kept at a breakpoint.
    ASSERT_NO_FATAL_FAILURE(restart());
    changed_tape();
    quit(5);
    const std::string older = test_read_file(kept);
    fs::remove(kept);
    ASSERT_NO_FATAL_FAILURE(restart());
    fine("OPEN " + at("u.mdcr"));
    fine("DEBUGGER \"WRITEPORT DATA $60\"");
    EXPECT_TRUE(guest_ran(1500000)) << log();
    fine("DEBUGGER \"WRITEPORT DATA 0\"");
    quit(5);
    const std::string newer = test_read_file(kept);
    fs::remove(kept);
    ASSERT_NO_FATAL_FAILURE(restart());
    changed_disk("a.raw");
    fine("DEBUGGER \"BP 0\"");
    ASSERT_TRUE(printed("Hit code breakpoint at $")) << log();
    quit(5);
    // (The version before kept it in the file of the tapes.)
    const std::string disk = test_read_file(fs::exists(disks) ? disks : kept);
    fs::remove(disks);
    fs::remove(kept);
    // The file of both as the version before writes it (its disks before the
    // MDCR tape, which runs to its end), and the earlier build's file aside.
    constexpr std::size_t head = 23; // "Brindlemox kept media\n", version
    test_write_file(kept, disk + older.substr(head));
    test_write_file(aside, newer);
    fs::last_write_time(aside, fs::last_write_time(kept) + std::chrono::seconds(2));
    ASSERT_NO_FATAL_FAILURE(restart());
    fine("SETMACHINE PHUNSY");
    EXPECT_TRUE(printed("The MDCR tape the last quit kept is back on the deck (" + at("u.mdcr") +
                        ")."))
        << log();
    const fs::path set_aside = games / "t-older.mdcr";
    EXPECT_TRUE(printed("is saved as \"" + set_aside.string() + "\"")) << log();
    EXPECT_TRUE(fs::exists(set_aside));
    // Taken up once, the file of both is split at once: the disk into its own.
    EXPECT_TRUE(fs::exists(disks));
    EXPECT_LT(test_read_file(kept).size(), disk.size()) << "it holds the tape alone";
    EXPECT_FALSE(fs::exists(aside));
    quit(5);
    EXPECT_EQ(said.find("gives way"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(aside));
    EXPECT_TRUE(fs::exists(disks)) << "the disk is kept in its own file";
    EXPECT_LT(test_read_file(kept).size(), disk.size()) << "it holds the tape alone";
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_TRUE(printed("The MDCR tape the last quit kept is back on the deck (" + at("u.mdcr") +
                        ")."))
        << log();
    kept_tape_dropped(kept);
}

// A kept disk that comes back says what it meets: a machine whose drives
// take disks of another layout is named with the disk's layout as the reason
// it waits; once back, a disk whose file another program wrote since the quit
// says that the file differs and what saving it would replace, and the port's
// UPDATEDISK leaves that file as it is.
TEST_F(ChangedMediaTest, AKeptDiskSaysWhatItMeetsWhenItComesBack) {
    const fs::path disks = home.path() / "Games" / "AUTOSAVE.DISKS";
    std::string said;
    const auto quit_at_breakpoint = [&] {
        fine("DEBUGGER \"BP 0\"");
        ASSERT_TRUE(printed("Hit code breakpoint at $")) << log();
        EXPECT_EQ(send("QUIT", &said), 5) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
    };
    ASSERT_NO_FATAL_FAILURE(restart());
    fine("SETMACHINE TWIN");
    fine("SAVEAS " + at("twin.cos"));
    changed_disk("a.raw");
    ASSERT_NO_FATAL_FAILURE(quit_at_breakpoint());
    if (fd >= 0) ::close(fd);
    fd = -1;
    ASSERT_TRUE(start({"PORTNAME", "E2E", at("twin.cos")}));
    ASSERT_TRUE(port_up()) << log();
    EXPECT_TRUE(printed("(it is a BINBUG disk, which the TWIN's drives do not take)")) << log();
    EXPECT_EQ(log().find("the TWIN has no drive 0"), std::string::npos) << log();
    EXPECT_LE(send("SETMACHINE BINBUG", &said), 5);
    EXPECT_NE(said.find("The disk the last quit kept is back in drive 0 (" + at("a.raw") + ")."),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("differs"), std::string::npos) << said;
    // Written again and kept again, then its file written by another program.
    test_write_file(home.path() / "Projects" / "more.txt", "more\n");
    fine("DEBUGGER \"DRIVE 0\"");
    fine("DEBUGGER \"INJECT more.txt\"");
    ASSERT_NO_FATAL_FAILURE(quit_at_breakpoint());
    ASSERT_TRUE(fs::exists(disks)) << said;
    const std::string other = std::string(102400, '\x42');
    test_write_file(home.path() / "a.raw", other);
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_TRUE(printed("The disk the last quit kept is back in drive 0 (" + at("a.raw") +
                        "). Its file differs from what it was when the disk was kept"))
        << log();
    EXPECT_TRUE(printed("UPDATEDISK 0 <file> saves it under another name.")) << log();
    EXPECT_EQ(send("UPDATEDISK 0", &said), 10) << said;
    EXPECT_TRUE(test_read_file(home.path() / "a.raw") == other) << "written over unasked";
    EXPECT_EQ(send("EJECTDISK 0", &said), 5) << said;
    EXPECT_EQ(send("QUIT", &said), 0) << said;
    EXPECT_EQ(wait_exit(), 0);
    EXPECT_FALSE(fs::exists(disks));
}

// A disk kept apart at a breakpoint (today's change, made from the older
// autosave's copy), then a build that knows no kept disks runs in between
// (it resumes that older autosave and writes the autosave at its quit): which
// copy is newer is told by what each was made from, never by which file was
// written last. Untouched, the autosave's copy is the one today's was made
// from: today's comes back over it. Written on too (its autosave then
// carries no note of what it was made from), or today's kept by a build that
// notes nothing, neither is called older, nor "neither made from the other":
// which is newer is not known; the autosave's stays in the drive and today's
// is saved beside it, both named with the files each holds that the other
// does not. Once the disk in the drive is ejected nothing comes
// into the drive unasked.
struct BuildInBetween {
    const char* name;
    bool writes;      // it writes on the disk (LATER.TXT) before its quit
    bool notes_kept;  // the record's note of what it was made from is there
    bool today_back;  // today's disk comes back into the drive
};
const BuildInBetween IN_BETWEEN[] = {
    {"StartsAndQuits", false, true, true},
    {"WritesOnTheDisk", true, true, false},
    {"StartsAndQuitsAfterARecordOfABuildThatNotesNothing", false, false, false},
};
class KeptDiskCopies : public ChangedMediaTest,
                       public ::testing::WithParamInterface<std::size_t> {};

TEST_P(KeptDiskCopies, TheNewerCopyComesBackAndNoneIsCalledOlderThatIsNot) {
    const BuildInBetween& row = IN_BETWEEN[GetParam()];
    const fs::path games = home.path() / "Games", disks = games / "AUTOSAVE.DISKS",
                   note = home.path() / "Configs" / "DiskLineage2", away = home.path() / "away";
    std::string said;
    const auto quit = [&](int rc) {
        EXPECT_EQ(send("QUIT", &said), rc) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
    };
    const auto inject = [&](const char* name) {
        test_write_file(home.path() / "Projects" / name, std::string(name) + "\n");
        fine("DEBUGGER \"DRIVE 0\"");
        fine(std::string("DEBUGGER \"INJECT ") + name + "\"");
    };
    const auto dir = [&] {
        std::string shown;
        fine("DEBUGGER \"DRIVE 0\"");
        EXPECT_EQ(send("DEBUGGER DIR", &shown), 0) << shown;
        return shown;
    };
    ASSERT_NO_FATAL_FAILURE(restart());
    changed_disk("a.raw");
    quit(5); // the autosave keeps it
    ASSERT_NO_FATAL_FAILURE(restart());
    inject("today.txt");
    fine("DEBUGGER \"BP 0\"");
    ASSERT_TRUE(printed("Hit code breakpoint at $")) << log();
    quit(5);
    ASSERT_TRUE(fs::exists(disks)) << said;
    if (!row.notes_kept) fs::remove(note);
    // The build in between sees no file of kept disks and writes no note.
    fs::rename(disks, away);
    if (fs::exists(note)) fs::rename(note, away.string() + "-note");
    ASSERT_NO_FATAL_FAILURE(restart());
    fine("UNPAUSE");
    if (row.writes) inject("later.txt");
    quit(5);
    fs::remove(note);
    fs::rename(away, disks);
    if (fs::exists(away.string() + "-note")) fs::rename(away.string() + "-note", note);
    fs::last_write_time(games / "AUTOSAVE.COS",
                        fs::last_write_time(disks) + std::chrono::seconds(2));
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_FALSE(fs::exists(games / "a-older.raw")) << "today's disk is called older";
    const std::string shown = dir();
    if (row.today_back) {
        EXPECT_TRUE(printed("The disk the last quit kept is back in drive 0 (" + at("a.raw") + ")."))
            << log();
        EXPECT_NE(shown.find("TODAY"), std::string::npos) << "today's change is gone: " << shown;
        EXPECT_FALSE(fs::exists(games / "a-other-version.raw"));
    } else {
        const fs::path version = games / "a-other-version.raw";
        // The autosave the build in between wrote, or the record, carries no
        // note: which is newer is not known, never "neither made from the other".
        EXPECT_TRUE(printed("Two copies of the disk of drive 0 (\"" + at("a.raw") +
                            "\") met, and which is newer is not known (one carries no note of "
                            "what it was made from): the one in drive 0 stays, and the one the "
                            "file \"" + disks.string() + "\" kept is saved as \"" +
                            version.string() + "\""))
            << log();
        EXPECT_EQ(log().find("neither made from the other"), std::string::npos) << log();
        EXPECT_TRUE(printed(std::string(row.writes ? " Only the one in drive 0 holds LATER.TXT." : "") +
                            " Only the one saved holds TODAY.TXT."))
            << log();
        EXPECT_NE(test_read_file(version).find("TODAY"), std::string::npos);
        EXPECT_EQ(shown.find("LATER") != std::string::npos, row.writes) << shown;
    }
    EXPECT_EQ(send("EJECTDISK 0", &said), 5) << said;
    EXPECT_EQ(send("UNPAUSE", &said), 0) << said;
    EXPECT_TRUE(guest_ran(100000)) << log();
    EXPECT_EQ(send("EJECTDISK 0", &said), 10) << "a disk came into the drive unasked: " << said;
    quit(0);
    EXPECT_FALSE(fs::exists(disks));
}

INSTANTIATE_TEST_SUITE_P(ABuildInBetween, KeptDiskCopies,
                         ::testing::Range(std::size_t{0}, std::size(IN_BETWEEN)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(IN_BETWEEN[info.param].name);
                         });

// Two disk machines keep a disk of their drive 0 each at a quit at a
// breakpoint (a BINBUG disk of a file, then the TWIN's new disk): they are
// two media, by their files and layouts, never one by their drive number.
// The next start (the ARCADIA resumed) calls neither older; each comes back
// into its own machine.
TEST_F(ChangedMediaTest, TwoMachinesDisksOfDriveZeroComeBackEachIntoItsOwn) {
    const fs::path games = home.path() / "Games";
    std::string said;
    const auto quit_at_breakpoint = [&] {
        fine("DEBUGGER \"BP 0\"");
        ASSERT_TRUE(printed("Hit code breakpoint at $")) << log();
        EXPECT_EQ(send("QUIT", &said), 5) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
    };
    ASSERT_NO_FATAL_FAILURE(restart());
    fine("SETMACHINE ARCADIA");
    EXPECT_EQ(send("QUIT", &said), 0) << said;
    EXPECT_EQ(wait_exit(), 0) << log();
    ASSERT_NO_FATAL_FAILURE(restart());
    changed_disk("a.raw");
    ASSERT_NO_FATAL_FAILURE(quit_at_breakpoint());
    ASSERT_NO_FATAL_FAILURE(restart());
    fine("SETMACHINE TWIN");
    test_write_file(home.path() / "Projects" / "twin.txt", "twin\n");
    fine("DEBUGGER \"DRIVE 0\"");
    fine("DEBUGGER \"INJECT twin.txt\"");
    ASSERT_NO_FATAL_FAILURE(quit_at_breakpoint());
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(log().find("older"), std::string::npos) << log();
    EXPECT_FALSE(fs::exists(games / "a-older.raw"));
    EXPECT_FALSE(fs::exists(games / "disk-older.raw"));
    EXPECT_TRUE(printed("it comes back into the BINBUG")) << log();
    EXPECT_TRUE(printed("it comes back into the TWIN")) << log();
    for (const char* machine : {"BINBUG", "TWIN"}) {
        SCOPED_TRACE(machine);
        EXPECT_LE(send(std::string("SETMACHINE ") + machine, &said), 5) << said;
        EXPECT_NE(said.find("The disk the last quit kept is back in drive 0"), std::string::npos)
            << said;
        fine("DEBUGGER \"DRIVE 0\"");
        std::string shown;
        EXPECT_EQ(send("DEBUGGER DIR", &shown), 0) << shown;
        EXPECT_NE(shown.find(machine == std::string("TWIN") ? "TWIN.TXT" : "NOTE"),
                  std::string::npos)
            << shown;
        EXPECT_EQ(send("EJECTDISK 0", &said), 5) << said;
    }
    EXPECT_LE(send("QUIT", &said), 5) << said;
    EXPECT_EQ(wait_exit(), 0);
    EXPECT_FALSE(fs::exists(games / "AUTOSAVE.DISKS")) << "both dropped knowingly";
}

// A disk with no file of its own (the TWIN's new disk in drive 0) kept by
// the autosave, written on again and kept at a quit at a breakpoint: the
// next start brings today's copy back over the older autosave's, of which it
// was made; a disk updated at a breakpoint comes back as its file holds it,
// which the next UPDATEDISK writes as its own.
TEST_F(ChangedMediaTest, ADiskComesBackAsItsNewestCopyWhereverThatWasKept) {
    std::string said;
    const auto quit_at_breakpoint = [&] {
        fine("DEBUGGER \"BP 0\"");
        ASSERT_TRUE(printed("Hit code breakpoint at $")) << log();
        EXPECT_EQ(send("QUIT", &said), 5) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
    };
    const auto dir = [&] {
        std::string shown;
        fine("DEBUGGER \"DRIVE 0\"");
        EXPECT_EQ(send("DEBUGGER DIR", &shown), 0) << shown;
        return shown;
    };
    for (const char* machine : {"TWIN", "BINBUG"}) {
        const bool twin = machine == std::string("TWIN");
        SCOPED_TRACE(machine);
        test_write_file(home.path() / "Projects" / "one.txt", "one\n");
        test_write_file(home.path() / "Projects" / "two.txt", "two\n");
        ASSERT_NO_FATAL_FAILURE(restart());
        if (twin) {
            fine("SETMACHINE TWIN");
            fine("DEBUGGER \"DRIVE 0\"");
            fine("DEBUGGER \"INJECT one.txt\"");
        } else {
            changed_disk("a.raw");
        }
        EXPECT_EQ(send("QUIT", &said), 5) << said; // the autosave keeps it
        EXPECT_EQ(wait_exit(), 0) << log();
        ASSERT_NO_FATAL_FAILURE(restart());
        fine("DEBUGGER \"DRIVE 0\"");
        fine("DEBUGGER \"INJECT two.txt\"");
        if (!twin) {
            EXPECT_EQ(send("UPDATEDISK 0", &said), 0) << said;
        }
        ASSERT_NO_FATAL_FAILURE(quit_at_breakpoint());
        ASSERT_NO_FATAL_FAILURE(restart());
        fine("UNPAUSE");
        EXPECT_EQ(log().find("holds another disk"), std::string::npos) << log();
        EXPECT_NE(dir().find(twin ? "TWO.TXT" : "TWO"), std::string::npos) << log();
        if (twin) {
            EXPECT_TRUE(printed("The disk the last quit kept is back in drive 0 (a new disk).")) << log();
        } else {
            EXPECT_TRUE(printed("The disk in drive 0 is the one its file \"" + at("a.raw") +
                                "\" holds now"))
                << log();
            EXPECT_EQ(send("UPDATEDISK 0", &said), 0) << said;
        }
        EXPECT_LE(send("EJECTDISK 0", &said), 5) << said;
        EXPECT_EQ(send("QUIT", &said), 0) << said;
        EXPECT_EQ(wait_exit(), 0);
        fs::remove(home.path() / "Games" / "AUTOSAVE.COS");
    }
}

// Where the newest copy of a disk sits after many generations, and what the
// next start says of the others: forty saves in one session then a quit at a
// breakpoint, thirty-six days in a row each kept apart at a breakpoint (the
// autosave never written again), the disk's own file written by another
// program (while the drive's copy was as saved there, while it held a change
// of its own, and during the run, then opened again), and the note of what
// each copy was made from unwritable (every day, or one day only: a copy
// kept then, changed and kept again the next day). The drive holds the
// newest copy, nothing is set aside, and no copy is called older or another
// version that is not; a note that cannot be written is named in the answer
// of the way out.
struct KeptCopiesRow {
    const char* name;
    int saves;         // UPDATEDISK saves before the quit at a breakpoint
    int days;          // days in a row, each quit at a breakpoint
    int file;          // the disk's file written by another program: 0 not;
                       // 1 after a quit with the disk as saved; 2 after one
                       // with a change of the drive's own; 3 during the run;
                       // 4 cut short after a quit (no disk the drive takes)
    int note_blocked;  // a folder where the note is written: 0 never, 1 every
                       // day, 2 the first day only
    const char* newest; // what the drive holds after it (a file on the disk)
};
const KeptCopiesRow KEPT_COPIES[] = {
    {"FortySavesThenABreakpoint", 40, 0, 0, 0, "LAST"},
    {"ThirtySixDaysKeptApart", 0, 36, 0, 0, "DAY35"},
    {"FileWrittenOutsideAfterAQuit", 0, 0, 1, 0, "Z"},
    {"FileWrittenOutsideWhileTheDriveHeldAChange", 0, 0, 2, 0, "B"},
    {"FileWrittenOutsideDuringTheRunThenOpened", 0, 0, 3, 0, "Z"},
    {"FileCutShortOutsideAfterAQuit", 0, 0, 4, 0, "NOTE"},
    {"NoteCannotBeWritten", 0, 2, 0, 1, "DAY1"},
    {"NoteUnwritableOneDayThenKeptAgain", 0, 2, 0, 2, "DAY1"},
};
class KeptCopiesTable : public ChangedMediaTest,
                        public ::testing::WithParamInterface<std::size_t> {};

TEST_P(KeptCopiesTable, TheNextStartsDriveHoldsTheNewestCopyAndSaysOnlyWhatIsTrue) {
    const KeptCopiesRow& row = KEPT_COPIES[GetParam()];
    const fs::path games = home.path() / "Games", a = home.path() / "a.raw",
                   other = home.path() / "other.raw",
                   note = home.path() / "Configs" / "DiskLineage2";
    std::string said;
    const auto inject = [&](const std::string& name) {
        test_write_file(home.path() / "Projects" / name, name + "\n");
        fine("DEBUGGER \"DRIVE 0\"");
        fine("DEBUGGER \"INJECT " + name + "\"");
    };
    const auto quit_at_breakpoint = [&] {
        fine("DEBUGGER \"BP 0\"");
        ASSERT_TRUE(printed("Hit code breakpoint at $")) << log();
        EXPECT_EQ(send("QUIT", &said), 5) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
    };
    const auto save = [&] { EXPECT_EQ(send("UPDATEDISK 0", &said), 0) << said; };
    // Another disk of the same layout, written by the program: Z.TXT on it.
    ASSERT_NO_FATAL_FAILURE(restart());
    test_write_file(other, test_blank_binbug_disk());
    fine("SETMACHINE BINBUG");
    fine("OPEN " + other.string());
    inject("z.txt");
    save();
    fine("EJECTDISK 0");
    changed_disk("a.raw");
    if (row.file) save();
    if (row.file == 2) inject("b.txt");
    if (row.file != 3) {
        EXPECT_LE(send("QUIT", &said), 5) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
    }
    if (row.file == 1 || row.file == 2) fs::copy_file(other, a, fs::copy_options::overwrite_existing);
    if (row.file == 4) test_write_file(a, std::string(100, 'x'));
    // The note as it was set aside while a folder stands in its place.
    const fs::path note_aside = note.string() + ".aside";
    if (row.note_blocked) {
        if (fs::exists(note)) fs::rename(note, note_aside);
        fs::create_directories(note / "in the way");
    }
    for (int day = 0; day < row.days; day++) {
        SCOPED_TRACE("day " + std::to_string(day));
        ASSERT_NO_FATAL_FAILURE(restart());
        inject("day" + std::to_string(day) + ".txt");
        ASSERT_NO_FATAL_FAILURE(quit_at_breakpoint());
        const bool blocked = row.note_blocked == 1 || (row.note_blocked == 2 && day == 0);
        EXPECT_EQ(said.find("Note of what the disks were made from not saved: Can't write " +
                            note.string()) != std::string::npos,
                  blocked)
            << said;
        if (blocked && row.note_blocked == 2) {
            fs::remove_all(note);
            if (fs::exists(note_aside)) fs::rename(note_aside, note);
        }
    }
    if (row.saves) {
        ASSERT_NO_FATAL_FAILURE(restart());
        for (int n = 0; n < row.saves; n++) {
            inject("s" + std::to_string(n) + ".txt");
            save();
        }
        inject("last.txt");
        ASSERT_NO_FATAL_FAILURE(quit_at_breakpoint());
    }
    if (row.file == 3) {
        fs::copy_file(other, a, fs::copy_options::overwrite_existing);
        EXPECT_EQ(send("OPEN " + a.string(), &said), 0) << said;
        EXPECT_NE(said.find("The disk in drive 0 is the one its file \"" + a.string() +
                            "\" holds now: another program wrote the file"),
                  std::string::npos)
            << said;
    } else {
        ASSERT_NO_FATAL_FAILURE(restart());
    }
    std::string shown;
    fine("DEBUGGER \"DRIVE 0\"");
    EXPECT_EQ(send("DEBUGGER DIR", &shown), 0) << shown;
    // As the listing shows a file: its name in ten columns, then its extension.
    std::string listed = row.newest;
    listed.resize(10, ' ');
    EXPECT_NE(shown.find(listed + ".TXT"), std::string::npos)
        << "not the newest copy in the drive: " << shown << log();
    for (const fs::path& folder : {games, home.path()})
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find("-older"), std::string::npos) << name << " set aside: " << log();
            EXPECT_EQ(name.find("-other-version"), std::string::npos) << name << ": " << log();
        }
    EXPECT_EQ(log().find("neither made from the other"), std::string::npos) << log();
    if (row.file == 2) {
        // Both changed: the drive's copy stays, the file's version named with the way on.
        EXPECT_TRUE(printed("The file \"" + a.string() +
                            "\" of the disk in drive 0 now holds another version of it"))
            << log();
        EXPECT_TRUE(printed("EJECTDISK 0 drops its changes")) << log();
    }
    if (row.file == 4) {
        // No disk the drive takes: the drive's copy stays, and the start says why.
        EXPECT_TRUE(printed("The disk in drive 0 stays as it is: its file \"" + a.string() +
                            "\" is no disk the drive takes now (its 100 bytes are not a BINBUG "
                            "disk)."))
            << log();
    }
    if (row.file == 2 || row.file == 4) {
        EXPECT_EQ(send("QUIT", &said), 5) << said;
        EXPECT_NE(said.find("Changed disks not saved: drive 0"), std::string::npos) << said;
    } else if (row.file) {
        EXPECT_EQ(shown.find("NOTE      .TXT"), std::string::npos) << shown;
        if (row.file == 1) {
            EXPECT_TRUE(printed("The disk in drive 0 is the one its file \"" + a.string() +
                                "\" holds now"))
                << log();
        }
        EXPECT_EQ(send("QUIT", &said), 0) << "nothing changed in the program: " << said;
        EXPECT_EQ(said.find("Changed disks"), std::string::npos) << said;
    } else {
        EXPECT_LE(send("QUIT", &said), 5) << said;
    }
    EXPECT_EQ(wait_exit(), 0) << log();
}

INSTANTIATE_TEST_SUITE_P(GenerationsWaysOutAndWhereTheNewestSits, KeptCopiesTable,
                         ::testing::Range(std::size_t{0}, std::size(KEPT_COPIES)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(KEPT_COPIES[info.param].name);
                         });
