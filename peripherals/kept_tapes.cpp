#include "peripherals/kept_tapes.h"

#include "core/machine_table.h"
#include "peripherals/mdcr.h"
#include "peripherals/papertape.h"
#include "platform/file_identity.h"
#include "platform/paths.h"

#include <algorithm>

namespace {

// What each tape this run had came after: the copies it held (a hash each).
struct TapeHistory {
    std::vector<DiskHash> after;
    bool noted = true; // each known to the note, or taken from a file
};
TapeHistory history[1 + PAPERTAPE_UNITS];

TapeHistory* history_of(KeptTape kind, int unit) {
    if (kind == KeptTape::mdcr) return &history[0];
    return unit >= 0 && unit < PAPERTAPE_UNITS ? &history[1 + unit] : nullptr;
}

void came_after(KeptTape kind, int unit, const DiskCopy& copy) {
    TapeHistory* h = history_of(kind, unit);
    if (!h || copy.holds == 0) return;
    if (std::find(h->after.begin(), h->after.end(), copy.holds) == h->after.end())
        h->after.push_back(copy.holds);
    h->noted = h->noted && copy.noted;
}

// What the tape of `kind` holds now: its blocks or frames.
DiskHash held_now(KeptTape kind, int unit) {
    if (kind == KeptTape::mdcr) return disk_hash(mdcr_image, mdcr_blocks * MDCR_BLOCK_SIZE);
    return disk_hash(papertape_buffer[unit], papertape_length[unit]);
}

// A kept record as a copy the note knows (or not); holds 0 when the record
// is not whole.
DiskCopy copy_of(KeptTape kind, const std::vector<u8>& bytes) {
    std::vector<u8> image;
    std::string file;
    const bool whole = kind == KeptTape::mdcr
                           ? mdcr_kept_image(bytes.data(), bytes.size(), &file, &image)
                           : papertape_kept_image(bytes.data(), bytes.size(), &image);
    return whole ? disk_copy_noted(image.data(), image.size()) : DiskCopy{};
}

} // namespace

void kept_tape_came_back(KeptTape kind, int unit, const std::vector<u8>& bytes) {
    came_after(kind, unit, copy_of(kind, bytes));
}

void kept_tape_as_its_file(KeptTape kind, int unit) {
    if (kind == KeptTape::mdcr ? mdcr_blocks != 0 : history_of(kind, unit) != nullptr)
        came_after(kind, unit, {held_now(kind, unit), {}, true});
}

CopyOrder kept_tape_order(KeptTape kind, const std::vector<u8>& a, const std::vector<u8>& b) {
    const DiskCopy ca = copy_of(kind, a), cb = copy_of(kind, b);
    if (ca.holds == 0 || cb.holds == 0) return CopyOrder::unknown;
    const CopyOrder order = disk_copies_order(ca, cb);
    return order == CopyOrder::first_newer || order == CopyOrder::second_newer ? order
                                                                                : CopyOrder::unknown;
}

void kept_tapes_to_note(std::vector<DiskCopy>* copies) {
    const auto add = [copies](KeptTape kind, int unit) {
        const TapeHistory& h = *history_of(kind, unit);
        copies->push_back({held_now(kind, unit), h.after, h.noted});
    };
    if (machine_traits().mdcr && mdcr_changed && mdcr_blocks && mdcr_file_name[0])
        add(KeptTape::mdcr, 0);
    for (int u = 0; u < PAPERTAPE_UNITS; u++)
        if (papertape_held_back(u)) add(KeptTape::papertape, u);
}

// A kept tape holds a change of its own, so a file another program wrote
// since is a version of its own too, named with the way to keep both.
std::string kept_tape_file_differs() {
    const FileIdentity& took = mdcr_file_identity();
    if (!mdcr_file_name[0] || !took.known) return "";
    int error = 0;
    const std::string host = path_to_host(mdcr_file_name);
    const FileFate fate = file_identity_fate(host, took, true, &error);
    if (fate == FileFate::same) return "";
    const std::string ways =
        "Update MDCR tape in the tape deck window (Peripherals > Cassette tape deck(s)...) asks "
        "for a name to save the tape under (choosing that file's own name replaces what it "
        "holds); the port's UPDATEMDCR <file> saves it under another name.";
    if (fate == FileFate::removed) return " Its file was removed since the tape was kept: " + ways;
    return " Its file differs from what it was when the tape was kept (another program changed "
           "it, or a copy was put in its place), and is not written over unasked: " + ways;
}

void kept_tapes_forget() {
    for (TapeHistory& h : history)
        h = TapeHistory{};
}
