// A walk through random days of a user's media, on the real program: each
// day starts the program on the same home, changes the disks in the BINBUG's
// two drives, the TWIN's new disk in its drive 0 (a disk of no file: two
// disk machines whose drive 0 both keep a disk) and the tape on the PHUNSY's
// MDCR deck, switches the autosave, and leaves by one way out (QUIT plain or
// at a breakpoint in the middle of a frame, Update then QUIT as the quit
// question's Update answer does, the debugger's SYS, SIGTERM, SIGINT, SIGHUP,
// SIGKILL), with the games drawer writable, read-only or full; between two
// days an earlier build may run on the home: one that cannot read a file of
// kept media holding a disk keeps its own newer tape aside from it, as
// tests/data/kept_media shows it does; one that knows no kept disks starts
// and quits, touching nothing or writing on the disk in drive 0; one from
// before media were kept in Configs starts and quits, keeping again what the
// file beside the autosave holds. The
// earlier builds are stand-ins played by this build with the files they do
// not know out of its sight: building the real earlier builds takes minutes
// each, more than a test may take. Another program may change the file of
// the disk of drive 0 between two days (another disk image copied over it,
// cut short, a folder in its place), a way out may meet a note of what the
// disks were made from that cannot be written (a folder at its name), and
// the walk of long use draws long sessions (forty and more saves of one
// disk) and runs of forty and more days kept apart at a breakpoint.
//
// What the walk checks: after every way out, each medium's newest change is
// in its own file or in one of the files a way out keeps (only a way out
// that says it drops a change may drop it; a kill loses the session's own
// changes, never what was kept before it); after every start, each is in a
// drive (the DOS's listing shows it) or on the deck, or else in a file a
// message of the start names, and never only in one it calls older; two
// copies called versions neither made from the other are (each holds a file
// the other lacks); a disk whose file another program replaced is taken
// from that file where the drive's copy was as its file held it, and
// otherwise the start names the file; a way out that keeps a changed disk
// names the note it could not write. A tape
// said to be back on the deck is the newest one: the next way out keeps it,
// and the last start saves it to look.
//
// RapidCheck draws the days and shrinks a failing walk to its shortest; its
// report gives the seed (RC_PARAMS="seed=N" walks the same days again).
// BRINDLEMOX_WALK_CASES (default 2) and BRINDLEMOX_WALK_DAYS (default 4) set
// how many walks and how many days each at most; BRINDLEMOX_WALK_VERBOSE
// prints what each walk did. The first walk that fails is printed at once,
// before RapidCheck shrinks it (for BRINDLEMOX_WALK_SHRINK_SECONDS at most).
#include "core/serial.h"
#include "platform/file_identity.h"
#include "tests/support/blank_disks.h"
#include "tests/support/changed_media.h"
#include "tests/support/checkout_paths.h"
#include "tests/support/small_disk.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the user does in a day, before leaving.
enum class Act { DiskA, DiskB, Tape, Autosave, TwinDisk };
enum class Way { Quit, QuitMidFrame, UpdateThenQuit, Sys, Sigterm, Sigint, Sighup, Sigkill };
enum class Games { Writable, ReadOnly, Full };
// What an earlier build does on the home before the next day: nothing; run
// the PHUNSY with a tape of its own (one that cannot read a file of kept
// media holding a disk keeps it aside); or start and quit, as one that knows
// no kept disks, touching nothing or writing on the disk of drive 0, or as
// one from before media were kept in Configs.
enum class Earlier { None, TapeAside, StartsAndQuits, WritesOnTheDisk, KnowsOnlyTheFileBeside };
// What becomes of the file of the disk of drive 0 before the next day, in
// another program: nothing; another disk image copied over it; cut short;
// a folder in its place.
enum class Outside { None, ReplacedByAnotherDisk, Truncated, Folder };

struct Day {
    std::vector<Act> acts;
    Games games = Games::Writable;
    Way way = Way::Quit;
    Earlier earlier_build_after = Earlier::None; // runs on the home before the next day
    int saves = 0;                // a long session: the disk of drive 0 written and saved so often
    bool note_unwritable = false; // Configs/DiskLineage a folder at the way out
    Outside outside_after = Outside::None;
    int days_apart_after = 0; // days that follow, each written on and quit at a breakpoint
};

const char* name_of(Act a) {
    switch (a) {
    case Act::DiskA:
        return "write on the disk in drive 0";
    case Act::DiskB:
        return "write on the disk in drive 1";
    case Act::Tape:
        return "write on a tape";
    case Act::Autosave:
        return "switch the autosave";
    case Act::TwinDisk:
        return "write on the TWIN's new disk in drive 0";
    }
    return "?";
}
const char* name_of(Way w) {
    switch (w) {
    case Way::Quit:
        return "QUIT";
    case Way::QuitMidFrame:
        return "QUIT at a breakpoint mid-frame";
    case Way::UpdateThenQuit:
        return "Update, then QUIT";
    case Way::Sys:
        return "DEBUGGER SYS";
    case Way::Sigterm:
        return "SIGTERM";
    case Way::Sigint:
        return "SIGINT";
    case Way::Sighup:
        return "SIGHUP";
    case Way::Sigkill:
        return "SIGKILL";
    }
    return "?";
}
const char* name_of(Games g) {
    switch (g) {
    case Games::Writable:
        return "Games writable";
    case Games::ReadOnly:
        return "Games read-only";
    case Games::Full:
        return "Games full";
    }
    return "?";
}

