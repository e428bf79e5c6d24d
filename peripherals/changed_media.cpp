#include "peripherals/changed_media.h"

#include "core/questions.h"

#include "core/held_things.h"
#include "core/helpers.h"
#include "core/hiscore.h"
#include "core/filekinds.h"
#include "core/loader.h"
#include "core/machine_table.h"
#include "core/savestate.h"
#include "core/serial.h"
#include "core/session.h"
#include "core/message.h"
#include "core/ui_host.h"
#include "peripherals/disk_lineage.h"
#include "peripherals/kept_tapes.h"
#include "peripherals/mdcr.h"
#include "peripherals/papertape.h"
#include "platform/file_identity.h"
#include "platform/paths.h"

#include <algorithm>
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
    std::string sentence = media_what(medium);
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

std::string media_what(int medium) {
    return is_disk(medium) ? "the disk in drive " + std::to_string(medium) : "the MDCR tape";
}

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

int media_changed_kinds() {
    int kinds = 0;
    for (int m = 0; m < MEDIA; m++)
        if (changed(m)) kinds |= is_disk(m) ? MEDIA_DISKS : MEDIA_TAPES;
    return kinds;
}

// The disks the older autosave brings back (held_older_autosave): each
// changed disk whose drive it holds changed, of the same file and holding
// what the drive holds now. One changed since that autosave was written is
// newer than its copy there: not kept by it. None while there is no such
// autosave.
static u32 disks_kept_older() {
    const std::string older = held_older_autosave();
    std::optional<StateDisk> in_state[FLOPPY_DRIVES];
    if (older.empty() || !media_changed_in_state(older, &in_state)) return 0;
    u32 drives_kept = 0;
    for (int d = 0; d < FLOPPY_DRIVES; d++)
        if (changed(d) && in_state[d] && in_state[d]->file == drives[d].file_name &&
            floppy_holds_image(d, in_state[d]->image))
            drives_kept |= 1u << d;
    return drives_kept;
}

// The changed media of `kinds`, those of `mask` only (one bit each).
static std::string changed_text(int kinds, u32 mask) {
    std::string list;
    int named = 0;
    for (int m = 0; m < MEDIA; m++) {
        const int kind = is_disk(m) ? MEDIA_DISKS : MEDIA_TAPES;
        if (!(kinds & kind) || !changed(m) || !(mask >> m & 1)) continue;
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
// The file beside the autosave: the one this run writes ("" none read yet:
// the file beside the autosave, or the one kept aside from it while that one
// cannot be read, a newer version's say), why the file beside the autosave
// could not be read ("" it was, or there was none), whether no file can keep
// anything (neither can be read), why the way out could not write it ("" it
// could, or was not tried yet), and whether this run read it or wrote it
// (so that one keeping nothing now goes). `merge_from`: the file aside whose
// records this run took into the one beside the autosave, removed once that
// one is written.
std::string read_at;
std::string beside_left;
bool beside_blocked = false;
std::string beside_failed;
bool beside_ours = false;
std::string merge_from;
// The file of the same name in Configs: it stands in for the one beside the
// autosave while that one cannot be written (the games drawer read-only),
// as the printers' kept pages go there. `apart_stands_for`: whether the one
// read stands for the file beside the autosave as it is. `kept_apart_now`:
// a way out whose autosave was not written kept the media there or beside
// the autosave all the same (`kept_apart_in`).
std::string apart_at;
bool apart_ours = false; // read or written by this run: it may go or be written over
bool apart_stands_for = false;
bool kept_apart_now = false;
std::string kept_apart_in;

// Where what a way out keeps goes while the file beside the autosave cannot
// be read (a name the versions before it neither read nor remove).
std::string aside_of(const std::string& host) {
    return host + "-2";
}

std::string configs_of(const std::string& host) {
    return path_to_host("PROGDIR:Configs/" + std::filesystem::path(host).filename().string());
}

// The disks' records go into a file of their own beside each file of the
// tapes and papertapes ("AUTOSAVE.DISKS" beside "AUTOSAVE.MEDIA", and so on
// for the file aside and the one in Configs), so that the versions before
// disks were kept read that one as ever: part 0 is the file of the tapes,
// part 1 the one of the disks. A file of both (the version before this one
// wrote the disks with the tapes) is read as it is, and its disks go into
// their own file once that is written.
constexpr int PARTS = 2;
std::string part_of(const std::string& file, int part) {
    if (part == 0) return file;
    std::string disks = file;
    const std::size_t name = disks.rfind('/') == std::string::npos ? 0 : disks.rfind('/') + 1;
    const std::size_t suffix = disks.rfind(".MEDIA");
    if (suffix != std::string::npos && suffix >= name) return disks.replace(suffix, 6, ".DISKS");
    return disks + ".DISKS";
}

constexpr char KEPT_MAGIC[] = "Brindlemox kept media\n";
constexpr u8 KEPT_VERSION = 1;
// The records, after the version: a papertape (its unit, then its length in
// four bytes, then papertape_kept_bytes), a disk (its drive, then its length,
// then floppy_kept_bytes: kept only when the autosave, which holds the disks,
// was not written), each before the MDCR tape, whose record (mdcr_kept_bytes)
// runs to the end of the file, as the file of the tape alone always did.
constexpr u8 KEPT_MDCR = 1, KEPT_PAPERTAPE = 2, KEPT_DISK = 4;
// First in the file in Configs only (which no earlier version reads): the
// identity of the file beside the autosave it stands for, whose records it
// holds as they are now.
constexpr u8 KEPT_STANDS_FOR = 3;

struct KeptRecord {
    u8 kind;
    int unit; // a papertape's unit; 0 for the MDCR tape
    std::vector<u8> bytes;
    std::string why; // why it has not come back yet ("" not tried)
    std::string in;  // the file it is kept in
};
// The records of the file: those back in the machine, which it keeps until
// the user saves or drops them or a way out keeps them anew, and those that
// wait for a machine that takes them.
std::vector<KeptRecord> taken;
std::vector<KeptRecord> left;
// Where each record waits, as said since the guest last ran a frame: one
// start or load that sets a machine up more than once (a state whose
// settings choose another memory map, a file given at the start after the
// autosave) says it once.
std::vector<std::string> waits_said;
// MediaKeptWaitsSaid alive: nothing of what waits is said.
int waits_unsaid = 0;

bool is_record(const KeptRecord& r, u8 kind, int unit) {
    return r.kind == kind && r.unit == unit;
}

const KeptRecord* taken_record(u8 kind, int unit) {
    for (const KeptRecord& r : taken)
        if (is_record(r, kind, unit)) return &r;
    return nullptr;
}

// Whether the file beside the autosave keeps what the way out keeps when the
// autosave is written: not when it could not be written, nor when no file
// there can be read.
bool beside_keeps() {
    return beside_failed.empty() && !beside_blocked;
}

// What the file would keep of the medium of `kind` (and `unit`) as it is now.
std::vector<u8> kept_bytes_now(u8 kind, int unit) {
    if (kind == KEPT_DISK) return floppy_kept_bytes(unit);
    if (kind == KEPT_MDCR) return machine_traits().mdcr ? mdcr_kept_bytes() : std::vector<u8>{};
    return papertape_kept_bytes(unit);
}

// Whether the medium of `kind` (and `unit`) that came back from the file is
// kept in it as it came back, not anew: the way out does not keep it there.
// One changed again since it came back is not: the file holds an older copy.
bool kept_as_taken(u8 kind, int unit) {
    const KeptRecord* r = taken_record(kind, unit);
    return r && !(held_autosave_written() && beside_keeps()) &&
           kept_bytes_now(kind, unit) == r->bytes;
}

// How a medium kept apart from the autosave is kept: anew by this way out,
// or as it came back.
const char* kept_how() {
    return kept_apart_now ? "" : " as it came back in this run,";
}

// The kinds of media the autosave keeps when it is written: the disks in the
// state, the tape beside it unless that fails.
int kept_kinds() {
    return MEDIA_DISKS | (beside_keeps() ? MEDIA_TAPES : 0);
}

bool exists_at(const std::string& host) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(host, ec));
}

