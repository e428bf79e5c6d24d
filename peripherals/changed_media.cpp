#include "peripherals/changed_media.h"

#include "core/questions.h"

#include "core/held_things.h"
#include "core/helpers.h"
#include "core/filekinds.h"
#include "core/loader.h"
#include "core/machine_table.h"
#include "core/savestate.h"
#include "core/serial.h"
#include "core/message.h"
#include "core/ui_host.h"
#include "peripherals/mdcr.h"
#include "peripherals/papertape.h"
#include "platform/paths.h"

#include <cctype>
#include <filesystem>
#include <vector>

namespace {

constexpr int MEDIA = FLOPPY_DRIVES + 1;

bool is_disk(int medium) {
    return medium >= 0 && medium < FLOPPY_DRIVES;
}

bool changed(int medium) {
    if (is_disk(medium)) return drive_has_disk(medium) && drives[medium].changed;
    return medium == MEDIUM_MDCR && machine_traits().mdcr && mdcr_changed;
}

std::string name(int medium) {
    if (is_disk(medium)) return floppy_disk_name(medium);
    return "\"" + std::string(path_file_part(mdcr_file_name)) + "\"";
}

// "the disk in drive 0", "the MDCR tape"
std::string what(int medium) {
    return is_disk(medium) ? "the disk in drive " + std::to_string(medium) : "the MDCR tape";
}

bool save(int medium) {
    return is_disk(medium) ? disk_save_image(medium) : mdcr_save_image() != 0;
}

// Its changes are let go: nothing asks about them again.
void forget(int medium) {
    if (is_disk(medium))
        drives[medium].changed = 0;
    else
        mdcr_changed = 0;
}

std::string kept_refusal; // the last refusal for a kept medium, until taken
u32 kept_refused;         // the media it names, one bit each


// The changed media, one bit each.
u32 changed_media() {
    u32 media = 0;
    for (int m = 0; m < MEDIA; m++)
        if (changed(m)) media |= 1u << m;
    return media;
}

// What the question about `medium` says: it, why it stands in the way, and
// the way on for where it is read (`action`: the window's button that lets
// it go).
std::string question_text(int medium, const char* action) {
    std::string sentence = what(medium);
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    // A command of the port or a script reads the commands that end it.
    const std::string ways = ui_unattended ? media_ways_out(1u << medium, true)
                                           : (is_disk(medium) ? "Update disk..."
                                                              : "Update MDCR tape") +
                                                 std::string(" saves it first; ") + action +
                                                 " loses the changes";
    return sentence + " (" + name(medium) + ") was changed since it was inserted or updated.\n" +
           ways + ".";
}

// The media of `let_go`, one bit each.
u32 let_go_mask(const bool (&let_go)[MEDIA]) {
    u32 media = 0;
    for (int m = 0; m < MEDIA; m++)
        if (let_go[m]) media |= 1u << m;
    return media;
}

} // namespace

std::string media_refusal(u32 media) {
    std::vector<std::string> drives_named;
    bool tape = false;
    for (int m = 0; m < MEDIA; m++)
        if (media >> m & 1) {
            if (is_disk(m))
                drives_named.push_back(std::to_string(m));
            else
                tape = true;
        }
    std::vector<std::string> items;
    if (drives_named.size() == 1) items.push_back("the disk in drive " + drives_named[0]);
    if (drives_named.size() > 1) items.push_back("the disks in drives " + text_listed(drives_named));
    if (tape) items.push_back("the MDCR tape");
    const bool one = drives_named.size() + (tape ? 1 : 0) == 1;
    kept_refusal = text_listed(items) + (one ? " was" : " were") + " changed and not saved";
    kept_refused = media;
    return kept_refusal;
}

std::string media_take_refusal(u32* media) {
    std::string why;
    why.swap(kept_refusal);
    if (media) *media = kept_refused;
    kept_refused = 0;
    return why;
}