std::ostream& operator<<(std::ostream& os, const Day& d) {
    os << "{";
    for (const Act a : d.acts)
        os << name_of(a) << "; ";
    os << name_of(d.games) << ", " << name_of(d.way);
    if (d.earlier_build_after == Earlier::TapeAside) os << "; then the earlier build runs";
    if (d.earlier_build_after == Earlier::StartsAndQuits)
        os << "; then an earlier build starts and quits";
    if (d.earlier_build_after == Earlier::WritesOnTheDisk)
        os << "; then an earlier build writes on the disk of drive 0";
    if (d.earlier_build_after == Earlier::KnowsOnlyTheFileBeside)
        os << "; then an earlier build that keeps media only beside the autosave starts and quits";
    if (d.saves) os << "; " << d.saves << " saves of the disk of drive 0 first";
    if (d.note_unwritable) os << "; the note of what disks were made from a folder";
    if (d.outside_after == Outside::ReplacedByAnotherDisk)
        os << "; then another disk image is copied over a.raw";
    if (d.outside_after == Outside::Truncated) os << "; then a.raw is cut short";
    if (d.outside_after == Outside::Folder) os << "; then a.raw is a folder";
    if (d.days_apart_after)
        os << "; then " << d.days_apart_after << " days kept apart at a breakpoint";
    return os << "}";
}

int walk_setting(const char* name, int fallback) {
    const char* set = std::getenv(name);
    const int n = set ? std::atoi(set) : 0;
    return n > 0 ? n : fallback;
}

// One of `values`, drawn evenly whatever the size the walk is at, shrinking
// towards the first (a value repeated is drawn more often).
template <typename T> rc::Gen<T> one_of(std::vector<T> values) {
    return rc::gen::map(
        rc::gen::resize(rc::kNominalSize, rc::gen::inRange<std::size_t>(0, values.size())),
        [values](std::size_t i) { return values[i]; });
}

// A day of the walk. The long use (a long session, a run of days kept
// apart) is drawn by the walk of long use alone (`long_use`), which draws
// a file changed outside and a note that cannot be written more often too.
rc::Gen<Day> day_gen(bool long_use = false) {
    const std::size_t none = long_use ? 1 : 12;
    std::vector<int> saves(none, 0), apart(1, 0);
    if (long_use) {
        saves.insert(saves.end(), {40, 44});
        apart.push_back(40);
    }
    std::vector<bool> note(none, false);
    note.push_back(true);
    // Kept apart at a breakpoint more often through long use.
    std::vector<Way> ways = {Way::Quit,    Way::QuitMidFrame, Way::UpdateThenQuit, Way::Sys,
                             Way::Sigterm, Way::Sigint,       Way::Sighup,         Way::Sigkill,
                             Way::Quit,    Way::QuitMidFrame};
    if (long_use) ways.insert(ways.end(), 4, Way::QuitMidFrame);
    std::vector<Outside> outside(none, Outside::None);
    outside.insert(outside.end(), {Outside::ReplacedByAnotherDisk, Outside::ReplacedByAnotherDisk,
                                   Outside::Truncated, Outside::Folder});
    return rc::gen::build<Day>(
        rc::gen::set(&Day::acts,
                     rc::gen::resize(3, rc::gen::container<std::vector<Act>>(
                                            one_of<Act>({Act::DiskA, Act::DiskB, Act::Tape,
                                                         Act::Autosave, Act::DiskA, Act::Tape,
                                                         Act::TwinDisk, Act::TwinDisk})))),
        rc::gen::set(&Day::games, one_of<Games>({Games::Writable, Games::ReadOnly, Games::Full,
                                                 Games::Writable})),
        rc::gen::set(&Day::way, one_of<Way>(ways)),
        rc::gen::set(&Day::earlier_build_after,
                     one_of<Earlier>({Earlier::None, Earlier::None, Earlier::None, Earlier::None,
                                      Earlier::TapeAside, Earlier::StartsAndQuits,
                                      Earlier::WritesOnTheDisk, Earlier::KnowsOnlyTheFileBeside})),
        rc::gen::set(&Day::saves, one_of<int>(saves)),
        rc::gen::set(&Day::note_unwritable, one_of<bool>(note)),
        rc::gen::set(&Day::outside_after, one_of<Outside>(outside)),
        rc::gen::set(&Day::days_apart_after, one_of<int>(apart)));
}

// A medium of the walk: a disk (its drive and file) or the MDCR tape.
struct Medium {
    const char* name;
    int drive;        // -1: the tape
    const char* file; // in the home ("" a disk of no file)
    char letter;      // of the files written on a disk
};
const Medium WALK_MEDIA[] = {{"the disk of drive 0", 0, "a.raw", 'A'},
                             {"the disk of drive 1", 1, "b.raw", 'B'},
                             {"the MDCR tape", -1, "t.mdcr", 'T'},
                             {"the TWIN's new disk of drive 0", 0, "", 'W'}};
constexpr int TAPE = 2, TWIN_DISK = 3, MEDIA_COUNT = 4;

// The earlier build's own tape (what it keeps aside): its length in blocks.
constexpr int EARLIER_TAPE_BLOCKS = 120;

class MediaWalk : public ChangedMediaTest {
  public:
    void TestBody() override {}
    // One walk through `days`, on a home of its own.
    void walk(const std::vector<Day>& days) {
        SetUp();
        try {
            walk_days(days);
        } catch (...) {
            TearDown();
            throw;
        }
        TearDown();
    }

  private:
    // What the walk has done and was told, for the report of a failure.
    std::ostringstream diary;
    // Each medium's newest change that must not be lost (a file written on
    // a disk, the number of a tape's blocks), 0 for none; and the newest a
    // way out kept (what a kill of the next session must not lose).
    int newest[MEDIA_COUNT] = {};
    int kept[MEDIA_COUNT] = {};
    int changes = 0, tapes = 0;
    bool tape_said_back = false; // the last start said a kept tape is on the deck
    // The file of the disk of drive 0 changed outside the program since the
    // last way out: replaced while the drive's copy was as its file held it
    // (the next start takes what the file holds), replaced while both
    // changed (the next start names the file as holding another version),
    // or no disk the drive takes (the next start says why; the file is put
    // back after it, as the user mends it).
    enum class FileNow { AsItWas, Newer, OtherVersion, Unreadable } file_now = FileNow::AsItWas;
    std::string file_before; // what the file unreadable held
    SmallDisk games;
    bool games_mounted = false;

