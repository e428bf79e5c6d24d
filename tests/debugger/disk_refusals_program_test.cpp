// The disk and save commands of the running program, driven through its port:
// what the guest disk cannot take, disk offsets and byte values that are no
// number of the image, and save operands read only in part are refused with
// rc 10 and their reason, and change no disk and write no file. EXTRACT
// keeps a file of the user's, or another command's output, at the disk's
// name for it, replacing only its own earlier extract.
#include "tests/support/blank_disks.h"
#include "tests/support/program_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class DiskRefusalsProgram : public ProgramTest {
  protected:
    // One request; returns its rc and puts its result in `result`.
    int ask(const std::string& line, std::string* result) {
        result->clear();
        return send(line, result);
    }
    // A request that must succeed: its result.
    std::string fine(const std::string& line) {
        std::string result;
        EXPECT_EQ(send(line, &result), 0) << line << ": " << result;
        return result;
    }
    // Starts the program on `machine` with the blank image `image` (written to
    // `file`) in the debugger's drive, and files of the projects drawer that no
    // disk takes.
    void start_with_disk(const char* machine, const std::string& file, const std::string& image) {
        ASSERT_TRUE(start({"PORTNAME", "E2E"}));
        ASSERT_TRUE(port_up());
        std::string result;
        ask(std::string("SETMACHINE ") + machine, &result);
        ASSERT_EQ(fine("GETMACHINE"), machine);
        test_write_file(home.path() / file, image);
        fine("OPEN " + (home.path() / file).string());
        // The image went into the first empty drive: that is the debugger's.
        for (int d = 0; d < 2; d++) {
            fine("DEBUGGER DRIVE " + std::to_string(d));
            if (ask("DEBUGGER DIR", &result) == 0) break;
        }
        const fs::path projects = home.path() / "Projects";
        test_write_file(projects / "BIG", std::string(400000, 'b'));
        test_write_file(projects / "a.longext", "x");
        test_write_file(projects / "LONGFILENAME.X", "x");
        test_write_file(projects / "\xC3\xA9t\xC3\xA9.txt", "x"); // UTF-8
        test_write_file(projects / "\xE9t\xE9.txt", "x");         // Latin-1
        test_write_file(projects / "a b", "x");
        fs::remove(projects / "fi");
        ASSERT_EQ(mkfifo((projects / "fi").c_str(), 0600), 0);
        fs::create_directories(projects / "fo");
    }
    // Each line answers rc 10 with exactly its reason, over the port and, with
    // QUIET, as the result; the disk's listing is the same afterwards.
    void expect_refused(std::initializer_list<std::pair<const char*, const char*>> cases) {
        const std::string before = fine("DEBUGGER DIR");
        for (const auto& [line, reason] : cases) {
            std::string result;
            EXPECT_EQ(ask(std::string("DEBUGGER ") + line, &result), 10) << line;
            EXPECT_EQ(result, reason) << line;
            EXPECT_EQ(ask(std::string("DEBUGGER QUIET ") + line, &result), 10) << line;
            EXPECT_EQ(result, reason) << line;
        }
        EXPECT_EQ(fine("DEBUGGER DIR"), before);
    }
    // What no disk system takes: a file that cannot be read (`missing`, a name
    // the system accepts; a FIFO, refused without waiting for a writer; a
    // folder), one larger than the disk, names the disk cannot store (too
    // long, 8-bit letters in UTF-8 or Latin-1, a blank), each refused with
    // the name and what the disk of `system` cannot store.
    void expect_inject_refused(const std::string& missing, const std::string& system,
                               int name_limit, int extension_limit) {
        const std::string unreadable = "Can't open file \"" + missing + "\" for input!\n\n";
        const std::string line = "INJECT " + missing;
        auto named = [&system](const char* name, const std::string& reason) {
            return "Can't name a file \"" + std::string(name) + "\" on a " + system +
                   " disk: " + reason + "!\n\n";
        };
        const std::string too_long = named(
            "LONGFILENAME.X", "a name has " + std::to_string(name_limit) + " characters at most");
        const std::string e_acute =
            named("\xC3\xA9t\xC3\xA9.txt", "it stores no \"\xC3\xA9\" (its names hold "
                                           "ASCII characters only)");
        const std::string blank =
            named("a b", "it stores no blank in a name (its listing pads names "
                         "with blanks)");
        expect_refused({{line.c_str(), unreadable.c_str()},
                        {"INJECT /nonexistent", "Can't open file \"/nonexistent\" for input!\n\n"},
                        {"INJECT BIG", "Disk is too full!\n\n"},
                        {"INJECT LONGFILENAME.X", too_long.c_str()},
                        {"INJECT \xC3\xA9t\xC3\xA9.txt", e_acute.c_str()},
                        {"INJECT \xE9t\xE9.txt", e_acute.c_str()}, // the message is UTF-8
                        {"\"INJECT *\"a b*\"\"", blank.c_str()},   // the port's own quotes
                        {"INJECT fi", "Can't open file \"fi\" for input!\n\n"},
                        {"INJECT fo", "Can't open file \"fo\" for input!\n\n"}});
        if (extension_limit) {
            const std::string long_ext =
                named("a.longext", "an extension has " + std::to_string(extension_limit) +
                                       " characters at most");
            expect_refused({{"INJECT a.longext", long_ext.c_str()}});
        }
    }
    // Disk bytes out of the image's range, byte values that are no byte, and
    // offsets read only in part.
    void expect_disk_bytes_refused(const char* range) {
        const std::string first = fine("DEBUGGER FPEEK 0 $F");
        const std::string values = "Value is out of bounds (limit is 255)!\n\n";
        const std::string wide = "Error: number wider than 32 bits!\n\n";
        const std::string missing = "Error: missing term!\n\n";
        const std::string wide_value = wide;
        expect_refused({{"FPOKE -1 AB", range},
                        {"FPOKE FFFFFFFF AC", range},
                        {"FPOKE 1000000FF AC", wide.c_str()},
                        {"FPOKE 5- AB", missing.c_str()},
                        {"FPOKE 5* AB", missing.c_str()},
                        {"FPOKE 4 5--", missing.c_str()},
                        {"FPOKE 2-3 77", range},
                        {"FPOKE 0 -2", values.c_str()},
                        {"FPOKE 0 1000000FE", wide_value.c_str()},
                        {"FPEEK -10", range},
                        {"FP -1", range},
                        {"FC 0 -1", range}});
        EXPECT_EQ(fine("DEBUGGER FPEEK 0 $F"), first);
        EXPECT_EQ(fine("DEBUGGER FL"), "None.\n\n");
    }
    bool project_file(const char* name) const {
        return fs::exists(home.path() / "Projects" / name);
    }
    // QUIT drops the changed disk, naming it; the next start connects anew.
    // The next start goes on without the autosave, which keeps the changed disk.
    void quit_dropping_disk() {
        std::string result;
        EXPECT_EQ(send("QUIT", &result), 5) << result;
        EXPECT_EQ(wait_exit(), 0);
        close(fd);
        fd = -1;
        fs::remove(home.path() / "Games" / "AUTOSAVE.COS");
    }
    // `name` put on the disk from the projects drawer, then the user's own
    // file of that name edited there: EXTRACT moves it aside to a numbered
    // backup, names it, and writes the disk's copy; it then replaces its own
    // earlier extract with no second backup, named or not.
    void expect_user_file_kept(const std::string& name) {
        const fs::path host = home.path() / "Projects" / name;
        for (const auto& entry : fs::directory_iterator(host.parent_path())) // an earlier machine's
            if (entry.path().filename().string().rfind(name + ".~", 0) == 0) fs::remove(entry.path());
        test_write_file(host, "the disk's copy\n");
        fine("DEBUGGER QUIET INJECT " + name);
        test_write_file(host, "the user's edit\n");
        const std::string real = fs::canonical(host).string();
        std::string result;
        EXPECT_EQ(ask("DEBUGGER EXTRACT " + name, &result), 0) << result;
        EXPECT_EQ(result.rfind("Kept " + real + " as " + real + ".~1~", 0), 0u) << result;
        EXPECT_EQ(test_read_file(real + ".~1~"), "the user's edit\n");
        EXPECT_EQ(test_read_file(host).substr(0, 16), "the disk's copy\n");
        EXPECT_EQ(fine("DEBUGGER EXTRACT " + name), "OK.\n\n") << "its own earlier extract";
        EXPECT_EQ(fine("DEBUGGER EXTRACT"), "OK.\n\n");
        EXPECT_FALSE(fs::exists(real + ".~2~"));
    }
};

} // namespace

