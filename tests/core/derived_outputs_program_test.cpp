// The writers that name their outputs themselves (after a source, the game
// or a recording), in the running program through its port and as a batch
// run: what stands at such a name is replaced without a word only where it
// is the writer's own earlier output of the same thing, or already holds what
// the write puts there; anything else goes to a numbered backup beside it
// ("a.lst.~1~") and the write goes on, its answer as the write earned it. The
// record of a writer's own outputs may forget (cleared, another home, a
// project moved or copied): that costs one backup, never a refusal.
#include "core/machine_debug.h"
#include "core/machine_table.h"
#include "core/own_outputs.h"
#include "tests/record/tools.h"
#include "tests/support/program_test.h"
#include "tests/support/child_wait.h"
#include "tests/support/port_client.h"
#include "tests/support/row_name.h"
#include "tests/support/small_disk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string users_own = "the user's own\n";

std::string source_of(int v) {
    return "\tORG $900\n\tLODI,R0 " + std::to_string(v) + "\n\tEND\n";
}

// What stands at a writer's names before its last write, and what that
// write must leave: its own earlier output (replaced, no backup), the user's
// file (a backup), its own output changed by hand since (a backup holding the
// edit), an earlier output the record forgot (a backup holding it), and an
// earlier output the record forgot that holds what the write puts there
// again (no backup). Names that are symbolic links: the file a link leads to
// is written and the link stays; another project's output there, written of
// its own thing, goes to a backup beside it, where the project's own output
// kept in a drawer of its own, and a file the link leads to that is not there
// yet, need none.
// And what stops the write: a folder at its first output's name, the disk
// full, the user's file there on a disk that is read-only (no backup can be
// made).
enum class Before {
    own,
    users,
    edited,
    forgotten,
    holds_it,
    link_away,
    link_in,
    link_dangling,
    folder,
    full,
    read_only
};
const struct {
    const char* name;
    Before before;
} befores[] = {{"its own output", Before::own},
               {"the user's file", Before::users},
               {"its own output edited by hand", Before::edited},
               {"an output the record forgot", Before::forgotten},
               {"a file that holds what it writes", Before::holds_it},
               {"a link to another project's output", Before::link_away},
               {"a link to its own output in a drawer of its project", Before::link_in},
               {"a link to no file yet in another project", Before::link_dangling},
               {"a folder at its name", Before::folder},
               {"a full disk", Before::full},
               {"the user's file on a read-only disk", Before::read_only}};

class DerivedOutputsProgram : public ProgramTest {
  protected:
    fs::path projects() const { return home.path() / "Projects"; }
    fs::path record() const { return home.path() / "Configs" / "OwnOutputs.txt"; }
    // The record forgets everything, as a new home's, or one whose record
    // another run trimmed.
    void forget() {
        std::error_code ec;
        fs::remove(record(), ec);
    }

    // A writer: `make` puts version v of what its outputs in `dir` are made
    // of (a source, memory, a recording), `write` writes them (the answer's
    // code, its text in `said`), `outputs` are the names it writes in `dir`.
    struct Writer {
        std::string name;
        std::function<void(const fs::path& dir, int v)> make;
        std::function<int(const fs::path& dir, std::string* said)> write;
        std::function<std::vector<fs::path>(const fs::path& dir)> outputs;
        bool versions_differ = true; // whether another version makes other outputs
        bool of_a_thing = false;     // written of a source or recording, not at a name alone
    };
    std::vector<Writer> writers();
    void try_row(const Writer& w, const Before before, int row);
    void try_failing_row(const Writer& w, const Before before, const fs::path& dir);

    // The recording a.cor in `dir`, a voice sounding: `frames` frames long.
    fs::path state_file() const { return home.path() / "take.cos"; }
};

