// Random walks over the three guest disk systems (BINBUG, CD2650, TWIN):
// sequences of the debugger's INJECT, REN, DEL and EXTRACT, typed as the user
// types them, with names of ASCII, 8-bit letters in UTF-8 and in Latin-1,
// control bytes, quotes and blanks, of every length around each system's
// limits. After every step: an "OK." leaves the files the listing reads as
// the ones the answers said, under those names; a refusal leaves the image
// byte for byte as it was; no block is lost that was not lost before; the
// disk still holds its DOS; EXTRACT gives back what INJECT put. The walks
// on damaged disks change bytes of a disk that holds files (links, ranges,
// cluster maps, the free pointer, counts, a name's padding) between the
// commands: then no command on one file changes what EXTRACT gives back for
// any other.
//
// RapidCheck prints its seed and the shortest failing sequence; RC_PARAMS
// ("seed=N", "max_success=N") replays or widens a walk. The walks through the
// program print their seed too; DOS_WALK_SEED replays one.
#include "computers/cd2650_dos.h"
#include "computers/binbug_dos.h"
#include "computers/dos_files.h"
#include "computers/twin_sdos.h"
#include "core/emu.h"
#include "core/machine_ops.h"
#include "core/message.h"
#include "core/settings_vars.h"
#include "core/machine.h"
#include "debugger/commands.h"
#include "peripherals/floppy.h"
#include "tests/support/blank_disks.h"
#include "tests/support/fresh_state.h"
#include "tests/support/count_of.h"
#include "tests/support/program_test.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_display.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<u8>;

enum class Kind { INJECT, REN, DEL, EXTRACT };

// One command of a walk. `pick` chooses a file the walk put on the disk (its
// index modulo their number) in place of `name` for REN, DEL and EXTRACT;
// -1 names `name`, which may be on the disk or not. A step of `damage`
// runs no command: it changes one byte of the disk as an archive's image
// may hold it changed, `size` choosing which (a link, a range, a cluster
// map, the free pointer or a count) and `fill` its new value.
struct Step {
    Kind kind = Kind::INJECT;
    std::string name; // INJECT's host file, or the file named
    std::string to;   // REN's new name
    int pick = -1;
    int size = 0; // INJECT: the host file's length...
    u8 fill = 0;  // ...and its bytes
    bool damage = false;
};

// The pieces a name is made of: mostly ASCII letters and digits, then what
// some system cannot store.
const std::vector<std::string> plain = {"A", "b", "Z", "q", "0", "7", "$"};
const std::vector<std::string> odd = {"\xC3\xA9" /* é in UTF-8 */,
                                      "\xE9" /* é in Latin-1 */,
                                      "\xC3\x9F" /* ß */,
                                      "\xFC" /* ü in Latin-1 */,
                                      "\x01",
                                      "\x1B",
                                      "\x7F",
                                      "\"",
                                      " ",
                                      "-",
                                      ";",
                                      "@"};

rc::Gen<std::string> name_part(std::vector<int> lengths) {
    return rc::gen::mapcat(rc::gen::elementOf(lengths), [](int n) {
        return rc::gen::map(rc::gen::container<std::vector<std::string>>(
                                static_cast<std::size_t>(n), rc::gen::weightedOneOf<std::string>(
                                                                 {{5, rc::gen::elementOf(plain)},
                                                                  {1, rc::gen::elementOf(odd)}})),
                            [](const std::vector<std::string>& pieces) {
                                std::string s;
                                for (const std::string& p : pieces)
                                    s += p;
                                return s;
                            });
    });
}

// Names of every length around the limits (8 and 10 characters, extensions
// of 3 and 4), with and without an extension.
rc::Gen<std::string> any_name() {
    return rc::gen::oneOf(name_part({0, 1, 2, 7, 8, 9, 10, 11}),
                          rc::gen::apply([](const std::string& base,
                                            const std::string& ext) { return base + "." + ext; },
                                         name_part({0, 1, 7, 8, 9, 10, 11}),
                                         name_part({0, 1, 3, 4, 5})));
}

// A file name operand as the user types it: in double quotes when it holds
// a blank, or would lose its own quotes.
std::string operand(const std::string& name) {
    const bool quoted = name.size() >= 2 && name.front() == '"' && name.back() == '"';
    return name.find(' ') != std::string::npos || quoted ? "\"" + name + "\"" : name;
}

