// The media the guest writes on and the user keeps in files: the disks in the
// floppy drives (media 0..3, by drive) and the tape on the PHUNSY's MDCR deck
// (MEDIUM_MDCR). One changed and not saved is never dropped without a word:
// before it goes the user is asked whether to update it first, to let it go
// or (where the operation allows) to keep it; where nobody can be asked (a
// command of the port, a signal, no display) it is named on the console and
// in the reply of the running command.
//
// Every way out names them (core/held_things.h) with the other held things.
//
//   if (!media_release(MEDIUM_MDCR, "Replace")) return; // kept
//   media_changed_text(); // "Changed disks not saved: drive 0 (\"work.raw\")"
#pragma once

#include "core/types.h"
#include "peripherals/floppy.h"

#include <optional>
#include <string>
#include <vector>

constexpr int MEDIUM_MDCR = FLOPPY_DRIVES;
constexpr int MEDIA_DISKS = 1, MEDIA_TAPES = 2;

// The current machine's changed media of `kinds` (MEDIA_DISKS, MEDIA_TAPES)
// named for a message, under a heading ("Changed disks not saved: drive 0
// (\"work.raw\"), drive 1 (a new disk)"; "tapes" for the MDCR tape, "disks
// and tapes" for both); "" when none.
std::string media_changed_text(int kinds = MEDIA_DISKS | MEDIA_TAPES);
// What ending the program does with them (the held things' `lost` and
// `kept`, core/held_things.h): when the autosave is written it keeps every
// changed medium for the next start, which brings it back changed: the disks
// in the state, the MDCR tape (which a state does not hold) in a file beside
// it (media_keep_beside); one that could not be kept is lost.
// When the autosave due could not be written, the changed disks the older
// autosave brings back (the same drive, of the same file) are left out of
// `lost` and named by media_kept_older_at_end (the held things' `kept_older`).
// A tape that came back from the file beside the autosave and is not kept
// anew there stays kept in it as it came back (the file goes only once what
// it keeps is kept again): media_kept_apart_at_end names it (`kept_apart`),
// and `lost` leaves it out.
std::string media_lost_at_end();
std::string media_kept_at_end();
std::string media_kept_older_at_end();
std::string media_kept_apart_at_end();
// What the autosave keeps beside it that a state does not hold (the changed
// MDCR tape, and the punched papertapes that cannot go back to their files:
// papertape_held_back) written whole to `host` ("AUTOSAVE.MEDIA" beside
// "AUTOSAVE.COS"), then renamed into place: "" when done or nothing was to be
// kept, else why not (what it was to keep is then lost: media_lost_at_end and
// papertapes_lost_at_end name it, unless the file still keeps it as it came
// back). The records in the file that wait for a machine that takes them
// stay in it, whether this run read the file or not; what came back from it
// is kept anew as it is now, or goes when it is no longer changed. A file
// this run wrote or read that keeps nothing now goes.
std::string media_keep_beside(const std::string& host);
// The same for a way out whose autosave was due and not written (the games
// drawer read-only, full, a frame half run): what is in the machine is kept
// all the same, beside where the autosave would be or, where that cannot be
// written, in the file of that name in Configs (as the printers' kept pages
// are), which stands for it; media_kept_apart_at_end and
// papertapes_kept_apart_at_end name where. What cannot be kept there either
// is lost, as when it could not be kept beside the autosave.
void media_keep_apart(const std::string& host);
// A way out that writes no autosave: what came back kept and was changed
// again since is kept anew in the file it came from.
void media_keep_taken_anew();
// The way out was not taken after all (the user stayed): the next one tries
// afresh.
void media_keep_forget();
// The media a way out kept beside the autosave, in the file at `host`, into
// the machine that runs, each that it takes (the MDCR tape changed as it
// was, each papertape into its unit, held back): at the start and at every
// switch to a machine or state loaded (`at_start` false). The file stays as
// it is: what came back leaves it when the user saves it, ejects it or lets
// it go (media_kept_settled), or the next way out keeps it anew
// (write-ahead: a session that ends by a crash loses nothing the file kept).
// What is said, a line each: "... is back (<file>)." for each medium back;
// for each that waits, where and the way on ("... waits in <file>: the
// PIPBUG has no MDCR deck; switching to the PHUNSY ... brings it back.").
// None when there is no file. A file that cannot be read is left as it is,
// said at start, and no way out of this run writes over it or removes it
// (media_keep_beside then keeps nothing).
std::vector<std::string> media_take_up_kept(const std::string& host, bool at_start = true);
// Where a record waits is said once until the guest runs a frame (then
// media_kept_said_forget): a start or a load that sets machines up more than
// once says it once.
void media_kept_said_forget();
// While one lives (a playback's loop seam, which sets the machine up again
// from the state its playback began with), where a record waits is not said
// again: the playback's start said it, once a playback. What comes back is
// said as ever.
class MediaKeptWaitsSaid {
  public:
    MediaKeptWaitsSaid();
    ~MediaKeptWaitsSaid();
    MediaKeptWaitsSaid(const MediaKeptWaitsSaid&) = delete;
    MediaKeptWaitsSaid& operator=(const MediaKeptWaitsSaid&) = delete;
};
// The medium that came back from the file beside the autosave is no longer
// what the file keeps: saved into its file (`saved`), or gone from its place
// (ejected, replaced, dropped by a switch or a state). Its record leaves the
// file then. On the way out only a save takes it out: what the way out does
// not keep anew, the file keeps as it came back.
void media_kept_tape_settled(bool saved);
void media_kept_papertape_settled(int unit, bool saved);
void media_kept_disk_settled(int drive, bool saved);
// The disks in drives `a` and `b` changed places (Swap disks): one that came
// back from the file goes back into the drive it is in now.
void media_kept_disks_swapped(int a, int b);
// The punched papertapes that cannot go back to their files at the way out
// (papertape_held_back) that the autosave keeps beside it when it is
// written (the held things' `kept`), those the file keeps as they came back
// (`kept_apart`), and those it does not (`lost`):
// "Papertapes not back in their files: unit 0 (\"k.pap\")", "" when none.
std::string papertapes_lost_at_end();
std::string papertapes_kept_at_end();
std::string papertapes_kept_apart_at_end();
// Forgets the file beside the autosave and what this run knows of it (the
// start's state).
void media_kept_reset();
// Whether a file of media kept beside the autosave is at `host`.
bool media_kept_beside(const std::string& host);
// The files of kept media there are for `host` (the file of the tapes, the
// disks' own, those aside and those in Configs), as a message names them:
// "\"…/Configs/AUTOSAVE.DISKS\"" ("" none).
std::string media_kept_files(const std::string& host);