std::string media_ways_out(u32 media, bool port) {
    int count = 0;
    for (int m = 0; m < MEDIA; m++)
        count += media >> m & 1;
    std::string text;
    for (int m = 0; m < MEDIA; m++) {
        if (!(media >> m & 1)) continue;
        // Several: each way names its medium.
        const std::string it = count > 1 ? what(m) : "it", d = std::to_string(m);
        if (!text.empty()) text += "; ";
        if (!is_disk(m))
            text += port ? "UPDATEMDCR saves " + it + " first; EJECTMDCR drops its changes"
                         : "Update MDCR tape in the tape deck window (the port's UPDATEMDCR) "
                           "saves " + it + " first; the port's EJECTMDCR drops its changes";
        else if (port)
            text += "UPDATEDISK " + d + " saves " + it + " first; EJECTDISK " + d +
                    " drops its changes";
        else
            text += "Update disk... in the floppy window (the port's UPDATEDISK " + d + ") saves " +
                    it + " first; Eject disk (EJECTDISK " + d + ") drops its changes";
    }
    return text;
}

int media_changed_kinds() {
    int kinds = 0;
    for (int m = 0; m < MEDIA; m++)
        if (changed(m)) kinds |= is_disk(m) ? MEDIA_DISKS : MEDIA_TAPES;
    return kinds;
}

const char* media_kinds_name(int kinds) {
    switch (kinds) {
    case MEDIA_DISKS:
        return "disks";
    case MEDIA_TAPES:
        return "tapes";
    case MEDIA_DISKS | MEDIA_TAPES:
        return "disks and tapes";
    default:
        return "";
    }
}

// The disks the older autosave brings back (held_older_autosave): each
// changed disk whose drive it holds changed, of the same file; none while
// there is no such autosave.
static u32 disks_kept_older() {
    const std::string older = held_older_autosave();
    std::optional<std::string> in_state[FLOPPY_DRIVES];
    if (older.empty() || !media_changed_in_state(older, &in_state)) return 0;
    u32 drives_kept = 0;
    for (int d = 0; d < FLOPPY_DRIVES; d++)
        if (changed(d) && in_state[d] && *in_state[d] == drives[d].file_name) drives_kept |= 1u << d;
    return drives_kept;
}

// The changed media of `kinds`, the disks of `drive_mask` only.
static std::string changed_text(int kinds, u32 drive_mask) {
    std::string list;
    int named = 0;
    for (int m = 0; m < MEDIA; m++) {
        const int kind = is_disk(m) ? MEDIA_DISKS : MEDIA_TAPES;
        if (!(kinds & kind) || !changed(m) || (is_disk(m) && !(drive_mask >> m & 1))) continue;
        named |= kind;
        if (!list.empty()) list += ", ";
        list += (is_disk(m) ? "drive " + std::to_string(m) : std::string("MDCR tape")) + " (" +
                name(m) + ")";
    }
    if (list.empty()) return "";
    return std::string("Changed ") + media_kinds_name(named) + " not saved: " + list;
}

std::string media_changed_text(int kinds) {
    return changed_text(kinds, ~0u);
}

