// Which of two kept copies of a tape is newer, and what the start says of a
// kept MDCR tape's file. A tape is one medium by its kind and unit (the one
// MDCR deck, a papertape unit), whatever file it came from. A tape a way out
// keeps came after every copy this run had there before it: what the deck or
// unit took from a file or saved to one, and each kept copy of it this run
// took back (changed, dropped or replaced by another tape since). Each kept
// tape is noted so in the note of what media were made from
// (peripherals/disk_lineage.h: a tape's copies hash apart from any disk's),
// so that of two kept copies of a tape the next start tries first the one
// that came after the other, whichever file was written last: another build
// may keep again, after today's, a copy that today's came after.
//
//   kept_tape_order(KeptTape::mdcr, a.bytes, b.bytes) == CopyOrder::first_newer
//   // a came after b: it goes on the deck, b is set aside as the older
#pragma once

#include "core/types.h"
#include "peripherals/disk_lineage.h"

#include <string>
#include <vector>

enum class KeptTape { mdcr, papertape };

// The kept record `bytes` (mdcr_kept_bytes, papertape_kept_bytes) of the
// tape of `kind` came back into the machine (`unit`: the papertape's).
void kept_tape_came_back(KeptTape kind, int unit, const std::vector<u8>& bytes);
// The tape of `kind` now holds what its file holds (taken from it or saved
// there).
void kept_tape_as_its_file(KeptTape kind, int unit);
// How two kept records of one tape stand, as the note says: first_newer
// where `a` came after `b`, second_newer where `b` came after `a`, else
// unknown (the caller orders them by when their files were written).
CopyOrder kept_tape_order(KeptTape kind, const std::vector<u8>& a, const std::vector<u8>& b);
// The changed tapes a way out keeps, each as a copy of the note with the
// copies it came after.
void kept_tapes_to_note(std::vector<DiskCopy>* copies);
// What the start adds to "The MDCR tape the last quit kept is back on the
// deck (…).": its file written or removed by another program since ("" not).
std::string kept_tape_file_differs();
// A new run (test support): nothing came back yet.
void kept_tapes_forget();