// The kinds of the current machine's changed media (MEDIA_DISKS and
// MEDIA_TAPES, 0 none), and their name for a message: "disks", "tapes",
// "disks and tapes" ("" for 0).
int media_changed_kinds();
const char* media_kinds_name(int kinds);
// Before `medium` goes (replaced, ejected, or dropped by a set-up of the
// machine): true when it may go. One changed and not saved is named, and the
// user may update it first (asked again when that fails or is cancelled),
// let it go with `action`, or keep it (false: Cancel, Escape, the close
// gadget). With nobody to ask it is named on the console and in the reply,
// with the port's commands that save or drop it, and kept
// (Question::changed_medium).
bool media_release(int medium, const char* action);
// Before a medium goes into the place of `medium` (a drive, MEDIUM_MDCR): ""
// when it may go (media_release, asked as "Replace"). Otherwise why the load
// is refused, naming with it every changed medium of `in_the_way` (the other
// drives, when every drive holds a disk: one of them would have to make room
// instead); with nobody to ask they are named at once, each with its way on.
std::string media_release_in_the_way(int medium, u32 in_the_way = 0);
// Why a load or a set-up that would drop `media` (one bit per medium: 1u <<
// drive, 1u << MEDIUM_MDCR) is refused while they are kept, naming every one:
// "the disk in drive 0 was changed and not saved", "the disks in drives 0
// and 1 and the MDCR tape were changed and not saved". The last such reason
// is kept for media_take_refusal.
std::string media_refusal(u32 media);
// The reason of the last refusal for kept media (a load or a set-up
// refused), forgotten once taken; "" when there was none since. `*media`:
// the media it names, one bit each.
std::string media_take_refusal(u32* media = nullptr);
// How the user saves or drops each changed medium of `media` (one bit each)
// from where the message is read: the port's commands (`port`: "UPDATEDISK 0
// saves it first; EJECTDISK 0 drops its changes", "UPDATEMDCR saves it
// first; EJECTMDCR drops its changes"), else the window's buttons and the
// port's commands beside them, for a message read in the window and on the
// console alike. Several are joined by "; ", each naming its medium.
std::string media_ways_out(u32 media, bool port);
// A medium as a message names it: "the disk in drive 0", "the MDCR tape".
std::string media_what(int medium);
// `medium` (a drive, MEDIUM_MDCR) goes under `host`, the name the user gave
// it with the medium's suffix: 1 when nothing else is there or the user says
// to replace what is, 2 to choose another name, 0 to keep it (Return and
// Escape). With nobody to ask it is kept, and the refusal says why (the
// command's answer goes on with the port's ways on), never the window's
// question.
int media_may_take_name(int medium, const std::string& host);
// Every changed medium saved in turn (one never saved asks for a name).
void media_update_all();
// Before a state load or a switch to another machine (which drop the
// media): each changed medium is offered for saving first ("Drop", may be
// kept). With nobody to ask, every changed medium is named at once in one
// report, each with its way on, and all are kept.
// "" when every one may go: those let go unsaved are not asked about again
// by the set-up that follows. Otherwise why the load is refused, naming every
// medium still in the way (media_refusal), and nothing was let go.
std::string media_release_all();
// A switch from the current machine to `new_machine`, or a state loaded,
// after media_release_all: the drives are emptied (floppy_leave_machine) and
// the MDCR tape goes. The machine's own set-up takes no medium out: what
// leaves, leaves here.
void media_leave_machine(u32 new_machine);

