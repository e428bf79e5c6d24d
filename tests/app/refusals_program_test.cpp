// A refusal from the port names everything that stands in the way, why, and
// the port's own commands that end it, in one answer: two changed disks
// before a switch, a playback's outputs that are the user's files, a changed
// MDCR tape before a switch and a load; and a disk the program saved on a day
// whose autosave was not written is its file's disk again the next day, while
// a file someone else put there is still refused, with the way on, and a
// copy the user made with its times kept and then wrote is called changed.
#include "tests/record/tools.h"
#include "tests/support/blank_disks.h"
#include "tests/support/changed_media.h"
#include "tests/support/row_name.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RefusalsProgram : public ChangedMediaTest {
  protected:
    void quit() {
        std::string said;
        EXPECT_LE(send("QUIT", &said), 5) << said;
        EXPECT_EQ(wait_exit(), 0);
    }
    // Two BINBUG disks, each with a file injected: both changed.
    void two_changed_disks() {
        test_write_file(home.path() / "Projects" / "note.txt", "a note\n");
        for (const char* disk : {"a.raw", "b.raw"}) {
            test_write_file(home.path() / disk, test_blank_binbug_disk());
        }
        fine("SETMACHINE BINBUG");
        for (const char* d : {"0", "1"}) {
            fine(std::string("OPEN ") + at(d[0] == '0' ? "a.raw" : "b.raw"));
            fine(std::string("DEBUGGER \"DRIVE ") + d + "\"");
            fine("DEBUGGER \"INJECT note.txt\"");
        }
    }
    // The user's own files where a playback of take.cor generates its music
    // and sound.
    // A changed disk the autosave kept; the next day, the autosave switched
    // off, the disk saved to its file; then `befall` happens to the file, and
    // the next day starts with the autosave on again.
    void a_day_without_the_autosave(const std::function<void()>& befall) {
        test_write_file(home.path() / "Projects" / "note.txt", "a note\n");
        test_write_file(home.path() / "a.raw", test_blank_binbug_disk());
        fine("SETMACHINE BINBUG");
        fine("OPEN " + at("a.raw"));
        fine("DEBUGGER \"DRIVE 0\"");
        fine("DEBUGGER \"INJECT note.txt\"");
        quit();
        ASSERT_EQ(::stat(at("a.raw").c_str(), &autosaved), 0); // the file the autosave names
        ASSERT_NO_FATAL_FAILURE(restart());
        fine("MENU SETTINGS.EMULATOR.AUTOSAVE");
        std::string said;
        ASSERT_EQ(send("UPDATEDISK 0", &said), 0) << said;
        quit();
        befall();
        const fs::path ini = home.path() / "Configs" / "Brindlemox.ini";
        std::string lines = test_read_file(ini);
        ASSERT_NE(lines.find("autosave=false"), std::string::npos);
        lines.replace(lines.find("autosave=false"), 14, "autosave=true");
        test_write_file(ini, lines);
        ASSERT_NO_FATAL_FAILURE(restart());
    }
    // Someone else's disk put in place of a.raw: made beside it, then renamed
    // over it. It is never at the number of the file the autosave names (a
    // file made there while it is free is kept until the replacement is made).
    void replace_by_another_file() {
        const fs::path made = home.path() / "new.raw", again = home.path() / "new2.raw";
        test_write_file(made, test_blank_binbug_disk());
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0);
        if (st.st_dev == autosaved.st_dev && st.st_ino == autosaved.st_ino) {
            test_write_file(again, test_blank_binbug_disk());
            fs::rename(again, home.path() / "a.raw");
            fs::remove(made);
        } else {
            fs::rename(made, home.path() / "a.raw");
        }
        ASSERT_EQ(::stat(at("a.raw").c_str(), &st), 0);
        ASSERT_FALSE(st.st_dev == autosaved.st_dev && st.st_ino == autosaved.st_ino);
    }
    // The same, at the very number the autosave names, as a filesystem that
    // gives a freed number again does: the autosave's record of the file
    // made to name the replacement's device and number (its times kept).
    void replace_at_the_number_the_autosave_names() {
        ASSERT_NO_FATAL_FAILURE(replace_by_another_file());
        struct stat now {};
        ASSERT_EQ(::stat(at("a.raw").c_str(), &now), 0);
        const auto be = [](std::uint64_t v) {
            std::string bytes;
            for (int i = 7; i >= 0; i--) bytes += static_cast<char>(v >> (8 * i));
            return bytes;
        };
        const fs::path state = home.path() / "Games" / "AUTOSAVE.COS";
        const auto written = fs::last_write_time(state);
        std::string bytes = test_read_file(state);
        const std::string held = std::string(1, '\1') + be(autosaved.st_dev) + be(autosaved.st_ino);
        const std::size_t at_field = bytes.find(held);
        ASSERT_NE(at_field, std::string::npos);
        ASSERT_EQ(bytes.find(held, at_field + 1), std::string::npos);
        {
            std::fstream file(state, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(static_cast<std::streamoff>(at_field));
            const std::string now_field = std::string(1, '\1') + be(now.st_dev) + be(now.st_ino);
            file.write(now_field.data(), static_cast<std::streamsize>(now_field.size()));
        }
        fs::last_write_time(state, written);
    }
    struct stat autosaved {};
    // A changed disk the autosave kept, whose file a.raw the user had copied
    // with its times kept (`cp -a`: a new file, born after its time of
    // writing); then `befall` happens to that file, and the next day starts.
    void a_kept_disk_of_a_copy(const std::function<void()>& befall) {
        test_write_file(home.path() / "Projects" / "note.txt", "a note\n");
        const fs::path original = home.path() / "original.raw";
        test_write_file(original, test_blank_binbug_disk());
        fs::last_write_time(original, fs::last_write_time(original) - std::chrono::hours(24 * 365));
        ASSERT_EQ(std::system(("cp -a '" + original.string() + "' '" + at("a.raw") + "'").c_str()),
                  0);
        fine("SETMACHINE BINBUG");
        fine("OPEN " + at("a.raw"));
        fine("DEBUGGER \"DRIVE 0\"");
        fine("DEBUGGER \"INJECT note.txt\"");
        quit();
        befall();
        ASSERT_NO_FATAL_FAILURE(restart());
    }
};

