// The debugger's disk commands: their refusals, the debugger drive, bytes of
// the image, disk watchpoints that a controller read fires, and the commands
// that reach the machine's disk system.
#include "core/machine_ops.h"
#include "core/settings_vars.h"
#include "cpu/dbg_hooks.h"
#include "tests/debugger/debugger_fixture.h"
#include "tests/support/fdc_machine.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each stub of NOTING appends to this log. SetUp clears it, and the tests compare it whole, so
// both the order and the number of calls matter.
std::vector<std::string> calls;

// snprintf limits drive 0's cached name to 10 characters and its extension to 4, and always ends
// them with a NUL. DEL, REN and EXTRACT find entries by these cached names.
void name_entry(int e, const char* name, const char* ext) {
    std::snprintf(drives[0].name_cache[e], 11, "%s", name);
    std::snprintf(drives[0].ext_cache[e], 5, "%s", ext);
}

// A disk system with three entries that notes what it is asked.
const DiskSystem NOTING{
    .list =
        [](int quiet, int d) {
            // quiet is 1 for a listing taken before a lookup and 0 for DIR. d is the debugger's
            // drive.
            calls.push_back("list " + std::to_string(quiet) + " " + std::to_string(d));
        },
    .extract =
        [](int e, int, DiskFile* out, std::string* why) {
            // The output file is filled even for entry 2, so only the return value and the reason
            // tell a failed extract apart.
            calls.push_back("extract " + std::to_string(e));
            out->name = "ENTRY" + std::to_string(e);
            out->bytes = {1, 2, 3};
            // Only entry 2 fails. Its reason is shown with the file's name around it and a final
            // "!".
            if (e == 2) *why = "its blocks are unreadable";
            return e != 2;
        },
    .put =
        [](const char* path, int d, std::string* why) {
            calls.push_back(std::string("put ") + path + " " + std::to_string(d));
            // Every path is accepted except "full.txt", which stands for a disk with no room.
            if (std::strcmp(path, "full.txt") != 0) return true;
            *why = "Disk is too full!";
            return false;
        },
    .remove =
        [](int e, int, std::string* why) {
            calls.push_back("remove " + std::to_string(e));
            // The reason is passed back as it is, with no "Failed!" added, as the DEL DATA.TXT
            // answer shows.
            if (e == 2) *why = "Can't delete \"DATA.TXT\": its chain of blocks is broken!";
            return e != 2;
        },
    .rename =
        [](int e, int, const char* name, std::string* why) {
            calls.push_back("rename " + std::to_string(e) + " " + name);
            // A name of up to 8 characters is accepted. "MUCHTOOLONG" has 11, so it is refused
            // with the reason below.
            if (std::strlen(name) <= 8) return true;
            *why = "Can't name a file \"" + std::string(name) +
                   "\" on a NOTING disk: a name has 8 characters at most!";
            return false;
        },
    .entries = 3,
    .extensions = true,
};

class DiskCommands : public DebuggerTest {
  protected:
    void SetUp() override {
        DebuggerTest::SetUp();
        // The base setup runs first, and then the log is cleared so no earlier test's calls
        // remain.
        calls.clear();
    }
    // Runs one command line; returns its return code (10 refused).
    static int rc_of(const char* line) {
        // Clearing first leaves only this line's output in captured.
        captured.clear();
        // A line longer than g_dbg_line is cut short here rather than overflowing it.
        std::snprintf(g_dbg_line, sizeof g_dbg_line, "%s", line);
        return dbg_execute();
    }
    static void binbug_with_disk() {
        // The disk machine is installed before BINBUG is chosen, so the drives hold an image when
        // the commands run.
        fdc_machine::install();
        machine = BINBUG;
    }
};

} // namespace

TEST_F(DiskCommands, RefusalsComeBeforeAnythingIsDone) {
    expect_answers({{"DRIVE", "Wrong guest machine!\n\n"},
                    {"FPEEK 0", "Wrong guest machine!\n\n"},
                    {"DIR", "Wrong guest machine!\n\n"},
                    {"FL", "Wrong guest machine!\n\n"}});
    // With BINBUG chosen but no image, every disk command gives the no-disk refusal before it
    // looks at its operands. That holds even for a bare FPOKE.
    fresh_cpu(BINBUG, MAP_BINBUG);
    machine = BINBUG;
    expect_answers({{"FPEEK 0", "No disk is inserted!\n\n"},
                    {"FPOKE 0 1", "No disk is inserted!\n\n"},
                    {"DIR", "No disk is inserted!\n\n"},
                    {"DEL A.B", "No disk is inserted!\n\n"},
                    {"FPOKE", "No disk is inserted!\n\n"}, // as its item is ghosted
                    {"DRIVE 2", "Invalid drive number!\n\n"},
                    {"DRIVE -1", "Invalid drive number!\n\n"},
                    {"DRIVE 1", "OK.\n\n"},
                    {"DRIVE", "Current drive is #1.\n\n"}});
    // Only an accepted DRIVE line changes debugger_drive. The refused "2" and "-1" left it alone
    // before "DRIVE 1" set it.
    EXPECT_EQ(debugger_drive, 1);
    EXPECT_EQ(run("DRIVE ?"), "DRIVE 0: Change debugger drive to unit 0\nDRIVE 1: Change debugger "
                              "drive to unit 1\nDRIVE 2: Change debugger drive to unit 2\nDRIVE 3: "
                              "Change debugger drive to unit 3\nUsage: DRIVE [<drive>]\n\n");
}