namespace {
// Why the file beside the autosave could not be written on this way out ("" it
// could, or was not tried yet); whether this run wrote that file, or took it
// up.
std::string beside_failed;
bool beside_ours = false;
std::string beside_left; // why the file there could not be read at start ("" it was, or none)

constexpr char KEPT_MAGIC[] = "Brindlemox kept media\n";
constexpr u8 KEPT_VERSION = 1;
// The records, after the version: a papertape (its unit, then its length in
// four bytes, then papertape_kept_bytes), each before the MDCR tape, whose
// record (mdcr_kept_bytes) runs to the end of the file, as the file of the
// tape alone always did.
constexpr u8 KEPT_MDCR = 1, KEPT_PAPERTAPE = 2;

struct KeptRecord {
    u8 kind;
    int unit; // a papertape's unit; 0 for the MDCR tape
    std::vector<u8> bytes;
    std::string why; // why the start could not take it up
};
// The records the start could not take up, kept in the file as they were.
std::vector<KeptRecord> left;

const KeptRecord* left_record(u8 kind, int unit) {
    for (const KeptRecord& r : left)
        if (r.kind == kind && r.unit == unit) return &r;
    return nullptr;
}

// Whether the file beside the autosave keeps the medium of `kind` (and
// `unit`) when the autosave is written: not when it could not be written, nor
// when the start left a file there it could not read, or a record of the same
// medium it could not take up.
bool beside_keeps(u8 kind, int unit) {
    return beside_failed.empty() && beside_left.empty() && !left_record(kind, unit);
}

// The kinds of media the autosave keeps when it is written: the disks in the
// state, the tape beside it unless that fails.
int kept_kinds() {
    return MEDIA_DISKS | (beside_keeps(KEPT_MDCR, 0) ? MEDIA_TAPES : 0);
}

bool exists_at(const std::string& host) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(host, ec));
}

// The file of `records` (the papertapes first, the MDCR tape last).
std::vector<u8> kept_file(const std::vector<const KeptRecord*>& records) {
    std::vector<u8> bytes(KEPT_MAGIC, KEPT_MAGIC + sizeof KEPT_MAGIC - 1);
    bytes.push_back(KEPT_VERSION);
    for (const u8 kind : {KEPT_PAPERTAPE, KEPT_MDCR})
        for (const KeptRecord* r : records) {
            if (r->kind != kind) continue;
            bytes.push_back(kind);
            if (kind == KEPT_PAPERTAPE) {
                le_put(bytes, static_cast<u64>(r->unit), 1);
                le_put(bytes, r->bytes.size(), 4);
            }
            bytes.insert(bytes.end(), r->bytes.begin(), r->bytes.end());
        }
    return bytes;
}

bool write_kept(const std::string& host, const std::vector<const KeptRecord*>& records,
                std::string* error) {
    const std::vector<u8> bytes = kept_file(records);
    return file_write_replace(host, bytes.data(), bytes.size(), error);
}

// "unit 0 (\"k.pap\"), unit 1 (\"l.pap\")": the held back papertapes the
// file beside the autosave keeps (`kept`) or not.
std::string papertapes_named(bool kept) {
    const bool written = held_autosave_written();
    std::string list;
    for (int u = 0; u < PAPERTAPE_UNITS; u++)
        if (papertape_held_back(u) && kept == (written && beside_keeps(KEPT_PAPERTAPE, u)))
            list += (list.empty() ? "" : ", ") + std::string("unit ") + std::to_string(u) +
                    " (\"" + path_file_part(papertape_file_name[u]) + "\")";
    return list.empty() ? "" : "Papertapes not back in their files: " + list;
}
} // namespace

// The autosave brings the disks back in the state and the MDCR tape beside
// it, changed as they are; what it could not keep is lost.
std::string media_lost_at_end() {
    if (held_autosave_written()) return media_changed_text((MEDIA_DISKS | MEDIA_TAPES) & ~kept_kinds());
    return changed_text(MEDIA_DISKS | MEDIA_TAPES, ~disks_kept_older());
}

std::string papertapes_lost_at_end() {
    return papertapes_named(false);
}

std::string papertapes_kept_at_end() {
    return papertapes_named(true);
}