TEST_F(DiskRefusalsProgram, BinbugInjectAndDiskBytesAndSaveOperands) {
    start_with_disk("BINBUG", "blank.raw", test_blank_binbug_disk());
    expect_inject_refused("missing.txt", "BINBUG", 10, 3);
    expect_disk_bytes_refused("Valid range is $0..$18FFF!\n\n");
    std::string result;
    EXPECT_EQ(ask("DEBUGGER SAVECMD t1.cmd 1F q5", &result), 10) << result;
    EXPECT_EQ(result, "Error: invalid label or number (parsed as hexadecimal)!\nError: invalid "
                      "character '.'!\n\n");
    EXPECT_FALSE(project_file("q5.cmd"));
}

// A BINBUG disk that was never formatted (as a new image file is, all $E5,
// or all zero) holds no DOS: INJECT and EXTRACT say so and nothing else, and
// neither the disk nor its file changes.
TEST_F(DiskRefusalsProgram, BinbugInjectOntoADiskWithNoDosSaysSo) {
    ASSERT_TRUE(start({"PORTNAME", "E2E"}));
    ASSERT_TRUE(port_up());
    std::string result;
    ask("SETMACHINE BINBUG", &result);
    test_write_file(home.path() / "Projects" / "PROG.CMD", std::string(300, '\x11'));
    const std::string images[] = {std::string(102400, '\xE5'), std::string(102400, '\0')};
    for (int drive = 0; drive < 2; drive++) {
        SCOPED_TRACE(drive);
        const fs::path file = home.path() / ("new" + std::to_string(drive) + ".raw");
        test_write_file(file, images[drive]);
        fine("OPEN " + file.string());
        fine("DEBUGGER DRIVE " + std::to_string(drive));
        const std::string first = fine("DEBUGGER FPEEK 0 $FF");
        expect_refused({{"INJECT PROG.CMD", "Disk holds no DOS!\n\n"},
                        {"EXTRACT PROG.CMD", "Disk holds no DOS!\n\n"},
                        {"EXTRACT", "Disk holds no DOS!\n\n"},
                        {"DEL PROG.CMD", "Disk holds no DOS!\n\n"},
                        {"REN PROG.CMD X.CMD", "Disk holds no DOS!\n\n"}});
        EXPECT_EQ(fine("DEBUGGER FPEEK 0 $FF"), first);
    }
    EXPECT_EQ(send("QUIT", &result), 0) << result; // no changed disk to keep
    EXPECT_EQ(wait_exit(), 0);
    EXPECT_EQ(test_read_file(home.path() / "new0.raw"), images[0]);
    EXPECT_EQ(test_read_file(home.path() / "new1.raw"), images[1]);
}