TEST_F(DiskCommands, BytesOfTheImageAreShownAndChangedWithinIt) {
    binbug_with_disk();
    // 0x19000 bytes is the whole image, so the valid offsets are $0..$18FFF.
    const std::vector<u8> before(drives[0].image, drives[0].image + 0x19000);
    // Negative numbers and numbers past 32 bits are no byte of the image nor a
    // byte value: none is folded into one.
    const std::string wide = "Error: number wider than 32 bits!\n";
    const std::string range = wide + "\n";
    // Each wide operand is $1000000FF written in a different base. In decimal, !4294967551 is
    // 2^32+255. In octal, @40000000377 is 4·8^10+255. In binary, the % form is 33 bits: a 1, 24
    // zeros and 8 ones. FFFFFFFF fits in 32 bits, so it gets the range refusal instead. Hex 100 is
    // 256, one more than the byte limit.
    expect_answers({{"FPEEK 18FFF", "Valid range is $0..$18FFF!\n\n"},
                    {"FPOKE 19000 1", "Valid range is $0..$18FFF!\n\n"},
                    {"FPOKE 10 100", "Value is out of bounds (limit is 255)!\n\n"},
                    {"FPOKE 10 -1", "Value is out of bounds (limit is 255)!\n\n"},
                    {"FPOKE 10 100000000", range.c_str()},
                    {"FPOKE -1 AB", "Valid range is $0..$18FFF!\n\n"},
                    {"FPOKE FFFFFFFF AC", "Valid range is $0..$18FFF!\n\n"},
                    {"FPOKE 1000000FF AC", range.c_str()},
                    {"FPOKE !4294967551 AC", range.c_str()},
                    {"FPOKE %100000000000000000000000011111111 AC", range.c_str()},
                    {"FPOKE @40000000377 AC", range.c_str()},
                    {"FPEEK -10", "Valid range is $0..$18FFF!\n\n"},
                    {"FPEEK FFFFFFF0", "Valid range is $0..$18FFF!\n\n"},
                    {"FP -1", "Valid range is $0..$18FFF!\n\n"},
                    {"FP 0 -1", "Valid range is $0..$18FFF!\n\n"},
                    {"FC 1000000FF", range.c_str()}});
    // No refused line wrote a byte or marked the disk as changed.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), drives[0].image));
    EXPECT_FALSE(drives[0].changed);
    EXPECT_EQ(run("FL"), "None.\n\n");
    // @377 is octal for $FF, so the second line writes $FF at offset $FF.
    expect_answers({{"FPOKE 10 FF", "OK.\n\n"}, {"FPOKE @377 @377", "OK.\n\n"}});
    EXPECT_EQ(drives[0].image[0x10], 0xFF);
    EXPECT_EQ(drives[0].image[0xFF], 0xFF);
    EXPECT_TRUE(drives[0].changed);
    // Rows hold 16 bytes. An end of $18FF1 is raised to $18FFF, giving one row plus the blank
    // line, which is 2 newlines.
    const std::string dump = run("FPEEK 18FF0 18FF1"); // raised to the row's end
    char expected[128];
    std::snprintf(expected, sizeof expected, "$18FF0: %02X %02X ", fdc_machine::pattern(0x18FF0),
                  fdc_machine::pattern(0x18FF1));
    EXPECT_EQ(dump.rfind(expected, 0), 0u) << dump;
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 2);
    // A row that starts off the grid near the end shows no bytes beyond the image.
    EXPECT_NE(run("FPEEK 18FF8 18FF9").find("-- -- "), std::string::npos);
    const std::string page = run("FPEEK 100");
    // With no end address given, 256 bytes are shown.
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 17); // 16 rows and a blank
}

