#include "peripherals/disk_lineage.h"

#include "core/serial.h"
#include "peripherals/floppy.h"
#include "platform/paths.h"

#include <algorithm>
#include <filesystem>

// The rule: a copy made from the other is newer; one that holds what the
// other holds is the same copy; otherwise neither is older. A copy whose
// note is missing (another build's) is made from nothing known, so it is
// newer than none and older only than one noted as made from it.
CopyOrder disk_copies_order(const DiskCopy& a, const DiskCopy& b) {
    if (a.holds == b.holds) return CopyOrder::same;
    const auto made_from = [](const DiskCopy& x, const DiskCopy& y) {
        return std::find(x.from.begin(), x.from.end(), y.holds) != x.from.end();
    };
    const bool a_from_b = made_from(a, b), b_from_a = made_from(b, a);
    if (a_from_b != b_from_a) return a_from_b ? CopyOrder::first_newer : CopyOrder::second_newer;
    return CopyOrder::neither; // both changed since they parted (or one changed back)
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

namespace {

constexpr char MAGIC[] = "Brindlemox disk lineage\n";
constexpr u8 VERSION = 1;
// The note keeps the copies last noted (one noted again is the newest),
// each with the images it was made from last: a year's daily use of a few
// disks, at most about a megabyte.
constexpr std::size_t MOST_COPIES = 4000, MOST_FROM = 32;

// The copies the note holds, oldest first; false when it holds a note of a
// version this one cannot read (left as it is).
bool read_note(std::vector<DiskCopy>* copies) {
    std::string data;
    const std::size_t head = sizeof MAGIC - 1;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(disk_lineage_path(), ec)))
        return true; // none yet
    // One that cannot be read whole (another version's, larger) is left as it is.
    if (!file_read_whole(disk_lineage_path(), &data, head + 1 + MOST_COPIES * (9 + MOST_FROM * 8)))
        return false;
    if (data.size() <= head || data.compare(0, head, MAGIC) != 0) return true;
    if (static_cast<u8>(data[head]) != VERSION) return false;
    const auto* bytes = reinterpret_cast<const u8*>(data.data());
    std::size_t at = head + 1;
    for (;;) {
        DiskCopy copy;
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
        copies->push_back(std::move(copy));
    }
    return true;
}

// What each drive's disk was made from; `state`: the image a state brought,
// whose note is looked up when first asked (not at every state applied).
struct Took {
    std::vector<DiskHash> from;
    bool look_up = false;
    DiskHash state = 0;
};
Took took[FLOPPY_DRIVES];

bool drive_ok(int drive) {
    return drive >= 0 && drive < FLOPPY_DRIVES;
}

void add_from(std::vector<DiskHash>* from, DiskHash h) {
    from->erase(std::remove(from->begin(), from->end(), h), from->end());
    from->push_back(h);
    if (from->size() > MOST_FROM) from->erase(from->begin(), from->end() - MOST_FROM);
}

const std::vector<DiskHash>& from_of(int drive) {
    Took& t = took[drive];
    if (t.look_up) {
        t.look_up = false;
        std::vector<DiskCopy> copies;
        read_note(&copies);
        t.from.clear();
        for (const DiskCopy& c : copies)
            if (c.holds == t.state)
                for (const DiskHash h : c.from)
                    add_from(&t.from, h);
        add_from(&t.from, t.state);
    }
    return t.from;
}

} // namespace

std::string disk_lineage_path() {
    return path_to_host("PROGDIR:Configs/DiskLineage");
}

DiskCopy disk_copy_noted(const u8* image, std::size_t size) {
    DiskCopy copy;
    copy.holds = disk_hash(image, size);
    std::vector<DiskCopy> copies;
    read_note(&copies);
    for (const DiskCopy& c : copies)
        if (c.holds == copy.holds)
            for (const DiskHash h : c.from)
                add_from(&copy.from, h);
    return copy;
}

void disk_lineage_took(int drive, const u8* image, std::size_t size) {
    if (!drive_ok(drive)) return;
    took[drive] = Took{};
    took[drive].from.push_back(disk_hash(image, size));
}

void disk_lineage_took_state(int drive, const u8* image, std::size_t size) {
    if (!drive_ok(drive)) return;
    took[drive] = Took{};
    took[drive].look_up = true;
    took[drive].state = disk_hash(image, size);
}

void disk_lineage_took_copy(int drive, const DiskCopy& copy) {
    if (!drive_ok(drive)) return;
    took[drive] = Took{};
    took[drive].from = copy.from;
    add_from(&took[drive].from, copy.holds);
}

DiskCopy disk_lineage_copy(int drive, const u8* image, std::size_t size) {
    DiskCopy copy;
    copy.holds = disk_hash(image, size);
    if (drive_ok(drive)) copy.from = from_of(drive);
    return copy;
}

void disk_lineage_swapped(int a, int b) {
    if (drive_ok(a) && drive_ok(b)) std::swap(took[a], took[b]);
}

void disk_lineage_forget(int drive) {
    if (drive_ok(drive)) took[drive] = Took{};
}

std::string disk_lineage_note(const std::vector<DiskCopy>& noted) {
    if (noted.empty()) return "";
    std::vector<DiskCopy> copies;
    if (!read_note(&copies)) return "the note of what disks were made from cannot be read";
    for (const DiskCopy& n : noted) {
        DiskCopy merged{n.holds, {}};
        for (auto it = copies.begin(); it != copies.end();) {
            if (it->holds != n.holds) {
                ++it;
                continue;
            }
            for (const DiskHash h : it->from)
                add_from(&merged.from, h);
            it = copies.erase(it);
        }
        for (const DiskHash h : n.from)
            if (h != n.holds) add_from(&merged.from, h);
        copies.push_back(std::move(merged));
    }
    if (copies.size() > MOST_COPIES)
        copies.erase(copies.begin(), copies.end() - static_cast<std::ptrdiff_t>(MOST_COPIES));
    std::vector<u8> bytes(MAGIC, MAGIC + sizeof MAGIC - 1);
    bytes.push_back(VERSION);
    for (const DiskCopy& c : copies) {
        le_put(bytes, c.holds, 8);
        le_put(bytes, c.from.size(), 1);
        for (const DiskHash h : c.from)
            le_put(bytes, h, 8);
    }
    std::string error;
    if (file_write_replace(disk_lineage_path(), bytes.data(), bytes.size(), &error, false))
        return "";
    return file_failure_text("Can't write", disk_lineage_path(), error);
}

void disk_lineage_reset() {
    for (Took& t : took)
        t = Took{};
}
