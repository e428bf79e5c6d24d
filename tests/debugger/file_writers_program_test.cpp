// Every debugger command that writes a file, taken from the command table's
// `writes` column, in the running program through its port on the first
// machine of the machine table that allows it: a name typed with another
// kind's suffix ("x.txt", the user's notes) gets the command's own suffix in
// its place and the user's file stays; a second run replaces the command's own
// earlier output without asking; a file of the user's at the name the command
// made is moved aside to a numbered backup, also where the command put its
// suffix on a name typed without one; a name that is only a suffix
// (".hidden"), only a drawer ("folder/") or quotes with nothing between them
// is refused, as the first two are by every command of the port that writes
// a file it is given a name for. EXTRACT (files named by the disk, "" in the
// column) is tried by the disk refusal tests. The port's picture commands, one per still
// picture kind of the file kinds table, are held to the same rule. Two
// writers that meet at one name (the table's rows sharing a suffix, and the
// assembler's object file with the machine's saver of its suffix) each keep
// the other's output.
#include "core/filekinds.h"
#include "core/machine_debug.h"
#include "core/machine_table.h"
#include "debugger/commands.h"
#include "tests/support/program_test.h"
#include "tests/support/writer_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class FileWritersProgram : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(start({"PORTNAME", "E2E"}));
        ASSERT_TRUE(port_up());
    }
    // Calls `each` once for every writer of the debugger's `writes` column,
    // with its row's index, on the first machine of the machine table that
    // lets it write: `each` answers false where the machine refused it
    // ("Wrong guest machine!"), and the next machine is tried. Writers of
    // another's names are passed over. Every writer must be reached.
    void each_writer(const std::function<bool(const DbgFileWriter& w, int index)>& each) {
        std::set<int> done;
        const std::vector<DbgFileWriter> writers = dbg_file_writers();
        for (const MachineDesc& machine : machine_table) {
            if (!machine.keyword || !machine.keyword[0] || done.size() == writers.size()) continue;
            request(std::string("SETMACHINE ") + machine.keyword);
            int row = 0;
            for (const DbgFileWriter& w : writers) {
                const int index = row++;
                if (done.count(index)) continue;
                SCOPED_TRACE(std::string(w.names) + " on " + machine.keyword);
                if (!w.suffixes[0] || each(w, index)) done.insert(index);
            }
        }
        EXPECT_EQ(done.size(), writers.size()) << "a writer no machine allows";
    }
    // The files of the projects drawer named `stem` with a suffix.
    std::set<std::string> files_of(const std::string& stem) const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(home.path() / "Projects"))
            if (entry.path().stem() == stem) found.insert(entry.path().extension().string());
        return found;
    }
};

const std::string notes = "; the user's notes\n\tORG $900\n\tDB 1\n\tEND\n"; // ASM reads them

} // namespace