std::vector<DerivedOutputsProgram::Writer> DerivedOutputsProgram::writers() {
    const std::string object = machine_debug(ARCADIA).object_suffix;
    const auto in_projects = [this](const fs::path& dir) {
        return fs::relative(dir, projects()).string() + "/a";
    };
    const auto memory = [this](const fs::path&, int v) {
        ASSERT_EQ(ask("DEBUGGER \"E 900 " + std::to_string(v) + "\""), 0);
    };
    std::vector<Writer> all;
    all.push_back({"ASM",
                   [](const fs::path& dir, int v) { test_write_file(dir / "a.asm", source_of(v)); },
                   [=, this](const fs::path& dir, std::string* said) {
                       return send("DEBUGGER \"ASM " + in_projects(dir) + "\"", said);
                   },
                   [=](const fs::path& dir) {
                       return std::vector<fs::path>{dir / "a.lst", dir / ("a" + object)};
                   }});
    all.back().of_a_thing = true;
    all.push_back({"DISGAME", memory,
                   [=, this](const fs::path& dir, std::string* said) {
                       return send("DEBUGGER \"DISGAME 900 90F " + in_projects(dir) + ".txt\"",
                                   said);
                   },
                   [](const fs::path& dir) { return std::vector<fs::path>{dir / "a.asm"}; }});
    all.push_back({"SAVEBIN", memory,
                   [=, this](const fs::path& dir, std::string* said) {
                       return send("DEBUGGER \"SAVEBIN 900 90F " + in_projects(dir) + "\"", said);
                   },
                   [](const fs::path& dir) { return std::vector<fs::path>{dir / "a.bin"}; }});
    // The same screen makes the same picture: no other version to make.
    all.push_back({"SAVEPNG", [](const fs::path&, int) {},
                   [=, this](const fs::path& dir, std::string* said) {
                       return send("SAVEPNG " + (dir / "a.txt").string(), said);
                   },
                   [](const fs::path& dir) { return std::vector<fs::path>{dir / "a.png"}; },
                   false});
    all.push_back({"PLAYBACK",
                   [this](const fs::path& dir, int v) {
                       ASSERT_TRUE(write_recording(state_file(), dir / "a.cor",
                                                   static_cast<std::size_t>(10 + 5 * v),
                                                   std::vector<u8>(6, 0)));
                   },
                   [this](const fs::path& dir, std::string* said) {
                       // Its output is made when the playback ends: a new file.
                       const fs::path wav = dir / "a.wav";
                       struct stat was{};
                       const bool there = ::stat(wav.c_str(), &was) == 0;
                       const int rc = send("OPEN " + (dir / "a.cor").string(), said);
                       struct stat now{};
                       EXPECT_TRUE(wait_until([&] {
                           return ::stat(wav.c_str(), &now) == 0 &&
                                  (!there || now.st_ino != was.st_ino);
                       })) << "the playback's output written\n"
                           << log();
                       // What it kept is said in the port's next answer.
                       std::string next;
                       EXPECT_EQ(send("GETMACHINE", &next), 0) << next;
                       *said += next;
                       return rc;
                   },
                   [](const fs::path& dir) { return std::vector<fs::path>{dir / "a.wav"}; }});
    all.back().of_a_thing = true;
    return all;
}