// Whether either file of `file`'s pair is there.
bool pair_exists(const std::string& file) {
    return exists_at(part_of(file, 0)) || exists_at(part_of(file, 1));
}

// The part of the pair a record of `kind` goes into.
int part_for(u8 kind) {
    return kind == KEPT_DISK ? 1 : 0;
}

// Those of `records` that go into `part`.
std::vector<const KeptRecord*> records_of(const std::vector<const KeptRecord*>& records, int part) {
    std::vector<const KeptRecord*> of;
    for (const KeptRecord* r : records)
        if (part_for(r->kind) == part) of.push_back(r);
    return of;
}

// Both files of `file`'s pair removed (those that are there).
void remove_pair(const std::string& file) {
    std::error_code ec;
    for (int part = 0; part < PARTS; part++)
        if (exists_at(part_of(file, part))) std::filesystem::remove(part_of(file, part), ec);
}

// The file of `records` (the papertapes first, the MDCR tape last).
std::vector<u8> kept_file(const std::vector<const KeptRecord*>& records,
                          const FileIdentity* stands_for = nullptr) {
    std::vector<u8> bytes(KEPT_MAGIC, KEPT_MAGIC + sizeof KEPT_MAGIC - 1);
    bytes.push_back(KEPT_VERSION);
    if (stands_for && stands_for->known) {
        bytes.push_back(KEPT_STANDS_FOR);
        for (const u64 v : {stands_for->device, stands_for->inode, stands_for->size,
                            static_cast<u64>(stands_for->written_ns),
                            static_cast<u64>(stands_for->born_ns)})
            le_put(bytes, v, 8);
    }
    for (const u8 kind : {KEPT_PAPERTAPE, KEPT_DISK, KEPT_MDCR})
        for (const KeptRecord* r : records) {
            if (r->kind != kind) continue;
            bytes.push_back(kind);
            if (kind != KEPT_MDCR) {
                le_put(bytes, static_cast<u64>(r->unit), 1);
                le_put(bytes, r->bytes.size(), 4);
            }
            bytes.insert(bytes.end(), r->bytes.begin(), r->bytes.end());
        }
    return bytes;
}

// `records` written whole to `host`, or the file removed when there are
// none: "" done, else why not (the file is then as it was).
std::string write_one(const std::string& host, const std::vector<const KeptRecord*>& records) {
    std::error_code ec;
    if (records.empty()) {
        if (!exists_at(host) || std::filesystem::remove(host, ec)) return "";
        return file_failure_text("Can't delete", host, ec.message());
    }
    const std::vector<u8> bytes = kept_file(records);
    std::string error;
    if (file_write_replace(host, bytes.data(), bytes.size(), &error)) return "";
    return file_failure_text("Can't write", host, error);
}

// `records` written into the pair of `host`, each into its part: the disks
// first, so that a disk the file of the tapes held (as the version before
// wrote it) is in its own file before that one is written without it.
std::string write_kept(const std::string& host, const std::vector<const KeptRecord*>& records) {
    for (const int part : {1, 0})
        if (std::string why = write_one(part_of(host, part), records_of(records, part));
            !why.empty())
            return why;
    return "";
}

// Every record is in the file this run writes (`in`), which was just
// written: the file aside it took records from goes.
void all_in_read_file(const std::string& in = read_at) {
    for (KeptRecord& r : taken) r.in = part_of(in, part_for(r.kind));
    for (KeptRecord& r : left) r.in = part_of(in, part_for(r.kind));
    if (!merge_from.empty()) remove_pair(merge_from);
    merge_from.clear();
}

// `records` written where the next start reads them: the file read, and
// the one in Configs goes; where the file read beside the autosave cannot be
// written, into the one in Configs, which stands for it as it is (`*in`
// says which). "" when done, else why not (both are then as they were).
std::string write_records(const std::vector<const KeptRecord*>& records, std::string* in) {
    *in = read_at;
    const std::string why = write_kept(read_at, records);
    std::error_code ec;
    if (why.empty()) {
        if (apart_ours) remove_pair(apart_at);
        apart_stands_for = false;
        return "";
    }
    // One this run could not read is never written over.
    if (apart_at.empty() || (pair_exists(apart_at) && !apart_ours)) return why;
    // Each file of the pair in Configs stands for its own beside the autosave.
    for (const int part : {1, 0}) {
        const std::string at = part_of(apart_at, part);
        const std::vector<const KeptRecord*> of = records_of(records, part);
        const FileIdentity there = file_identity_at(part_of(read_at, part));
        if (of.empty() && !there.known) {
            if (exists_at(at) && !std::filesystem::remove(at, ec)) return why;
            continue;
        }
        const std::vector<u8> bytes = kept_file(of, &there);
        std::string error;
        if (!file_write_replace(at, bytes.data(), bytes.size(), &error)) return why;
    }
    apart_ours = true;
    apart_stands_for = true;
    *in = apart_at;
    return "";
}

