// Which of two copies of one disk is newer: by what each was made from,
// never by when a file was written or in which drive it sat.
//
// Every disk in a drive knows the images it was made from: what it held when
// it was inserted, formatted, brought back by a state or by a kept record, or
// saved, each as a hash of the whole image. A way out that keeps a disk (in
// the autosave or apart from it) and a save of a disk note what it holds now
// and what it was made from, in a small file of the home's own
// (Configs/DiskLineage), by the hash of the image: the state and the file of
// kept disks stay as every build reads them, and a copy another build wrote
// is simply one with no note (judged by what it holds alone).
//
//   disk_copies_order(record, in_drive) == CopyOrder::first_newer
//   // the record was made from the disk in the drive: it takes its place
#pragma once

#include "core/types.h"

#include <cstddef>
#include <string>
#include <vector>

using DiskHash = u64;

// The hash of a whole disk image.
DiskHash disk_hash(const u8* image, std::size_t size);

// One copy of a disk: what it holds, and the images it was made from, the
// one it began from last (empty: not known, a copy of another build's).
struct DiskCopy {
    DiskHash holds = 0;
    std::vector<DiskHash> from;
};

// How two copies of one disk stand: one copy (they hold the same), the
// first made from the second (newer), the second made from the first, or
// neither made from the other (both changed since they parted, or not known).
enum class CopyOrder { same, first_newer, second_newer, neither };
CopyOrder disk_copies_order(const DiskCopy& a, const DiskCopy& b);

// The copy `image` is, as the note of the home says (no `from` without one).
DiskCopy disk_copy_noted(const u8* image, std::size_t size);

// ---- what the disk in each drive was made from ----------------------------------------------
// The drive took `image` from a file or a format: it began from it.
void disk_lineage_took(int drive, const u8* image, std::size_t size);
// The drive took `image` from a state: it began from it, and from what the
// note says that copy was made from (looked up when first asked).
void disk_lineage_took_state(int drive, const u8* image, std::size_t size);
// The drive took a kept copy `copy` back (what it was made from, and itself).
void disk_lineage_took_copy(int drive, const DiskCopy& copy);
// The disk in `drive` as it is now (`image`), with what it was made from.
DiskCopy disk_lineage_copy(int drive, const u8* image, std::size_t size);
// The disks in drives `a` and `b` changed places.
void disk_lineage_swapped(int a, int b);
// The drive is empty.
void disk_lineage_forget(int drive);

// ---- the note of the home -------------------------------------------------------------------
// Each of `copies` noted (what it holds and what it was made from), written
// at once: "" done, else why not (the copies are then judged without it).
std::string disk_lineage_note(const std::vector<DiskCopy>& copies);
// The file of the note.
std::string disk_lineage_path();
// Test support: forgets what the drives were made from.
void disk_lineage_reset();