// A TWIN or CD2650 disk that was never formatted (all $E5, as a new image
// file may be) holds no DOS either: DIR says so instead of listing its bytes
// as files, INJECT and EXTRACT say so and nothing else, and neither the disk
// nor its file changes. The disk beside it, which the machine made, lists as
// before.
TEST_F(DiskRefusalsProgram, TwinAndCd2650DirAndInjectOnADiskWithNoDosSaySo) {
    ASSERT_TRUE(start({"PORTNAME", "E2E"}));
    ASSERT_TRUE(port_up());
    test_write_file(home.path() / "Projects" / "PROG", std::string(300, '\x11'));
    const struct {
        const char* machine;
        const char* file;
        std::size_t bytes;
    } disks[] = {{"TWIN", "twin.img", 315392}, {"CD2650", "cd.raw", 80640}};
    for (const auto& disk : disks) {
        SCOPED_TRACE(disk.machine);
        std::string result;
        ask(std::string("SETMACHINE ") + disk.machine, &result);
        ASSERT_EQ(fine("GETMACHINE"), disk.machine);
        const std::string image(disk.bytes, '\xE5');
        test_write_file(home.path() / disk.file, image);
        fine("OPEN " + (home.path() / disk.file).string());
        int none = 0;
        for (int drive = 0; drive < 2; drive++) {
            fine("DEBUGGER DRIVE " + std::to_string(drive));
            if (ask("DEBUGGER DIR", &result) != 0) continue; // an empty drive
            if (result != "Disk holds no DOS!\n\n") {
                EXPECT_EQ(result.find("Disk holds no DOS!"), std::string::npos) << result;
                continue;
            }
            none++;
            const std::string first = fine("DEBUGGER FPEEK 0 $FF");
            expect_refused({{"INJECT PROG", "Disk holds no DOS!\n\n"},
                            {"EXTRACT PROG", "Disk holds no DOS!\n\n"},
                            {"EXTRACT", "Disk holds no DOS!\n\n"},
                            {"DEL PROG", "Disk holds no DOS!\n\n"},
                            {"REN PROG X", "Disk holds no DOS!\n\n"}});
            EXPECT_EQ(fine("DEBUGGER FPEEK 0 $FF"), first);
        }
        EXPECT_EQ(none, 1) << "the disk opened is in one drive";
    }
    std::string result;
    EXPECT_EQ(send("QUIT", &result), 0) << result; // no changed disk to keep
    EXPECT_EQ(wait_exit(), 0);
    EXPECT_EQ(test_read_file(home.path() / "twin.img"), std::string(315392, '\xE5'));
    EXPECT_EQ(test_read_file(home.path() / "cd.raw"), std::string(80640, '\xE5'));
}

// Offsets from $10000 up are offsets like any other, $10014 too.
TEST_F(DiskRefusalsProgram, BinbugDiskBytesPastTheOldFailureValue) {
    start_with_disk("BINBUG", "blank.raw", test_blank_binbug_disk());
    for (const char* line : {"FPOKE 10013 11", "FPOKE 10014 22", "FPOKE 10000+15 33"})
        EXPECT_EQ(fine(std::string("DEBUGGER ") + line), "OK.\n\n") << line;
    EXPECT_EQ(fine("DEBUGGER FPEEK 10010 1001F").substr(0, 33),
              "$10010: E5 E5 E5 11 22 33 E5 E5  ");
    EXPECT_EQ(fine("DEBUGGER FPEEK 10014 10018").substr(0, 14), "$10014: 22 33 ");
}

TEST_F(DiskRefusalsProgram, Cd2650InjectAndDiskBytesAndSaveOperands) {
    start_with_disk("CD2650", "blank.raw", std::string(80640, '\0'));
    expect_inject_refused("missing.txt", "CD2650", 8, 4);
    expect_disk_bytes_refused("Valid range is $0..$13AFF!\n\n");
    std::string result;
    EXPECT_EQ(ask("DEBUGGER SAVEIMAG t.imag 1000 10ff 1000", &result), 10) << result;
    EXPECT_EQ(result.rfind("Error: ", 0), 0u) << result;
    EXPECT_FALSE(project_file("10ff.imag"));
    EXPECT_FALSE(project_file("t.imag"));
    // What is refused leaves room for what fits.
    test_write_file(home.path() / "Projects" / "notes.txt", "some notes");
    EXPECT_EQ(fine("DEBUGGER INJECT notes.txt").substr(0, 5), "OK.\n\n");
}

TEST_F(DiskRefusalsProgram, TwinInjectAndDiskBytes) {
    start_with_disk("TWIN", "blank.img", std::string(315392, '\0'));
    expect_inject_refused("MISSING", "TWIN", 8, 0);
    expect_disk_bytes_refused("Valid range is $0..$4CFFF!\n\n");
    // An empty file takes a cluster, and comes back empty.
    const fs::path empty = home.path() / "Projects" / "EMPTY";
    test_write_file(empty, "");
    fine("DEBUGGER QUIET INJECT EMPTY");
    fs::remove(empty);
    EXPECT_EQ(fine("DEBUGGER EXTRACT EMPTY"), "OK.\n\n");
    EXPECT_EQ(fs::file_size(empty), 0u);
}

