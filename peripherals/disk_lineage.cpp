#include "peripherals/disk_lineage.h"

#include "core/serial.h"
#include "core/ui_host.h"
#include "peripherals/floppy.h"
#include "platform/file_identity.h"
#include "platform/paths.h"

#include <algorithm>
#include <filesystem>

namespace {

// A copy's direct links at most (a copy noted again from other copies, or
// one that took over the links of copies let go).
constexpr std::size_t MOST_PARENTS = 64;

void add_unique(std::vector<DiskHash>* list, DiskHash h) {
    if (std::find(list->begin(), list->end(), h) == list->end()) list->push_back(h);
}

} // namespace

// ---- the links -------------------------------------------------------------------------------

void DiskLineage::link(const Entry& e) {
    for (const DiskHash p : e.parents)
        as_parent.insert(p);
}

void DiskLineage::unlink(const Entry& e) {
    for (const DiskHash p : e.parents)
        if (const auto it = as_parent.find(p); it != as_parent.end()) as_parent.erase(it);
}

void DiskLineage::add(const DiskCopy& copy) {
    Entry& e = entries[copy.holds];
    unlink(e);
    for (const DiskHash p : copy.from)
        if (p != copy.holds) add_unique(&e.parents, p);
    if (e.parents.size() > MOST_PARENTS)
        e.parents.erase(e.parents.begin(), e.parents.end() - MOST_PARENTS);
    e.stamp = next_stamp++;
    link(e);
}

void DiskLineage::touch(DiskHash h) {
    if (const auto it = entries.find(h); it != entries.end()) it->second.stamp = next_stamp++;
}

bool DiskLineage::knows(DiskHash h) const {
    return entries.count(h) != 0 || as_parent.count(h) != 0;
}

const std::vector<DiskHash>& DiskLineage::parents(DiskHash h) const {
    static const std::vector<DiskHash> none;
    const auto it = entries.find(h);
    return it == entries.end() ? none : it->second.parents;
}

// A walk back through the links from what `a` was made from, each copy
// visited once: any number of generations, in time linear in the note.
bool DiskLineage::made_from(const DiskCopy& a, DiskHash b, bool* gap) const {
    std::vector<DiskHash> to_visit = a.from;
    for (const DiskHash p : parents(a.holds))
        to_visit.push_back(p);
    std::unordered_set<DiskHash> visited{a.holds};
    if (gap) *gap = false;
    while (!to_visit.empty()) {
        const DiskHash h = to_visit.back();
        to_visit.pop_back();
        if (h == b) return true;
        if (h == DISK_MADE_FROM_UNNOTED) {
            if (gap) *gap = true;
            continue;
        }
        if (!visited.insert(h).second) continue;
        for (const DiskHash p : parents(h))
            if (!visited.count(p)) to_visit.push_back(p);
    }
    return false;
}

void DiskLineage::keep_newest(std::size_t most) {
    if (entries.size() <= most) return;
    std::vector<std::pair<u64, DiskHash>> order;
    order.reserve(entries.size());
    std::unordered_map<DiskHash, std::vector<DiskHash>> children;
    for (const auto& [h, e] : entries) {
        order.emplace_back(e.stamp, h);
        for (const DiskHash p : e.parents)
            children[p].push_back(h);
    }
    std::sort(order.begin(), order.end());
    const std::size_t drop = entries.size() - most;
    for (std::size_t i = 0; i < drop; i++) {
        const DiskHash x = order[i].second;
        const auto it = entries.find(x);
        const Entry gone = std::move(it->second);
        unlink(gone);
        entries.erase(it);
        // Those made from it are made from what it was made from.
        std::vector<DiskHash> kids;
        if (const auto k = children.find(x); k != children.end()) {
            kids = std::move(k->second);
            children.erase(k);
        }
        for (const DiskHash c : kids) {
            const auto ce = entries.find(c);
            if (ce == entries.end()) continue;
            Entry& e = ce->second;
            unlink(e);
            e.parents.erase(std::remove(e.parents.begin(), e.parents.end(), x), e.parents.end());
            for (const DiskHash p : gone.parents)
                if (p != c && std::find(e.parents.begin(), e.parents.end(), p) == e.parents.end()) {
                    e.parents.push_back(p);
                    children[p].push_back(c);
                }
            if (e.parents.size() > MOST_PARENTS)
                e.parents.erase(e.parents.begin(), e.parents.end() - MOST_PARENTS);
            link(e);
        }
    }
}