// A write that cannot be made fails and says so once, naming the file: a
// writer's own failure leads its answer, before what it printed (the
// assembler's report, DISGAME's disassembly); a command of the port gives its
// reason after its own line, as the port's refusals do. A playback writes its
// outputs as it ends, a failure then told in the port's next answer (as the
// run's reports are): left out. The disk rows need a small file system of
// their own, where one can be mounted.
void DerivedOutputsProgram::try_failing_row(const Writer& w, const Before before,
                                            const fs::path& dir) {
    if (w.name == "PLAYBACK") return;
    SmallDisk disk;
    if (before != Before::folder && !disk.mount(dir, "64k")) return;
    fs::create_directories(dir);
    w.make(dir, 1);
    const fs::path first = w.outputs(dir)[0];
    if (before == Before::folder) fs::create_directory(first);
    if (before == Before::full) disk.fill();
    if (before == Before::read_only) {
        test_write_file(first, users_own);
        ASSERT_TRUE(disk.make_read_only());
    }
    std::string said;
    EXPECT_EQ(w.write(dir, &said), 10) << said;
    int failures = 0; // the lines that say a write failed: one cause, one line
    for (std::size_t at = 0; at < said.size(); at = said.find('\n', at) + 1) {
        failures += said.compare(at, 6, "Can't ") == 0;
        if (said.find('\n', at) == std::string::npos) break;
    }
    const bool port = w.name == "SAVEPNG";
    EXPECT_EQ(failures, port ? 0 : 1) << said;
    // A batch run's log is its report as it went.
    if (w.name != "ASM from the command line") {
        const std::string head = said.substr(0, said.find('\n'));
        EXPECT_EQ(head.rfind(port ? "SAVEPNG: can't save the picture (" : "Can't ", 0), 0u) << said;
        EXPECT_NE(head.find(first.filename().string()), std::string::npos) << said;
    }
    if (before == Before::read_only) {
        EXPECT_EQ(test_read_file(first), users_own);
    }
    // Each of its outputs, none written, is named (ASM's object file beside
    // its listing).
    for (const fs::path& out : w.outputs(dir)) {
        EXPECT_NE(said.find(out.filename().string()), std::string::npos) << said;
        if (out != first) {
            EXPECT_FALSE(fs::exists(out)) << out;
        }
    }
}

void DerivedOutputsProgram::try_row(const Writer& w, const Before before, int row) {
    const fs::path dir = projects() / ("r" + std::to_string(row));
    if (before == Before::folder || before == Before::full || before == Before::read_only)
        return try_failing_row(w, before, dir);
    fs::create_directories(dir);
    const std::vector<fs::path> outputs = w.outputs(dir);
    std::string said;
    std::vector<std::string> earlier; // what stood at each output before the last write
    // Where each output's name leads: itself, or a link's target.
    const bool linked =
        before == Before::link_away || before == Before::link_in || before == Before::link_dangling;
    const fs::path other = projects() / ("r" + std::to_string(row) + "-other");
    std::vector<fs::path> links, targets;
    for (const fs::path& out : outputs) {
        links.push_back(!linked                     ? fs::path()
                        : before == Before::link_in ? fs::path("kept") / out.filename()
                                                    : ".." / other.filename() / out.filename());
        targets.push_back(linked ? (dir / links.back()).lexically_normal() : out);
    }
    if (linked) {
        fs::create_directories(before == Before::link_in ? dir / "kept" : other);
        if (before == Before::link_away) {
            w.make(other, 1);
            ASSERT_EQ(w.write(other, &said), 0) << said;
        }
        for (std::size_t i = 0; i < outputs.size(); i++)
            fs::create_symlink(links[i], outputs[i]);
        if (before == Before::link_in) {
            w.make(dir, 1);
            ASSERT_EQ(w.write(dir, &said), 0) << said;
        }
    } else if (before == Before::users) {
        for (const fs::path& out : outputs)
            test_write_file(out, users_own);
    } else {
        w.make(dir, 1);
        ASSERT_EQ(w.write(dir, &said), 0) << said;
        if (before == Before::edited)
            for (const fs::path& out : outputs)
                test_write_file(out, test_read_file(out) + "; my note\n");
        if (before == Before::forgotten || before == Before::holds_it) forget();
    }
    for (const fs::path& out : outputs) {
        ASSERT_TRUE(before == Before::link_dangling || fs::exists(out)) << out << ": " << said;
        earlier.push_back(before == Before::link_dangling ? "" : test_read_file(out));
    }
    w.make(dir, before == Before::holds_it ? 1 : 2);
    EXPECT_EQ(w.write(dir, &said), 0) << said;
    const bool backed_up =
        before == Before::users || before == Before::edited ||
        ((before == Before::forgotten || (before == Before::link_away && w.of_a_thing)) &&
         w.versions_differ);
    // The record knows another project's output as that project's.
    const bool known = before == Before::edited || before == Before::link_away;
    for (std::size_t i = 0; i < outputs.size(); i++) {
        const std::string at = targets[i].string(), backup = at + ".~1~";
        SCOPED_TRACE(at);
        EXPECT_EQ(fs::exists(backup), backed_up) << said;
        EXPECT_FALSE(fs::exists(at + ".~2~"));
        if (linked) {
            EXPECT_TRUE(fs::is_symlink(outputs[i]) && fs::read_symlink(outputs[i]) == links[i])
                << "the link stays as it was";
            EXPECT_FALSE(fs::exists(outputs[i].string() + ".~1~"));
        }
        if (backed_up) {
            EXPECT_EQ(test_read_file(backup), earlier[i]) << "byte for byte";
            // Only a file the record knows as something else "is not" its
            // output; one it never knew or forgot is not known as it.
            const std::string note =
                "Kept " + at + " as " + backup + ": it is not " + (known ? "" : "known as ");
            EXPECT_NE(said.find(note), std::string::npos) << said;
            if (known) {
                EXPECT_EQ(said.find("known as"), std::string::npos) << said;
            }
        } else {
            EXPECT_EQ(said.find("Kept "), std::string::npos) << said;
        }
        if (before != Before::holds_it && w.versions_differ) {
            EXPECT_NE(test_read_file(at), earlier[i]) << "not written anew";
        }
    }
    // The notes lead the port's answer to the command that wrote, before
    // what it printed (DISGAME's whole disassembly).
    const bool answered =
        w.name == "ASM" || w.name == "DISGAME" || w.name == "SAVEBIN" || w.name == "SAVEPNG";
    if (backed_up && answered) {
        EXPECT_EQ(said.rfind("Kept ", 0), 0u) << said;
    }
    // A second write of what is unchanged makes no second backup.
    EXPECT_EQ(w.write(dir, &said), 0) << said;
    for (const fs::path& at : targets)
        EXPECT_FALSE(fs::exists(at.string() + (backed_up ? ".~2~" : ".~1~"))) << said;
}

} // namespace