// A rename to a name the disk holds already, in either letter case, is
// refused with rc 10 and the reason, as putting a second file of that name
// is, so that EXTRACT writes each file to a host file of its own. A file may
// be renamed to its own name.
TEST_F(DiskRefusalsProgram, RenameToANameTheDiskHoldsIsRefused) {
    for (const char* machine : {"BINBUG", "CD2650", "TWIN"}) {
        const bool twin = machine[0] == 'T';
        const std::string image = machine[0] == 'B' ? test_blank_binbug_disk()
                                                    : std::string(twin ? 315392 : 80640, '\0');
        start_with_disk(machine, twin ? "blank.img" : "blank.raw", image);
        const std::string one = twin ? "one" : "one.txt", two = twin ? "two" : "two.txt";
        test_write_file(home.path() / "Projects" / one, "first file");
        test_write_file(home.path() / "Projects" / two, "second file");
        fine("DEBUGGER QUIET INJECT " + one);
        fine("DEBUGGER QUIET INJECT " + two);
        const std::string listed = fine("DEBUGGER DIR");
        for (const std::string& to : {one, std::string(twin ? "ONE" : "ONE.TXT")}) {
            std::string result;
            EXPECT_EQ(ask("DEBUGGER RENAME " + two + " " + to, &result), 10) << to;
            EXPECT_EQ(result, "File already exists on disk!\n\n") << to;
        }
        // A name the disk cannot store, and a file it does not hold, are refused
        // with their reason alone.
        const std::string e_acute =
            std::string("Can't name a file \"\xC3\xA9t\xC3\xA9.bin\" on a ") + machine +
            " disk: it stores no \"\xC3\xA9\" (its names hold ASCII "
            "characters only)!\n\n";
        const std::string ren = "REN " + two + " \xC3\xA9t\xC3\xA9.bin";
        expect_refused({{ren.c_str(), e_acute.c_str()},
                        {"REN NOPE.BIN X.BIN", "File \"NOPE.BIN\" is not on the disk!\n\n"},
                        {"DEL NOPE.BIN", "File \"NOPE.BIN\" is not on the disk!\n\n"}});
        // REN reads its two names as INJECT, EXTRACT and DEL read theirs: a
        // name in quotes is the name within them (its refusal says that
        // name), a blank is refused with the name that holds it, wherever the
        // quotes were typed (the debugger's *"..*" or the port's own), a quote
        // is stored by no DOS, and quotes that hold no name or are not closed
        // are refused.
        const auto named = [machine](const std::string& name, const std::string& reason) {
            return "Can't name a file \"" + name + "\" on a " + machine + " disk: " + reason +
                   "!\n\n";
        };
        const std::string blank = "it stores no blank in a name (its listing pads names with "
                                  "blanks)",
                          quote = "it stores no quote in a name (a name typed in quotes is "
                                  "read without them)",
                          no_name = " names no file: type a file name between the quotes.\n\n",
                          open = " is not a file name: a name in double quotes ends with the "
                                 "quote that closes it (\"my file\").\n\n";
        const std::string typed[][2] = {
            {"\"REN " + two + " *\"*\"XY*\"*\"\"", named("\"XY\"", quote)},
            {"\"REN " + two + " Q*\"T\"", named("Q\"T", quote)},
            {"\"REN " + two + " *\" Bq*\"\"", named(" Bq", blank)},
            {"REN " + two + " \" Bq\"", named(" Bq", blank)},
            {"REN " + two + " \"C D\"", named("C D", blank)},
            {"\"REN " + two + " *\"C D*\"\"", named("C D", blank)},
            {"\"REN " + two + " *\"*\"\"", "\"\"" + no_name},
            {"REN " + two + " \"\"", "\"\"" + no_name},
            {"\"REN " + two + " *\" *\"\"", "\" \"" + no_name},
            {"\"REN " + two + " *\"ab\"", "\"ab" + open},
            {"\"REN *\"" + two + " X\"", "\"" + two + open},
            {"\"REN *\"*\" X\"", "\"\"" + no_name},
            {"\"DEL *\"*\"\"", "\"\"" + no_name},
            {"\"EXTRACT *\"" + two + "\"", "\"" + two + open},
            {"\"INJECT *\"a b\"", "\"a b" + open},
            {"\"EXTRACT " + one + " *\"B C*\"\"",
             "EXTRACT takes one word at most: \"B C\" is one too many.\nExtract files from "
             "floppy disk\nUsage: EXTRACT [<filename>]\n\n"},
            {"\"INJECT *\"a b*\"\"", named("a b", blank)}};
        for (const auto& [line, reason] : typed)
            expect_refused({{line.c_str(), reason.c_str()}});
        // A name in quotes names the file within them: the file renamed is
        // found by the name typed, in quotes or not.
        const std::string quoted = twin ? "TWO2" : "TWO2.TXT";
        EXPECT_EQ(fine("DEBUGGER \"REN *\"" + two + "*\" *\"" + quoted + "*\"\""), "OK.\n\n");
        EXPECT_EQ(fine("DEBUGGER \"EXTRACT *\"" + quoted + "*\"\""), "OK.\n\n");
        EXPECT_EQ(fine("DEBUGGER REN \"" + quoted + "\" " + two), "OK.\n\n");
        EXPECT_EQ(fine("DEBUGGER DIR"), listed);
        EXPECT_EQ(fine("DEBUGGER RENAME " + two + " " + two), "OK.\n\n");
        EXPECT_EQ(fine("DEBUGGER EXTRACT"), "OK.\n\n") << machine;
        const fs::path extracted = home.path() / "Projects" / (twin ? "TWO" : "TWO.TXT");
        EXPECT_EQ(test_read_file(extracted).rfind("second file", 0), 0u) << machine;
        quit_dropping_disk();
    }
}

TEST_F(DiskRefusalsProgram, ExtractKeepsTheUsersFileAtTheDisksName) {
    for (const char* machine : {"BINBUG", "CD2650", "TWIN"}) {
        const bool twin = machine[0] == 'T';
        const std::string image = machine[0] == 'B' ? test_blank_binbug_disk()
                                                    : std::string(twin ? 315392 : 80640, '\0');
        start_with_disk(machine, twin ? "blank.img" : "blank.raw", image);
        expect_user_file_kept(twin ? "NOTES" : "NOTES.BIN");
        if (twin) { // the TWIN's disks keep a file's length
            EXPECT_EQ(test_read_file(home.path() / "Projects" / "NOTES"), "the disk's copy\n");
        } else { // another command's output there goes to a backup as the user's file does
            const fs::path host = home.path() / "Projects" / "NOTES.BIN";
            EXPECT_EQ(fine("DEBUGGER SAVEBIN $0 $F NOTES.BIN"), "OK.\n\n");
            const std::string saved = test_read_file(host);
            std::string result;
            EXPECT_EQ(ask("DEBUGGER EXTRACT NOTES.BIN", &result), 0) << result;
            EXPECT_EQ(test_read_file(fs::canonical(host).string() + ".~2~"), saved) << machine;
            EXPECT_NE(test_read_file(host), saved) << machine;
        }
        quit_dropping_disk();
    }
}

// Two names of one disk that make one host name ("A/B" and "A_B"): EXTRACT
// writes the first, keeps it against the second, names both and says no
// "OK."; a second run replaces only its own first file again.
TEST_F(DiskRefusalsProgram, ExtractKeepsWhatItJustWroteAgainstANameOfTheSameHostFile) {
    start_with_disk("TWIN", "blank.img", std::string(315392, '\0'));
    const fs::path projects = home.path() / "Projects", host = projects / "A_B";
    test_write_file(projects / "ONE", "first file");
    fine("DEBUGGER QUIET INJECT ONE");
    fine("DEBUGGER QUIET RENAME ONE A/B");
    test_write_file(host, "second file");
    fine("DEBUGGER QUIET INJECT A_B");
    fs::remove(projects / "ONE");
    fs::remove(host);
    const std::string kept = "Kept " + (fs::canonical(projects) / "A_B").string() +
                             ": EXTRACT wrote A/B there just now, and A_B is not written.";
    for (int run = 0; run < 2; run++) {
        std::string result;
        EXPECT_EQ(ask("DEBUGGER EXTRACT", &result), 10) << run;
        EXPECT_EQ(result.rfind(kept, 0), 0u) << run << ": " << result;
        EXPECT_EQ(result.find("OK."), std::string::npos) << result;
        EXPECT_EQ(test_read_file(host).rfind("first file", 0), 0u) << run;
    }
    EXPECT_EQ(fine("DEBUGGER EXTRACT A_B"), "OK.\n\n") << "named, its own earlier extract";
    EXPECT_EQ(test_read_file(host).rfind("second file", 0), 0u);
}