std::string shown(const std::string& text) {
    std::string out;
    for (char c : text) {
        const u8 u = static_cast<u8>(c);
        if (u < 32 || u >= 127 || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

void showValue(const Step& s, std::ostream& os) {
    if (s.damage) {
        os << "damage " << s.size << " to " << int(s.fill);
        return;
    }
    static const char* const kinds[] = {"INJECT", "REN", "DEL", "EXTRACT"};
    os << kinds[static_cast<int>(s.kind)];
    if (s.pick >= 0 && s.kind != Kind::INJECT)
        os << " <file " << s.pick << ">";
    else
        os << " \"" << shown(s.name) << "\"";
    if (s.kind == Kind::REN) os << " \"" << shown(s.to) << "\"";
    if (s.kind == Kind::INJECT) os << " (" << s.size << " bytes of " << int(s.fill) << ")";
}

} // namespace

namespace rc {
template <> struct Arbitrary<Step> {
    static Gen<Step> arbitrary() {
        return gen::apply(
            [](Kind kind, const std::string& name, const std::string& to, int pick, int size,
               u8 fill) {
                Step s;
                s.kind = kind;
                s.name = name;
                s.to = to;
                s.pick = pick;
                s.size = size;
                s.fill = fill;
                return s;
            },
            gen::element(Kind::INJECT, Kind::INJECT, Kind::REN, Kind::DEL, Kind::EXTRACT),
            any_name(), any_name(), gen::inRange(-1, 4),
            gen::oneOf(gen::inRange(0, 600),
                       gen::element(253, 254, 255, 256, 257, 1024, 1025, 3000)),
            gen::arbitrary<u8>());
    }
};
} // namespace rc

namespace {

// A walk on a damaged disk: four files put, then commands with damage
// among them.
rc::Gen<std::vector<Step>> damaged_walk() {
    const rc::Gen<Step> damage = rc::gen::apply(
        [](int size, u8 fill) {
            Step s;
            s.damage = true;
            s.size = size;
            s.fill = fill;
            return s;
        },
        rc::gen::inRange(0, 1000), rc::gen::arbitrary<u8>());
    const rc::Gen<Step> commands =
        rc::gen::weightedOneOf<Step>({{3, rc::gen::arbitrary<Step>()}, {1, damage}});
    const rc::Gen<Step> first = rc::gen::apply(
        [](int size, u8 fill) {
            Step s;
            s.size = size;
            s.fill = fill;
            return s;
        },
        rc::gen::inRange(1, 1500), rc::gen::arbitrary<u8>());
    return rc::gen::apply(
        [](std::vector<Step> put, std::vector<Step> damages, std::vector<Step> rest) {
            for (std::size_t i = 0; i < put.size(); i++)
                put[i].name = "P" + std::to_string(i) + ".BIN";
            put.insert(put.end(), damages.begin(), damages.end());
            put.insert(put.end(), rest.begin(), rest.end());
            return put;
        },
        rc::gen::container<std::vector<Step>>(4, first),
        rc::gen::container<std::vector<Step>>(2, damage),
        rc::gen::resize(40, rc::gen::container<std::vector<Step>>(commands)));
}

enum class Dos { BINBUG, CD2650, TWIN };

std::string captured;
void capture(const char* text) {
    captured += text;
}

// A file as the walk put it on the disk: its name as the listing reads it
// (letters in upper case, "NAME.EXT" with the dot on the systems with
// extensions) and the bytes it came from.
struct File {
    std::string key;
    Bytes bytes;
    bool text = false; // put as a BINBUG text file (between STX and ETX)
    bool known = true; // put by the walk (else on the new disk already)
};

bool binbug_text_ext(const std::string& key) {
    const std::string ext = key.substr(key.find('.') + 1);
    return ext == "TXT" || ext == "SRC";
}

class Walk {
  public:
    explicit Walk(Dos dos) : dos_(dos) {
        fresh_state();
        con_push_sink(capture);
        const int machines[] = {BINBUG, CD2650, TWIN};
        const int maps[] = {MAP_BINBUG, MAP_CD2650, MAP_TWIN};
        cd2650_dosversion = 0;
        twin_dosversion = 6; // no system: a blank file list
        if (!machine_switch(machines[static_cast<int>(dos)], maps[static_cast<int>(dos)], true,
                            true, false))
            RC_FAIL("the machine did not start");
        dbg_commands_reset();
        debugger_drive = 0;
        std::snprintf(projects_path, sizeof projects_path, "%s", home_.path().c_str());
        fs::create_directories(src());
        if (dos == Dos::BINBUG) binbug_dos_format(0);
        if (dos == Dos::CD2650) cd2650_dos_open(0); // no DOS image in reach: an empty list
        if (dos == Dos::TWIN) twin_sdos_format(0);
        system_ = floppy_disk_system();
        system_->list(1, 0);
        // A new system disk holds the system's own files (where its image is in reach).
        for (const std::string& name : listed())
            files_.push_back(File{name, {}, false, false});
    }
    ~Walk() {
        drives[0].changed = 0; // nobody to ask about it
        con_pop_sink();
        fresh_state();
    }

    void step(const Step& s) {
        if (s.damage) {
            damage(s);
            return;
        }
        before_.assign(drives[0].image, drives[0].image + floppy_geometry().image_bytes);
        const int lost_before = lost();
        const std::vector<Read> was = damaged_ ? reads() : std::vector<Read>();
        std::string name = s.name;
        if (s.kind != Kind::INJECT && s.pick >= 0 && !files_.empty()) {
            // as the user types it: no dot where the extension is empty
            name = files_[static_cast<std::size_t>(s.pick) % files_.size()].key;
            if (!name.empty() && name.back() == '.') name.pop_back();
        }
        std::string line;
        Bytes put;
        switch (s.kind) {
        case Kind::INJECT: {
            for (int i = 0; i < s.size; i++)
                put.push_back(static_cast<u8>(s.fill + i * 37));
            const fs::path host = src() / name;
            const bool file = !name.empty() && name != "." && name != "..";
            if (file) test_write_file(host, std::string(put.begin(), put.end()));
            line = "INJECT " + operand(host.string());
            break;
        }
        case Kind::REN:
            line = "REN " + name + " " + s.to;
            break;
        case Kind::DEL:
            line = "DEL " + operand(name);
            break;
        case Kind::EXTRACT:
            line = "EXTRACT " + operand(name);
            break;
        }
        captured.clear();
        std::snprintf(g_dbg_line, sizeof g_dbg_line, "%s", line.c_str());
        const int rc = dbg_execute();
        const std::string answer = captured;
        const bool ok = rc == 0 && answer.rfind("OK.", 0) == 0;
        RC_LOG() << shown(line) << "\n  -> " << rc << " " << shown(answer.substr(0, 200)) << "\n";
        system_->list(1, 0);

        if (!ok || s.kind == Kind::EXTRACT)
            RC_ASSERT(unchanged()); // a refusal, or a command that only reads
        if (damaged_) {
            others_unchanged(s.kind, was);
            return;
        }
        // The names as the debugger read them from the line (a blank ends a
        // word, quotes around a file name go).
        if (ok) follow(s.kind, dbg_arg1, dbg_arg2, put);
        RC_ASSERT(system_->holds_dos(0));
        RC_ASSERT(listed() == expected());
        RC_ASSERT(lost() <= lost_before);
        const std::string named = dbg_arg1;
        if (ok && s.kind == Kind::EXTRACT && !named.empty()) extracted_as_put(*find(named));
        if (ok && s.kind == Kind::EXTRACT && named.empty()) // every file
            for (const File& f : files_)
                extracted_as_put(f);
    }

  private:
    // What EXTRACT gives back of one entry: its name as the listing reads it
    // ("" for a free entry), whether it could be read, and its bytes.
    struct Read {
        std::string key;
        bool ok = false;
        Bytes bytes;
    };
    std::vector<Read> reads() const {
        std::vector<Read> out;
        const FloppyDrive& d = drives[0];
        for (int e = 0; e < system_->entries && e < FLOPPY_ENTRIES; e++) {
            Read r;
            if (d.name_cache[e][0]) {
                std::string n = d.name_cache[e];
                if (extensions()) n += std::string(".") + d.ext_cache[e];
                r.key = key(n);
                DiskFile file;
                std::string why;
                r.ok = system_->extract(e, 0, &file, &why);
                r.bytes = file.bytes;
            }
            out.push_back(r);
        }
        return out;
    }
    // After a command on a damaged disk: every file it did not name that
    // EXTRACT gave back comes back as before, under its name. (One it could
    // not read, a CD2650 range that is no range, has nothing to lose.)
    void others_unchanged(Kind kind, const std::vector<Read>& was) const {
        const std::vector<Read> now = reads();
        const std::string named = kind == Kind::DEL || kind == Kind::REN ? key(dbg_arg1) : "";
        for (std::size_t e = 0; e < was.size(); e++) {
            if (!was[e].ok || was[e].key == named) continue;
            RC_LOG() << "entry " << e << " " << shown(was[e].key) << "\n";
            RC_ASSERT(now[e].key == was[e].key);
            RC_ASSERT(now[e].ok);
            RC_ASSERT(now[e].bytes == was[e].bytes);
        }
    }
    // One byte of the disk changed where the system keeps what a file or
    // the free blocks hold, as FPOKE changes it; from then on the walk
    // checks only that a command leaves the other files as they were.
    void damage(const Step& s) {
        u8* img = drives[0].image;
        const int which = s.size, v = s.fill;
        u32 at = 0;
        u8 value = s.fill;
        auto track_or_sector = [v](int field, int tracks, int sectors) {
            return static_cast<u8>(field % 2 == 0 ? v % tracks : v % (sectors + 1));
        };
        if (dos_ == Dos::BINBUG) {
            const int block = 10 + which / 8 % 40, e = which / 8 % 6;
            switch (which % 8) {
            case 0:
            case 1:
            case 2: // a block's next track or sector, in a file or the free chain
                at = static_cast<u32>(block * 256 + which % 2);
                value = v >= 250 ? 0xFF : track_or_sector(which % 2, 6, 10);
                break;
            case 3:
            case 4: { // an entry's start or end block
                const int field = which / 2 % 4;
                at = static_cast<u32>((e / 10) * 256 + 16 + (e % 10) * 24 + 13 + field);
                value = track_or_sector(field, 6, 10);
                break;
            }
            case 5:
            case 6: { // the header's first or last free block
                const int field = which / 3 % 4;
                at = static_cast<u32>(2 + field);
                value = track_or_sector(field, 6, 10);
                break;
            }
            default: // a count: the free blocks' or an entry's
                at = which / 8 % 2 ? 7 : static_cast<u32>(16 + (e % 10) * 24 + 18);
                break;
            }
        } else if (dos_ == Dos::CD2650) {
            const int e = which / 4 % 6, field = which % 4;
            at = static_cast<u32>(e * 64 + 28 + field);
            value = track_or_sector(field, 6, 9);
        } else if (which % 20 == 19) { // a byte of a name's padding: the name ends there
            at = 128 + 8 * static_cast<u32>(which / 40 % 6) + 6 + static_cast<u32>(which / 20 % 2);
            value = 0;
        } else {
            const int e = which / 8 % 6;
            switch (which % 4) {
            case 0:
            case 1: // a file's cluster map
                at = twin_sdos_entry_offset(e) + static_cast<u32>(which / 4 % 2);
                break;
            case 2: // the map of clusters taken
                at = 90 + static_cast<u32>(which / 4 % 2);
                break;
            default: // the count of files, or a file's length
                at = which / 4 % 2
                         ? 2
                         : twin_sdos_entry_offset(e) + 38 + static_cast<u32>(which / 8 % 3);
                break;
            }
        }
        RC_LOG() << "damage $" << std::hex << at << " to $" << int(value) << std::dec << "\n";
        img[at] = value;
        drives[0].changed = 1;
        damaged_ = true;
        system_->list(1, 0);
    }

    bool damaged_ = false;
    Dos dos_;
    TempHome home_{"doswalk"};
    const DiskSystem* system_ = nullptr;
    std::vector<File> files_;

    fs::path src() const { return home_.path() / "host"; }
    Bytes before_; // the image before the step
    bool unchanged() const {
        return std::memcmp(before_.data(), drives[0].image, before_.size()) == 0;
    }
    bool extensions() const { return dos_ != Dos::TWIN; }

    // The name as the listing reads it after the system stored `typed`.
    std::string key(const std::string& typed) const {
        std::string k = typed;
        for (char& c : k)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (extensions() && k.find('.') == std::string::npos) k += ".";
        return k;
    }

    // The names the lister read, as the debugger's commands compare them.
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        const FloppyDrive& d = drives[0];
        auto trimmed = [](std::string s) {
            while (!s.empty() && s.back() == ' ')
                s.pop_back();
            return s;
        };
        for (int e = 0; e < system_->entries && e < FLOPPY_ENTRIES; e++) {
            if (!d.name_cache[e][0]) continue;
            std::string n = trimmed(d.name_cache[e]);
            if (extensions()) n += "." + trimmed(d.ext_cache[e]);
            out.push_back(key(n));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> expected() const {
        std::vector<std::string> out;
        for (const File& f : files_)
            out.push_back(f.key);
        std::sort(out.begin(), out.end());
        return out;
    }

    // Blocks neither free nor in a file the listing reads.
    int lost() const {
        const FloppyDrive& d = drives[0];
        if (dos_ == Dos::BINBUG)
            return static_cast<int>(std::count(d.block_map, d.block_map + 400, BLOCK_LOST));
        if (dos_ == Dos::CD2650) return 0; // a file is its entry's run: nothing is ever lost
        int n = 0;
        for (u32 c = 0; c < SDOS_CLUSTERS; c++) {
            if (d.block_map[c] != BLOCK_FILE) continue;
            bool owned = false;
            for (int e = 0; e < SDOS_ENTRIES && !owned; e++) {
                const u8* entry = d.image + twin_sdos_entry_offset(e);
                owned = d.name_cache[e][0] && ((entry[c / 8] >> (7 - c % 8)) & 1);
            }
            n += !owned;
        }
        return n;
    }

    File* find(const std::string& name) {
        const std::string k = key(name);
        for (File& f : files_)
            if (f.key == k) return &f;
        return nullptr;
    }

    // The model after an "OK.".
    void follow(Kind kind, const std::string& name, const std::string& to, const Bytes& put) {
        File* f = find(name);
        switch (kind) {
        case Kind::INJECT: {
            File added{key(fs::path(name).filename().string()), put, false, true};
            added.text = dos_ == Dos::BINBUG && binbug_text_ext(added.key);
            files_.push_back(added);
            break;
        }
        case Kind::REN:
            RC_ASSERT(f != nullptr);
            f->key = key(to);
            break;
        case Kind::DEL:
            RC_ASSERT(f != nullptr);
            files_.erase(files_.begin() + (f - files_.data()));
            break;
        case Kind::EXTRACT:
            RC_ASSERT(name.empty() || f != nullptr);
            break; // every file, or one
        }
    }

    // EXTRACT wrote the file's bytes, under the disk's name for it, padded to
    // whole blocks with zeros where the system keeps no length.
    void extracted_as_put(const File& f) {
        if (!f.known) return;
        std::string host = f.key;
        if (extensions() && host.back() == '.') host.pop_back();
        if (dos_ == Dos::TWIN) std::replace(host.begin(), host.end(), ';', '.');
        host = dos_host_name(host.c_str(), nullptr);
        const std::string got = test_read_file(home_.path() / host);
        const Bytes bytes(got.begin(), got.end());
        const bool text_now = dos_ == Dos::BINBUG && binbug_text_ext(f.key);
        if (dos_ == Dos::TWIN || (f.text && text_now)) {
            RC_ASSERT(bytes == f.bytes);
        } else if (f.text == text_now) {
            const std::size_t block = dos_ == Dos::BINBUG ? 254 : 256;
            RC_ASSERT(bytes.size() >= f.bytes.size());
            RC_ASSERT(bytes.size() % block == 0);
            RC_ASSERT(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(f.bytes.size())) ==
                      f.bytes);
            RC_ASSERT(std::all_of(bytes.begin() + static_cast<long>(f.bytes.size()), bytes.end(),
                                  [](u8 b) { return b == 0; }));
        }
    }
};

void walk(Dos dos, const std::vector<Step>& steps) {
    Walk w(dos);
    for (const Step& s : steps)
        w.step(s);
}

} // namespace

RC_GTEST_PROP(DosWalk, BinbugDiskKeepsWhatItsAnswersSay, (const std::vector<Step>& steps)) {
    walk(Dos::BINBUG, steps);
}

RC_GTEST_PROP(DosWalk, Cd2650DiskKeepsWhatItsAnswersSay, (const std::vector<Step>& steps)) {
    walk(Dos::CD2650, steps);
}

RC_GTEST_PROP(DosWalk, TwinDiskKeepsWhatItsAnswersSay, (const std::vector<Step>& steps)) {
    walk(Dos::TWIN, steps);
}

// On a disk that holds files and is then damaged (a link, a range, a
// cluster map, the free pointer, a count or a TWIN name's padding changed,
// as an archive's image may hold them), no command on one file changes what EXTRACT gives back for
// any other, and a refusal leaves the image byte for byte.
RC_GTEST_PROP(DosWalk, DamagedBinbugDiskLosesNoOtherFile, ()) {
    walk(Dos::BINBUG, *damaged_walk());
}

RC_GTEST_PROP(DosWalk, DamagedCd2650DiskLosesNoOtherFile, ()) {
    walk(Dos::CD2650, *damaged_walk());
}

RC_GTEST_PROP(DosWalk, DamagedTwinDiskLosesNoOtherFile, ()) {
    walk(Dos::TWIN, *damaged_walk());
}

// ---- the same walk through the program's port and the window's debugger line -------------

namespace {

// A file name as the user types it on the debugger's line: in double quotes
// where it holds a blank or a quote, or is empty, and, `quoted`, always.
std::string typed(const std::string& name, bool quoted) {
    return quoted || name.empty() || name.find_first_of("\" ") != std::string::npos
               ? "\"" + name + "\""
               : name;
}

// `text` within the port's quotes: a quote as *", a star as **.
std::string port_quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("*\"") : c == '*' ? std::string("**") : std::string(1, c);
    return out + "\"";
}

// The debugger's command `command` with the file names `names`, as a user
// sends it through the port: the whole line in the port's quotes, or, with
// `own`, each word an argument of DEBUGGER, a name with a blank and no quote
// in the port's own quotes; with `quoted`, each name in the debugger's
// quotes whatever it holds.
std::string port_line(const std::string& command, const std::vector<std::string>& names, bool own,
                      bool quoted) {
    if (own) {
        std::string line = "DEBUGGER " + command;
        for (const std::string& n : names) {
            const bool blank = n.find(' ') != std::string::npos;
            const std::string word =
                blank && !quoted && n.find('"') == std::string::npos ? n : typed(n, quoted);
            line += " " + (word.find_first_of("\" ") == std::string::npos && !word.empty()
                               ? word
                               : port_quoted(word));
        }
        return line;
    }
    std::string words = command;
    for (const std::string& n : names)
        words += " " + typed(n, quoted);
    return "DEBUGGER " + port_quoted(words);
}

// Whether the debugger's answer `text` says "OK." (after a note of a backup
// EXTRACT made, say).
bool said_ok(const std::string& text) {
    return text.rfind("OK.", 0) == 0 || text.find("\nOK.") != std::string::npos;
}

// How a line of a walk reaches the debugger: its command and its file
// names, each typed in quotes where it holds a blank or a quote (with
// `quoted`, whatever it holds); the answer in `answer`, and whether it is
// an "OK.".
using Typist = std::function<bool(const std::string& command, const std::vector<std::string>& names,
                                  bool quoted, std::string* answer)>;

class DosWalkProgram : public ProgramTest {
  protected:
    std::string fine(const std::string& line) {
        std::string result;
        EXPECT_EQ(send(line, &result), 0) << line << ": " << result;
        return result;
    }
    // What a refusal must leave as it was: the listing and the file list's bytes.
    std::string disk_state(const char* list_end) {
        return fine("DEBUGGER DIR") + fine(std::string("DEBUGGER FPEEK 0 ") + list_end);
    }
    // `walks` generated walks of 16 steps on a disk image each system makes,
    // typed by `type` (`ready` called once the disk is in): an "OK." leaves
    // a file EXTRACT finds by the name typed (with the bytes INJECT put, or
    // gone after DEL), and no name stored holds a blank or a quote; a
    // refusal leaves the listing and the file list as they were. INJECT's
    // files are put in the projects drawer's `drawer` ("" for the drawer
    // itself); with `typable`, only names of printable ASCII are drawn. The
    // seed of the sequences is printed; DOS_WALK_SEED replays one. The
    // steps typed (each at least one line) are counted into `*steps`.
    void walk_disks(int* steps, const Typist& type, const std::function<void()>& ready, int walks,
                    bool typable, const std::string& drawer);
};

void DosWalkProgram::walk_disks(int* taken, const Typist& type, const std::function<void()>& ready,
                                int walks_a_disk, bool typable, const std::string& drawer) {
    const char* given = std::getenv("DOS_WALK_SEED");
    const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10))
                                : static_cast<unsigned>(std::random_device{}());
    std::printf("DosWalkProgram seed: %u\n", seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const rc::Gen<std::vector<Step>> walks =
        rc::gen::container<std::vector<Step>>(16, rc::gen::arbitrary<Step>());
    const fs::path projects = home.path() / "Projects";
    fs::create_directories(projects / drawer);
    const struct {
        const char* machine;
        std::string image;
        const char* list_end;
        bool extensions;
    } disks[] = {{"BINBUG", test_blank_binbug_disk(), "9FF", true},
                 {"CD2650", std::string(80640, '\0'), "11FF", true},
                 {"TWIN", std::string(315392, '\0'), "FFF", false}};
    const auto untypable = [typable](const std::string& name) {
        return std::any_of(name.begin(), name.end(), [typable](char c) {
            const u8 u = static_cast<u8>(c);
            return u < 32 || u == 127 || (typable && u >= 128);
        });
    };
    int run = 0;
    for (const auto& disk : disks) {
        SCOPED_TRACE(disk.machine);
        std::string result;
        send(std::string("SETMACHINE ") + disk.machine, &result);
        ASSERT_EQ(fine("GETMACHINE"), disk.machine);
        const fs::path file =
            home.path() / (std::string(disk.machine) + (disk.extensions ? ".raw" : ".img"));
        test_write_file(file, disk.image);
        fine("OPEN " + file.string());
        // The image went into the first empty drive: the one whose first bytes are the image's.
        std::string first = "$00000: ";
        for (int i = 0; i < 8; i++) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X ", static_cast<u8>(disk.image[i]));
            first += hex;
        }
        for (int d = 1; d >= 0; d--) {
            fine("DEBUGGER DRIVE " + std::to_string(d));
            if (send("DEBUGGER FPEEK 0 F", &result) == 0 && result.rfind(first, 0) == 0) break;
        }
        if (ready) {
            ASSERT_NO_FATAL_FAILURE(ready());
        }
        std::vector<std::string> names; // the files put, as the answers named them
        for (int w = 0; w < walks_a_disk; w++, run++) {
            const std::vector<Step> steps =
                walks(rc::Random(seed + static_cast<unsigned>(run)), 30).value();
            for (std::size_t at = 0; at < steps.size(); at++) {
                const Step& s = steps[at];
                std::string name = s.name;
                if (s.kind != Kind::INJECT && s.pick >= 0 && !names.empty())
                    name = names[static_cast<std::size_t>(s.pick) % names.size()];
                // Control characters are no part of this walk (nor 8-bit
                // bytes where the names are typed as text).
                if (untypable(name) || untypable(s.to)) continue;
                ++*taken;
                // A third of the names in quotes whatever they hold.
                const bool quoted = (at + s.fill) % 3 == 0;
                std::ostringstream shown_step;
                showValue(s, shown_step);
                SCOPED_TRACE(shown_step.str() + (quoted ? " (quoted)" : ""));
                Bytes put;
                for (int i = 0; i < s.size; i++)
                    put.push_back(static_cast<u8>(s.fill + i * 37));
                std::string answer;
                const std::string before = disk_state(disk.list_end);
                bool ok = false;
                switch (s.kind) {
                case Kind::INJECT:
                    if (!name.empty() && name != "." && name != "..")
                        test_write_file(projects / drawer / name,
                                        std::string(put.begin(), put.end()));
                    ok = type("INJECT", {drawer.empty() ? name : drawer + "/" + name}, quoted,
                              &answer);
                    break;
                case Kind::REN:
                    ok = type("REN", {name, s.to}, quoted, &answer);
                    break;
                case Kind::DEL:
                    ok = type("DEL", {name}, quoted, &answer);
                    break;
                case Kind::EXTRACT:
                    ok = type("EXTRACT", {name}, quoted, &answer);
                    break;
                }
                if (HasFatalFailure()) return;
                if (!ok) {
                    EXPECT_EQ(disk_state(disk.list_end), before) << answer;
                    continue;
                }
                const std::string now = s.kind == Kind::REN ? s.to : name;
                // A name is stored as typed, or refused: never empty, never with a
                // blank dropped or a quote kept.
                if (s.kind == Kind::INJECT || s.kind == Kind::REN) {
                    EXPECT_FALSE(now.empty()) << answer;
                    EXPECT_EQ(now.find_first_of("\" "), std::string::npos) << answer;
                }
                if (s.kind == Kind::INJECT) names.push_back(name);
                if (s.kind == Kind::REN) std::replace(names.begin(), names.end(), name, s.to);
                if (s.kind == Kind::DEL)
                    names.erase(std::remove(names.begin(), names.end(), name), names.end());
                std::string found;
                const bool extracted = type("EXTRACT", {now}, !quoted, &found);
                if (HasFatalFailure()) return;
                EXPECT_EQ(extracted, s.kind != Kind::DEL) << "then EXTRACT: " << found;
                if (s.kind == Kind::INJECT && extracted) {
                    // Under the disk's name for it: the name in upper case, the TWIN's ";"
                    // before the kind as ".", made a name the host shows (".Z" comes out
                    // as "_.Z").
                    std::string host = name;
                    for (char& c : host)
                        c = c == ';' && !disk.extensions
                                ? '.'
                                : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    if (disk.extensions && !host.empty() && host.back() == '.') host.pop_back();
                    host = dos_host_name(host.c_str(), nullptr);
                    const std::string got = test_read_file(projects / host);
                    EXPECT_EQ(got.substr(0, put.size()), std::string(put.begin(), put.end()));
                }
            }
        }
        for (const char* eject : {"EJECTDISK 0", "EJECTDISK 1"}) // changed: dropped, said with 5
            send(eject, &result);
    }
}