// The file read holds what came back and what waits, and nothing else.
std::string write_read_file() {
    std::vector<const KeptRecord*> records;
    for (const KeptRecord& r : taken) records.push_back(&r);
    for (const KeptRecord& r : left) records.push_back(&r);
    std::string in;
    std::string why = write_records(records, &in);
    if (why.empty()) all_in_read_file(in);
    return why;
}

// The records of the file `data`, or why it cannot be read; `*stands_for`
// the file beside the autosave it stands for (a file in Configs).
std::string kept_records(const std::string& data, std::vector<KeptRecord>* records,
                         FileIdentity* stands_for) {
    const std::size_t head = sizeof KEPT_MAGIC - 1;
    const auto* bytes = reinterpret_cast<const u8*>(data.data());
    if (data.size() < head + 2 || data.compare(0, head, KEPT_MAGIC) != 0)
        return "it is not a file of kept media";
    if (bytes[head] != KEPT_VERSION) return "it was made by a newer version of Brindlemox";
    std::size_t at = head + 1;
    if (at < data.size() && bytes[at] == KEPT_STANDS_FOR) {
        at++;
        u64 v[5] = {};
        for (u64& field : v)
            if (!le_take(bytes, data.size(), &at, 8, &field)) return "it is not whole";
        *stands_for = FileIdentity{};
        stands_for->known = true;
        stands_for->device = v[0];
        stands_for->inode = v[1];
        stands_for->size = v[2];
        stands_for->written_ns = static_cast<std::int64_t>(v[3]);
        stands_for->born_ns = static_cast<std::int64_t>(v[4]);
    }
    while (at < data.size()) {
        const u8 kind = bytes[at++];
        u64 unit = 0, length = data.size() - at;
        if (kind == KEPT_PAPERTAPE || kind == KEPT_DISK) {
            if (!le_take(bytes, data.size(), &at, 1, &unit) ||
                !le_take(bytes, data.size(), &at, 4, &length) || data.size() - at < length)
                return "it is not whole";
        } else if (kind != KEPT_MDCR) {
            return "it was made by a newer version of Brindlemox";
        }
        records->push_back({kind, static_cast<int>(unit),
                            std::vector<u8>(bytes + at, bytes + at + length), "", ""});
        at += length;
    }
    if (records->empty() && !stands_for->known) return "it is not whole";
    return "";
}

// The records of the file at `host` added to `records`: "" when it was read
// (or is not there), else why not.
std::string read_kept(const std::string& host, std::vector<KeptRecord>* records,
                      FileIdentity* stands_for = nullptr) {
    if (!exists_at(host)) return "";
    FileIdentity none;
    if (!stands_for) stands_for = &none;
    std::string data;
    std::vector<KeptRecord> read;
    // The file at most as large as the tapes it can keep.
    const std::size_t limit = sizeof KEPT_MAGIC + 2 + MDCR_IMAGE_SIZE + 4096 +
                              PAPERTAPE_UNITS * (PAPERTAPE_SIZE + PAPERTAPE_NAME_SIZE + 64) +
                              FLOPPY_DRIVES * (FLOPPY_IMAGE_MAX + FLOPPY_NAME_SIZE + 64);
    const std::string why = file_read_whole(host, &data, limit)
                                ? kept_records(data, &read, stands_for)
                                : "it cannot be read";
    if (!why.empty()) return why;
    for (KeptRecord& r : read) {
        r.in = host;
        records->push_back(std::move(r));
    }
    return "";
}

// The file at `host` read once, and the one aside from it: their records
// wait until a machine takes them. One beside the autosave that cannot be
// read stays as it is, and this run keeps what it keeps aside from it.
void read_beside(const std::string& host) {
    if (!read_at.empty()) return;
    read_at = host;
    apart_at = configs_of(host);
    if (apart_at == host) apart_at.clear();
    // The files in Configs first: while the one beside the autosave is as it
    // was when it was written, each holds that one's records as they are now.
    bool stands[PARTS] = {};
    bool apart_unread = false; // one there this run cannot read: never written over
    const bool any_apart = !apart_at.empty() && pair_exists(apart_at);
    bool all_stand = any_apart;
    for (int part = 0; part < PARTS && any_apart; part++) {
        const std::string at = part_of(apart_at, part), beside = part_of(host, part);
        const FileIdentity now = file_identity_at(beside);
        FileIdentity stands_for;
        std::vector<KeptRecord> apart;
        if (!exists_at(at) || !read_kept(at, &apart, &stands_for).empty()) {
            stands[part] = !exists_at(at) && !now.known;
            all_stand = all_stand && stands[part];
            apart_unread = apart_unread || exists_at(at);
            continue;
        }
        stands[part] = stands_for.known ? file_identity_same(stands_for, now) &&
                                              now.size == stands_for.size &&
                                              now.written_ns == stands_for.written_ns
                                        : !now.known;
        all_stand = all_stand && stands[part];
        for (KeptRecord& r : apart) left.push_back(std::move(r));
        beside_ours = apart_ours = true;
    }
    if (apart_unread) apart_ours = false;
    apart_stands_for = all_stand;
    if (apart_stands_for) return;
    for (int part = 0; part < PARTS; part++) {
        if (stands[part]) continue;
        const bool there = exists_at(part_of(host, part));
        if (std::string why = read_kept(part_of(host, part), &left); !why.empty())
            beside_left = why;
        else if (there)
            beside_ours = true;
    }
    const std::string aside = aside_of(host);
    if (!beside_left.empty()) read_at = aside;
    if (!pair_exists(aside)) return;
    std::string unread;
    for (int part = 0; part < PARTS; part++)
        if (std::string why = read_kept(part_of(aside, part), &left); !why.empty()) unread = why;
    if (!unread.empty()) {
        // Neither can be read: nothing is kept over them.
        beside_blocked = !beside_left.empty();
        return;
    }
    beside_ours = true;
    if (read_at != aside) merge_from = aside;
}

std::string record_named(const KeptRecord& r);

// When the file `in` was last written (0 when it cannot be told).
std::int64_t written_at(const std::string& in) {
    const FileIdentity id = file_identity_at(in);
    return id.known ? id.written_ns : 0;
}