// Whether the state file `path` (the autosave) brings back a changed disk
// when it is loaded (floppy_state_brings_changes); false when it is missing
// or would be refused. With `disks`, each drive's such disk: its file and
// what it holds (floppy_state_brings_changes).
bool media_changed_in_state(const std::string& path,
                            std::optional<StateDisk> (*disks)[FLOPPY_DRIVES] = nullptr);
// While one lives, a changed medium is kept without asking: whatever would
// let it go (a load, a switch) is refused, for the reason media_refusal gives.
class MediaKeptUnasked {
  public:
    MediaKeptUnasked();
    ~MediaKeptUnasked();
    MediaKeptUnasked(const MediaKeptUnasked&) = delete;
    MediaKeptUnasked& operator=(const MediaKeptUnasked&) = delete;
};

// While one lives, a state is being loaded: it brings its own media (the
// disks it holds, no MDCR tape), so the set-up it makes takes the current
// ones out, even of the machine that runs.
class MediaFromState {
  public:
    MediaFromState();
    ~MediaFromState();
    MediaFromState(const MediaFromState&) = delete;
    MediaFromState& operator=(const MediaFromState&) = delete;
};
// Whether a set-up of `new_machine` takes the current machine's disks and
// MDCR tape out (media_release_all first, then media_leave_machine): a switch
// to another machine and a state load do. A set-up of the machine that runs
// (Reinitialize, a program loaded into it) keeps every medium where it is,
// changed or not, unasked. The papertapes and the cassette stay through
// every switch.
bool media_leave_with(u32 new_machine);
// Whether a state is being loaded (a MediaFromState lives): what waits for a
// machine comes into it once the state is in, not at each set-up it makes.
bool media_state_loading();