// A disk name with a leading "." and a ":" (put there by RENAME, or by
// FPOKE where RENAME refuses them) is extracted under one safe host name on
// every disk system: no hidden file, no ":" (the TWIN's ";" before the kind
// becomes ".").
TEST_F(DiskRefusalsProgram, ExtractGivesEveryDiskSystemsNamesOneSafeHostName) {
    struct Case {
        const char* machine;
        const char* put; // injected from the projects drawer
        std::vector<std::string> made_awkward;
        const char* host;
    };
    const Case cases[] = {
        {"TWIN", "ABCD", {"RENAME ABCD .B:D"}, "_.B_D"},
        {"TWIN", "ABCD", {"RENAME ABCD :B;TXT"}, "_B.TXT"},
        {"BINBUG", "ABCD.TXT", {"FPOKE 10 2E", "FPOKE 12 3A"}, "_.B_D.TXT"}, // the entry at $10
        {"CD2650", "ABCD.TXT", {"FPOKE 0 2E", "FPOKE 2 3A"}, "_.B_D.TXT"},   // the entry at 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const char m = c.machine[0];
        start_with_disk(c.machine, m == 'T' ? "blank.img" : "blank.raw",
                        m == 'B' ? test_blank_binbug_disk() : std::string(m == 'T' ? 315392 : 80640, '\0'));
        const fs::path projects = home.path() / "Projects";
        test_write_file(projects / c.put, "a file\n");
        fine(std::string("DEBUGGER QUIET INJECT ") + c.put);
        fs::remove(projects / c.put);
        for (const std::string& line : c.made_awkward)
            fine("DEBUGGER " + line);
        std::set<std::string> was;
        for (const auto& e : fs::directory_iterator(projects))
            was.insert(e.path().filename().string());
        EXPECT_EQ(fine("DEBUGGER EXTRACT"), "OK.\n\n");
        std::set<std::string> made;
        for (const auto& e : fs::directory_iterator(projects))
            if (!was.count(e.path().filename().string())) made.insert(e.path().filename().string());
        EXPECT_EQ(made, std::set<std::string>{c.host});
        EXPECT_EQ(test_read_file(projects / c.host).rfind("a file\n", 0), 0u);
        fs::remove(projects / c.host);
        quit_dropping_disk();
    }
}