// The walk typed on the window's debugger line, as a user types it, on a
// virtual X display; skipped where Xvfb, xwininfo or xdotool is missing.
class DosWalkWindow : public DosWalkProgram {
  protected:
    void SetUp() override {
        DosWalkProgram::SetUp();
        if (!XDisplay::available() || !fs::exists("/usr/bin/xdotool"))
            GTEST_SKIP() << "Xvfb, xwininfo or xdotool is not installed";
        ASSERT_TRUE(x.start()) << "no virtual display could be started";
    }
    void TearDown() override {
        DosWalkProgram::TearDown();
        x.stop();
    }
    XDisplay x;
};

} // namespace

// Short generated walks typed through the port, the names as a user types
// them (in double quotes where they hold a blank or a quote, the whole line
// in the port's quotes or each word an argument of DEBUGGER): what
// `walk_disks` holds.
TEST_F(DosWalkProgram, ShortWalksThroughThePort) {
    ASSERT_TRUE(start({"PORTNAME", "E2E"}));
    ASSERT_TRUE(port_up());
    int lines = 0, steps = 0;
    walk_disks(
        &steps,
        [&](const std::string& command, const std::vector<std::string>& names, bool quoted,
            std::string* answer) {
            const std::string line = port_line(command, names, lines++ % 2 == 1, quoted);
            const int rc = send(line, answer);
            const bool ok = rc == 0 && said_ok(*answer);
            *answer = line + ": " + *answer;
            return ok;
        },
        nullptr, 2, false, "");
    EXPECT_GT(steps, 0);
    EXPECT_GE(lines, steps) << "lines sent";
}