    [[noreturn]] void fail(const std::string& what) {
        RC_FAIL(what + "\n-- what the walk did and was told:\n" + diary.str());
    }
    fs::path games_dir() const { return home.path() / "Games"; }
    std::string path(const char* name) const { return (home.path() / name).string(); }
    // One request: its code, the reply in `*said`; the walk's diary keeps both.
    int say(const std::string& line, std::string* said = nullptr) {
        std::string reply;
        const int rc = send(line, &reply);
        diary << "  > " << line << "\n    " << rc << " " << reply.substr(0, 600) << "\n";
        if (rc < 0) fail("no answer to " + line);
        if (said) *said = reply;
        return rc;
    }
    std::string machine() {
        std::string m;
        say("GETMACHINE", &m);
        return m;
    }
    // The machine `keyword` runs, switched to when another does: whether it
    // does (a switch is refused while changed media would go).
    bool on(const char* keyword) {
        if (machine() == keyword) return true;
        return say(std::string("SETMACHINE ") + keyword) <= 5 && machine() == keyword;
    }

    void walk_days(const std::vector<Day>& days);
    void start_day(int day);
    void write_on_disk(const Medium& m);
    void write_on_tape();
    void write_on_twin_disk();
    bool listed(int m, int n);
    void earlier_build_starts_and_quits(bool writes, bool beside_only = false);
    std::string leave(const Day& d);
    void after_way_out(const Day& d, const std::string& said);
    void earlier_build_runs();
    void check_start(const std::string& said);
    void look_at_the_deck();
    void long_session(int saves);
    void change_file_outside(Outside how);
    std::string other_disk(int n);
    void days_kept_apart(int days, int* day);
    std::string leave_with_note(const Day& d);
    void check_versions_said(const std::string& said);
    std::vector<int> marks_listed(int m, int drive);

    // Whether the file at `host` holds medium `m`'s change `n`.
    bool holds(const fs::path& host, int m, int n) const;
    bool in_any(const std::vector<fs::path>& files, int m, int n) const {
        for (const fs::path& f : files)
            if (holds(f, m, n)) return true;
        return false;
    }
    std::vector<fs::path> named_in(const std::string& text) const;
    // The autosave, and the files of kept tapes and of kept disks beside it
    // and in Configs, each with the one an earlier build's leavings push aside.
    std::vector<fs::path> kept_files() const {
        std::vector<fs::path> files = {games_dir() / "AUTOSAVE.COS"};
        for (const fs::path& folder : {games_dir(), home.path() / "Configs"})
            for (const char* name : {"AUTOSAVE.MEDIA", "AUTOSAVE.DISKS"})
                for (const char* aside : {"", "-2"})
                    files.push_back(folder / (std::string(name) + aside));
        return files;
    }
    // What a file written on a disk holds; how a tape is told for a message.
    static std::string mark(int m, int n) {
        char text[32];
        if (m == TAPE)
            std::snprintf(text, sizeof text, "the tape of %d blocks", n);
        else
            std::snprintf(text, sizeof text, "WALK-%c-%04d", WALK_MEDIA[m].letter, n);
        return text;
    }
};

bool MediaWalk::holds(const fs::path& host, int m, int n) const {
    std::error_code ec;
    if (!fs::is_regular_file(host, ec)) return false;
    const std::string bytes = test_read_file(host);
    if (m != TAPE) return bytes.find(mark(m, n)) != std::string::npos;
    // The tape's own file, saved: n blocks the guest cleared.
    if (host == home.path() / WALK_MEDIA[TAPE].file)
        return bytes.size() == static_cast<std::size_t>(n) * 256 &&
               bytes.find_first_not_of('\0') == std::string::npos;
    // A record of the tape in a file of kept media: its file's name, what
    // the deck knew of that file, then its length in blocks.
    const std::string name = path(WALK_MEDIA[TAPE].file);
    for (std::size_t at = bytes.find(name); at != std::string::npos;
         at = bytes.find(name, at + 1)) {
        const std::size_t blocks_at = at + name.size() + 41;
        if (at < 2 || blocks_at + 4 > bytes.size()) continue;
        const auto* b = reinterpret_cast<const u8*>(bytes.data());
        if ((b[at - 2] | b[at - 1] << 8) != static_cast<int>(name.size())) continue;
        if ((b[blocks_at] | b[blocks_at + 1] << 8) == n && !b[blocks_at + 2] && !b[blocks_at + 3])
            return true;
    }
    return false;
}

std::vector<fs::path> MediaWalk::named_in(const std::string& text) const {
    std::vector<fs::path> files;
    static const std::regex quoted("\"(/[^\"\n]+)\"");
    for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it)
        files.emplace_back((*it)[1].str());
    return files;
}

void MediaWalk::start_day(int day) {
    diary << "day " << day << ": start\n";
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!start({"PORTNAME", "E2E"}) || !port_up()) fail("the program did not start:\n" + log());
    machine();                      // what the start says is printed by now
    const std::string said = log(); // this session's alone
    diary << "  console: " << said.substr(0, 2000) << "\n";
    say("UNPAUSE"); // a session quit stopped at a breakpoint starts paused
    check_start(said);
}

// Whether medium `m`'s change `n` is in a drive of the machine that runs
// (the DOS lists its file).
bool MediaWalk::listed(int m, int n) {
    const std::string runs = machine();
    const bool twin = m == TWIN_DISK;
    if (runs != (twin ? "TWIN" : "BINBUG")) return false;
    const std::string name = std::string(1, WALK_MEDIA[m].letter) + std::to_string(n);
    for (const char* drive : {"0", "1"}) {
        if (twin && drive != std::string("0")) break;
        std::string dir;
        say(std::string("DEBUGGER \"DRIVE ") + drive + "\"");
        if (say("DEBUGGER DIR", &dir) == 0 &&
            dir.find(twin ? name + ".TXT" : "\n" + name + " ") != std::string::npos)
            return true;
    }
    return false;
}