// A kept MDCR tape or disk saved whole under a name of its own beside the
// file that kept it ("t-older.mdcr" for "t.mdcr", `tag` "-older"), never
// over another file, so that it is the user's to open, save or drop: the
// name it is saved under, or "" when it could not be saved (it stays kept).
// `*file`: the file the record names ("" none).
std::string save_beside(const KeptRecord& r, const char* tag, std::string* file) {
    std::vector<u8> image;
    const bool read = r.kind == KEPT_MDCR
                          ? mdcr_kept_image(r.bytes.data(), r.bytes.size(), file, &image)
                          : floppy_kept_image(r.bytes.data(), r.bytes.size(), file, &image);
    if (!read) return "";
    const std::filesystem::path own(path_file_part(file->c_str()));
    std::string stem = own.stem().string(), suffix = own.extension().string();
    if (stem.empty()) stem = r.kind == KEPT_MDCR ? "tape" : "disk";
    if (suffix.empty()) suffix = r.kind == KEPT_MDCR ? ".mdcr" : ".raw";
    const std::filesystem::path folder = std::filesystem::path(r.in).parent_path();
    for (int n = 1; n < 100; n++) {
        const std::string host =
            (folder / (stem + tag + (n > 1 ? std::to_string(n) : "") + suffix)).string();
        if (exists_at(host)) continue;
        std::string error;
        if (!file_write_replace(host, image.data(), image.size(), &error)) return "";
        return host;
    }
    return "";
}

// A kept MDCR tape or disk that met a newer copy of itself (the newer one
// came back in its place, or holds it), saved beside the file that kept it
// (save_beside). What is said of it, or "" when it could not be saved.
// `waits`: the newer one waits in the file too, for a machine that takes it.
std::string set_aside(const KeptRecord& r, bool waits = false) {
    std::string name;
    const std::string host = save_beside(r, "-older", &name);
    if (host.empty()) return "";
    return "An older copy of " + record_named(r) +
           (name.empty() ? "" : " (\"" + path_to_host(name) + "\")") + " that the file \"" + r.in +
           "\" kept met a newer one, which is " +
           (waits                  ? "kept with it"
            : r.kind == KEPT_MDCR ? "the one on the deck"
                                  : "the one in the drive") +
           ": it is saved as \"" + host + "\" (open it to use it; delete that file to drop it).";
}

// Whether the file `in` that keeps a record was written after the autosave
// (or there is none): the record is then newer than the autosave's copy of
// its disk, which it replaces at the start.
bool kept_after_autosave(const std::string& in) {
    std::error_code ec;
    const auto autosave_written =
        std::filesystem::last_write_time(path_to_host(autosave_path()), ec);
    if (ec) return true;
    const auto kept_written = std::filesystem::last_write_time(in, ec);
    return !ec && kept_written >= autosave_written;
}

// "the MDCR tape", "the papertape of unit 0", "the disk of drive 0"
std::string record_named(const KeptRecord& r) {
    if (r.kind == KEPT_DISK) return "the disk of drive " + std::to_string(r.unit);
    return r.kind == KEPT_MDCR ? std::string("the MDCR tape")
                               : "the papertape of unit " + std::to_string(r.unit);
}

// Whether machine `m` takes `r` on its deck or into its drive.
bool takes(u32 m, const KeptRecord& r) {
    if (r.kind == KEPT_MDCR) return machine_table[m].traits.mdcr;
    return machine_table[m].traits.disk_layout ==
               floppy_kept_layout(r.bytes.data(), r.bytes.size()) &&
           r.unit < machine_table[m].drives;
}

// The machines that take `r` ("the PHUNSY"; "a machine with papertape unit 1").
std::string takers(const KeptRecord& r) {
    if (r.kind == KEPT_PAPERTAPE) return "a machine with papertape unit " + std::to_string(r.unit);
    std::string names;
    for (u32 m = 0; m < MACHINES; m++)
        if (takes(m, r))
            names += std::string(names.empty() ? "the " : " or the ") + machine_table[m].keyword;
    return names;
}

// Where `r` waits, why and the way on, said at the start and at every switch.
std::string waits_text(const KeptRecord& r) {
    std::string it = record_named(r);
    it[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(it[0])));
    std::string text = it + " the last quit kept waits in \"" + r.in + "\" (" + r.why + "): ";
    if (r.why.rfind("it is not whole", 0) == 0) return text + "it stays in the file as it is.";
    if (r.kind != KEPT_PAPERTAPE && !takes(machine, r)) {
        const std::string all = takers(r);
        if (all.empty()) return text + "no machine takes it; it stays in the file as it is.";
        const std::string keyword = all.substr(4, all.find(' ', 4) - 4); // "PHUNSY"
        return text + "it comes back into " + all + ": SETMACHINE " + keyword +
               ", or Settings > Machine > " + keyword + ".";
    }
    return text + "it comes back into " + takers(r) + " with that " +
           (r.kind == KEPT_DISK ? "drive" : "unit") +
           " empty, at the next start, switch or state loaded.";
}

// "unit 0 (\"k.pap\"), unit 1 (\"l.pap\")": the held back papertapes the
// file beside the autosave keeps anew (`kept` 1), keeps as they came back
// (2) or not (0).
std::string papertapes_named(int kept) {
    const bool written = held_autosave_written();
    std::string list;
    for (int u = 0; u < PAPERTAPE_UNITS; u++) {
        if (!papertape_held_back(u)) continue;
        const int fate = written && beside_keeps() ? 1 : kept_as_taken(KEPT_PAPERTAPE, u) ? 2 : 0;
        if (fate != kept) continue;
        list += (list.empty() ? "" : ", ") + std::string("unit ") + std::to_string(u) + " (\"" +
                path_file_part(papertape_file_name[u]) + "\")";
    }
    return list.empty() ? "" : "Papertapes not back in their files: " + list;
}

// A record back in the machine no longer kept by the file: its record goes.
void settled(u8 kind, int unit, bool saved) {
    // On the way out what is not kept anew stays kept as it came back.
    if (app_exiting && !saved) return;
    const auto it = std::find_if(taken.begin(), taken.end(),
                                 [&](const KeptRecord& r) { return is_record(r, kind, unit); });
    if (it == taken.end()) return;
    const std::string named = record_named(*it);
    taken.erase(it);
    if (const std::string why = write_read_file(); !why.empty())
        ui_report_in_run(why + " It still keeps " + named +
                         " as the last quit kept it, until the next quit writes it anew.\n");
}
} // namespace

namespace {
// The changed media the file of kept media keeps apart from the autosave,
// anew or as they came back (one bit each), and the file.
u32 kept_apart_media(std::string* in = nullptr) {
    u32 media = 0;
    for (int m = 0; m < MEDIA; m++) {
        const u8 kind = is_disk(m) ? KEPT_DISK : KEPT_MDCR;
        const int unit = is_disk(m) ? m : 0;
        if (!changed(m) || !kept_as_taken(kind, unit)) continue;
        media |= 1u << m;
        if (in) *in = taken_record(kind, unit)->in;
    }
    return media;
}
} // namespace