// A file list with one damaged field is still the disk's file list: a TWIN
// disk whose count of files is out of range lists its files with the count
// marked, and EXTRACT writes them. An entry that cannot be read (a BINBUG
// chain that leaves the disk, a CD2650 range with no first sector) and a
// name the disk does not hold are refused naming the file and what is wrong;
// the file beside it is extracted all the same.
TEST_F(DiskRefusalsProgram, ADamagedFileListIsListedAndExtractSaysWhatItCannotRead) {
    struct Case {
        const char* machine;
        const char* put; // injected from the projects drawer, then damaged
        const char* other; // injected after it, left whole
        const char* damage;
        const char* listed; // in DIR's answer
        const char* extract; // EXTRACT's answer (rc 10 unless "OK.")
    };
    const Case cases[] = {
        {"TWIN", "ABCD", "WXYZ", "FPOKE 2 C8", "Number of files: 200 (!)\n", "OK.\n\n"},
        {"TWIN", "ABCD", "WXYZ", "FPOKE 2 FF", "    ABCD              7 0\n", "OK.\n\n"},
        {"BINBUG", "ABCD.TXT", "WXYZ.TXT", "FPOKE 1D FF", "ABCD      .TXT",
         "Can't extract \"ABCD.TXT\": its chain of blocks is broken!\n\n"},
        {"CD2650", "ABCD.TXT", "WXYZ.TXT", "FPOKE 1D 0", "ABCD    .TXT",
         "Can't extract \"ABCD.TXT\": its block range is bad (tracks 2..2, sectors 0..1)!\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " " + c.damage);
        const char m = c.machine[0];
        start_with_disk(c.machine, m == 'T' ? "blank.img" : "blank.raw",
                        m == 'B' ? test_blank_binbug_disk() : std::string(m == 'T' ? 315392 : 80640, '\0'));
        const fs::path projects = home.path() / "Projects";
        for (const char* name : {c.put, c.other}) {
            test_write_file(projects / name, "a file\n");
            fine(std::string("DEBUGGER QUIET INJECT ") + name);
            fs::remove(projects / name);
        }
        fine(std::string("DEBUGGER ") + c.damage);
        const std::string dir = fine("DEBUGGER DIR");
        EXPECT_NE(dir.find(c.listed), std::string::npos) << dir;
        EXPECT_EQ(dir.find("no DOS"), std::string::npos) << dir;
        const bool ok = std::string(c.extract) == "OK.\n\n";
        for (const char* quiet : {"", "QUIET "}) {
            std::string result;
            EXPECT_EQ(ask(std::string("DEBUGGER ") + quiet + "EXTRACT " + c.put, &result), ok ? 0 : 10);
            EXPECT_EQ(result, quiet[0] && ok ? "" : c.extract) << quiet;
        }
        EXPECT_EQ(test_read_file(projects / c.put).rfind("a file\n", 0), ok ? 0u : std::string::npos);
        std::string result;
        EXPECT_EQ(ask("DEBUGGER EXTRACT", &result), ok ? 0 : 10);
        EXPECT_EQ(result, c.extract);
        EXPECT_EQ(test_read_file(projects / c.other).rfind("a file\n", 0), 0u);
        fs::remove(projects / c.put);
        fs::remove(projects / c.other);
        const std::string missing = std::string("File \"NOPE\" is not on the disk!\n\n");
        expect_refused({{"EXTRACT NOPE", missing.c_str()}});
        quit_dropping_disk();
    }
}

// One damaged byte of a disk loses no file and gets no false answer: a BINBUG
// header byte (sectors per track) or a TWIN count beside a name byte from 128
// up leave the disk's files listed and extracted; DEL of a file whose chain
// of blocks is broken says so and keeps it, with no "OK."; the fault of one
// file does not lead the answer for another; an INJECT whose free chain
// would lead into the file list, or leaves the disk, is refused naming the
// chain. A refusal leaves the listing and the file list's bytes as they were.
TEST_F(DiskRefusalsProgram, OneDamagedByteLosesNoFileAndGetsNoFalseAnswer) {
    // LOOP.BIN's last block (14) leads back to its first (12), its end block
    // one the chain never reaches.
    const std::vector<std::string> loop = {"FPOKE E00 1", "FPOKE E01 3", "FPOKE 37 27"};
    const struct {
        const char* machine;
        std::vector<std::string> damage;
        const char* line;
        const char* answer; // rc 10 unless "OK."
        const char* listed; // in DIR's answer after it
    } cases[] = {
        {"BINBUG", {"FPOKE 9 B"}, "EXTRACT KEEP.BIN", "OK.\n\n", "LOOP      .BIN"},
        {"BINBUG", loop, "DEL LOOP.BIN",
         "Can't delete \"LOOP.BIN\": its chain of blocks is broken!"
         " Copy the disk's files off with EXTRACT, then INJECT them onto a new disk (Create disk "
         "in the floppy window, Peripherals > Floppy disk drive(s)...).\n\n",
         "LOOP      .BIN"},
        {"BINBUG", loop, "EXTRACT KEEP.BIN", "OK.\n\n", "KEEP      .BIN"},
        {"BINBUG",
         {"FPOKE 2 0"},
         "INJECT NEW.BIN",
         "The disk's chain of free blocks is broken: no file can be put on it!"
         " Copy the disk's files off with EXTRACT, then INJECT them onto a new disk (Create disk "
         "in the floppy window, Peripherals > Floppy disk drive(s)...).\n\n",
         "KEEP      .BIN"},
        {"BINBUG",
         {"FPOKE 2 FF"},
         "INJECT NEW.BIN",
         "The disk's chain of free blocks is broken: no file can be put on it!"
         " Copy the disk's files off with EXTRACT, then INJECT them onto a new disk (Create disk "
         "in the floppy window, Peripherals > Floppy disk drive(s)...).\n\n",
         "KEEP      .BIN"},
        {"TWIN", {"FPOKE 2 C8", "FPOKE 8F E9"}, "EXTRACT KEEP", "OK.\n\n", "LOOP   _"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " " + c.damage[0] + ": " + c.line);
        const bool twin = c.machine[0] == 'T';
        start_with_disk(c.machine, twin ? "blank.img" : "blank.raw",
                        twin ? std::string(315392, '\0') : test_blank_binbug_disk());
        const fs::path projects = home.path() / "Projects";
        for (const char* name : {"KEEP", "LOOP", "NEW"}) {
            const std::string file = std::string(name) + (twin ? "" : ".BIN");
            test_write_file(projects / file, std::string(name[0] == 'L' ? 600 : 300, name[0]));
            if (name[0] != 'N') fine("DEBUGGER QUIET INJECT " + file);
        }
        for (const std::string& poke : c.damage)
            fine("DEBUGGER " + poke);
        fs::remove(projects / (twin ? "KEEP" : "KEEP.BIN"));
        const std::string dir = fine("DEBUGGER DIR"), list = fine("DEBUGGER FPEEK 0 FFF");
        EXPECT_EQ(dir.find("no DOS"), std::string::npos) << dir;
        const bool ok = std::string(c.answer) == "OK.\n\n";
        std::string result;
        EXPECT_EQ(ask(std::string("DEBUGGER ") + c.line, &result), ok ? 0 : 10);
        EXPECT_EQ(result, c.answer);
        const std::string after = fine("DEBUGGER DIR");
        EXPECT_NE(after.find(c.listed), std::string::npos) << after;
        if (!ok) {
            EXPECT_EQ(after, dir);
            EXPECT_EQ(fine("DEBUGGER FPEEK 0 FFF"), list);
        }
        if (std::string(c.line).rfind("EXTRACT", 0) == 0) {
            EXPECT_EQ(test_read_file(projects / (twin ? "KEEP" : "KEEP.BIN")).substr(0, 300),
                      std::string(300, 'K'));
        }
        quit_dropping_disk();
    }
}

// Files that share blocks, as an archive's damaged image can hold them (a
// link byte, a range or a cluster map changed): DEL, REN and INJECT write
// only what the file named alone holds, or the free blocks, and refuse only
// what their own writes would touch. Where its blocks are another file's,
// the file list's or the free chain's too, its chain loops or leaves the
// disk, or the free chain's last block is a file's or loops back into the
// blocks an INJECT takes, the command is refused naming what is in the way
// and the way on, and the image stays byte for byte; EXTRACT writes what it
// reads and says the file is damaged and where, with no "OK.". A command
// that goes on (REN, which writes only the file list; DEL and INJECT away
// from the damage) answers "OK.", and every other file comes back from
// EXTRACT as before. A name the disk holds is read one way for the listing
// and every lookup, and a disk with one bad entry never reads as holding no
// DOS.
TEST_F(DiskRefusalsProgram, ACommandWritesOnlyWhatTheFileNamedAloneHolds) {
    using Files = std::vector<std::pair<std::string, int>>; // name, bytes
    // BINBUG: blocks 10-12, 13-14, 15-16; CD2650: blocks 18-20, 21-22, 23-24.
    const Files binbug = {{"A.BIN", 600}, {"B.BIN", 300}, {"C.BIN", 300}}, cd2650 = binbug;
    const Files twin = {{"A", 1500}, {"B", 1000}, {"C", 1000}}; // clusters 0-1, 2, 3
    Files many = {{"G", 5000}};                                 // blocks 10-29, then 30-49
    for (int n = 10; n < 30; n++)
        many.push_back({"F" + std::to_string(n), 100});
    const std::string extracted = "\" is damaged: "; // then where, and the host file written
    const std::string on = " Copy the disk's files off with EXTRACT, then INJECT them onto a new "
                           "disk (Create disk in the floppy window, Peripherals > Floppy disk "
                           "drive(s)...).\n\n";
    const std::string ok = "OK.\n\n"; // an INJECT's answer goes on with the listing
    const struct {
        const char* machine;
        Files files;
        std::vector<std::string> damage;
        std::vector<std::pair<std::string, std::string>> lines; // the line, its answer
    } cases[] = {
        // G's chain runs from its first block into the file list, whose
        // blocks are the list's: G is read up to there, and every entry of
        // the list may be written.
        {"BINBUG", many, {"FPOKE A00 0"},
         {{"DEL G", "Can't delete \"G\": its chain runs into the file list at block $1xx!" + on},
          {"EXTRACT G", "\"G\" is damaged: its chain runs into the file list at block $1xx!"},
          {"REN G H", ok},
          {"INJECT NEW.BIN", ok},
          {"DEL F20", ok},
          {"REN F21 X", ok}}},
        // B.BIN's first block leads into A.BIN's second.
        {"BINBUG", binbug, {"FPOKE D00 1", "FPOKE D01 2"},
         {{"DEL B.BIN", "Can't delete \"B.BIN\": block $Bxx is also A.BIN's!" + on},
          {"DEL A.BIN", "Can't delete \"A.BIN\": block $Bxx is also B.BIN's!" + on},
          {"EXTRACT B.BIN", "\"B.BIN\" is damaged: block $Bxx is also A.BIN's!"},
          {"EXTRACT", "\"A.BIN\" is damaged: block $Bxx is also B.BIN's!"},
          {"REN B.BIN X.BIN", ok}}},
        // B.BIN's last block leads back to its first, its end block one the chain never
        // reaches; then a link that leaves the disk.
        {"BINBUG", binbug, {"FPOKE E00 1", "FPOKE E01 4", "FPOKE 37 27"},
         {{"DEL B.BIN", "Can't delete \"B.BIN\": its chain of blocks is broken!" + on},
          {"EXTRACT B.BIN", "\"B.BIN\" is damaged: its chain of blocks loops at block $Exx!"},
          {"REN B.BIN X.BIN", ok}}},
        {"BINBUG", binbug, {"FPOKE D00 50"},
         {{"EXTRACT B.BIN",
           "\"B.BIN\" is damaged: its chain of blocks leaves the disk at block $Dxx!"}}},
        // G's chain ends after its second block: 508 of its 5,000 bytes are read.
        {"BINBUG", {{"G", 5000}, {"C.BIN", 300}}, {"FPOKE B00 FF"},
         {{"EXTRACT G", "\"G\" is damaged: its chain of blocks ends at block $Bxx, after 2 of its "
                        "20 blocks!"},
          {"DEL G", ok}}},
        // The header's last free block is C.BIN's first.
        {"BINBUG", binbug, {"FPOKE 4 1", "FPOKE 5 6"},
         {{"DEL B.BIN", "Can't delete \"B.BIN\": the chain of free blocks ends in block $Fxx, "
                        "which is also C.BIN's!" + on}}},
        // The header's first free block is A.BIN's second: the chain from it
        // never reaches its last block, which B.BIN's blocks are linked on to.
        {"BINBUG", binbug, {"FPOKE 2 1", "FPOKE 3 2"},
         {{"DEL A.BIN",
           "Can't delete \"A.BIN\": block $Bxx is also in the chain of free blocks!" + on},
          {"INJECT NEW.BIN",
           "The disk's chain of free blocks is broken: no file can be put on it!" + on},
          {"REN A.BIN X.BIN", ok},
          {"DEL B.BIN", ok}}},
        // The first free block leads back to itself.
        {"BINBUG", binbug, {"FPOKE 1100 1", "FPOKE 1101 8"},
         {{"INJECT NEW.BIN",
           "The disk's chain of free blocks loops at block $11xx: no file can be put on it!" +
               on}}},
        // B.BIN's range starts in A.BIN's last block; A.BIN's in the file list.
        {"CD2650", cd2650, {"FPOKE 5D 3"},
         {{"DEL B.BIN", "Can't delete \"B.BIN\": block 20 is also A.BIN's!" + on},
          {"DEL A.BIN", "Can't delete \"A.BIN\": block 20 is also B.BIN's!" + on},
          {"EXTRACT B.BIN", "\"B.BIN\" is damaged: block 20 is also A.BIN's!"},
          {"REN B.BIN X.BIN", ok}}},
        {"CD2650", cd2650, {"FPOKE 1C 1", "FPOKE 1D 9"},
         {{"DEL A.BIN",
           "Can't delete \"A.BIN\": its blocks run into the file list at block 17!" + on},
          {"EXTRACT A.BIN",
           "\"A.BIN\" is damaged: its blocks run into the file list at block 17!"}}},
        // A.BIN's range has no first sector: the disk still holds its DOS
        // once every good file is deleted.
        {"CD2650", cd2650, {"FPOKE 1D 0"},
         {{"DEL B.BIN", ok}, {"DEL C.BIN", ok}, {"DEL A.BIN", ok}, {"INJECT NEW.BIN", ok}}},
        // B's cluster map also takes A's second cluster.
        {"TWIN", twin, {"FPOKE 329 60"},
         {{"DEL B", "Can't delete \"B\": cluster 1 is also A's!" + on},
          {"DEL A", "Can't delete \"A\": cluster 1 is also B's!" + on},
          {"EXTRACT B", "\"B\" is damaged: cluster 1 is also A's!"},
          {"REN B X", ok}}},
        // A name whose padding holds a 0 is the name before it, for every
        // lookup as for the listing.
        {"TWIN", twin, {"FPOKE 86 0"},
         {{"INJECT B", "File already exists on disk!\n\n"},
          {"INJECT A", "File already exists on disk!\n\n"},
          {"EXTRACT A", ok},
          {"REN A X", ok}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " " + c.damage[0]);
        const char m = c.machine[0];
        start_with_disk(c.machine, m == 'T' ? "blank.img" : "blank.raw",
                        m == 'B' ? test_blank_binbug_disk()
                                 : std::string(m == 'T' ? 315392 : 80640, '\0'));
        const fs::path projects = home.path() / "Projects";
        char fill = 'a';
        for (const auto& [name, bytes] : c.files) {
            test_write_file(projects / name, std::string(static_cast<std::size_t>(bytes), fill++));
            fine("DEBUGGER QUIET INJECT " + name);
            fs::remove(projects / name);
        }
        for (const std::string& poke : c.damage)
            fine("DEBUGGER " + poke);
        // What EXTRACT gives back of each file (damaged ones too), by name.
        auto extracts = [&] {
            std::string result;
            ask("DEBUGGER QUIET EXTRACT", &result);
            std::vector<std::string> out;
            for (const auto& [name, bytes] : c.files) {
                out.push_back(test_read_file(projects / name));
                fs::remove(projects / name);
            }
            return out;
        };
        std::vector<std::string> files = extracts();
        std::string dir = fine("DEBUGGER DIR"), bytes = fine("DEBUGGER FPEEK 0 3FFF");
        for (const auto& [line, answer] : c.lines) {
            SCOPED_TRACE(line);
            std::string command, named; // the file the line names ("" for every file)
            std::istringstream(line) >> command >> named;
            if (line.rfind("INJECT ", 0) == 0) test_write_file(projects / named, "new");
            std::string result;
            if (answer == ok) { // it goes on; no other file changes
                EXPECT_EQ(ask("DEBUGGER " + line, &result), 0);
                EXPECT_EQ(result.rfind(ok, 0), 0u) << result;
                if (line.rfind("EXTRACT ", 0) == 0) {
                    EXPECT_TRUE(fs::exists(projects / named)) << "extracted under its name";
                    fs::remove(projects / named);
                }
                EXPECT_EQ(fine("DEBUGGER DIR").find("no DOS"), std::string::npos);
                const std::vector<std::string> now = extracts();
                for (std::size_t i = 0; i < c.files.size(); i++)
                    if (c.files[i].first != named) {
                        EXPECT_TRUE(now[i] == files[i]) << c.files[i].first << "'s EXTRACT changed";
                    }
                files = now;
                dir = fine("DEBUGGER DIR");
                bytes = fine("DEBUGGER FPEEK 0 3FFF");
                continue;
            }
            EXPECT_EQ(ask("DEBUGGER " + line, &result), 10);
            if (answer.find(extracted) == std::string::npos) {
                EXPECT_EQ(result, answer);
            } else { // written, and where said
                EXPECT_EQ(result.rfind(answer + " What the disk holds there is written to " +
                                           fs::canonical(projects).string() + "/", 0),
                          0u)
                    << result;
                EXPECT_EQ(result.find("OK."), std::string::npos) << result;
                if (!named.empty()) {
                    EXPECT_TRUE(fs::exists(projects / named));
                }
            }
            EXPECT_TRUE(fine("DEBUGGER FPEEK 0 3FFF") == bytes) << "the image changed";
            EXPECT_EQ(fine("DEBUGGER DIR"), dir);
            EXPECT_TRUE(extracts() == files) << "a file's EXTRACT changed";
        }
        quit_dropping_disk();
    }
}

TEST_F(DiskRefusalsProgram, ABinbugTextFileComesBackByteForByte) {
    start_with_disk("BINBUG", "blank.raw", test_blank_binbug_disk());
    const fs::path projects = home.path() / "Projects";
    // Nine bytes; texts whose end mark is the last byte of a block of the
    // disk, or the first of the next.
    const std::pair<const char*, std::string> texts[] = {
        {"NOTE.TXT", "Hi there\n"}, {"FULL.SRC", std::string(252, 'x')}, {"OVER.SRC", std::string(253, 'y')}};
    for (const auto& [name, text] : texts) {
        test_write_file(projects / name, text);
        fine(std::string("DEBUGGER QUIET INJECT ") + name);
        fs::remove(projects / name);
    }
    EXPECT_EQ(fine("DEBUGGER EXTRACT"), "OK.\n\n");
    for (const auto& [name, text] : texts)
        EXPECT_EQ(test_read_file(projects / name), text) << name;
    // On the disk as the DOS keeps a text: STX, the text, ETX.
    const std::string dir = fine("DEBUGGER DIR");
    const std::size_t at = dir.find("NOTE      .TXT $");
    ASSERT_NE(at, std::string::npos) << dir;
    std::string start = dir.substr(at + 16, dir.find("..", at) - at - 16);
    start.erase(0, start.find_first_not_of(' '));
    const std::string bytes = fine("DEBUGGER FPEEK " + start);
    EXPECT_NE(bytes.find("02 48 69 20 74 68 65 72  65 0A 03 00"), std::string::npos) << bytes;
    // A byte that would end the text early is refused with its reason.
    test_write_file(projects / "ETX.TXT", "one\x03two");
    expect_refused({{"INJECT ETX.TXT", "File \"ETX.TXT\" holds the byte $03, which ends a text "
                                       "file on this disk: give it another extension than SRC "
                                       "or TXT!\n\n"}});
}

// The save commands of a machine without disks: a start, end or game-start
// operand that the evaluator stops on part-way is no address.
TEST_F(DiskRefusalsProgram, SaveOperandsReadOnlyInPartWriteNothing) {
    ASSERT_TRUE(start({"PORTNAME", "E2E"}));
    ASSERT_TRUE(port_up());
    std::string result;
    ask("SETMACHINE ELEKTOR", &result);
    ASSERT_EQ(fine("GETMACHINE"), "ELEKTOR");
    for (const char* line : {"SAVEEOF t1.eof 8FF q5", "SAVEEOF 800 8FF q5 8z0", "SAVEEOF 800 8x q5",
                             "SAVEBIN 0 1z0 q5", "SAVEHEX 1-2z 10 q5"}) {
        EXPECT_EQ(ask(std::string("DEBUGGER ") + line, &result), 10) << line;
        EXPECT_EQ(result.rfind("Error: ", 0), 0u) << line << ": " << result;
        EXPECT_EQ(ask(std::string("DEBUGGER QUIET ") + line, &result), 10) << line;
        EXPECT_EQ(result.rfind("Error: ", 0), 0u) << line << ": " << result;
    }
    for (const auto& entry : fs::directory_iterator(home.path() / "Projects"))
        EXPECT_EQ(entry.path().stem().string().rfind("q5", 0), std::string::npos) << entry.path();
    EXPECT_EQ(fine("DEBUGGER SAVEEOF 800 8FF q5"), "OK.\n\n");
    EXPECT_TRUE(project_file("q5.eof"));
}