std::vector<DiskCopy> DiskLineage::copies() const {
    std::vector<std::pair<u64, DiskHash>> order;
    order.reserve(entries.size());
    for (const auto& [h, e] : entries)
        order.emplace_back(e.stamp, h);
    std::sort(order.begin(), order.end());
    std::vector<DiskCopy> out;
    out.reserve(order.size());
    for (const auto& [stamp, h] : order)
        out.push_back({h, entries.at(h).parents, true});
    return out;
}

void DiskLineage::clear() {
    entries.clear();
    as_parent.clear();
    next_stamp = 1;
}

// The rule: a copy made from the other is newer; one that holds what the
// other holds is the same copy; otherwise neither is older, where both are
// noted, or which is newer is not known, where one of them is not (a copy
// of another build's, or one whose note could not be written).
CopyOrder disk_copies_order(const DiskCopy& a, const DiskCopy& b, const DiskLineage& note) {
    if (a.holds == b.holds) return CopyOrder::same;
    bool a_gap = false, b_gap = false;
    const bool a_from_b = note.made_from(a, b.holds, &a_gap),
               b_from_a = note.made_from(b, a.holds, &b_gap);
    if (a_from_b != b_from_a) return a_from_b ? CopyOrder::first_newer : CopyOrder::second_newer;
    // Made from each other both ways: one changed back to what it held.
    if (a_from_b || (a.noted && b.noted && !a_gap && !b_gap)) return CopyOrder::neither;
    return CopyOrder::unknown;
}

DiskHash disk_hash(const u8* image, std::size_t size) {
    // FNV-1a, 64 bits.
    DiskHash h = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; i++) {
        h ^= image[i];
        h *= 1099511628211ull;
    }
    return h;
}

// ---- the note of the home --------------------------------------------------------------------

namespace {

// The note: the magic, a version byte, then each copy noted, longest-unnoted
// first: what it holds (8 bytes), how many copies it was made from directly
// (1 byte) and each of them (8 bytes). The version before wrote the same
// shape as version 1 under another name (Configs/DiskLineage), each copy
// with the last 32 images it was made from at any distance; taken up as
// links, they answer as they did. A year of daily use with a save every
// three minutes, eight hours a day, notes 58,400 copies: a note of 993 KB;
// noting one more save (the note written whole) takes about 36 ms, and a
// start's question (the note read, then a walk back a year of generations)
// about 17 ms (bench/disk_lineage_bench.cpp, measured on the build machine).
constexpr char MAGIC[] = "Brindlemox disk lineage\n";
constexpr u8 VERSION = 2, OLD_VERSION = 1;
constexpr std::size_t MOST_BYTES = 64u << 20;

std::string old_note_path() {
    return path_to_host("PROGDIR:Configs/DiskLineage");
}

bool exists_at(const std::string& host) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(host, ec));
}

bool identity_same(const FileIdentity& a, const FileIdentity& b) {
    return a.known == b.known && (!a.known || (a.device == b.device && a.inode == b.inode &&
                                               a.size == b.size && a.written_ns == b.written_ns));
}

enum class NoteRead { none, read, unreadable, newer };

// The copies of the note at `host`, of `version`, added to `note`.
NoteRead read_note(const std::string& host, u8 version, DiskLineage* note) {
    if (!exists_at(host)) return NoteRead::none;
    std::string data;
    if (!file_read_whole(host, &data, MOST_BYTES)) return NoteRead::unreadable;
    const std::size_t head = sizeof MAGIC - 1;
    // Not a note at all: none (written over, as ever).
    if (data.size() <= head || data.compare(0, head, MAGIC) != 0) return NoteRead::none;
    if (static_cast<u8>(data[head]) != version) return NoteRead::newer;
    const auto* bytes = reinterpret_cast<const u8*>(data.data());
    std::size_t at = head + 1;
    for (;;) {
        DiskCopy copy;
        copy.noted = true;
        u64 count = 0;
        if (!le_take(bytes, data.size(), &at, 8, &copy.holds) ||
            !le_take(bytes, data.size(), &at, 1, &count))
            break;
        bool whole = true;
        for (u64 i = 0; i < count && whole; i++) {
            u64 from = 0;
            whole = le_take(bytes, data.size(), &at, 8, &from);
            copy.from.push_back(from);
        }
        if (!whole) break; // a note cut short: what was whole counts
        note->add(copy);
    }
    return NoteRead::read;
}