TEST_F(FileWritersProgram, ANameTypedWithAnotherSuffixGetsTheCommandsOwn) {
    const fs::path projects = home.path() / "Projects";
    int tried = 0;
    each_writer([&](const DbgFileWriter& w, int index) {
        const std::string stem = "x" + std::to_string(index),
                          line = test_writer_line(w, stem + ".txt");
        EXPECT_NE(line, "") << "a command that writes a file takes <filename>";
        if (line.empty()) return true;
        test_write_file(projects / (stem + ".txt"), notes);
        std::string result;
        const int rc = send("DEBUGGER \"" + line + "\"", &result);
        if (rc == 10 && result == "Wrong guest machine!\n\n") return false;
        tried++;
        EXPECT_EQ(rc, 0) << line << ": " << result;
        EXPECT_EQ(test_read_file(projects / (stem + ".txt")), notes);
        std::set<std::string> made = files_of(stem);
        made.erase(".txt");
        EXPECT_FALSE(made.empty()) << line << ": " << result;
        if (made.empty()) return true;
        const std::string own = std::string(" ") + w.suffixes + " ";
        const auto is_own = [&](const std::string& suffix) {
            return own.find(" " + suffix + " ") != std::string::npos;
        };
        EXPECT_TRUE(std::any_of(made.begin(), made.end(), is_own)) << "none of " << w.suffixes;
        // Its own earlier output goes without a question (none can be asked).
        EXPECT_EQ(send("DEBUGGER \"" + line + "\"", &result), 0) << result;
        // A file of the user's at the name made goes to a backup, and the
        // command writes.
        const auto backed_up = [&](const fs::path& at, const std::string& line) {
            EXPECT_EQ(send("DEBUGGER \"" + line + "\"", &result), 0) << result;
            EXPECT_EQ(test_read_file(at.string() + ".~1~"), "the user's own\n") << result;
            EXPECT_NE(test_read_file(at), "the user's own\n");
            EXPECT_NE(result.find(at.string() + " as " + at.string() + ".~1~"),
                      std::string::npos)
                << result;
            // Its own output then goes again, with no second backup.
            EXPECT_EQ(send("DEBUGGER \"" + line + "\"", &result), 0) << result;
            EXPECT_FALSE(fs::exists(at.string() + ".~2~")) << result;
        };
        const std::string other = "y" + std::to_string(index), theirs = *made.begin();
        test_write_file(projects / (other + ".txt"), notes);
        test_write_file(projects / (other + theirs), "the user's own\n");
        backed_up(projects / (other + theirs), test_writer_line(w, other + ".txt"));
        // Quotes with nothing between them (*"*" within the port's DEBUGGER),
        // also before a suffix, or only a blank (also before a suffix, read
        // as two words), name no file, and a quote not closed names none
        // either, a blank after it too (never the hint to type quotes): no
        // `"".asm`, ` .asm` or `"abc.asm` is written, nor read as ASM's source.
        const std::pair<const char*, const char*> none[] = {
            {"*\"*\"", "\"\" names no file"},
            {"*\"*\".txt", "\"\" names no file"},
            {"*\" *\"", "\" \" names no file"},
            {"*\"abc", "\"abc is not a file name: a name in double quotes ends with the quote"},
            {"*\"ab*\"c", "\"ab\"c is not a file name"},
            {"*\" *\".txt", "\" \" names no file"},
            {"*\"a b", "\"a"}};
        for (const auto& [typed, said] : none) {
            EXPECT_EQ(send("DEBUGGER \"" + test_writer_line(w, typed) + "\"", &result), 10)
                << typed << ": " << result;
            EXPECT_EQ(result.rfind(said, 0), 0u) << typed << ": " << result;
        }
        if (std::string(w.names) == "ASM") return true; // the name of a source to read
        // A name typed without a suffix gets the command's: the user's file
        // at the name so made goes to a backup the same way.
        const std::string bare = "z" + std::to_string(index);
        test_write_file(projects / (bare + theirs), "the user's own\n");
        backed_up(projects / (bare + theirs), test_writer_line(w, bare));
        // A name that is only a suffix, or only a drawer, names no file:
        // no hidden file is made.
        for (const char* none : {".hidden", "folder/"}) {
            EXPECT_EQ(send("DEBUGGER \"" + test_writer_line(w, none) + "\"", &result), 10)
                << result;
            EXPECT_NE(result.find(std::string(none) + " names no file"), std::string::npos)
                << result;
        }
        EXPECT_FALSE(fs::exists(projects / "folder"));
        for (const auto& entry : fs::directory_iterator(projects)) {
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
            EXPECT_NE(entry.path().filename().string()[0], '"') << entry.path();
            EXPECT_NE(entry.path().filename().string()[0], ' ') << entry.path();
        }
        return true;
    });
    EXPECT_GE(tried, 10);
}