// The autosave brings the disks back in the state and the MDCR tape beside
// it, changed as they are; what it could not keep is lost, unless the file
// beside it still keeps it as it came back.
std::string media_lost_at_end() {
    const u32 apart = kept_apart_media();
    if (held_autosave_written())
        return changed_text((MEDIA_DISKS | MEDIA_TAPES) & ~kept_kinds(), ~apart);
    return changed_text(MEDIA_DISKS | MEDIA_TAPES, ~(disks_kept_older() | apart));
}

std::string media_kept_apart_at_end() {
    std::string in;
    const u32 apart = kept_apart_media(&in);
    if (!apart) return "";
    return changed_text(MEDIA_DISKS | MEDIA_TAPES, apart) + "; kept in \"" + in + "\"" +
           kept_how() + " for the next start";
}

std::string papertapes_lost_at_end() {
    return papertapes_named(0);
}

std::string papertapes_kept_at_end() {
    return papertapes_named(1);
}

std::string papertapes_kept_apart_at_end() {
    const std::string list = papertapes_named(2);
    std::string in;
    for (int u = 0; u < PAPERTAPE_UNITS && in.empty(); u++)
        if (const KeptRecord* r = taken_record(KEPT_PAPERTAPE, u)) in = r->in;
    return list.empty() ? "" : list + "; kept in \"" + in + "\"" +
                                      (kept_apart_now ? "" : " as they came back in this run,") +
                                      " for the next start";
}

static std::string keep_media(const std::string& host, bool autosave_written);

std::string media_keep_beside(const std::string& host) {
    return keep_media(host, true);
}

void media_keep_apart(const std::string& host) {
    keep_media(host, false);
}

// What each disk in the drives holds and was made from, noted for the next
// start (disk_lineage.h); a note not written is said, once a way out, and
// leaves the copies to be judged as copies with no note.
static bool unnoted_said = false;
static void note_media() {
    std::vector<DiskCopy> copies;
    const u32 bytes = floppy_geometry().image_bytes;
    for (int d = 0; d < floppy_drive_count(); d++)
        if (drive_has_disk(d)) copies.push_back(disk_lineage_copy(d, drives[d].image, bytes));
    const bool disks = !copies.empty();
    kept_tapes_to_note(&copies);
    const std::string why = disk_lineage_note(copies);
    if (!why.empty() && !unnoted_said) disk_lineage_say_unnoted(why, disks ? "disks" : "tapes");
    unnoted_said = unnoted_said || !why.empty();
}

static std::string keep_media(const std::string& host, bool autosave_written) {
    note_media();
    // What this way out keeps: the held back papertapes, the changed MDCR tape.
    std::vector<KeptRecord> now;
    for (int u = 0; u < PAPERTAPE_UNITS; u++)
        if (std::vector<u8> tape = papertape_kept_bytes(u); !tape.empty())
            now.push_back({KEPT_PAPERTAPE, u, std::move(tape), "", ""});
    if (machine_traits().mdcr)
        if (std::vector<u8> tape = mdcr_kept_bytes(); !tape.empty())
            now.push_back({KEPT_MDCR, 0, std::move(tape), "", ""});
    // The changed disks a state holds; the autosave not written, each is kept
    // here all the same, but for one the older autosave the next start
    // resumes brings back (named as kept there).
    if (!autosave_written) {
        const u32 older = disks_kept_older();
        for (int d = 0; d < FLOPPY_DRIVES; d++)
            if (std::vector<u8> disk = floppy_kept_bytes(d); !disk.empty() && !(older >> d & 1))
                now.push_back({KEPT_DISK, d, std::move(disk), "", ""});
    }
    // "MDCR tape", "Papertape in unit 0", "MDCR tape and papertapes", "Disk in drive 0"
    const auto what = [](const std::vector<KeptRecord>& records) {
        int tapes = 0, papertapes = 0, unit = 0, disks = 0, drive = 0;
        for (const KeptRecord& r : records) {
            if (r.kind == KEPT_MDCR) tapes++;
            if (r.kind == KEPT_PAPERTAPE) papertapes++, unit = r.unit;
            if (r.kind == KEPT_DISK) disks++, drive = r.unit;
        }
        std::vector<std::string> items;
        if (tapes) items.emplace_back("MDCR tape");
        if (disks) items.push_back(disks > 1 ? "disks" : "disk in drive " + std::to_string(drive));
        if (papertapes)
            items.push_back(papertapes > 1 ? "papertapes"
                                           : "papertape in unit " + std::to_string(unit));
        std::string text = text_listed(items);
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return text;
    };
    // What an earlier way out kept there that this run did not take up
    // waits on in it. One this run cannot read is left as it is, and what
    // this one keeps goes aside from it; when that cannot be read either,
    // nothing is kept.
    read_beside(host);
    const std::string target = read_at;
    if (beside_blocked) {
        if (now.empty()) return "";
        const bool tape_alone = now.size() == 1 && now[0].kind == KEPT_MDCR;
        beside_failed = host + " keeps " + (tape_alone ? "an MDCR tape" : "media") +
                        " of an earlier run that was not brought back (" + beside_left + ")";
        return what(now) + " not kept: " + beside_failed + ".";
    }
    // An MDCR tape that waits while a deck runs cannot come back (it is not
    // whole): the tape on the deck is kept in its place. A papertape that
    // waits stays beside the one kept now, to come back once its unit is
    // empty.
    std::string gone;
    const bool tape_now = std::any_of(now.begin(), now.end(),
                                      [](const KeptRecord& r) { return r.kind == KEPT_MDCR; });
    std::vector<const KeptRecord*> records;
    for (const KeptRecord& r : now) records.push_back(&r);
    for (const KeptRecord& r : left) {
        if (r.kind == KEPT_MDCR && tape_now) {
            // One file keeps one MDCR tape: the one that waits is saved
            // under a name of its own, or else gives way.
            gone = set_aside(r);
            if (gone.empty())
                gone = "The MDCR tape kept in " + r.in + " that could not come back (" + r.why +
                       ") gives way to the one on the deck.";
            continue;
        }
        records.push_back(&r);
    }
    // A file this run neither read nor wrote that keeps nothing stays.
    if (now.empty() && !beside_ours) return "";
    // The autosave not written, what is in the machine is kept apart from it
    // all the same, unless it keeps nothing new.
    if (!autosave_written && now.empty()) return "";
    std::string in;
    if (const std::string why = write_records(records, &in); !why.empty()) {
        if (now.empty() || !autosave_written) return ""; // kept in it as it came back
        beside_failed = why;
        return what(now) + " not kept: " + beside_failed;
    }
    (void)target;
    if (!gone.empty()) ui_report_failure(gone + "\n");
    beside_ours = true;
    beside_failed.clear();
    if (!autosave_written) {
        kept_apart_now = true;
        kept_apart_in = in;
    }
    // The file keeps what is in the machine now; the user staying after all
    // and saving or dropping it takes it out again.
    taken = std::move(now);
    if (tape_now)
        left.erase(std::remove_if(left.begin(), left.end(),
                                  [](const KeptRecord& r) { return r.kind == KEPT_MDCR; }),
                   left.end());
    all_in_read_file(in);
    return "";
}