// After a start: each medium's newest change in a drive (the DOS lists its
// file) or on the deck (said back there), or else in a file a message named
// (or its own file, saved): never only in one a message calls older.
void MediaWalk::check_start(const std::string& said) {
    std::vector<fs::path> named, older;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);)
        for (const fs::path& f : named_in(line))
            (line.find("An older copy") != std::string::npos ? older : named).push_back(f);
    tape_said_back = false;
    for (int m = 0; m < MEDIA_COUNT; m++) {
        const int n = newest[m];
        if (!n) continue;
        if (m == TAPE && said.find("The MDCR tape the last quit kept is back on the deck") !=
                             std::string::npos) {
            tape_said_back = true;
            continue;
        }
        if (m != TAPE && listed(m, n)) continue;
        std::vector<fs::path> places = named;
        if (WALK_MEDIA[m].file[0]) places.push_back(home.path() / WALK_MEDIA[m].file);
        if (in_any(places, m, n)) continue;
        // Only in the disk's own file, which the user cut short or put a
        // folder in place of (and mends after this start): theirs to mend.
        if (m == 0 && file_now == FileNow::Unreadable &&
            file_before.find(mark(0, n)) != std::string::npos)
            continue;
        if (in_any(older, m, n))
            fail("after a start, " + std::string(WALK_MEDIA[m].name) + "'s newest change (" +
                 mark(m, n) + ") is only in a file a message calls older");
        fail("after a start, " + std::string(WALK_MEDIA[m].name) + "'s newest change (" + mark(m, n) +
             ") is in no drive and in no file a message named");
    }
    check_versions_said(said);
    // The file of the disk of drive 0 changed outside the program: where the
    // drive holds that disk after the start, it holds what the file holds
    // when that is the newest, or else the start names the file.
    const FileNow now = std::exchange(file_now, FileNow::AsItWas);
    const fs::path file = home.path() / WALK_MEDIA[0].file;
    if (now != FileNow::AsItWas && machine() == "BINBUG" && !marks_listed(0, 0).empty() &&
        said.find(file.string()) == std::string::npos) {
        if (now == FileNow::Newer && !listed(0, newest[0]))
            fail("after a start, drive 0 holds an older copy of its disk than its file, which "
                 "another program replaced (" + mark(0, newest[0]) + "), and no message says why");
        if (now == FileNow::OtherVersion)
            fail("after a start, nothing says that the file of the disk of drive 0 holds another "
                 "version of it (another program replaced it while the drive held a change)");
        if (now == FileNow::Unreadable)
            fail("after a start, nothing says why the disk of drive 0 is not taken from its file, "
                 "which is no disk the drive takes");
    }
    if (now == FileNow::Unreadable) { // the user mends it
        std::error_code ec;
        fs::remove_all(file, ec);
        test_write_file(file, file_before);
    }
}

// The files of medium `m` (written by the walk on that disk) that drive
// `drive` of the machine that runs lists: their numbers.
std::vector<int> MediaWalk::marks_listed(int m, int drive) {
    std::string dir;
    say("DEBUGGER \"DRIVE " + std::to_string(drive) + "\"");
    if (say("DEBUGGER DIR", &dir) != 0) return {};
    std::vector<int> marks;
    const std::regex name(std::string("(?:^|[^A-Z0-9])") + WALK_MEDIA[m].letter + "([0-9]+)(?:[ .]|$)");
    for (std::sregex_iterator it(dir.begin(), dir.end(), name), end; it != end; ++it)
        marks.push_back(std::stoi((*it)[1].str()));
    std::sort(marks.begin(), marks.end());
    return marks;
}

// A message that calls two copies of a disk versions neither made from the
// other is true: each holds a change the other lacks (every change the walk
// makes on a disk adds a file to it, so a copy made from another holds all
// the other's files).
void MediaWalk::check_versions_said(const std::string& said) {
    static const std::regex drive_stays("the one in drive ([0-9]) stays");
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        std::smatch stays;
        if (line.find("neither made from the other") == std::string::npos ||
            !std::regex_search(line, stays, drive_stays))
            continue;
        const int drive = std::stoi(stays[1].str());
        const std::string runs = machine();
        const int m = runs == "TWIN" ? TWIN_DISK : runs == "BINBUG" ? drive : -1;
        const std::vector<fs::path> files = named_in(line);
        if (m < 0 || files.empty()) continue;
        std::vector<int> saved;
        const std::string bytes = test_read_file(files.back());
        const std::regex written(std::string("WALK-") + WALK_MEDIA[m].letter + "-([0-9]{4})");
        for (std::sregex_iterator it(bytes.begin(), bytes.end(), written), end; it != end; ++it)
            saved.push_back(std::stoi((*it)[1].str()));
        std::sort(saved.begin(), saved.end());
        saved.erase(std::unique(saved.begin(), saved.end()), saved.end());
        const std::vector<int> there = marks_listed(m, drive);
        if (std::includes(saved.begin(), saved.end(), there.begin(), there.end()) ||
            std::includes(there.begin(), there.end(), saved.begin(), saved.end()))
            fail("a start calls two copies of " + std::string(WALK_MEDIA[m].name) +
                 " versions neither made from the other, but one holds every file of the other "
                 "(the one in the drive " + std::to_string(there.size()) + ", the one saved as \"" +
                 files.back().string() + "\" " + std::to_string(saved.size()) + "): " + line);
    }
}

void MediaWalk::write_on_disk(const Medium& m) {
    if (!on("BINBUG")) return;
    // A drive left empty is given its disk; drive 0 first, so that the disk
    // of drive 1 goes into drive 1.
    for (int d = 0; d <= m.drive; d++) {
        say("DEBUGGER \"DRIVE " + std::to_string(d) + "\"");
        if (say("DEBUGGER DIR") == 0) continue;
        const Medium& into = WALK_MEDIA[d];
        if (!fs::exists(home.path() / into.file))
            test_write_file(home.path() / into.file, test_blank_binbug_disk());
        say("OPEN " + path(into.file));
    }
    const int n = ++changes;
    const std::string file =
        std::string(1, static_cast<char>(m.letter + 32)) + std::to_string(n) + ".txt";
    test_write_file(home.path() / "Projects" / file, mark(m.drive, n) + "\n");
    say("DEBUGGER \"DRIVE " + std::to_string(m.drive) + "\"");
    std::string said;
    if (say("DEBUGGER \"INJECT " + file + "\"", &said) != 0 || said.rfind("OK.", 0) != 0) return;
    newest[m.drive] = n;
}