// A file name with a blank, in double quotes (escaped as *" within the
// port's DEBUGGER), is one name to every command of the `writes` column, ASM
// reading its source by it; typed without them, ASM and DISGAME say how to
// name it with their usage.
TEST_F(FileWritersProgram, AFileNameWithABlankIsTakenInDoubleQuotes) {
    const fs::path projects = home.path() / "Projects";
    each_writer([&](const DbgFileWriter& w, int index) {
        const std::string stem = "b " + std::to_string(index);
        test_write_file(projects / (stem + ".txt"), notes);
        std::string result;
        const int rc = send(
            "DEBUGGER \"" + test_writer_line(w, "*\"" + stem + ".txt*\"") + "\"", &result);
        if (rc == 10 && result == "Wrong guest machine!\n\n") return false;
        EXPECT_EQ(rc, 0) << result;
        std::set<std::string> made = files_of(stem);
        made.erase(".txt");
        EXPECT_FALSE(made.empty()) << result;
        // The port's own quotes around the name, an argument of DEBUGGER,
        // keep it one name too (its own earlier output is replaced).
        EXPECT_EQ(send("DEBUGGER " + test_writer_line(w, "\"" + stem + ".txt\""), &result), 0)
            << result;
        EXPECT_EQ(files_of(stem).size(), made.size() + 1) << result;
        const std::string name = test_writer_name(w);
        if (name != "ASM" && name != "DISGAME") return true;
        EXPECT_EQ(send("DEBUGGER \"" + test_writer_line(w, stem + ".txt") + "\"", &result), 10);
        EXPECT_EQ(result.rfind("A file name with blanks goes in double quotes", 0), 0u)
            << result;
        EXPECT_NE(result.find("Usage: " + name), std::string::npos) << result;
        return true;
    });
}