std::string media_keep_beside(const std::string& host) {
    // What this way out keeps: the held back papertapes, the changed MDCR tape.
    std::vector<KeptRecord> now;
    for (int u = 0; u < PAPERTAPE_UNITS; u++)
        if (std::vector<u8> tape = papertape_kept_bytes(u); !tape.empty())
            now.push_back({KEPT_PAPERTAPE, u, std::move(tape), ""});
    if (machine_traits().mdcr)
        if (std::vector<u8> tape = mdcr_kept_bytes(); !tape.empty())
            now.push_back({KEPT_MDCR, 0, std::move(tape), ""});
    // "MDCR tape", "Papertape in unit 0", "MDCR tape and papertapes"
    const auto what = [](const std::vector<const KeptRecord*>& records) {
        int tapes = 0, papertapes = 0, unit = 0;
        for (const KeptRecord* r : records)
            r->kind == KEPT_MDCR ? tapes++ : (papertapes++, unit = r->unit);
        const std::string paper = papertapes > 1 ? "papertapes"
                                                 : "papertape in unit " + std::to_string(unit);
        if (!tapes) return "P" + paper.substr(1);
        return std::string("MDCR tape") + (papertapes ? " and " + paper : "");
    };
    std::error_code ec;
    // A file the start could not read is left as it is: nothing is kept.
    if (!beside_left.empty()) {
        if (now.empty()) return "";
        std::vector<const KeptRecord*> all;
        for (const KeptRecord& r : now) all.push_back(&r);
        const bool tape_alone = all.size() == 1 && all[0]->kind == KEPT_MDCR;
        beside_failed = host + " keeps " + (tape_alone ? "an MDCR tape" : "media") +
                        " of an earlier run that was not brought back (" + beside_left + ")";
        return what(all) + " not kept: " + beside_failed + ".";
    }
    // One whose record the start left there is not kept: that record stays.
    std::string unkept;
    std::vector<const KeptRecord*> records;
    for (const KeptRecord& r : now) {
        const KeptRecord* earlier = left_record(r.kind, r.unit);
        if (!earlier) {
            records.push_back(&r);
            continue;
        }
        unkept += (unkept.empty() ? "" : " ") + what({&r}) + " not kept: " + host + " keeps " +
                  (r.kind == KEPT_MDCR ? std::string("an MDCR tape")
                                       : "a papertape of unit " + std::to_string(r.unit)) +
                  " of an earlier run that was not brought back (" + earlier->why + ").";
    }
    const bool keeps = !records.empty();
    for (const KeptRecord& r : left) records.push_back(&r);
    if (!keeps) {
        // Nothing more to keep: a file this run wrote or took up keeps what
        // the start left there, or goes (it would bring back what is saved
        // or dropped since).
        std::string error;
        if (beside_ours && left.empty() && exists_at(host)) std::filesystem::remove(host, ec);
        if (beside_ours && !left.empty()) write_kept(host, records, &error);
        return unkept;
    }
    std::string error;
    if (write_kept(host, records, &error)) {
        beside_ours = true;
        beside_failed.clear();
        return unkept;
    }
    std::vector<const KeptRecord*> tried;
    for (const KeptRecord& r : now)
        if (!left_record(r.kind, r.unit)) tried.push_back(&r);
    beside_failed = file_failure_text("Can't write", host, error);
    return what(tried) + " not kept: " + beside_failed + (unkept.empty() ? "" : " " + unkept);
}

void media_keep_forget() {
    beside_failed.clear();
}

bool media_kept_beside(const std::string& host) {
    return exists_at(host);
}

namespace {
// The records of the file `data`, or why it cannot be read.
std::string kept_records(const std::string& data, std::vector<KeptRecord>* records) {
    const std::size_t head = sizeof KEPT_MAGIC - 1;
    const auto* bytes = reinterpret_cast<const u8*>(data.data());
    if (data.size() < head + 2 || data.compare(0, head, KEPT_MAGIC) != 0)
        return "it is not a file of kept media";
    if (bytes[head] != KEPT_VERSION) return "it was made by a newer version of Brindlemox";
    std::size_t at = head + 1;
    while (at < data.size()) {
        const u8 kind = bytes[at++];
        u64 unit = 0, length = data.size() - at;
        if (kind == KEPT_PAPERTAPE) {
            if (!le_take(bytes, data.size(), &at, 1, &unit) ||
                !le_take(bytes, data.size(), &at, 4, &length) || data.size() - at < length)
                return "it is not whole";
        } else if (kind != KEPT_MDCR) {
            return "it was made by a newer version of Brindlemox";
        }
        records->push_back({kind, static_cast<int>(unit),
                            std::vector<u8>(bytes + at, bytes + at + length), ""});
        at += length;
    }
    if (records->empty()) return "it is not whole";
    return "";
}
} // namespace