// A new tape on the deck, the guest writing on it (it clears it): the one
// there before is ejected, its changes dropped knowingly. Each tape has a
// length of its own, which tells it apart.
void MediaWalk::write_on_tape() {
    if (!on("PHUNSY")) return;
    for (const char* line :
         {"DEBUGGER \"POKE 900 1B\"", "DEBUGGER \"POKE 901 7E\"", "DEBUGGER \"JUMP 900\""})
        say(line);
    // Dropped knowingly, the tape kept before is gone, unless it was
    // another copy that still waits in a file.
    std::string said;
    if (say("EJECTMDCR", &said) == 5 && said.find("dropped") != std::string::npos)
        for (int* n : {&newest[TAPE], &kept[TAPE]})
            if (!in_any(kept_files(), TAPE, *n)) *n = 0;
    const int n = 2 + ++tapes % 100;
    test_write_file(home.path() / WALK_MEDIA[TAPE].file,
                    std::string(static_cast<std::size_t>(n) * 256, '\1'));
    if (say("OPEN " + path(WALK_MEDIA[TAPE].file)) != 0) return;
    say("DEBUGGER \"WRITEPORT DATA $60\"");
    if (!guest_ran(100000)) fail("the guest did not run:\n" + log());
    say("DEBUGGER \"WRITEPORT DATA 0\"");
    newest[TAPE] = n;
}

// The TWIN's drive 0, holding the new disk it is set up with (a disk of no
// file), written on.
void MediaWalk::write_on_twin_disk() {
    if (!on("TWIN")) return;
    const int n = ++changes;
    const std::string file = "w" + std::to_string(n) + ".txt";
    test_write_file(home.path() / "Projects" / file, mark(TWIN_DISK, n) + "\n");
    say("DEBUGGER \"DRIVE 0\"");
    std::string said;
    if (say("DEBUGGER \"INJECT " + file + "\"", &said) != 0 || said.rfind("OK.", 0) != 0) return;
    newest[TWIN_DISK] = n;
}

// Takes the way out of `d` with the games drawer as it says: what the
// program said on it (the reply and its console).
std::string MediaWalk::leave(const Day& d) {
    if (games_mounted && d.games == Games::ReadOnly && !games.make_read_only())
        fail("the games drawer could not be made read-only");
    if (games_mounted && d.games == Games::Full) games.fill();
    if (!games_mounted && d.games != Games::Writable)
        diary << "  (no small file system can be mounted here: Games stays writable)\n";
    const std::size_t before = log().size();
    std::string said;
    switch (d.way) {
    case Way::QuitMidFrame: {
        const bool binbug = machine() == "BINBUG";
        if (!binbug) // the PHUNSY loops at $900
            for (const char* line :
                 {"DEBUGGER \"POKE 900 1B\"", "DEBUGGER \"POKE 901 7E\"", "DEBUGGER \"JUMP 900\""})
                say(line);
        const std::size_t at = log().size();
        say(binbug ? "DEBUGGER \"BP 0\"" : "DEBUGGER \"BP 900\"");
        if (!wait_until(
                [&] { return log().find("Hit code breakpoint at $", at) != std::string::npos; }))
            fail("the breakpoint was never hit:\n" + log());
        say("QUIT", &said);
        break;
    }
    case Way::UpdateThenQuit:
        for (const char* line : {"UPDATEDISK 0", "UPDATEDISK 1", "UPDATEMDCR"})
            say(line);
        say("QUIT", &said);
        break;
    case Way::Quit:
        say("QUIT", &said);
        break;
    case Way::Sys:
        say("DEBUGGER SYS", &said);
        break;
    case Way::Sigterm:
    case Way::Sigint:
    case Way::Sighup:
    case Way::Sigkill:
        ::kill(pid, d.way == Way::Sigterm  ? SIGTERM
                    : d.way == Way::Sigint ? SIGINT
                    : d.way == Way::Sighup ? SIGHUP
                                           : SIGKILL);
        break;
    }
    const int code = wait_exit();
    if (d.way == Way::Sigkill ? code != -1 : code != 0)
        fail(std::string(name_of(d.way)) + ": the program ended with " + std::to_string(code) +
             ":\n" + log());
    said += log().substr(before);
    diary << "  " << name_of(d.games) << ", " << name_of(d.way) << ": " << said.substr(0, 2000)
          << "\n";
    int rc = 0;
    if (games_mounted && d.games == Games::ReadOnly)
        run_tool("mount -o remount,rw '" + games_dir().string() + "'", &rc);
    std::error_code ec;
    fs::remove(games_dir() / "filler", ec);
    return said;
}

// After a way out: what it says it drops is dropped; a kill loses what the
// session changed; every other newest change is in its own file or in a file
// that keeps media for the next start.
void MediaWalk::after_way_out(const Day& d, const std::string& said) {
    if (d.way == Way::Sigkill) {
        for (int m = 0; m < MEDIA_COUNT; m++)
            newest[m] = kept[m];
    }
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);)
        for (int m = 0; m < MEDIA_COUNT; m++)
            if (line.find(WALK_MEDIA[m].file[0] ? "(\"" + std::string(WALK_MEDIA[m].file) + "\")"
                                                : std::string("(a new disk)")) !=
                    std::string::npos &&
                line.find("dropped") != std::string::npos)
                newest[m] = 0;
    for (int m = 0; m < MEDIA_COUNT; m++) {
        const int n = newest[m];
        kept[m] = n;
        if (!n) continue;
        std::vector<fs::path> places = named_in(said);
        for (const fs::path& f : kept_files())
            places.push_back(f);
        if (WALK_MEDIA[m].file[0]) places.push_back(home.path() / WALK_MEDIA[m].file);
        if (!in_any(places, m, n))
            fail(std::string(name_of(d.way)) + ": " + WALK_MEDIA[m].name + "'s newest change (" +
                 mark(m, n) + ") is lost: neither its file nor a file of kept media holds it");
    }
}