// The cases, in the order of the table below; each is a test of its own, from
// a fresh home, so that each stays well within a test's time on a busy host.
const char* const REFUSAL_CASES[] = {
    "two changed disks, a switch",
    "two changed disks, a state opened",
    "a changed MDCR tape, a switch",
    "the next day, the disk saved without the autosave",
    "the next day, the file replaced by someone else",
    "the next day, the file replaced at the number the autosave names",
    "two changed disks, one saved to a name another file has",
    "two changed disks, a start given a third",
    "a changed MDCR tape whose file was removed",
    "a changed MDCR tape kept, a start given its file",
    "a disk kept, its file a copy with its times, touched",
    "a disk kept, its file a copy with its times, a byte written",
};

class RefusalCase : public RefusalsProgram, public ::testing::WithParamInterface<std::size_t> {};

std::string refusal_case_name(const ::testing::TestParamInfo<std::size_t>& info) {
    return row_name_of(REFUSAL_CASES[info.param], info.param);
}

} // namespace

TEST_P(RefusalCase, ARefusalNamesEverythingInTheWayWhyAndThePortsWayOn) {
    const std::string h = home.path().string();
    const std::string two_disks =
        "The disk in drive 0 (\"a.raw\") was changed since it was inserted or updated.\n"
        "UPDATEDISK 0 saves it first; EJECTDISK 0 drops its changes.\n"
        "The disk in drive 1 (\"b.raw\") was changed since it was inserted or updated.\n"
        "UPDATEDISK 1 saves it first; EJECTDISK 1 drops its changes.\n"
        "Answered \"Cancel\" without asking: a script command is running.\n";
    const std::string tape =
        "The MDCR tape (\"t.mdcr\") was changed since it was inserted or updated.\n"
        "UPDATEMDCR saves it first; EJECTMDCR drops its changes.\n"
        "Answered \"Cancel\" without asking: a script command is running.\n";
    const std::string copy_changed =
        "Can't write the disk in drive 0 back: its file " + h +
        "/a.raw was changed since it went in.\nUPDATEDISK: the disk in drive 0 was not saved: "
        "UPDATEDISK 0 <file> saves it under another name; EJECTDISK 0 drops its changes\n";
    const std::string replaced =
        "Can't write the disk in drive 0 back: its file " + h +
        "/a.raw was replaced by another file since it went in.\nUPDATEDISK: the disk in "
        "drive 0 was not saved: UPDATEDISK 0 <file> saves it under another name; EJECTDISK "
        "0 drops its changes\n";
    const struct {
        std::function<void()> set_up;
        std::string line;
        int rc;
        std::string answer;
        std::function<void()> then; // checks after the answer (none: nothing)
    } rows[] = {
        {[&] { two_changed_disks(); }, "SETMACHINE PIPBUG", 10,
         two_disks + "SETMACHINE: the machine was kept as it was (the disks in drives 0 and 1 "
                     "were changed and not saved)\n",
         [&] {
             fine("UPDATEDISK 0");
             std::string said;
             EXPECT_EQ(send("SETMACHINE PIPBUG", &said), 10);
             EXPECT_EQ(said,
                       "The disk in drive 1 (\"b.raw\") was changed since it was inserted or "
                       "updated.\nUPDATEDISK 1 saves it first; EJECTDISK 1 drops its changes.\n"
                       "Answered \"Cancel\" without asking: a script command is running.\n"
                       "SETMACHINE: the machine was kept as it was (the disk in drive 1 was "
                       "changed and not saved)\n");
         }},
        {[&] {
             fine("SAVEAS " + at("pip.cos"));
             two_changed_disks();
         },
         "OPEN " + h + "/pip.cos", 10,
         two_disks + "OPEN: there was a problem opening the file \"" + h +
             "/pip.cos\" (the disks in drives 0 and 1 were changed and not saved)\n",
         nullptr},
        {[&] { changed_tape(); }, "SETMACHINE PIPBUG", 10,
         tape + "SETMACHINE: the machine was kept as it was (the MDCR tape was changed and not "
                "saved)\n",
         [&] {
             std::string said;
             EXPECT_EQ(send("OPEN " + at("u.mdcr"), &said), 10);
             EXPECT_EQ(said, tape + "OPEN: there was a problem opening the file \"" + h +
                                 "/u.mdcr\" (the MDCR tape was changed and not saved)\n");
             // The way on it names is there: saved, nothing stands in the way.
             EXPECT_EQ(send("UPDATEMDCR", &said), 0) << said;
             EXPECT_NE(test_read_file(home.path() / "t.mdcr"), std::string(1024, '\1'));
             EXPECT_EQ(send("SETMACHINE PIPBUG", &said), 0) << said;
         }},
        {[&] { a_day_without_the_autosave([] {}); }, "UPDATEDISK 0", 0, "",
         [&] {
             std::string said;
             EXPECT_EQ(send("SETMACHINE PIPBUG", &said), 0) << said; // nothing changed
         }},
        {[&] { a_day_without_the_autosave([&] { replace_by_another_file(); }); }, "UPDATEDISK 0",
         10, replaced, [&] { EXPECT_EQ(test_read_file(home.path() / "a.raw"), test_blank_binbug_disk()); }},
        {[&] { a_day_without_the_autosave([&] { replace_at_the_number_the_autosave_names(); }); },
         "UPDATEDISK 0", 10, replaced,
         [&] { EXPECT_EQ(test_read_file(home.path() / "a.raw"), test_blank_binbug_disk()); }},
        {[&] {
             two_changed_disks();
             test_write_file(home.path() / "mine.raw", "mine\n");
         },
         "UPDATEDISK 1 " + h + "/mine", 10,
         "The disk in drive 1 was not saved: " + h +
             "/mine.raw is another file and was not replaced.\nUPDATEDISK: the disk in drive 1 "
             "was not saved: "
             "UPDATEDISK 1 <file> saves it under another name; EJECTDISK 1 drops its changes\n",
         [&] { EXPECT_EQ(test_read_file(home.path() / "mine.raw"), "mine\n"); }},
        {[&] {
             two_changed_disks();
             test_write_file(home.path() / "c.raw", test_blank_binbug_disk());
             quit();
             if (fd >= 0) ::close(fd);
             fd = -1;
             ASSERT_TRUE(start({"PORTNAME", "E2E", at("c.raw")}));
             ASSERT_TRUE(port_up()) << log();
         },
         "GETMACHINE", 0, "BINBUG",
         [&] {
             EXPECT_NE(log().find("Not loaded: " + h +
                                  "/c.raw: the disks in drives 0 and 1 were changed and not "
                                  "saved (the autosave brought them back). Update disk... in the "
                                  "floppy window (the port's UPDATEDISK 0) saves the disk in drive "
                                  "0 first; Eject disk (EJECTDISK 0) drops its changes; Update "
                                  "disk... in the floppy window (the port's UPDATEDISK 1) saves "
                                  "the disk in drive 1 first; Eject disk (EJECTDISK 1) drops its "
                                  "changes; then open the file again."),
                       std::string::npos)
                 << log();
         }},
        {[&] {
             changed_tape();
             fs::remove(home.path() / "t.mdcr");
         },
         "UPDATEMDCR", 10,
         "Can't write the MDCR tape back: its file " + h +
             "/t.mdcr was removed since it went in.\nUPDATEMDCR: the MDCR tape was not saved: "
             "UPDATEMDCR <file> saves it under another name; EJECTMDCR drops its changes\n",
         [&] {
             std::string said;
             EXPECT_EQ(send("UPDATEMDCR " + h + "/u.mdcr", &said), 0) << said; // named whole
             EXPECT_EQ(said, "");
             EXPECT_EQ(test_read_file(home.path() / "u.mdcr").size(), 1024u);
             EXPECT_EQ(send("SETMACHINE PIPBUG", &said), 0) << said; // nothing in the way
         }},
        {[&] {
             changed_tape();
             quit();
             if (fd >= 0) ::close(fd);
             fd = -1;
             ASSERT_TRUE(start({"PORTNAME", "E2E", at("t.mdcr")}));
             ASSERT_TRUE(port_up()) << log();
         },
         "EJECTMDCR", 5,
         "EJECTMDCR: the MDCR tape (\"t.mdcr\") was changed and not saved: its changes are "
         "dropped\n",
         [&] {
             // Said at the start in the window and on the console: the
             // window's ways on, reached from the menu, with the port's.
             EXPECT_NE(log().find(h + "/t.mdcr is already on the MDCR deck, changed as the "
                                      "autosave kept it; it stays there as it is. Update MDCR "
                                      "tape in the tape deck window (Peripherals > Cassette "
                                      "tape deck(s)..., the port's UPDATEMDCR) saves it first; "
                                      "Insert MDCR tape... there puts another tape in its place "
                                      "and lets its changes go, as the port's EJECTMDCR drops "
                                      "them."),
                       std::string::npos)
                 << log();
             EXPECT_EQ(test_read_file(home.path() / "t.mdcr"), std::string(1024, '\1'));
         }},
        // The same file at its number, written since: changed, not another file.
        {[&] {
             a_kept_disk_of_a_copy([&] {
                 fs::last_write_time(home.path() / "a.raw", fs::file_time_type::clock::now());
             });
         },
         "UPDATEDISK 0", 10, copy_changed,
         [&] { EXPECT_EQ(test_read_file(home.path() / "a.raw"), test_blank_binbug_disk()); }},
        {[&] {
             a_kept_disk_of_a_copy([&] {
                 std::fstream file(home.path() / "a.raw",
                                   std::ios::in | std::ios::out | std::ios::binary);
                 file.seekp(0x4000);
                 file.put('Z');
             });
         },
         "UPDATEDISK 0", 10, copy_changed,
         [&] { EXPECT_EQ(test_read_file(home.path() / "a.raw")[0x4000], 'Z'); }},
    };
    ASSERT_EQ(std::size(rows), std::size(REFUSAL_CASES));
    const auto& row = rows[GetParam()];
    SCOPED_TRACE(REFUSAL_CASES[GetParam()]);
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_NO_FATAL_FAILURE(row.set_up());
    std::string said;
    EXPECT_EQ(send(row.line, &said), row.rc) << said;
    EXPECT_EQ(said, row.answer);
    if (row.then) row.then();
    send("QUIT", &said);
    EXPECT_EQ(wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryCase, RefusalCase,
                         ::testing::Range(std::size_t{0}, std::size(REFUSAL_CASES)),
                         refusal_case_name);
