// A tape kept apart at a breakpoint (no autosave written), then an earlier
// build that only starts and quits runs on the home (it resumes the older
// autosave and writes the autosave at its quit): the next start puts today's
// tape on the deck, never yesterday's, and sets nothing of today's aside. Two earlier builds: one that
// knows no kept media (it neither reads nor writes the files of kept tapes),
// and one that knows the file beside the autosave alone (it takes up the tape
// kept there and keeps it again at its quit, a file written after today's).
// Today's tape is kept beside the autosave (the games drawer writable) or in
// Configs (read-only at the quit), the older copy of the same tape then still
// in the file beside the autosave, which the games drawer kept from going;
// a build in between that keeps that file again writes it after today's.
// The two copies are told apart by their length: yesterday's tape of 4
// blocks, today's of 8 blocks in the same file.
#include "tests/support/changed_media.h"
#include "tests/support/small_disk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

struct TapeInBetween {
    const char* name;
    bool games_read_only;   // at today's quit: today's tape kept in Configs
    bool knows_file_beside; // the earlier build takes up and keeps the file beside the autosave
};
const TapeInBetween TAPE_IN_BETWEEN[] = {
    {"KeptBesideAndABuildThatKnowsNoKeptMedia", false, false},
    {"KeptBesideAndABuildThatKeepsTheFileBeside", false, true},
    {"KeptInConfigsAndABuildThatKnowsNoKeptMedia", true, false},
    {"KeptInConfigsAndABuildThatKeepsTheFileBeside", true, true},
};

class KeptTapeCopies : public ChangedMediaTest,
                       public ::testing::WithParamInterface<std::size_t> {};

TEST_P(KeptTapeCopies, TodaysTapeIsOnTheDeckAfterAnEarlierBuildStartsAndQuits) {
    const TapeInBetween& row = TAPE_IN_BETWEEN[GetParam()];
    SmallDisk small;
    const fs::path games = home.path() / "Games", beside = games / "AUTOSAVE.MEDIA",
                   apart = home.path() / "Configs" / "AUTOSAVE.MEDIA", tape = home.path() / "t.mdcr";
    if (row.games_read_only && !small.mount(games, "4m")) {
        GTEST_SKIP() << "no small file system here";
    }
    std::string said;
    const auto quit = [&](int rc) {
        EXPECT_EQ(send("QUIT", &said), rc) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
    };
    // Yesterday: the tape of 4 blocks written on, kept by the autosave.
    ASSERT_NO_FATAL_FAILURE(restart());
    changed_tape();
    quit(5);
    ASSERT_TRUE(fs::exists(beside)) << said;
    // Its blocks as kept: the record runs to the end of the file.
    const std::string kept = test_read_file(beside);
    ASSERT_GE(kept.size(), 1024u);
    const std::string yesterday = kept.substr(kept.size() - 1024);
    // Today: that tape dropped, a tape of 8 blocks in its file written on,
    // and a quit at a breakpoint.
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_TRUE(printed("The MDCR tape the last quit kept is back on the deck")) << log();
    if (row.games_read_only) {
        ASSERT_TRUE(small.make_read_only());
    }
    EXPECT_EQ(send("EJECTMDCR", &said), 5) << said;
    test_write_file(tape, std::string(2048, '\1'));
    fine("OPEN " + tape.string());
    fine("DEBUGGER \"WRITEPORT DATA $60\"");
    EXPECT_TRUE(guest_ran(1500000)) << log();
    fine("DEBUGGER \"WRITEPORT DATA 0\"");
    fine("DEBUGGER \"BP 900\"");
    ASSERT_TRUE(printed("Hit code breakpoint at $")) << log();
    quit(5);
    EXPECT_NE(said.find("MDCR tape (\"t.mdcr\")"), std::string::npos) << said;
    ASSERT_TRUE(fs::exists(row.games_read_only ? apart : beside)) << said;
    if (row.games_read_only) {
        int rc = -1;
        run_tool("mount -o remount,rw '" + games.string() + "'", &rc);
        ASSERT_EQ(rc, 0);
    }
    // The earlier build: the files it does not know are out of its sight
    // (what it writes of them goes).
    std::vector<fs::path> hidden;
    const fs::path note = home.path() / "Configs" / "DiskLineage2";
    for (const fs::path& f : {beside, apart, note})
        if (fs::exists(f) && (f != beside || !row.knows_file_beside)) {
            fs::rename(f, f.string() + ".away");
            hidden.push_back(f);
        }
    ASSERT_NO_FATAL_FAILURE(restart());
    fine("UNPAUSE");
    send("QUIT", &said);
    EXPECT_EQ(wait_exit(), 0) << log();
    for (const fs::path& f : hidden)
        fs::rename(f.string() + ".away", f);
    // The next start: today's tape is on the deck, and only yesterday's is
    // saved aside as the older copy, if any.
    ASSERT_NO_FATAL_FAILURE(restart());
    fine("SETMACHINE PHUNSY");
    EXPECT_TRUE(printed("The MDCR tape the last quit kept is back on the deck (" + tape.string() +
                        ")."))
        << log();
    const fs::path look = home.path() / "deck.mdcr";
    EXPECT_EQ(send("UPDATEMDCR " + look.string(), &said), 0) << said;
    EXPECT_EQ(fs::file_size(look), 2048u) << "an older tape is on the deck";
    for (const fs::path& f : {games / "t-older.mdcr", home.path() / "Configs" / "t-older.mdcr"})
        if (fs::exists(f)) {
            EXPECT_EQ(test_read_file(f), yesterday) << "today's tape was set aside as older: " << log();
        }
    quit(0);
}

// A kept tape holds a change of its own, so a file another program wrote or
// removed since is a copy of its own too: the tape comes back on the deck,
// the start names its file and the way to keep both, and the file stays as
// the other program left it until the user saves over it by name.
TEST_F(ChangedMediaTest, AKeptTapeWhoseFileChangedOutsideComesBackNamingTheFile) {
    const fs::path tape = home.path() / "t.mdcr", other = home.path() / "both.mdcr";
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "the file removed" : "the file written by another program");
        std::string said;
        ASSERT_NO_FATAL_FAILURE(restart());
        changed_tape();
        EXPECT_EQ(send("QUIT", &said), 5) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
        if (removed)
            fs::remove(tape);
        else
            test_write_file(tape, std::string(1024, '\2'));
        ASSERT_NO_FATAL_FAILURE(restart());
        EXPECT_TRUE(printed("The MDCR tape the last quit kept is back on the deck (" +
                            tape.string() + "). " +
                            (removed ? "Its file was removed since the tape was kept: "
                                     : "Its file differs from what it was when the tape was kept "
                                       "(another program changed it, or a copy was put in its "
                                       "place), and is not written over unasked: ") +
                            "Update MDCR tape in the tape deck window"))
            << log();
        if (!removed) {
            EXPECT_EQ(send("UPDATEMDCR", &said), 10) << said;
            EXPECT_EQ(test_read_file(tape), std::string(1024, '\2'));
        }
        EXPECT_EQ(send("UPDATEMDCR " + other.string(), &said), 0) << said;
        EXPECT_EQ(fs::file_size(other), 1024u);
        EXPECT_NE(test_read_file(other), std::string(1024, '\1')) << "not the tape as kept";
        EXPECT_EQ(send("QUIT", &said), 0) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
    }
}

INSTANTIATE_TEST_SUITE_P(AnEarlierBuildInBetween, KeptTapeCopies,
                         ::testing::Range(std::size_t{0}, std::size(TAPE_IN_BETWEEN)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(TAPE_IN_BETWEEN[info.param].name);
                         });

} // namespace