// The note as this run knows it: the file as last read (again once another
// run wrote it), the version before's taken up, and what this run noted and
// could not write.
struct Home {
    DiskLineage note;
    bool loaded = false;
    FileIdentity note_id, old_id; // the files as read
    bool old_read = false;        // the version before's note was read whole
    std::string unreadable;       // why the note cannot be written over ("" it can)
    std::vector<DiskCopy> unwritten;
};
Home home;

void load_home() {
    const FileIdentity now = file_identity_at(disk_lineage_path()),
                       old_now = file_identity_at(old_note_path());
    if (home.loaded && identity_same(now, home.note_id) && identity_same(old_now, home.old_id))
        return;
    home.note.clear();
    home.loaded = true;
    home.note_id = now;
    home.old_id = old_now;
    home.unreadable.clear();
    home.old_read = read_note(old_note_path(), OLD_VERSION, &home.note) == NoteRead::read;
    switch (read_note(disk_lineage_path(), VERSION, &home.note)) {
    case NoteRead::newer:
        home.unreadable = "it was made by a newer version of Brindlemox";
        break;
    case NoteRead::unreadable:
        // A folder or a file that cannot be read: the write says why.
        if (std::filesystem::is_regular_file(disk_lineage_path()))
            home.unreadable = "it cannot be read";
        break;
    default:
        break;
    }
    for (const DiskCopy& c : home.unwritten)
        home.note.add(c);
}

// What each drive's disk began from; `look_up`: a state's image, whose note
// is looked up when first asked (not at every state applied); `file`: what
// its file held when the drive took it from there or saved it there, 0 not
// known.
struct Took {
    DiskCopy began;
    bool look_up = false;
    DiskHash file = 0;
};
Took took[FLOPPY_DRIVES];

bool drive_ok(int drive) {
    return drive >= 0 && drive < FLOPPY_DRIVES;
}

const DiskCopy& began_of(int drive) {
    Took& t = took[drive];
    if (t.look_up) {
        t.look_up = false;
        const DiskLineage& note = disk_lineage_home();
        t.began.from = note.parents(t.began.holds);
        t.began.noted = note.knows(t.began.holds);
    }
    return t.began;
}

} // namespace

const DiskLineage& disk_lineage_home() {
    load_home();
    return home.note;
}

CopyOrder disk_copies_order(const DiskCopy& a, const DiskCopy& b) {
    return disk_copies_order(a, b, disk_lineage_home());
}

std::string disk_lineage_path() {
    return path_to_host("PROGDIR:Configs/DiskLineage2");
}

bool disk_copy_known(const DiskCopy& copy) {
    return copy.noted && !disk_lineage_home().made_from(copy, DISK_MADE_FROM_UNNOTED);
}

DiskCopy disk_copy_noted(const u8* image, std::size_t size) {
    const DiskLineage& note = disk_lineage_home();
    DiskCopy copy;
    copy.holds = disk_hash(image, size);
    copy.from = note.parents(copy.holds);
    copy.noted = note.knows(copy.holds);
    return copy;
}

void disk_lineage_took(int drive, const u8* image, std::size_t size) {
    if (!drive_ok(drive)) return;
    took[drive] = Took{};
    took[drive].began = {disk_hash(image, size), {}, true};
    took[drive].file = took[drive].began.holds;
}

void disk_lineage_took_state(int drive, const u8* image, std::size_t size) {
    if (!drive_ok(drive)) return;
    took[drive] = Took{};
    took[drive].look_up = true;
    took[drive].began.holds = disk_hash(image, size);
}

void disk_lineage_took_copy(int drive, const DiskCopy& copy, bool in_file) {
    if (!drive_ok(drive)) return;
    took[drive] = Took{};
    took[drive].began = copy;
    took[drive].file = in_file ? copy.holds : 0;
}

void disk_lineage_file_holds(int drive, bool as_file) {
    if (drive_ok(drive)) took[drive].file = as_file ? took[drive].began.holds : 0;
}