// A way out that writes no autosave: what came back from the file and was
// changed again since is kept there anew, so that the file never holds an
// older copy alone. Where it cannot be written, the records stay as they
// were and the way out names the change as not kept.
void media_keep_taken_anew() {
    note_media();
    std::vector<std::vector<u8>> before;
    bool anew = false;
    for (KeptRecord& r : taken) {
        before.push_back(r.bytes);
        std::vector<u8> now = kept_bytes_now(r.kind, r.unit);
        if (now.empty() || now == r.bytes) continue;
        r.bytes = std::move(now);
        anew = true;
    }
    if (!anew) return;
    if (write_read_file().empty()) {
        kept_apart_now = true;
        return;
    }
    for (std::size_t i = 0; i < taken.size(); i++) taken[i].bytes = std::move(before[i]);
}

void media_kept_reset() {
    unnoted_said = false;
    read_at.clear();
    merge_from.clear();
    beside_blocked = false;
    beside_left.clear();
    beside_failed.clear();
    beside_ours = false;
    apart_at.clear();
    apart_ours = false;
    apart_stands_for = false;
    kept_apart_now = false;
    kept_apart_in.clear();
    taken.clear();
    left.clear();
    waits_said.clear();
    kept_tapes_forget();
}

void media_keep_forget() {
    unnoted_said = false;
    beside_failed.clear();
    kept_apart_now = false;
}

bool media_kept_beside(const std::string& host) {
    return pair_exists(host) || pair_exists(aside_of(host)) || pair_exists(configs_of(host));
}

// What is said of a kept disk back in `drive` whose file is no longer the
// file it was when the disk was kept (another program wrote it, or a backup
// was put in its place): "" when it is.
static std::string file_differs(int drive) {
    const FloppyDrive& d = drives[drive];
    if (!d.file_name[0] || !d.file_identity.known) return "";
    int error = 0;
    const std::string host = path_to_host(d.file_name);
    const FileFate fate = file_identity_fate(host, d.file_identity, true, &error);
    if (fate == FileFate::same) return "";
    const std::string n = std::to_string(drive);
    const std::string ways = "Update disk... asks for a name to save the disk under (choosing "
                             "that file's own name replaces what it holds); the port's "
                             "UPDATEDISK " + n + " <file> saves it under another name.";
    if (fate == FileFate::removed) return " Its file was removed since the disk was kept: " + ways;
    return " Its file differs from what it was when the disk was kept (another program changed "
           "it, or a copy was put in its place), and is not written over unasked: " + ways;
}

// Whether kept tape `a` is to be tried before `b`, another copy of that
// tape: the one that came after the other (kept_tapes.h), else the one whose
// file was written last (kept by another build, which notes nothing).
static bool tape_newer(const KeptRecord& a, const KeptRecord& b) {
    const KeptTape kind = a.kind == KEPT_MDCR ? KeptTape::mdcr : KeptTape::papertape;
    const CopyOrder order = kept_tape_order(kind, a.bytes, b.bytes);
    if (order != CopyOrder::unknown) return order == CopyOrder::first_newer;
    return written_at(a.in) > written_at(b.in);
}

// Whether the MDCR tape record `r` that did not come back met a newer copy
// of itself: another tape record came back before it or waits before it
// (the newer, tried first). One file keeps one tape.
static bool tape_meets_newer(const KeptRecord& r, const std::vector<KeptRecord>& waiting) {
    const auto same = [&r](const KeptRecord& o) { return is_record(o, r.kind, r.unit); };
    if (std::any_of(waiting.begin(), waiting.end(), same)) return true;
    const KeptRecord* back = taken_record(r.kind, r.unit);
    return back && !tape_newer(r, *back);
}