// Every writer of a derived name through the port × what stands at its
// names before it writes.
TEST_F(DerivedOutputsProgram, AFileTheWriterCannotVouchForIsKeptAsABackupAndTheWriteGoesOn) {
    ASSERT_TRUE(start({"PORTNAME", "E2E"}));
    ASSERT_TRUE(port_up());
    request("SETMACHINE ARCADIA");
    // A voice sounding, its state the recordings' start; a playback
    // generates a WAV.
    ASSERT_EQ(ask("DEBUGGER E 18FD 40"), 0);
    ASSERT_EQ(ask("DEBUGGER E 18FE 0F"), 0);
    ASSERT_EQ(ask("SAVEAS " + state_file().string()), 0);
    // A playback that ends by itself (no loop) generates the same file each time.
    for (const char* item : {"MACRO.GENERATE", "MACRO.SOUNDS.WAV", "MACRO.LOOP"})
        ASSERT_EQ(ask(std::string("MENU ") + item), 0) << item;
    int row = 0;
    for (const Writer& w : writers())
        for (const auto& b : befores) {
            SCOPED_TRACE(w.name + ", " + b.name);
            try_row(w, b.before, row++);
        }
    std::string said;
    EXPECT_EQ(send("QUIT", &said), 0) << said;
    EXPECT_EQ(wait_exit(), 0);
}

// The assembler as a batch run × what stands at its names: the same rule,
// each run a program of its own and the record read anew by each.
TEST_F(DerivedOutputsProgram, ABatchAssemblyKeepsWhatItCannotVouchForAsABackup) {
    const auto assemble = [this](const fs::path& dir, std::string* said) {
        const int rc = wait_child(
            test_start_program(home.path(), {"ASM", (dir / "a.asm").string()}), TEST_HANG_SECONDS);
        if (said) *said = test_read_file(home.path() / "program.log");
        return rc;
    };
    // The object file's suffix is the machine's the home's settings name.
    const fs::path probe = projects() / "probe";
    fs::create_directories(probe);
    test_write_file(probe / "a.asm", source_of(1));
    ASSERT_EQ(assemble(probe, nullptr), 0);
    std::string object;
    for (const auto& entry : fs::directory_iterator(probe))
        if (entry.path().extension() != ".asm" && entry.path().extension() != ".lst")
            object = entry.path().extension().string();
    ASSERT_NE(object, "");
    const Writer batch{
        "ASM from the command line",
        [](const fs::path& dir, int v) { test_write_file(dir / "a.asm", source_of(v)); },
        assemble,
        [object](const fs::path& dir) {
            return std::vector<fs::path>{dir / "a.lst", dir / ("a" + object)};
        },
        true,
        true};
    int row = 0;
    for (const auto& b : befores) {
        SCOPED_TRACE(b.name);
        try_row(batch, b.before, row++);
    }
}