// The port's picture commands, one for each still picture kind of the file
// kinds table (SAVEILBM .. SAVEPNG), name their files by the same rule.
TEST_F(FileWritersProgram, APictureNamedWithAnotherSuffixGetsItsKindsOwn) {
    const fs::path drawer = home.path();
    for (int kind = KIND_ILBM; kind <= KIND_PNG; kind++) {
        std::string word = file_kinds[kind].extension + 1;
        for (char& c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        SCOPED_TRACE(word);
        const std::string mine = "p" + std::to_string(kind), theirs = "q" + std::to_string(kind);
        test_write_file(drawer / (mine + ".txt"), notes);
        std::string result;
        for (int pass = 0; pass < 2; pass++) // the second over its own picture
            EXPECT_EQ(send("SAVE" + word + " " + (drawer / (mine + ".txt")).string(), &result), 0)
                << result;
        EXPECT_EQ(test_read_file(drawer / (mine + ".txt")), notes);
        EXPECT_TRUE(fs::exists(drawer / (mine + file_kinds[kind].extension)));
        const fs::path at = drawer / (theirs + file_kinds[kind].extension);
        test_write_file(at, "the user's own\n");
        EXPECT_EQ(send("SAVE" + word + " " + (drawer / (theirs + ".txt")).string(), &result), 0)
            << result;
        EXPECT_EQ(test_read_file(at.string() + ".~1~"), "the user's own\n") << result;
        EXPECT_NE(test_read_file(at), "the user's own\n");
    }
}

// Every command of the port that writes a file it is given a name for (the
// picture kinds, SAVEAS, HELP, UPDATEDISK and UPDATEMDCR) refuses a name that
// is only a suffix or only a drawer, as the debugger's writers do: rc 10, the
// command's line and then the name said, and no hidden file anywhere in the
// home.
TEST_F(FileWritersProgram, APortCommandRefusesANameThatNamesNoFile) {
    const auto hidden_files = [&] {
        std::set<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(home.path()))
            if (entry.path().filename().string()[0] == '.') found.insert(entry.path().string());
        return found;
    };
    const std::set<std::string> before = hidden_files();
    std::vector<std::string> commands = {"SAVEAS", "HELP"};
    for (int kind = KIND_ILBM; kind <= KIND_PNG; kind++) {
        std::string word = file_kinds[kind].extension + 1;
        for (char& c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        commands.push_back("SAVE" + word);
    }
    const auto refused = [&](const std::string& command) {
        const std::string names[] = {".hidden", "folder/",
                                     (home.path() / "Screenshots" / ".hidden").string(),
                                     (home.path() / "folder").string() + "/"};
        for (const std::string& none : names) {
            SCOPED_TRACE(command + " " + none);
            std::string result;
            EXPECT_EQ(send(command + " \"" + none + "\"", &result), 10) << result;
            EXPECT_NE(result.find(none + " names no file"), std::string::npos) << result;
            EXPECT_EQ(result.rfind(command.substr(0, command.find(' ')) + ": ", 0), 0u) << result;
        }
    };
    for (const std::string& command : commands)
        refused(command);
    // The held media, each on its machine.
    test_write_file(home.path() / "d.raw", std::string(102400, '\0'));
    request("SETMACHINE BINBUG");
    request("OPEN " + (home.path() / "d.raw").string());
    refused("UPDATEDISK 0");
    test_write_file(home.path() / "t.mdcr", std::string(1024, '\1'));
    request("SETMACHINE PHUNSY");
    request("OPEN " + (home.path() / "t.mdcr").string());
    refused("UPDATEMDCR");
    EXPECT_EQ(hidden_files(), before);
    EXPECT_FALSE(fs::exists(home.path() / "folder"));
    EXPECT_FALSE(fs::exists(home.path() / "Screenshots" / "folder"));
}

// Every pair of writers that meet at one name, each trying the other's
// output: the rows of the command table's `writes` column that share a
// suffix (DISGAME and IM), and ASM, whose object file takes the machine's
// suffix, with the saver of that suffix on each machine (SAVEAOF, SAVEHEX,
// SAVETVC, SAVECMD as the TWIN's .mod, SAVEBIN). A name made by both: the
// second writer moves the first one's file aside to a numbered backup and
// writes; it then replaces its own output again without another backup. Meeting on one machine is enough for a pair.
TEST_F(FileWritersProgram, AnotherWritersOutputAtTheNameStays) {
    const fs::path projects = home.path() / "Projects";
    const std::vector<DbgFileWriter> writers = dbg_file_writers();
    const auto suffixes_of = [](const DbgFileWriter& w, u32 m) {
        std::set<std::string> all;
        std::istringstream words(w.suffixes);
        for (std::string word; words >> word;)
            all.insert(word);
        if (std::string(w.names) == "ASM") all.insert(machine_debug(m).object_suffix);
        return all;
    };
    std::set<std::pair<int, int>> pairs, met;
    int stem = 0;
    for (u32 m = 0; m < MACHINES; m++) {
        const MachineDesc& machine = machine_table[m];
        if (!machine.keyword || !machine.keyword[0]) continue;
        // The pairs that may meet here, by the suffixes each may write.
        std::vector<std::pair<int, int>> here;
        for (int a = 0; a < static_cast<int>(writers.size()); a++)
            for (int b = a + 1; b < static_cast<int>(writers.size()); b++) {
                std::set<std::string> both;
                const auto sa = suffixes_of(writers[a], m), sb = suffixes_of(writers[b], m);
                std::set_intersection(sa.begin(), sa.end(), sb.begin(), sb.end(),
                                      std::inserter(both, both.end()));
                if (both.empty() || !writers[a].suffixes[0] || !writers[b].suffixes[0]) continue;
                pairs.insert({a, b});
                if (!met.count({a, b})) here.push_back({a, b});
            }
        if (here.empty()) continue;
        request(std::string("SETMACHINE ") + machine.keyword);
        // What a writer makes of "<stem>.txt" on this machine (its suffixes;
        // none where the machine refuses it), and the line that writes it.
        std::map<int, std::set<std::string>> made;
        const auto write = [&](int w, const std::string& name, std::string* said) {
            test_write_file(projects / (name + ".txt"), notes);
            return send("DEBUGGER \"" + test_writer_line(writers[w], name + ".txt") + "\"", said);
        };
        const auto learn = [&](int w) {
            if (made.count(w)) return made[w];
            const std::string name = "s" + std::to_string(stem++);
            std::string said;
            std::set<std::string>& found = made[w];
            const int rc = write(w, name, &said); // 5: the ROM kept from an object's bytes
            if (rc >= 0 && rc <= 5) found = files_of(name);
            found.erase(".txt");
            return found;
        };
        for (const auto& [a, b] : here) {
            const auto ma = learn(a), mb = learn(b);
            std::set<std::string> shared;
            std::set_intersection(ma.begin(), ma.end(), mb.begin(), mb.end(),
                                  std::inserter(shared, shared.end()));
            if (shared.empty()) continue;
            met.insert({a, b});
            const std::string suffix = *shared.begin();
            for (const auto& [first, second] : {std::pair{a, b}, std::pair{b, a}}) {
                SCOPED_TRACE(std::string(writers[first].names) + " then " + writers[second].names +
                             " at " + suffix + " on " + machine.keyword);
                const std::string name = "p" + std::to_string(stem++);
                std::string said;
                ASSERT_LE(write(first, name, &said), 5) << said;
                ASSERT_TRUE(fs::exists(projects / (name + suffix))) << said;
                const fs::path at = projects / (name + suffix);
                const std::string output = test_read_file(at);
                EXPECT_LE(write(second, name, &said), 5) << said;
                EXPECT_EQ(test_read_file(at.string() + ".~1~"), output) << said;
                EXPECT_NE(said.find("Kept " + at.string() + " as " + at.string() + ".~1~"),
                          std::string::npos)
                    << said;
                EXPECT_LE(write(second, name, &said), 5) << "its own again: " << said;
                EXPECT_EQ(said.find("Kept "), std::string::npos) << said;
                EXPECT_FALSE(fs::exists(at.string() + ".~2~"));
            }
        }
    }
    EXPECT_EQ(met, pairs) << "a pair of writers that met on no machine";
    EXPECT_GE(met.size(), 6u);
}

// A writer of a range whose end is typed "F", the label of the flag F on
// every machine here (the line says it read the label, and how to write the
// number), at a name where a folder stands: its own failure leads the
// answer, naming the file, and what the line said of its operands follows.
TEST_F(FileWritersProgram, AWritersFailureLeadsWhatTheLineSaidOfALabel) {
    const fs::path projects = home.path() / "Projects";
    int tried = 0;
    each_writer([&](const DbgFileWriter& w, int index) {
        if (std::string(w.arguments).find("<end-address>") == std::string::npos) return true;
        const std::string stem = "f" + std::to_string(index);
        std::string line = test_writer_line(w, stem);
        const std::size_t range = line.find(" $900 $90F ");
        if (range != std::string::npos) line.replace(range, 11, " 0 F ");
        else line.replace(line.find(" $90F "), 6, " F ");
        std::string result;
        const int rc = send("DEBUGGER \"" + line + "\"", &result);
        if (rc == 10 && result == "Wrong guest machine!\n\n") return false;
        tried++;
        // What it wrote, as a folder.
        const std::set<std::string> made = files_of(stem);
        EXPECT_EQ(made.size(), 1u) << line << ": " << result;
        if (made.size() != 1) return true;
        const fs::path at = projects / (stem + *made.begin());
        fs::remove(at);
        fs::create_directory(at);
        EXPECT_EQ(send("DEBUGGER \"" + line + "\"", &result), 10) << line << ": " << result;
        EXPECT_EQ(result.rfind("Can't ", 0), 0u) << line << ": " << result;
        const std::string head = result.substr(0, result.find('\n'));
        EXPECT_NE(head.find(at.filename().string()), std::string::npos) << result;
        const std::size_t label = result.find("F is the label F = $40; write $F for the number.");
        EXPECT_NE(label, std::string::npos) << result;
        EXPECT_GT(label, head.size()) << result;
        EXPECT_TRUE(fs::is_directory(at));
        return true;
    });
    EXPECT_GE(tried, 4);
}