std::vector<std::string> media_take_up_kept(const std::string& host) {
    if (!exists_at(host)) return {};
    std::string data;
    std::vector<KeptRecord> records;
    // The file at most as large as the tapes it can keep.
    const std::size_t limit = sizeof KEPT_MAGIC + 2 + MDCR_IMAGE_SIZE + 4096 +
                              PAPERTAPE_UNITS * (PAPERTAPE_SIZE + PAPERTAPE_NAME_SIZE + 64);
    beside_left = file_read_whole(host, &data, limit) ? kept_records(data, &records)
                                                      : "it cannot be read";
    if (!beside_left.empty())
        return {"The MDCR tape kept in \"" + host + "\" is not back (" + beside_left +
                "): the file stays as it is."};
    std::vector<std::string> said;
    left.clear();
    for (KeptRecord& r : records) {
        const bool tape = r.kind == KEPT_MDCR;
        bool back = false;
        if (tape && !machine_traits().mdcr)
            r.why = "the machine the autosave resumes has no MDCR deck";
        else if (tape)
            back = mdcr_kept_restore(r.bytes.data(), r.bytes.size(), &r.why);
        else
            back = papertape_kept_restore(r.unit, r.bytes.data(), r.bytes.size(), &r.why);
        if (!back) {
            left.push_back(std::move(r));
            continue;
        }
        said.push_back(tape ? "The MDCR tape the last quit kept is back on the deck (" +
                                  path_to_host(mdcr_file_name) + ")."
                            : "The papertape the last quit kept is back in unit " +
                                  std::to_string(r.unit) + " (" +
                                  path_to_host(papertape_file_name[r.unit]) + ").");
    }
    const bool taken = left.size() < records.size();
    // What could not come back stays in the file as it was.
    for (const KeptRecord& r : left)
        said.push_back(std::string("The ") +
                       (r.kind == KEPT_MDCR ? std::string("MDCR tape")
                                            : "papertape of unit " + std::to_string(r.unit)) +
                       " kept in \"" + host + "\" is not back (" + r.why + "): " +
                       (taken ? "it stays in the file." : "the file stays as it is."));
    if (!taken) return said;
    beside_ours = true;
    std::error_code ec;
    std::string error;
    std::vector<const KeptRecord*> rest;
    for (const KeptRecord& r : left) rest.push_back(&r);
    if (rest.empty())
        std::filesystem::remove(host, ec);
    else if (!write_kept(host, rest, &error))
        said.push_back(file_failure_text("Can't write", host, error) +
                       " It still keeps what came back; the next quit writes it anew.");
    return said;
}

std::string media_kept_older_at_end() {
    return changed_text(MEDIA_DISKS, disks_kept_older());
}

std::string media_kept_at_end() {
    return media_changed_text(kept_kinds());
}

int media_may_take_name(int medium, const std::string& host) {
    if (!exists_at(host)) return 1;
    std::string it = what(medium);
    it[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(it[0])));
    const char* image = is_disk(medium) ? "a disk image" : "an MDCR tape image";
    const char* thing = is_disk(medium) ? "the disk" : "the tape";
    // Nobody to ask: kept; the command's answer goes on with the ways on.
    if (ui_nobody_to_ask()) {
        const std::string refusal =
            it + " was not saved: " + host + " is another file and was not replaced.";
        if (!ui_unattended_report(refusal.c_str(), nullptr)) ui_warning(refusal.c_str());
        return 0;
    }
    const std::string text = it + " is saved as " + image + " under the name " + host +
                             ", which another file already has.\nReplace loses that file; "
                             "Save as... saves " + thing + " under another name.";
    return ui_ask(Question::disk_name_taken, text);
}