DiskCopy disk_lineage_copy(int drive, const u8* image, std::size_t size) {
    DiskCopy copy;
    copy.holds = disk_hash(image, size);
    if (!drive_ok(drive)) return copy;
    const DiskCopy& began = began_of(drive);
    if (began.holds == copy.holds) return began;
    if (began.holds == 0) return copy; // began from nothing known
    copy.from = {began.holds};
    copy.noted = began.noted;
    return copy;
}

CopyOrder disk_file_order(int drive, const u8* image, std::size_t size,
                          const std::vector<u8>& file) {
    const DiskHash in_file = disk_hash(file.data(), file.size());
    const DiskCopy here = disk_lineage_copy(drive, image, size);
    if (in_file == here.holds) return CopyOrder::same;
    const DiskLineage& note = disk_lineage_home();
    const DiskHash took_from_file = drive_ok(drive) ? took[drive].file : 0;
    // Written since by another program (even back to a copy the disk was
    // made from: the user's own choice) while the disk stayed as it was in
    // the file: newer.
    if (took_from_file != 0 && here.holds == took_from_file) return CopyOrder::first_newer;
    // The file as the drive left it, or one the disk was made from: older.
    if (in_file == took_from_file || note.made_from(here, in_file)) return CopyOrder::second_newer;
    // Saved from a copy made from the disk (at a breakpoint, the autosave
    // not written since): newer.
    const DiskCopy there{in_file, note.parents(in_file), note.knows(in_file)};
    if (note.made_from(there, here.holds)) return CopyOrder::first_newer;
    return CopyOrder::neither;
}

void disk_lineage_swapped(int a, int b) {
    if (drive_ok(a) && drive_ok(b)) std::swap(took[a], took[b]);
}

void disk_lineage_forget(int drive) {
    if (drive_ok(drive)) took[drive] = Took{};
}

std::string disk_lineage_note(const std::vector<DiskCopy>& noted) {
    if (noted.empty()) return "";
    load_home();
    for (const DiskCopy& c : noted) {
        // What it was made from is still met (the autosave a drive began
        // from, kept apart for days): it stays while the others go first.
        for (const DiskHash p : c.from)
            home.note.touch(p);
        DiskCopy copy = c;
        // Begun from a copy with no note: noted as made from what is not
        // known, so that the next start does not call it another version.
        if (!c.noted) {
            if (copy.from.empty()) copy.from.push_back(DISK_MADE_FROM_UNNOTED);
            for (const DiskHash p : c.from)
                if (p != DISK_MADE_FROM_UNNOTED && home.note.parents(p).empty()) {
                    const DiskCopy began{p, {DISK_MADE_FROM_UNNOTED}, true};
                    home.note.add(began);
                    home.unwritten.push_back(began);
                }
        }
        copy.noted = true;
        home.note.add(copy);
        home.unwritten.push_back(std::move(copy));
    }
    const std::string path = disk_lineage_path();
    if (!home.unreadable.empty()) return file_failure_text("Can't write", path, home.unreadable);
    home.note.keep_newest(DISK_LINEAGE_MOST);
    std::vector<u8> bytes(MAGIC, MAGIC + sizeof MAGIC - 1);
    bytes.push_back(VERSION);
    for (const DiskCopy& c : home.note.copies()) {
        le_put(bytes, c.holds, 8);
        le_put(bytes, c.from.size(), 1);
        for (const DiskHash h : c.from)
            le_put(bytes, h, 8);
    }
    std::string error;
    // The folder first (a home whose Configs went).
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!file_write_replace(path, bytes.data(), bytes.size(), &error, false))
        return file_failure_text("Can't write", path, error);
    home.unwritten.clear();
    home.note_id = file_identity_at(path);
    // The version before's note, taken up, goes now that this one holds it
    // (an earlier build run in between writes one again: taken up again).
    if (home.old_read && identity_same(file_identity_at(old_note_path()), home.old_id)) {
        std::filesystem::remove(old_note_path(), ec);
        home.old_read = false;
        home.old_id = file_identity_at(old_note_path());
    }
    return "";
}

void disk_lineage_say_unnoted(const std::string& why, const char* what) {
    if (why.empty()) return;
    ui_report_failure(std::string("Note of what the ") + what + " were made from not saved: " +
                      why + " The next start does not know which copy of these " + what +
                      " is newer.\n");
}

void disk_lineage_reset() {
    for (Took& t : took)
        t = Took{};
    home = Home{};
}