TEST_F(DiskCommands, DiskWatchpointsAreSetListedClearedAndFireOnAControllerRead) {
    binbug_with_disk();
    watchreads = 0;
    watchwrites = 0;
    // With both watchreads and watchwrites at 0, every line that adds a watchpoint also gives the
    // warning.
    EXPECT_EQ(run("FP A01"), "Added data watchpoint at $A01.\n\nWarning: watching of reads and "
                             "writes is currently turned off! (WR and WW to enable.)\n\n");
    // "FC 10 12" clears $10 and $12 and skips $11, which was already gone, and still answers
    // "OK.".
    expect_answers({{"FP A01", "Watchpoint is already set!\n\n"},
                    {"FP 10 12", "OK.\n\nWarning: watching of reads and writes is currently "
                                 "turned off! (WR and WW to enable.)\n\n"},
                    {"FP 12 10", "End address lies before start address!\n\n"},
                    {"FL", "$10\n$11\n$12\n$A01\n\n"},
                    {"FC 11", "Cleared data watchpoint at $11.\n\n"},
                    {"FC 11", "Watchpoint not found at $11!\n\n"},
                    {"FC 10 12", "OK.\n\n"},
                    {"FL", "$A01\n\n"}});
    // The guest reads byte $A01 (track 1, sector 1, byte 1) with read watching on.
    watchreads = 1;
    // These writes seek track 1, pick sector 1 and start a read. The first read of port 3 returns
    // byte $A00, which is not watched. The second returns $A01 and fires the watchpoint.
    fdc_port_write(3, 1);
    fdc_port_write(0, 0x18);
    fdc_port_write(2, 1);
    fdc_port_write(0, 0x84);
    fdc_port_read(3);
    EXPECT_EQ(pause_pending, 0);
    captured.clear();
    fdc_port_read(3);
    EXPECT_NE(pause_pending, 0);
    EXPECT_NE(captured.find("read $"), std::string::npos);
    // Resetting pause_pending stops the fired watchpoint from pausing anything after this check.
    pause_pending = 0;
    expect_answers({{"FC", "Cleared all data watchpoints.\n\n"},
                    {"FC", "No watchpoints to clear!\n\n"},
                    {"FL", "None.\n\n"}});
}

TEST_F(DiskCommands, FileCommandsFindEntriesAndReachTheDiskSystem) {
    binbug_with_disk();
    // From here on, disk commands go to NOTING, whose log shows what each one asked of the disk
    // system.
    disk_system_override = &NOTING;
    name_entry(0, "HELLO", "CMD");
    name_entry(2, "DATA", "TXT");
    expect_answers(
        {{"DEL hello.cmd", "OK.\n\n"},
         {"DEL NOPE.CMD", "File \"NOPE.CMD\" is not on the disk!\n\n"},
         {"REN NOPE.CMD SHORT", "File \"NOPE.CMD\" is not on the disk!\n\n"},
         {"REN DATA.TXT SHORT", "OK.\n\n"},
         // the disk system's one reason, and no "Failed!" after it
         {"REN DATA.TXT MUCHTOOLONG", "Can't name a file \"MUCHTOOLONG\" on a NOTING disk: a "
                                      "name has 8 characters at most!\n\n"},
         {"EXTRACT HELLO.CMD", "OK.\n\n"},
         {"EXTRACT NOPE.CMD", "File \"NOPE.CMD\" is not on the disk!\n\n"},
         // entry 2 cannot be read: named with its reason, entry 0 written all the same
         {"EXTRACT", "Can't extract \"DATA.TXT\": its blocks are unreadable!\n\n"},
         {"DEL DATA.TXT", "Can't delete \"DATA.TXT\": its chain of blocks is broken!\n\n"},
         {"DEL", "Delete file from floppy disk\nUsage: DEL|DELETE <filename>\n\n"}});
    // Every lookup begins with a quiet listing. A DEL or REN that succeeds lists again afterwards,
    // and one that fails or finds no file does not. EXTRACT with no name asks for entries 0 and 2
    // only, since entry 1 has no name yet. A bare DEL only prints usage and makes no call.
    EXPECT_EQ(calls, (std::vector<std::string>{"list 1 0", "remove 0", "list 1 0", "list 1 0",
                                               "list 1 0", "list 1 0", "rename 2 SHORT", "list 1 0",
                                               "list 1 0", "rename 2 MUCHTOOLONG", "list 1 0",
                                               "extract 0", "list 1 0", "list 1 0", "extract 0",
                                               "extract 2", "list 1 0", "remove 2"}));
    // A name typed without its dot names the file whose extension is empty.
    name_entry(1, "PLAIN", "");
    calls.clear();
    expect_answers({{"DEL plain", "OK.\n\n"}});
    // "plain" with no dot matches PLAIN with its empty extension.
    EXPECT_EQ(calls, (std::vector<std::string>{"list 1 0", "remove 1", "list 1 0"}));
    calls.clear();
    // The host files exist: a file that cannot be read is refused before the disk system is asked.
    TempHome files{"inject"};
    // INJECT reads the host files from projects_path.
    std::snprintf(projects_path, sizeof projects_path, "%s", files.path().c_str());
    test_write_file(files.path() / "notes.txt", "notes");
    test_write_file(files.path() / "full.txt", "full");
    EXPECT_EQ(rc_of("INJECT notes.txt"), 0);
    run("DIR");
    // DIR is the only listing with quiet set to 0.
    EXPECT_EQ(calls, (std::vector<std::string>{"list 1 0", "put notes.txt 0", "list 0 0"}));
    // A put the disk system refuses refuses the line with its reason.
    EXPECT_EQ(rc_of("INJECT full.txt"), 10);
    EXPECT_EQ(captured, "Disk is too full!\n\n");
    EXPECT_EQ(dbg_refusal_text(), "Disk is too full!\n\n");
    calls.clear();
    EXPECT_EQ(rc_of("INJECT missing.txt"), 10);
    EXPECT_EQ(captured, "Can't open file \"missing.txt\" for input!\n\n");
    // An unreadable host file is refused after the lookup listing, and put is never called.
    EXPECT_EQ(calls, (std::vector<std::string>{"list 1 0"}));
}