// The earlier build started on the home, ran the PHUNSY with a changed tape of
// its own and quit: where it can read the file of kept media (none there,
// or one of tapes alone) it keeps its tape there in place of the one there;
// one holding a disk, which it cannot read, it leaves as it is and keeps its
// tape aside from it. What it writes is what it wrote in tests/data
// (earlier_build_tape_aside.media: the build of 2a1d7e26 on a home whose
// file of kept media it could not read, its PHUNSY's guest writing on a tape
// of 120 blocks, quit at a breakpoint), made for this home's tape file.
void MediaWalk::earlier_build_runs() {
    diary << "the earlier build runs\n";
    const std::string fixture =
        test_read_file(fs::path(test_data()) / "kept_media" / "earlier_build_tape_aside.media");
    const char magic[] = "Brindlemox kept media\n";
    const std::size_t head = sizeof magic - 1;
    const auto* b = reinterpret_cast<const u8*>(fixture.data());
    std::size_t at = head + 2;
    std::string name;
    FileIdentity took;
    if (fixture.size() < at || fixture.compare(0, head, magic) != 0 || b[head + 1] != 1 ||
        !kept_file_take(b, fixture.size(), &at, 4096, &name, &took))
        fail("tests/data/kept_media/earlier_build_tape_aside.media is not a file of kept media");
    std::vector<u8> out(b, b + head + 2);
    kept_file_put(out, path(WALK_MEDIA[TAPE].file).c_str(), file_identity_at(path(WALK_MEDIA[TAPE].file)));
    out.insert(out.end(), b + at, b + fixture.size());
    // Whether it reads the file beside the autosave: tapes and papertapes only.
    const fs::path beside = games_dir() / "AUTOSAVE.MEDIA";
    bool readable = true;
    if (fs::exists(beside)) {
        const std::string there = test_read_file(beside);
        const auto* t = reinterpret_cast<const u8*>(there.data());
        std::size_t i = head + 1;
        readable = there.size() > i && there.compare(0, head, magic) == 0 && t[head] == 1;
        while (readable && i < there.size()) {
            const u8 kind = t[i++];
            if (kind == 1) break; // the MDCR tape, to the end
            u64 unit = 0, length = 0;
            readable = kind == 2 && le_take(t, there.size(), &i, 1, &unit) &&
                       le_take(t, there.size(), &i, 4, &length) && there.size() - i >= length;
            i += length;
        }
    }
    const fs::path into = readable ? beside : games_dir() / "AUTOSAVE.MEDIA-2";
    test_write_file(into, std::string(out.begin(), out.end()));
    diary << "  it kept its tape (" << EARLIER_TAPE_BLOCKS << " blocks) in " << into.string()
          << "\n";
    newest[TAPE] = kept[TAPE] = EARLIER_TAPE_BLOCKS;
}

// An earlier build that knows no kept disks starts on the home (it resumes
// the autosave, and neither reads nor writes the files of kept disks, nor
// this build's note of what its disks were made from) and quits, touching
// nothing or writing on the disk in drive 0 of the machine it resumes: what
// the autosave keeps then is that disk's newest change.
void MediaWalk::earlier_build_starts_and_quits(bool writes, bool beside_only) {
    diary << "an earlier build" << (beside_only ? " that keeps media only beside the autosave" : "")
          << " starts" << (writes ? ", writes on the disk of drive 0" : "") << " and quits\n";
    std::vector<fs::path> files, hidden;
    std::vector<std::string> unknown = {"AUTOSAVE.DISKS", "AUTOSAVE.DISKS-2", "DiskLineage",
                                        "DiskLineage2"};
    // One from before media were kept in Configs, or aside from a file
    // beside the autosave it cannot read.
    if (beside_only) unknown.insert(unknown.end(), {"AUTOSAVE.MEDIA-2"});
    for (const fs::path& folder : {games_dir(), home.path() / "Configs"})
        for (const std::string& name : unknown) {
            files.push_back(folder / name);
            if (fs::exists(folder / name)) {
                fs::rename(folder / name, folder / (name + ".hidden"));
                hidden.push_back(folder / name);
            }
        }
    if (beside_only) {
        const fs::path apart = home.path() / "Configs" / "AUTOSAVE.MEDIA";
        files.push_back(apart);
        if (fs::exists(apart)) {
            fs::rename(apart, apart.string() + ".hidden");
            hidden.push_back(apart);
        }
    }
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!start({"PORTNAME", "E2E"}) || !port_up()) fail("the earlier build did not start:\n" + log());
    say("UNPAUSE");
    int m = -1, n = 0;
    if (writes) {
        const std::string runs = machine();
        m = runs == "BINBUG" ? 0 : runs == "TWIN" ? TWIN_DISK : -1;
        if (m >= 0) {
            n = ++changes;
            const std::string file = std::string(1, static_cast<char>(WALK_MEDIA[m].letter + 32)) +
                                     std::to_string(n) + ".txt";
            test_write_file(home.path() / "Projects" / file, mark(m, n) + "\n");
            say("DEBUGGER \"DRIVE 0\"");
            std::string said;
            if (say("DEBUGGER \"INJECT " + file + "\"", &said) != 0 || said.rfind("OK.", 0) != 0)
                m = -1;
        }
    }
    std::string said;
    say("QUIT", &said);
    if (wait_exit() != 0) fail("the earlier build's QUIT: " + log());
    diary << "  " << said.substr(0, 600) << "\n";
    if (m >= 0 && said.find("the autosave keeps them") != std::string::npos)
        newest[m] = kept[m] = n;
    std::error_code ec;
    for (const fs::path& f : files)
        fs::remove(f, ec); // what this stand-in wrote there, which that build would not
    for (const fs::path& f : hidden)
        fs::rename(f.string() + ".hidden", f);
}

// The last start: a tape said back on the deck is saved to another file,
// to see that it is the newest.
void MediaWalk::look_at_the_deck() {
    if (!tape_said_back || !newest[TAPE]) return;
    const fs::path look = home.path() / "deck.mdcr";
    say("UPDATEMDCR " + look.string());
    const std::string bytes = test_read_file(look);
    if (bytes.size() != static_cast<std::size_t>(newest[TAPE]) * 256)
        fail("the tape the start said is back on the deck has " +
             std::to_string(bytes.size() / 256) + " blocks, not the newest's " +
             std::to_string(newest[TAPE]));
}