// The same on the window's debugger line, each line typed with xdotool and
// its answer read where the program prints it; INJECT's files come from a
// drawer of their own, so that EXTRACT finds none of the user's files to ask
// about.
TEST_F(DosWalkWindow, ShortWalksOnTheWindowsDebuggerLine) {
    platform = "xcb";
    ASSERT_TRUE(start({"PORTNAME", "E2E"}));
    ASSERT_TRUE(port_up()) << log();
    if (test_read_file(home.path() / "Configs" / "Brindlemox.ini").find("\nshowtips=false\n") ==
        std::string::npos) {
        ASSERT_TRUE(wait_until([&] {
            for (const XWindow& w : x.windows())
                if (w.name == "Tip of the Day") return true;
            return false;
        })) << "the tip of the day never showed";
        ASSERT_TRUE(x.keys_reach("Tip of the Day"));
        x.run("/usr/bin/xdotool key Escape");
    }
    // The debugger's line takes the keyboard (Shift+Tab, as on a machine
    // with a keyboard), the disk drive's window closed over it.
    const auto ready = [&] {
        std::string said;
        send("CLOSEDISKDRIVE", &said);
        ASSERT_TRUE(x.focus_main_window()) << "the main window never took the keyboard";
        x.run("/usr/bin/xdotool key shift+Tab");
    };
    int lines = 0, steps = 0;
    walk_disks(
        &steps,
        [&](const std::string& command, const std::vector<std::string>& names, bool quoted,
            std::string* answer) {
            std::string line = command;
            for (const std::string& n : names)
                line += " " + typed(n, quoted);
            const std::string echo = ">" + line + "\n";
            const int before = count_of(log(), echo);
            x.run("/usr/bin/xdotool type --delay 15 '" + line + "'");
            x.run("/usr/bin/xdotool key Return");
            if (!printed(echo, before + 1)) {
                ADD_FAILURE() << "the window's debugger line never ran " << line;
                return false;
            }
            // The port answers once the line has run; a question it asked would be open.
            std::string machine;
            const int rc = send("GETMACHINE", &machine);
            if (rc != 0) {
                ADD_FAILURE() << line << " left " << rc << " " << machine;
                return false;
            }
            const std::string text = log(), said = text.substr(text.rfind(echo) + echo.size());
            *answer = line + ": " + said;
            lines++;
            return said_ok(said);
        },
        ready, 2, true, "s");
    EXPECT_GT(steps, 0);
    EXPECT_GE(lines, steps) << "lines typed";
}