// A project copied whole from another home (a teacher's assembled template,
// `cp -a` onto a student's home): its unedited copy assembles at once with
// no backup, as its outputs hold what the assembly writes, and is the home's
// own from then on, through a batch run for another project in between.
// Two runs on one home assembling at the same moment, and a record that
// cannot be written, make no backup of a run's own outputs and cost no
// answer its code.
TEST_F(DerivedOutputsProgram, ARecordThatForgetsOrIsSharedCostsNoRefusal) {
    const fs::path teacher = home.path() / "teacher";
    fs::create_directories(teacher / "Projects" / "t");
    test_write_file(teacher / "Projects" / "t" / "a.asm", source_of(1));
    ASSERT_EQ(wait_child(test_start_program(
                             teacher, {"ASM", (teacher / "Projects" / "t" / "a.asm").string()}),
                         TEST_HANG_SECONDS),
              0)
        << test_read_file(teacher / "program.log");
    const fs::path copy = projects() / "t";
    fs::create_directories(projects());
    ASSERT_EQ(std::system(
                  ("cp -a '" + (teacher / "Projects" / "t").string() + "' '" + copy.string() + "'")
                      .c_str()),
              0);

    ASSERT_TRUE(start({"PORTNAME", "E2E"}));
    ASSERT_TRUE(port_up());
    std::string said;
    EXPECT_EQ(send("DEBUGGER \"ASM t/a\"", &said), 0) << said;
    EXPECT_FALSE(fs::exists(copy / "a.lst.~1~")) << said;
    test_write_file(copy / "a.asm", source_of(2));
    fs::create_directories(projects() / "b");
    test_write_file(projects() / "b" / "a.asm", source_of(3));
    EXPECT_EQ(
        wait_child(test_start_program(home.path(), {"ASM", (projects() / "b" / "a.asm").string()}),
                   TEST_HANG_SECONDS),
        0);
    EXPECT_EQ(send("DEBUGGER \"ASM t/a\"", &said), 0) << said;
    EXPECT_FALSE(fs::exists(copy / "a.lst.~1~")) << "its own since its first assembly: " << said;

    // A second run on the home; each assembles a project of its own, again
    // and again, at the same moment.
    const pid_t second = test_start_program(home.path(), {"PORTNAME", "E2F"});
    ASSERT_GT(second, 0);
    int second_fd = -1;
    std::string answer;
    ASSERT_TRUE(wait_until(
        [&] { return test_port_send("E2F", "GETMACHINE", &answer, &second_fd, 1) == 0; }));
    for (const char* p : {"x", "y"})
        fs::create_directories(projects() / p);
    struct Run {
        const char* port;
        const char* project;
        int* fd;
        std::vector<std::pair<int, std::string>> answers;
    } runs[] = {{"E2E", "x", &fd, {}}, {"E2F", "y", &second_fd, {}}};
    const auto assemble_again = [this](Run* run) {
        for (int i = 0; i < 40; i++) {
            test_write_file(projects() / run->project / "a.asm", source_of(10 + i));
            std::string reply;
            const int rc = test_port_send(
                run->port, "DEBUGGER \"ASM " + std::string(run->project) + "/a\"", &reply, run->fd);
            run->answers.emplace_back(rc, reply);
        }
    };
    {
        std::thread other(assemble_again, &runs[1]);
        assemble_again(&runs[0]);
        other.join();
    }
    for (const Run& run : runs) {
        SCOPED_TRACE(run.port);
        for (const auto& [rc, reply] : run.answers)
            EXPECT_EQ(rc, 0) << reply;
        EXPECT_FALSE(fs::exists(projects() / run.project / "a.lst.~1~"));
    }
    // The record forgotten, and then it cannot be written: the first write
    // costs one backup, and the run still knows what it wrote since, and
    // writes their entries once it can.
    forget();
    fs::create_directory(record());
    for (int v : {20, 21}) {
        test_write_file(projects() / "x" / "a.asm", source_of(v));
        EXPECT_EQ(send("DEBUGGER \"ASM x/a\"", &said), 0) << said;
    }
    fs::remove(record());
    test_write_file(projects() / "x" / "a.asm", source_of(22));
    EXPECT_EQ(send("DEBUGGER \"ASM x/a\"", &said), 0) << said;
    EXPECT_TRUE(fs::exists(projects() / "x" / "a.lst.~1~")) << said;
    EXPECT_FALSE(fs::exists(projects() / "x" / "a.lst.~2~")) << said;
    EXPECT_TRUE(fs::is_regular_file(record()));
    // The second run on a home keeps no settings of its own: 5, saying so.
    EXPECT_LE(test_port_send("E2F", "QUIT", &answer, &second_fd), 5) << answer;
    EXPECT_EQ(wait_child(second, TEST_HANG_SECONDS), 0);
    if (second_fd >= 0) ::close(second_fd);
}