// A long session: the disk of drive 0 written on and saved `saves` times
// (UPDATEDISK 0, which answers 0), then written on once more.
void MediaWalk::long_session(int saves) {
    diary << "  " << saves << " saves of the disk of drive 0\n";
    write_on_disk(WALK_MEDIA[0]);
    if (!newest[0] || machine() != "BINBUG") return;
    for (int i = 0; i < saves; i++) {
        if (say("UPDATEDISK 0") != 0) return; // its file takes no save: the day goes on
        const int n = ++changes;
        const std::string file = "a" + std::to_string(n) + ".txt";
        test_write_file(home.path() / "Projects" / file, mark(0, n) + "\n");
        say("DEBUGGER \"DRIVE 0\"");
        std::string said;
        if (say("DEBUGGER \"INJECT " + file + "\"", &said) != 0 || said.rfind("OK.", 0) != 0)
            return;
        newest[0] = n;
    }
}

// A BINBUG disk image holding the file `name` (`text`), made by the program
// in a home of its own as a user makes another disk: "" when it was not made.
class DiskMaker : public ChangedMediaTest {
  public:
    void TestBody() override {}
    std::string make(const std::string& name, const std::string& text) {
        SetUp();
        std::string image, said;
        const fs::path disk = home.path() / "o.raw";
        if (start({"PORTNAME", "E2E"}) && port_up()) {
            test_write_file(home.path() / "Projects" / name, text);
            test_write_file(disk, test_blank_binbug_disk());
            send("SETMACHINE BINBUG", &said);
            send("OPEN " + disk.string(), &said);
            send("DEBUGGER \"DRIVE 0\"", &said);
            if (send("DEBUGGER \"INJECT " + name + "\"", &said) == 0 && said.rfind("OK.", 0) == 0 &&
                send("UPDATEDISK 0", &said) == 0)
                image = test_read_file(disk);
            send("QUIT", &said);
            wait_exit();
        }
        TearDown();
        return image;
    }
};

std::string MediaWalk::other_disk(int n) {
    return DiskMaker().make("a" + std::to_string(n) + ".txt", mark(0, n) + "\n");
}

// Another program changes the file of the disk of drive 0 between two
// starts. Another disk image copied over it is the newest copy of that disk
// where the drive's copy is as the file held it (saved or taken since its
// last change); where the drive holds a change the file lacks, neither is
// older. A file cut short, or a folder in its place, is no disk the drive
// takes: the drive's copy stays.
void MediaWalk::change_file_outside(Outside how) {
    const fs::path file = home.path() / WALK_MEDIA[0].file;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return; // no disk of that file yet
    const bool as_its_file = newest[0] && holds(file, 0, newest[0]);
    if (how == Outside::ReplacedByAnotherDisk) {
        const int n = ++changes;
        const std::string image = other_disk(n);
        if (image.empty()) fail("another BINBUG disk could not be made");
        test_write_file(file, image);
        diary << "another disk image (" << mark(0, n) << ") is copied over a.raw\n";
        if (!newest[0] || as_its_file) {
            newest[0] = kept[0] = n;
            file_now = newest[0] && as_its_file ? FileNow::Newer : FileNow::AsItWas;
        } else {
            file_now = FileNow::OtherVersion;
        }
        return;
    }
    file_before = test_read_file(file);
    if (how == Outside::Truncated) {
        test_write_file(file, file_before.substr(0, 1000));
        diary << "a.raw is cut short\n";
    } else {
        fs::remove(file);
        fs::create_directory(file);
        diary << "a.raw is a folder\n";
    }
    file_now = FileNow::Unreadable;
}

// Leaves as `d` says, the note of what disks were made from a folder
// meanwhile where `d` says so: a way out that keeps a changed disk names it.
std::string MediaWalk::leave_with_note(const Day& d) {
    if (!d.note_unwritable) return leave(d);
    // The note under the name this build writes, and the one before it.
    std::vector<fs::path> had;
    std::error_code ec;
    for (const char* name : {"DiskLineage", "DiskLineage2"}) {
        const fs::path note = home.path() / "Configs" / name;
        if (fs::exists(note, ec)) {
            fs::rename(note, note.string() + ".walk");
            had.push_back(note);
        }
        fs::create_directories(note / "in the way");
    }
    diary << "  the notes in Configs are folders\n";
    const std::string said = leave(d);
    for (const char* name : {"DiskLineage", "DiskLineage2"})
        fs::remove_all(home.path() / "Configs" / name, ec);
    for (const fs::path& note : had)
        fs::rename(note.string() + ".walk", note);
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Changed disks") != std::string::npos &&
            line.find("dropped") == std::string::npos &&
            said.find("DiskLineage") == std::string::npos)
            fail(std::string(name_of(d.way)) + " kept a changed disk, and says nothing of the note "
                 "of what disks were made from, which could not be written: " + line);
    return said;
}

// Days in a row, each writing on the disk of drive 0 and quitting at a
// breakpoint: the autosave is never written, each day's disk kept apart.
void MediaWalk::days_kept_apart(int days, int* day) {
    Day apart;
    apart.way = Way::QuitMidFrame;
    for (int i = 0; i < days; i++) {
        start_day(++*day);
        if (!on("BINBUG")) apart.way = Way::Quit;
        else write_on_disk(WALK_MEDIA[0]);
        after_way_out(apart, leave(apart));
        if (apart.way == Way::Quit) return;
    }
}