namespace {
// A copy of a disk as two kept copies are told apart: its layout, its file
// (name and what the file was), its image and what it was made from.
struct DiskOf {
    bool whole = false;
    DiskLayout layout = DiskLayout::NONE;
    std::string file;
    FileIdentity identity;
    std::vector<u8> image;
    DiskCopy copy;
};

DiskOf disk_of(const KeptRecord& r) {
    DiskOf d;
    d.layout = floppy_kept_layout(r.bytes.data(), r.bytes.size());
    d.whole = r.kind == KEPT_DISK && floppy_kept_image(r.bytes.data(), r.bytes.size(), &d.file,
                                                       &d.image, &d.identity);
    if (d.whole) d.copy = disk_copy_noted(d.image.data(), d.image.size());
    return d;
}

DiskOf disk_in(int drive) {
    DiskOf d;
    d.whole = true;
    d.layout = machine_traits().disk_layout;
    d.file = drives[drive].file_name;
    d.identity = drives[drive].file_identity;
    const u32 bytes = floppy_geometry().image_bytes;
    d.image.assign(drives[drive].image, drives[drive].image + bytes);
    d.copy = disk_lineage_copy(drive, drives[drive].image, bytes);
    return d;
}

// Whether two copies of a disk are one medium: the same layout and the same
// file (its device and inode, or the same name), never a drive number; a
// disk of no file is its own copies' medium by what they were made from.
bool one_medium(const DiskOf& a, const DiskOf& b) {
    if (!a.whole || !b.whole || a.layout != b.layout) return false;
    if (a.file.empty() != b.file.empty()) return false;
    if (a.file.empty()) {
        const CopyOrder order = disk_copies_order(a.copy, b.copy);
        return order != CopyOrder::neither && order != CopyOrder::unknown;
    }
    return a.file == b.file ||
           (a.identity.known && b.identity.known && file_identity_same(a.identity, b.identity));
}

// What a kept disk met here: nothing of its medium; the same copy (back or
// waiting already); an older copy of it in a drive (it takes its place);
// a newer one (it is the older); another version (neither made from the
// other: the one in the drive stays); or another record of its medium that
// waits too.
enum class Met { nothing, same, over, newer, version, waits };
struct Meeting {
    Met what = Met::nothing;
    int drive = -1;    // the drive of the copy it met
    bool known = true; // another version: not one whose note is missing
};

Meeting met_as(CopyOrder order, int drive) {
    switch (order) {
    case CopyOrder::same:
        return {Met::same, drive};
    case CopyOrder::first_newer:
        return {Met::over, drive};
    case CopyOrder::second_newer:
        return {Met::newer, drive};
    case CopyOrder::neither:
        break;
    case CopyOrder::unknown:
        return {Met::version, drive, false};
    }
    return {Met::version, drive};
}

// Where two kept copies of one medium meet, which is newer (disk_copies_order):
// another record of its medium back already or waiting, and at the start a
// drive that holds its medium as the resumed autosave or the start's file
// brought it (not a disk another record brought back now: `back`, a bit a
// drive). A copy this build noted nothing of (an earlier build's record) is
// judged by what it holds; and as newer than the autosave's copy while the
// autosave was not written since it was kept.
Meeting meets(const KeptRecord& r, const DiskOf& mine, const std::vector<KeptRecord>& waiting,
              bool at_start, u32 back) {
    for (const KeptRecord& t : taken)
        if (t.kind == KEPT_DISK && one_medium(mine, disk_of(t))) {
            const Meeting m = met_as(disk_copies_order(mine.copy, disk_of(t).copy), t.unit);
            if (m.what == Met::same) return {Met::same, -1}; // back already
            return m.what == Met::over ? Meeting{Met::version, t.unit, true} : m;
        }
    for (const KeptRecord& w : waiting)
        if (w.kind == KEPT_DISK && one_medium(mine, disk_of(w))) {
            const Meeting m = met_as(disk_copies_order(mine.copy, disk_of(w).copy), -1);
            return m.what == Met::same || m.what == Met::newer ? m : Meeting{Met::waits, -1};
        }
    if (!at_start || mine.layout != machine_traits().disk_layout) return {};
    // Its own drive first; a disk of no file only there.
    std::vector<int> in_order;
    if (r.unit >= 0 && r.unit < floppy_drive_count()) in_order.push_back(r.unit);
    for (int d = 0; d < floppy_drive_count() && !mine.file.empty(); d++)
        if (d != r.unit) in_order.push_back(d);
    for (const int d : in_order) {
        if (!drive_has_disk(d) || (back >> d & 1)) continue;
        const DiskOf there = disk_in(d);
        if (!one_medium(mine, there)) continue;
        CopyOrder order = disk_copies_order(mine.copy, there.copy);
        if (order == CopyOrder::unknown && !disk_copy_known(mine.copy) && kept_after_autosave(r.in))
            order = CopyOrder::first_newer;
        return met_as(order, d);
    }
    return {};
}

// "DAY1.TXT and DAY2.TXT": those of `files` that `other` lacks.
std::string files_lacking(const std::vector<std::string>& files,
                          const std::vector<std::string>& other) {
    std::vector<std::string> only;
    for (const std::string& f : files)
        if (std::find(other.begin(), other.end(), f) == other.end()) only.push_back(f);
    return text_listed(only);
}

// A kept disk that met another version of itself in `drive` (neither made
// from the other, or not `known` which is newer): the one in the drive stays, the kept one is saved beside
// the file that kept it under a name that says so, and both are named with
// the files each holds that the other does not. "" when it could not be
// saved (it stays kept).
std::string set_beside_as_version(const KeptRecord& r, const DiskOf& mine, int drive, bool known) {
    std::string name;
    const std::string host = save_beside(r, "-other-version", &name);
    if (host.empty()) return "";
    const std::string in_drive = "the one in drive " + std::to_string(drive);
    std::string text = (known ? "Two versions of " : "Two copies of ") + record_named(r) +
                       (name.empty() ? std::string(" (a new disk)")
                                     : " (\"" + path_to_host(name) + "\")") +
                       (known ? " met, neither made from the other: "
                              : " met, and which is newer is not known (one carries no note of "
                                "what it was made from): ") +
                       in_drive +
                       " stays, and the one the file \"" + r.in + "\" kept is saved as \"" +
                       host + "\" (open it to use it; delete that file to drop it).";
    const std::vector<std::string> kept = floppy_image_files(drive, mine.image),
                                   there = floppy_image_files(drive, disk_in(drive).image);
    const std::string only_there = files_lacking(there, kept), only_kept = files_lacking(kept, there);
    if (!only_there.empty()) text += " Only " + in_drive + " holds " + only_there + ".";
    if (!only_kept.empty()) text += " Only the one saved holds " + only_kept + ".";
    return text;
}

// Of two kept copies of one disk, the newer is tried first; of two of one
// tape, the one that came after the other.
void newer_first(std::vector<KeptRecord>* records) {
    for (std::size_t i = 0; i < records->size(); i++)
        for (std::size_t j = i + 1; j < records->size(); j++) {
            const KeptRecord &first = (*records)[i], &then = (*records)[j];
            if (first.kind != then.kind) continue;
            if (first.kind != KEPT_DISK) {
                if (first.unit == then.unit && tape_newer(then, first))
                    std::swap((*records)[i], (*records)[j]);
                continue;
            }
            const DiskOf a = disk_of(first), b = disk_of(then);
            if (one_medium(a, b) && disk_copies_order(b.copy, a.copy) == CopyOrder::first_newer)
                std::swap((*records)[i], (*records)[j]);
        }
}
} // namespace

std::string media_kept_files(const std::string& host) {
    std::vector<std::string> files;
    for (const std::string& file : {host, aside_of(host), configs_of(host)})
        for (int part = 0; part < PARTS; part++)
            if (exists_at(part_of(file, part))) files.push_back("\"" + part_of(file, part) + "\"");
    return text_listed(files);
}