// What the record knows outlives ordinary use: a project left in place while
// another is assembled thousands of times, and while one name is saved
// thousands of times, is still its outputs' project; so is one renamed,
// copied or snapshotted with hard links, its source then saved anew as an
// editor does (a new file), its object file kept in a drawer of its own
// behind a link at its name. A snapshot's listing is never written through.
TEST_F(DerivedOutputsProgram, AProjectStaysItsOutputsThroughBusyUseMovesAndSnapshots) {
    ASSERT_TRUE(start({"PORTNAME", "E2E"}));
    ASSERT_TRUE(port_up());
    // The busy project's place is long, as a deep one is: each of its lines
    // in the record weighs as several ordinary ones.
    const std::string busy_name = "busy-" + std::string(200, 'x');
    const fs::path a = projects() / "a", busy = projects() / busy_name;
    fs::create_directories(a);
    fs::create_directories(busy);
    std::string said;
    const auto assemble = [&](const std::string& project) {
        return send("DEBUGGER \"ASM " + project + "/a\"", &said);
    };
    const auto no_backup_in = [](const fs::path& dir) {
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.path().string().find(".~") != std::string::npos) return false;
        return true;
    };
    test_write_file(a / "a.asm", source_of(1));
    ASSERT_EQ(assemble("a"), 0) << said;
    for (const auto& entry : fs::directory_iterator(a))
        if (entry.path().extension() != ".asm" && entry.path().extension() != ".lst") {
            const fs::path object = entry.path(), in_drawer = "obj" / object.filename();
            fs::create_directories(a / "obj");
            fs::rename(object, a / in_drawer);
            fs::create_symlink(in_drawer, object);
            break;
        }
    ASSERT_TRUE(fs::exists(a / "obj"));
    // Another project edited and assembled 700 times, then 1,500 saves at one
    // name: far more lines than the record's size once took.
    const auto busy_assemblies = [&](int times) {
        for (int i = 0; i < times; i++) {
            test_write_file(busy / "a.asm", source_of(i % 200));
            ASSERT_EQ(assemble(busy_name), 0) << i << ": " << said;
        }
    };
    ASSERT_NO_FATAL_FAILURE(busy_assemblies(700));
    test_write_file(a / "a.asm", source_of(2));
    EXPECT_EQ(assemble("a"), 0) << said;
    EXPECT_TRUE(no_backup_in(a)) << said;
    EXPECT_EQ(said.find("Kept "), std::string::npos) << said;
    // Sent a hundred at a time, as a script that does not wait between them.
    for (int i = 0; i < 1500; i += 100) {
        std::vector<std::string> saves;
        for (int k = i; k < i + 100; k++)
            saves.push_back("DEBUGGER \"SAVEHEX 900 90" + std::to_string(k % 10) + " " +
                            busy_name + "/s\"");
        const auto replies = test_port_send_lines("E2E", saves, &fd);
        ASSERT_EQ(replies.size(), saves.size()) << i;
        for (std::size_t k = 0; k < replies.size(); k++)
            ASSERT_EQ(replies[k].first, 0) << i + k << ": " << replies[k].second;
    }
    test_write_file(a / "a.asm", source_of(3));
    EXPECT_EQ(assemble("a"), 0) << said;
    EXPECT_TRUE(no_backup_in(a)) << said;
    EXPECT_TRUE(no_backup_in(busy));

    // Renamed, copied whole (new files) and copied keeping its times; each
    // source then saved anew.
    struct Way {
        const char* name;
        const char* shell; // from the projects drawer: a -> to
        const char* to;
    } ways[] = {{"renamed", "mv a moved", "moved"},
                {"copied", "cp -r moved copied", "copied"},
                {"copied keeping times", "cp -a copied kept", "kept"}};
    int v = 4;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_EQ(std::system(("cd '" + projects().string() + "' && " + way.shell).c_str()), 0);
        // The record written anew meanwhile, the moved outputs' places gone.
        if (way.to == std::string("moved")) {
            ASSERT_NO_FATAL_FAILURE(busy_assemblies(600));
        }
        const fs::path to = projects() / way.to;
        ASSERT_EQ(std::system(("sed -i 's/" + std::to_string(v - 1) + "$/" + std::to_string(v) +
                               "/' '" + (to / "a.asm").string() + "'")
                                  .c_str()),
                  0);
        ASSERT_EQ(test_read_file(to / "a.asm"), source_of(v));
        EXPECT_EQ(assemble(way.to), 0) << said;
        EXPECT_TRUE(no_backup_in(to)) << said;
        v++;
    }

    // A snapshot made with hard links: the next assembly makes new files, and
    // the snapshot keeps what it held.
    ASSERT_EQ(std::system(("cd '" + projects().string() + "' && cp -al kept snapshot").c_str()), 0);
    const std::string listing = test_read_file(projects() / "kept" / "a.lst");
    test_write_file(projects() / "kept" / "a.asm", source_of(v));
    EXPECT_EQ(assemble("kept"), 0) << said;
    EXPECT_TRUE(no_backup_in(projects() / "kept")) << said;
    EXPECT_EQ(test_read_file(projects() / "snapshot" / "a.lst"), listing);
    EXPECT_NE(test_read_file(projects() / "kept" / "a.lst"), listing);

    // A listing edited by hand is the user's, wherever it is.
    test_write_file(projects() / "kept" / "a.lst", listing + "; mine\n");
    EXPECT_EQ(assemble("kept"), 0) << said;
    EXPECT_EQ(test_read_file(projects() / "kept" / "a.lst.~1~"), listing + "; mine\n");

    // An assembly and a saver taking turns at one object file: each keeps the
    // other's file once, and no backup repeats one beside it.
    request("SETMACHINE PIPBUG"); // its assembler writes the saver's kind of file
    ASSERT_STREQ(machine_debug(PIPBUG).object_suffix, ".aof");
    fs::create_directories(projects() / "w");
    test_write_file(projects() / "w" / "w.asm", source_of(1));
    for (int round = 0; round < 5; round++) {
        ASSERT_EQ(send("DEBUGGER \"ASM w/w\"", &said), 0) << said;
        ASSERT_EQ(send("DEBUGGER \"SAVEAOF 900 903 w/w\"", &said), 0) << said;
    }
    int backups = 0;
    for (const auto& entry : fs::directory_iterator(projects() / "w"))
        backups += entry.path().string().find(".~") != std::string::npos;
    EXPECT_EQ(backups, 2) << said;
    EXPECT_NE(said.find("is kept already as "), std::string::npos) << said;
    EXPECT_EQ(send("QUIT", &said), 0) << said;
    EXPECT_EQ(wait_exit(), 0);
}