void MediaWalk::walk_days(const std::vector<Day>& days) {
    games_mounted = games.mount(games_dir(), "4m");
    int day = 0;
    for (const Day& d : days) {
        start_day(++day);
        if (day == 1) on("BINBUG"); // the first day begins on the BINBUG
        if (d.saves) long_session(d.saves);
        for (const Act a : d.acts) {
            diary << "  " << name_of(a) << "\n";
            switch (a) {
            case Act::DiskA:
                write_on_disk(WALK_MEDIA[0]);
                break;
            case Act::DiskB:
                write_on_disk(WALK_MEDIA[1]);
                break;
            case Act::Tape:
                write_on_tape();
                break;
            case Act::Autosave:
                say("MENU SETTINGS.EMULATOR.AUTOSAVE");
                break;
            case Act::TwinDisk:
                write_on_twin_disk();
                break;
            }
        }
        after_way_out(d, leave_with_note(d));
        if (d.earlier_build_after == Earlier::TapeAside) earlier_build_runs();
        if (d.earlier_build_after == Earlier::StartsAndQuits) earlier_build_starts_and_quits(false);
        if (d.earlier_build_after == Earlier::WritesOnTheDisk) earlier_build_starts_and_quits(true);
        if (d.earlier_build_after == Earlier::KnowsOnlyTheFileBeside)
            earlier_build_starts_and_quits(false, true);
        if (d.outside_after != Outside::None) change_file_outside(d.outside_after);
        if (d.days_apart_after) days_kept_apart(d.days_apart_after, &day);
    }
    start_day(++day);
    look_at_the_deck();
    say("QUIT");
    wait_exit();
    if (std::getenv("BRINDLEMOX_WALK_VERBOSE")) std::cout << diary.str() << std::endl;
}

// Walks `cases` walks of at most `most_days` days each (drawn by
// day_gen(long_use)); a failing one shrunk for `shrink_seconds` at most.
void walk_many(const char* id, bool long_use, int cases, int most_days, int shrink_seconds) {
    rc::detail::TestParams params = rc::detail::configuration().testParams;
    params.maxSuccess = cases;
    std::cout << "The media walk's seed: " << params.seed << " (RC_PARAMS=\"seed=" << params.seed
              << "\" walks the same days again)" << std::endl;
    rc::detail::TestMetadata metadata;
    metadata.id = id;
    metadata.description = "media walk";
    // Shrinking a failing walk runs the program many times more: it goes on
    // for `shrink_seconds` at most, within the test's deadline; the walks it
    // would try after that count as passed. Each failing walk it tries
    // becomes the one it shrinks on, so the last that failed is the shortest
    // found: it is told with what failed.
    const auto shrink_for = std::chrono::seconds(shrink_seconds);
    std::optional<std::chrono::steady_clock::time_point> first_failure;
    std::string last_failure;
    const auto result = rc::detail::checkTestable(
        [most_days, long_use, shrink_for, &first_failure, &last_failure] {
            // The walk of long use draws its number of days evenly, as its
            // one walk would otherwise be drawn at the smallest size; only
            // its last day may hold a long session and be followed by a run
            // of days kept apart, as the BINBUG's directory holds about a
            // hundred files and each change of the walk adds one.
            auto days =
                long_use
                    ? *rc::gen::container<std::vector<Day>>(
                          static_cast<std::size_t>(*rc::gen::resize(
                              rc::kNominalSize, rc::gen::inRange(1, most_days + 1))),
                          day_gen(true))
                    : *rc::gen::resize(most_days, rc::gen::nonEmpty(
                                                      rc::gen::container<std::vector<Day>>(
                                                          day_gen(false))));
            for (std::size_t i = 0; i + 1 < days.size(); i++)
                days[i].saves = days[i].days_apart_after = 0;
            // Long use begins with a day whose autosave keeps the disk of
            // drive 0 (written on, then QUIT): the copy its later copies
            // were made from, however many generations later they meet it.
            if (long_use) {
                Day first;
                first.acts = {Act::DiskA};
                days.insert(days.begin(), first);
            }
            if (first_failure && std::chrono::steady_clock::now() - *first_failure > shrink_for)
                return;
            std::ostringstream walked;
            for (const Day& d : days)
                walked << " " << d;
            try {
                MediaWalk().walk(days);
            } catch (const rc::detail::CaseResult& failed) {
                last_failure = walked.str() + "\n" + failed.description;
                // The first walk that fails is told at once, as it was drawn.
                if (!first_failure) {
                    first_failure = std::chrono::steady_clock::now();
                    std::cout << "A walk failed (shrinking it follows):" << walked.str()
                              << std::endl;
                }
                throw;
            }
        },
        metadata, params);
    if (!result.template is<rc::detail::SuccessResult>()) {
        std::ostringstream report;
        rc::detail::printResultMessage(result, report);
        FAIL() << "seed " << params.seed << "\n"
               << report.str() << "\nThe shortest failing walk found:" << last_failure;
    }
}

} // namespace

// Every way out and start keeps each medium's newest change where the user
// finds it again: in its drive, on the deck, or in a file a message named.
TEST(MediaWalkProgram, EachMediumsNewestChangeIsInItsDriveOrInAFileAMessageNamed) {
    // Two walks: a walk of four days took up to a minute beside other work at
    // three processes a core, and the test has to end within its limit at five.
    walk_many("MediaWalkProgram/EachMediumsNewestChange", false,
              walk_setting("BRINDLEMOX_WALK_CASES", 2), walk_setting("BRINDLEMOX_WALK_DAYS", 4),
              walk_setting("BRINDLEMOX_WALK_SHRINK_SECONDS", 150));
}

// The same through long use, after a first day whose autosave keeps the
// disk of drive 0: the last day of the walk may begin with a long
// session (forty and more saves of the disk of drive 0) and be followed by
// a run of forty days kept apart at a breakpoint (the autosave never
// written); any day by the file of the disk of drive 0 changed by another
// program, and leave while the note of what disks were made from cannot be
// written. One walk of at most two days after the first
// (BRINDLEMOX_LONG_WALK_CASES, BRINDLEMOX_LONG_WALK_DAYS): a run of days
// kept apart takes a start each, and a walk with one took 74 seconds on a
// quiet machine.
TEST(MediaWalkProgram, TheNewestChangeComesBackThroughLongUseAndFilesChangedOutside) {
    walk_many("MediaWalkProgram/ThroughLongUse", true,
              walk_setting("BRINDLEMOX_LONG_WALK_CASES", 1),
              walk_setting("BRINDLEMOX_LONG_WALK_DAYS", 2),
              walk_setting("BRINDLEMOX_WALK_SHRINK_SECONDS", 30));
}