std::vector<std::string> media_take_up_kept(const std::string& host, bool at_start) {
    read_beside(host);
    std::vector<std::string> said;
    if (!beside_left.empty() && at_start)
        said.push_back("The media kept in \"" + host + "\" are not back (" + beside_left +
                       "): the file stays as it is" +
                       (beside_blocked ? std::string(".")
                                       : ", and what this version keeps goes into \"" + read_at +
                                             "\"."));
    // Two kept copies of a tape: the one that came after the other is tried
    // first, else the one written last (kept by another build). Two kept
    // copies of one disk: the newer by what it was made from.
    std::stable_sort(left.begin(), left.end(), [](const KeptRecord& a, const KeptRecord& b) {
        return written_at(a.in) > written_at(b.in);
    });
    newer_first(&left);
    std::vector<KeptRecord> waiting;
    u32 disks_back = 0; // a disk back now keeps its drive from any other record
    bool set_aside_any = false;
    for (KeptRecord& r : left) {
        const bool tape = r.kind == KEPT_MDCR;
        bool back = false;
        if (r.kind == KEPT_DISK) {
            // Where it meets another copy of its disk, the newer stays or
            // takes the drive; the older, and another version, are saved
            // beside the file that kept them; the same copy twice is one.
            const DiskOf mine = disk_of(r);
            const Meeting m = meets(r, mine, waiting, at_start, disks_back);
            std::string text;
            if (m.what == Met::same && m.drive < 0) {
                set_aside_any = true; // kept already by the record back or waiting
                continue;
            }
            if (m.what == Met::same && (disks_back >> m.drive & 1)) {
                set_aside_any = true; // back already from another record
                continue;
            }
            if (m.what == Met::newer) text = set_aside(r, m.drive < 0);
            if (m.what == Met::version) text = set_beside_as_version(r, mine, m.drive, m.known);
            if (!text.empty()) {
                said.push_back(std::move(text));
                set_aside_any = true;
                continue;
            }
            const bool over = m.what == Met::over || m.what == Met::same;
            const int into = over ? m.drive : r.unit;
            back = floppy_kept_restore(into, r.bytes.data(), r.bytes.size(), over, &r.why);
            if (back) {
                r.unit = into;
                disks_back |= 1u << into; // a drive there, 0 to 3
                disk_lineage_took_copy(into, mine.copy);
            }
        } else if (tape && !machine_traits().mdcr)
            r.why = std::string("the ") + machine_desc().keyword + " has no MDCR deck";
        else if (tape && mdcr_blocks)
            r.why = "the MDCR deck holds another tape";
        else if (tape)
            back = mdcr_kept_restore(r.bytes.data(), r.bytes.size(), &r.why);
        else
            back = papertape_kept_restore(r.unit, r.bytes.data(), r.bytes.size(), &r.why);
        if (back && r.kind != KEPT_DISK)
            kept_tape_came_back(tape ? KeptTape::mdcr : KeptTape::papertape, r.unit, r.bytes);
        // A tape that met a newer copy of itself (came back before it)
        // does not wait to come in unasked.
        if (!back && tape && tape_meets_newer(r, waiting))
            if (std::string text = set_aside(r); !text.empty()) {
                said.push_back(std::move(text));
                set_aside_any = true;
                continue;
            }
        if (!back) {
            waiting.push_back(std::move(r));
            continue;
        }
        if (r.kind == KEPT_DISK)
            said.push_back("The disk the last quit kept is back in drive " +
                           std::to_string(r.unit) + " (" +
                           (drives[r.unit].file_name[0] ? path_to_host(drives[r.unit].file_name)
                                                        : std::string("a new disk")) +
                           ")." + file_differs(r.unit));
        else
            said.push_back(tape ? "The MDCR tape the last quit kept is back on the deck (" +
                                      path_to_host(mdcr_file_name) + ")." + kept_tape_file_differs()
                                : "The papertape the last quit kept is back in unit " +
                                      std::to_string(r.unit) + " (" +
                                      path_to_host(papertape_file_name[r.unit]) + ").");
        r.why.clear();
        taken.push_back(std::move(r));
    }
    left = std::move(waiting);
    // A file of the tapes that holds disks too (as the version before wrote
    // it), read now, is written again without them (they go into their own
    // file first), so that the builds before kept disks read it again.
    const auto in_tapes_file = [&host](const KeptRecord& r) {
        return r.kind == KEPT_DISK && (r.in == part_of(host, 0) || r.in == aside_of(host) ||
                                       r.in == configs_of(host));
    };
    const bool combined = at_start && !beside_blocked &&
                          (std::any_of(taken.begin(), taken.end(), in_tapes_file) ||
                           std::any_of(left.begin(), left.end(), in_tapes_file));
    // What was set aside leaves the files that kept it (now kept in its own).
    if (set_aside_any || combined)
        if (const std::string why = write_read_file(); !why.empty())
            said.push_back(why + " It still keeps the older copies as the last quit kept them.");
    for (const KeptRecord& r : left) {
        std::string text = waits_text(r);
        if (waits_unsaid > 0 ||
            std::find(waits_said.begin(), waits_said.end(), text) != waits_said.end())
            continue;
        waits_said.push_back(text);
        said.push_back(std::move(text));
    }
    return said;
}

void media_kept_said_forget() {
    waits_said.clear();
}

MediaKeptWaitsSaid::MediaKeptWaitsSaid() {
    waits_unsaid++;
}
MediaKeptWaitsSaid::~MediaKeptWaitsSaid() {
    waits_unsaid--;
}

void media_kept_tape_settled(bool saved) {
    kept_tape_as_its_file(KeptTape::mdcr, 0);
    settled(KEPT_MDCR, 0, saved);
}

void media_kept_papertape_settled(int unit, bool saved) {
    if (saved) kept_tape_as_its_file(KeptTape::papertape, unit);
    settled(KEPT_PAPERTAPE, unit, saved);
}

void media_kept_disk_settled(int drive, bool saved) {
    settled(KEPT_DISK, drive, saved);
}

void media_kept_disks_swapped(int a, int b) {
    disk_lineage_swapped(a, b);
    bool moved = false;
    for (KeptRecord& r : taken) {
        if (r.kind != KEPT_DISK || (r.unit != a && r.unit != b)) continue;
        r.unit = r.unit == a ? b : a;
        moved = true;
    }
    if (!moved) return;
    if (const std::string why = write_read_file(); !why.empty())
        ui_report_in_run(why + " It still keeps the disks as the last quit kept them.\n");
}

std::string media_kept_older_at_end() {
    return changed_text(MEDIA_DISKS, disks_kept_older() & ~kept_apart_media());
}

std::string media_kept_at_end() {
    return media_changed_text(kept_kinds());
}

int media_may_take_name(int medium, const std::string& host) {
    if (!exists_at(host)) return 1;
    std::string it = media_what(medium);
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
                            std::optional<StateDisk> (*disks)[FLOPPY_DRIVES]) {
    std::string data;
    if (!file_read_whole(path_to_host(path), &data, load_kind_max_size(KIND_COS))) return false;
    const StateReadFrom written(path_to_host(path));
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

bool media_state_loading() {
    return states_loading > 0;
}