namespace {
int kept_unasked; // MediaKeptUnasked scopes alive
} // namespace

MediaKeptUnasked::MediaKeptUnasked() {
    kept_unasked++;
}

MediaKeptUnasked::~MediaKeptUnasked() {
    kept_unasked--;
}

bool media_changed_in_state(const std::string& path,
                            std::optional<std::string> (*disks)[FLOPPY_DRIVES]) {
    std::string data;
    if (!file_read_whole(path_to_host(path), &data, load_kind_max_size(KIND_COS))) return false;
    return floppy_state_brings_changes(
        [&data] {
            std::string why;
            const auto* bytes = reinterpret_cast<const u8*>(data.data());
            return state_check(bytes, static_cast<u32>(data.size()), &why);
        },
        disks);
}

bool media_release(int medium, const char* action) {
    if (!changed(medium)) return true;
    if (kept_unasked) return false;
    const char* update = is_disk(medium) ? "Update disk..." : "Update MDCR tape";
    const std::string text = question_text(medium, action);
    // Nobody to ask answers with the last button: Cancel.
    for (;;) {
        const int answer = ui_ask(Question::changed_medium, text, update, action);
        if (answer == 1) {
            if (save(medium)) return true;
            continue; // not saved: asked again
        }
        return answer == 2;
    }
}

void media_update_all() {
    for (int m = 0; m < MEDIA; m++)
        if (changed(m)) save(m);
}

// Nobody to ask: every one of `media` is named at once, with its way on, and
// kept (`action`: the window's button that would let one go).
static void report_kept(u32 media, const char* action) {
    std::string text;
    for (int m = 0; m < MEDIA; m++)
        if (media >> m & 1) text += (text.empty() ? "" : "\n") + question_text(m, action);
    ui_ask(Question::changed_medium, text, "Update", action);
}

std::string media_release_in_the_way(int medium, u32 in_the_way) {
    if (!changed(medium)) return "";
    in_the_way = (in_the_way | 1u << medium) & changed_media();
    if (!kept_unasked && ui_nobody_to_ask()) report_kept(in_the_way, "Replace");
    else if (!kept_unasked && media_release(medium, "Replace")) return "";
    return media_refusal(in_the_way);
}

std::string media_release_all() {
    const u32 held = changed_media();
    if (!held) return "";
    if (kept_unasked) return media_refusal(held);
    if (ui_nobody_to_ask()) {
        report_kept(held, "Drop");
        return media_refusal(held);
    }
    bool let_go[MEDIA] = {};
    for (int m = 0; m < MEDIA; m++) {
        if (!changed(m)) continue;
        // Kept: what still stands in the way is named, this one and those not asked yet.
        if (!media_release(m, "Drop")) return media_refusal(changed_media() & ~let_go_mask(let_go));
        let_go[m] = changed(m); // not saved: dropped as it is
    }
    // Asked once: the set-up that follows drops them without asking again.
    for (int m = 0; m < MEDIA; m++)
        if (let_go[m]) forget(m);
    return "";
}

void media_leave_machine(u32 new_machine) {
    // The switch asked about every changed medium first (media_release_all),
    // which forgot each one the user let go: none is left changed here.
    floppy_leave_machine(new_machine);
    forget(MEDIUM_MDCR);
    mdcr_reset();
}

namespace {
int states_loading; // MediaFromState scopes alive
} // namespace

MediaFromState::MediaFromState() {
    states_loading++;
}

MediaFromState::~MediaFromState() {
    states_loading--;
}

bool media_leave_with(u32 new_machine) {
    return states_loading > 0 || new_machine != machine;
}
