// Which of two copies of one disk is newer: by what each was made from,
// never by when a file was written or in which drive it sat.
//
// Every disk in a drive knows the copy it began from: what it held when it
// was inserted, formatted, brought back by a state or by a kept record, or
// saved, each as a hash of the whole image. A way out that keeps a disk (in
// the autosave or apart from it) and a save of a disk note what it holds now
// and the copies it was made from directly, in a small file of the home's
// own (Configs/DiskLineage2), by the hash of the image; whether one copy was
// made from another follows those links through the note, however many
// generations lie between them. The state and the file of kept disks stay as
// every build reads them, and a copy another build wrote is simply one with
// no note: which of it and another is newer is then not known.
//
//   disk_copies_order(record, in_drive) == CopyOrder::first_newer
//   // the record was made from the disk in the drive: it takes its place
#pragma once

#include "core/types.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using DiskHash = u64;

// The hash of a whole disk image.
DiskHash disk_hash(const u8* image, std::size_t size);

// One copy of a disk: what it holds, the copies it was made from directly,
// and whether how it was made is known at all (`noted`: the note names it,
// or this run made it or took it from a file; not so a copy another build
// kept, or one whose note could not be written).
struct DiskCopy {
    DiskHash holds = 0;
    std::vector<DiskHash> from;
    bool noted = false;
};

// How two copies of one disk stand: one copy (they hold the same), the
// first made from the second (newer), the second made from the first,
// neither made from the other (both changed since they parted), or not
// known (one of them carries no note of how it was made).
enum class CopyOrder { same, first_newer, second_newer, neither, unknown };

// Noted as what a copy was made from where that is not known: a copy kept
// while the note could not be written, or one of another build's, which a
// drive took and changed. A walk back that meets it cannot say that a copy
// was not made from another.
constexpr DiskHash DISK_MADE_FROM_UNNOTED = 0;

// The links of the note: each copy noted with the copies it was made from
// directly, and when it was noted last. Kept at a bound by letting the
// longest-unnoted go first; one that goes passes its links on to the copies
// made from it, so that what the others were made from stays answered.
class DiskLineage {
  public:
    // `copy` noted (again: it is the newest noted).
    void add(const DiskCopy& copy);
    // `h`, where noted, met again (a copy a drive began from): the newest noted.
    void touch(DiskHash h);
    // Whether the note names `h` (noted, or as a copy another was made from).
    bool knows(DiskHash h) const;
    // The copies `h` was made from directly, as noted (none: not noted).
    const std::vector<DiskHash>& parents(DiskHash h) const;
    // Whether `b` is among the copies `a` was made from, at any distance;
    // `gap` (where given): whether the walk back met a copy whose making is
    // not known (DISK_MADE_FROM_UNNOTED among its links).
    bool made_from(const DiskCopy& a, DiskHash b, bool* gap = nullptr) const;
    // At most `most` copies noted: the longest-unnoted go first.
    void keep_newest(std::size_t most);
    std::size_t size() const { return entries.size(); }
    // The copies noted, longest-unnoted first.
    std::vector<DiskCopy> copies() const;
    void clear();

  private:
    struct Entry {
        std::vector<DiskHash> parents;
        u64 stamp = 0;
    };
    std::unordered_map<DiskHash, Entry> entries;
    std::unordered_multiset<DiskHash> as_parent; // every link's far end, once a link
    u64 next_stamp = 1;
    void unlink(const Entry& e);
    void link(const Entry& e);
};

// The rule, over `note`: a copy made from the other is newer; one that holds
// what the other holds is the same copy; otherwise neither is older (both
// noted back to where they began), or which is newer is not known (one
// carries no note, or a copy it was made from carries none).
CopyOrder disk_copies_order(const DiskCopy& a, const DiskCopy& b, const DiskLineage& note);
// The same over the note of the home (and what this run noted that it could
// not write).
CopyOrder disk_copies_order(const DiskCopy& a, const DiskCopy& b);

// Whether how `copy` was made is known back to where it began: noted, and
// made from no copy that carries no note.
bool disk_copy_known(const DiskCopy& copy);

// The copy `image` is, as the note of the home says (not `noted` without one).
DiskCopy disk_copy_noted(const u8* image, std::size_t size);

// ---- what the disk in each drive was made from ----------------------------------------------
// The drive took `image` from a file or a format: it began from it (and
// its file holds it).
void disk_lineage_took(int drive, const u8* image, std::size_t size);
// The drive took `image` from a state: it began from it, and from what the
// note says that copy was made from (looked up when first asked).
void disk_lineage_took_state(int drive, const u8* image, std::size_t size);
// The drive took a kept copy `copy` back, or saved it to its file
// (`in_file`: its file holds it now).
void disk_lineage_took_copy(int drive, const DiskCopy& copy, bool in_file = false);
// Whether the disk in `drive` is as it was when it was taken from its file or
// saved to it: a state says so of the disk it brings back (`as_file`: it was
// not changed when the state was saved).
void disk_lineage_file_holds(int drive, bool as_file);
// The disk in `drive` as it is now (`image`), with what it was made from.
DiskCopy disk_lineage_copy(int drive, const u8* image, std::size_t size);
// How what the file of the disk in `drive` holds now (`file`) stands to the
// disk (`image`): the same; the file newer (first_newer: written by another
// program while the disk stayed as it took it from the file or saved it
// there, whatever it holds now, or saved from a copy made from the disk); the
// disk newer (second_newer: changed since, made from what the file holds);
// neither (both changed since they parted).
// Judged by what each holds, never by the file's time.
CopyOrder disk_file_order(int drive, const u8* image, std::size_t size,
                          const std::vector<u8>& file);
// The disks in drives `a` and `b` changed places.
void disk_lineage_swapped(int a, int b);
// The drive is empty.
void disk_lineage_forget(int drive);

// ---- the note of the home -------------------------------------------------------------------
// Each of `copies` noted (what it holds and what it was made from), written
// at once with what this run noted before and could not write: "" done, else
// why not, naming the file (the copies are then judged without it by the
// next start; this run remembers them and writes them with the next note).
// A note of the version before (Configs/DiskLineage) is taken up into it and
// goes once this one is written; a note this build cannot read is left as it
// is and written over by no note of this one.
std::string disk_lineage_note(const std::vector<DiskCopy>& copies);
// A note that could not be written (`why`, disk_lineage_note's) said as a
// write that failed, on the console and in the answer of the command or way
// out that wrote it, of `what` was noted ("disks", "tapes"); nothing for "".
void disk_lineage_say_unnoted(const std::string& why, const char* what = "disks");
// The file of the note.
std::string disk_lineage_path();
// The note of the home as this run knows it.
const DiskLineage& disk_lineage_home();
// At most this many copies noted: a year of heavy daily use.
constexpr std::size_t DISK_LINEAGE_MOST = 65536;
// Test support: forgets what the drives were made from and what this run noted.
void disk_lineage_reset();
