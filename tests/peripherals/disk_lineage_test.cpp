// The one rule that orders copies of a disk, over chains far longer than a
// year of saves: made from, at any number of generations, through a note of
// bounded size; the note of the version before taken up, a newer one left
// as it is.
#include "peripherals/disk_lineage.h"
#include "tests/support/fresh_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int GENERATIONS = 10000;

// Copy n of a chain: made from copy n - 1 (copy 1 from nothing known).
DiskCopy generation(int n) {
    DiskCopy c{static_cast<DiskHash>(n), {}, true};
    if (n > 1) c.from = {static_cast<DiskHash>(n - 1)};
    return c;
}

DiskLineage chain(int length) {
    DiskLineage note;
    for (int n = 1; n <= length; n++)
        note.add(generation(n));
    return note;
}

// A file of the note's shape: the magic, `version`, then each copy.
std::string note_file(u8 version, const std::vector<DiskCopy>& copies) {
    std::string bytes = "Brindlemox disk lineage\n";
    bytes += static_cast<char>(version);
    const auto put = [&bytes](u64 v, int n) {
        for (int i = 0; i < n; i++)
            bytes += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    for (const DiskCopy& c : copies) {
        put(c.holds, 8);
        put(c.from.size(), 1);
        for (const DiskHash h : c.from)
            put(h, 8);
    }
    return bytes;
}

std::vector<u8> image(u8 fill) {
    return std::vector<u8>(256, fill);
}

} // namespace

TEST(DiskLineage, EveryGenerationOfALongChainIsMadeFromEveryEarlierOne) {
    const DiskLineage note = chain(GENERATIONS);
    const DiskCopy first = generation(1), middle = generation(GENERATIONS / 2),
                   last = generation(GENERATIONS);
    EXPECT_EQ(disk_copies_order(last, first, note), CopyOrder::first_newer);
    EXPECT_EQ(disk_copies_order(first, last, note), CopyOrder::second_newer);
    EXPECT_EQ(disk_copies_order(middle, last, note), CopyOrder::second_newer);
    EXPECT_EQ(disk_copies_order(last, last, note), CopyOrder::same);
    // Two changed apart from one copy: neither is older.
    DiskLineage forked = note;
    const DiskCopy a{900001, {static_cast<DiskHash>(GENERATIONS / 2)}, true},
                   b{900002, {static_cast<DiskHash>(GENERATIONS)}, true};
    forked.add(a);
    forked.add(b);
    EXPECT_EQ(disk_copies_order(a, b, forked), CopyOrder::neither);
    EXPECT_EQ(disk_copies_order(b, first, forked), CopyOrder::first_newer);
    // One that carries no note (another build's): which is newer is not known.
    const DiskCopy stranger{77777777, {}, false};
    EXPECT_EQ(disk_copies_order(stranger, last, note), CopyOrder::unknown);
    EXPECT_EQ(disk_copies_order(last, stranger, note), CopyOrder::unknown);
    // Noted, but made through copies noted since from one that carries no
    // note (kept while the note could not be written): not known either,
    // though one made from it still stands after it.
    DiskLineage gapped = note;
    gapped.add({800001, {DISK_MADE_FROM_UNNOTED}, true});
    gapped.add({800002, {800001}, true});
    const DiskCopy after_gap{800003, {800002}, true};
    EXPECT_EQ(disk_copies_order(after_gap, last, gapped), CopyOrder::unknown);
    EXPECT_EQ(disk_copies_order(first, after_gap, gapped), CopyOrder::unknown);
    EXPECT_EQ(disk_copies_order(after_gap, DiskCopy{800001, {}, true}, gapped),
              CopyOrder::first_newer);
    // A disk changed back to what it held once goes round: neither, and the walk ends.
    DiskLineage round = chain(3);
    round.add({1, {3}, true});
    EXPECT_EQ(disk_copies_order(generation(3), generation(2), round), CopyOrder::neither);
    EXPECT_EQ(disk_copies_order(generation(1), generation(3), round), CopyOrder::neither);
}

TEST(DiskLineage, TheLongestUnnotedGoFirstAndPassTheirLinksOn) {
    DiskLineage note = chain(GENERATIONS);
    // Copy 1 met again (the autosave's copy a drive began from): noted anew.
    note.add(generation(1));
    note.keep_newest(100);
    EXPECT_EQ(note.size(), 100u);
    const DiskCopy last = generation(GENERATIONS);
    EXPECT_TRUE(note.knows(1));
    EXPECT_EQ(disk_copies_order(last, generation(1), note), CopyOrder::first_newer);
    EXPECT_EQ(disk_copies_order(last, generation(GENERATIONS - 98), note), CopyOrder::first_newer);
    EXPECT_FALSE(note.knows(GENERATIONS / 2)) << "the longest-unnoted stayed";
    // A copy whose making is not known hands that on when it goes.
    DiskLineage gapped = chain(3);
    gapped.add({4, {DISK_MADE_FROM_UNNOTED}, true});
    gapped.add({5, {4}, true});
    gapped.keep_newest(1);
    EXPECT_EQ(disk_copies_order({5, {}, true}, generation(1), gapped), CopyOrder::unknown);
}

TEST(DiskLineage, TheNoteOfTheVersionBeforeIsTakenUpAndANewerOneIsLeftAsItIs) {
    fresh_state();
    TempHome home{"lineage"};
    const fs::path configs = home.path() / "Configs";
    // The version before noted each copy with the last images it was made
    // from: three generations of one disk.
    const DiskHash h1 = disk_hash(image(1).data(), 256), h2 = disk_hash(image(2).data(), 256),
                   h3 = disk_hash(image(3).data(), 256);
    test_write_file(configs / "DiskLineage", note_file(1, {{h2, {h1}, true}, {h3, {h1, h2}, true}}));
    const DiskCopy third = disk_copy_noted(image(3).data(), 256);
    EXPECT_TRUE(third.noted);
    EXPECT_EQ(disk_copies_order(third, disk_copy_noted(image(1).data(), 256)),
              CopyOrder::first_newer);
    // A fourth noted: the note is written under its own name, holding them all,
    // and the one of the version before goes.
    const DiskHash h4 = disk_hash(image(4).data(), 256);
    EXPECT_EQ(disk_lineage_note({{h4, {h3}, true}}), "");
    EXPECT_FALSE(fs::exists(configs / "DiskLineage"));
    ASSERT_TRUE(fs::exists(configs / "DiskLineage2"));
    disk_lineage_reset();
    EXPECT_EQ(disk_copies_order(disk_copy_noted(image(4).data(), 256),
                                disk_copy_noted(image(1).data(), 256)),
              CopyOrder::first_newer);
    // A newer version's note is neither read nor written over; what could not
    // be noted is said, and this run still knows it.
    const std::string newer = note_file(3, {{h1, {}, true}});
    test_write_file(configs / "DiskLineage2", newer);
    disk_lineage_reset();
    const DiskHash h5 = disk_hash(image(5).data(), 256);
    const std::string why = disk_lineage_note({{h5, {h4}, true}});
    EXPECT_NE(why.find("DiskLineage2"), std::string::npos) << why;
    EXPECT_EQ(test_read_file(configs / "DiskLineage2"), newer);
    EXPECT_TRUE(disk_copy_noted(image(5).data(), 256).noted);
    // A folder at its name: the write says why.
    fs::remove(configs / "DiskLineage2");
    fs::create_directories(configs / "DiskLineage2" / "x");
    disk_lineage_reset();
    EXPECT_NE(disk_lineage_note({{h5, {h4}, true}}), "");
    fresh_state();
}
