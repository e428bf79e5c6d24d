#include "computers/binbug_dos.h"

#include "computers/chunk_file.h"
#include "computers/dos_files.h"
#include "computers/dos_map.h"
#include "core/emu.h"
#include "core/machine_ops.h"
#include "core/message.h"
#include "core/serial.h"
#include "core/settings_vars.h"
#include "core/ui_host.h"
#include "peripherals/floppy.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <vector>

namespace {

constexpr int BLOCKS = 400, TRACKS = 40, SECTORS = 10, DATA = 254, ENTRIES = 100;
constexpr int FILE_LIST_BYTES = 2540, CAPACITY = 99060, TOTAL = 101600;
// A text file (extension SRC or TXT) starts with STX and ends at ETX; the
// bytes after ETX in its last block are no part of it.
constexpr u8 STX = 0x02, ETX = 0x03;

bool is_text(const char* ext) {
    return strcasecmp(ext, "SRC") == 0 || strcasecmp(ext, "TXT") == 0;
}

u8* image(int drive) {
    return drives[drive].image;
}
u8* block(int drive, int b) {
    return image(drive) + b * 256;
}
// Block number of a track and sector (sectors from 1); -1 outside the disk.
int block_of(int track, int sector) {
    if (track < 0 || track >= TRACKS || sector < 1 || sector > SECTORS) return -1;
    return track * SECTORS + sector - 1;
}
u8* entry_at(int drive, int e) {
    return image(drive) + (e / 10) * 256 + 16 + (e % 10) * 24;
}
int bcd(u8 v) {
    return (v >> 4) > 9 || (v & 15) > 9 ? 0 : (v >> 4) * 10 + (v & 15);
}
u8 to_bcd(int v) {
    return static_cast<u8>((v / 10 % 10) << 4 | v % 10);
}
int blocks_of_entry(const u8* e) {
    return e[17] << 8 | e[18];
}
void link(u8* cell, int next_block) {
    cell[0] = static_cast<u8>(next_block / SECTORS);
    cell[1] = static_cast<u8>(next_block % SECTORS + 1);
}
// Whether the disk holds this DOS: its header names the geometry a format
// writes there, or, a byte of it being damaged, the file list's blocks 0-9
// are linked as a format links them. A disk that was never formatted (or is
// another system's) has neither, and no file list, free chain or room to be
// judged by.
bool holds_dos(const u8* img) {
    if (img[8] == TRACKS && img[9] == SECTORS) return true;
    for (int b = 0; b < 9; b++)
        if (img[b * 256] != (b + 1) / SECTORS || img[b * 256 + 1] != (b + 1) % SECTORS + 1)
            return false;
    return img[9 * 256] == 0xFF;
}
constexpr const char* NO_DOS = DOS_NONE;

// Blocks first..last of an image each linked to the next, as a format
// links them; the last ends its chain.
void link_as_formatted(u8* img, int first, int last) {
    for (int b = first; b <= last; b++)
        link(img + b * 256, b + 1);
    img[last * 256] = 0xFF;
}

// ---- walking a chain --------------------------------------------------------------------------

struct Walk {
    bool error = false;
    int count = 0;
    int last = -1;
    std::vector<u8> data;     // the blocks' data bytes, with the load flag
    std::vector<u32> offsets; // image offset of each loaded block
};

// The lister's walk: marks each block in the block map; every fault ends it
// with a message, which follows the listing's line of the chain's owner. A
// quiet walk (the reading before a command) says nothing: its message would
// lead that command's answer for another file without naming its own.
Walk walk_chain(int drive, int start, int end, int size, u8 mark, bool load, bool quiet) {
    Walk w;
    auto say = [&](const char* text, int n) {
        w.error = true;
        if (!quiet) con_printf(text, n);
    };
    if (start < 0 || start >= BLOCKS) say("Invalid start block!\n", 0);
    if (end < 0 || end >= BLOCKS) say("Invalid end block!\n", 0);
    if (size >= CAPACITY + 1) say("Excessive length!\n", 0);
    if (w.error) return w;
    u8* map = drives[drive].block_map;
    int b = start;
    for (;;) {
        if (map[b] != BLOCK_LOST) {
            say("Block at $%Xxx is used more than once!\n", b);
            break;
        }
        map[b] = mark;
        w.count++;
        w.last = b;
        const u8 nt = block(drive, b)[0], ns = block(drive, b)[1];
        if (nt >= TRACKS && nt != 0xFF) {
            say("Block at $%Xxx has an invalid next track field!\n", b);
            break;
        }
        if (ns < 1 || ns > SECTORS) {
            say("Block at $%Xxx has an invalid next sector field!\n", b);
            break;
        }
        const int next = nt == 0xFF ? -1 : block_of(nt, ns);
        if (next == b) {
            say("Block at $%Xxx has a circular reference!\n", b);
            break;
        }
        if (load) {
            w.data.insert(w.data.end(), block(drive, b) + 2, block(drive, b) + 256);
            w.offsets.push_back(static_cast<u32>(b) * 256);
        }
        if (verbose_log && !quiet) {
            if (next < 0)
                con_printf(" $%5Xxx: Next block:  None\n", b);
            else
                con_printf(" $%5Xxx: Next block: $%3Xxx\n", b, next);
        }
        if (next < 0 || w.count > 390) break;
        b = next;
    }
    if (w.count > 390) say("Too many blocks!\n", 0);
    if (w.count * DATA != size) {
        w.error = true;
        if (!quiet)
            con_printf("Incorrect size (stored %d vs. calculated %d bytes)!\n", size,
                       w.count * DATA);
    }
    if (w.last >= 0 && w.last / SECTORS != end / SECTORS) {
        w.error = true;
        if (!quiet)
            con_printf("Incorrect end track (stored %d vs. calculated %d)!\n", end / SECTORS,
                       w.last / SECTORS);
    }
    if (w.last >= 0 && w.last % SECTORS != end % SECTORS) {
        w.error = true;
        if (!quiet)
            con_printf("Incorrect end sector (stored %d vs. calculated %d!)!\n", end % SECTORS + 1,
                       w.last % SECTORS + 1);
    }
    return w;
}

// The CMD records of a loaded file: their start address, 0 when the blocks
// end first.
u32 check_records(const Walk& w, bool* error) {
    auto image_address = [&](size_t at) {
        const size_t i = at / DATA;
        return i < w.offsets.size() ? w.offsets[i] + 2 + static_cast<u32>(at % DATA) : 0u;
    };
    size_t at = 0;
    while (at + 3 <= w.data.size()) {
        const u32 address = static_cast<u32>(w.data[at] << 8 | w.data[at + 1]);
        const u32 length = w.data[at + 2];
        if (address > 0x7FFF) {
            *error = true;
            con_printf("Invalid load start address of $%X!\n", address);
        }
        if (address + length > 0x8000) {
            *error = true;
            con_printf("Invalid load end address of $%X!\n", address + length);
        }
        if (length > 251) {
            *error = true;
            con_printf("Unexpected chunk size of %d!\n", length);
        }
        if (length == 0) {
            if (verbose_log)
                con_printf("           Start addr:  $%4X        found at $%5X..$%X+\n", address,
                           image_address(at), image_address(at + 2));
            return address;
        }
        if (verbose_log)
            con_printf("           Chunk addr:  $%4X..$%4X found at $%5X+\n", address,
                       address + length - 1, image_address(at));
        at += 3 + length;
    }
    return 0;
}

void entry_range(int drive, int e, int* start, int* end);

// ---- the map of the disk ----------------------------------------------------------------------

// A chain as it lies on the disk: its blocks from the first on, up to its
// end block (-1: none), its end mark, where it runs into the file list
// (whose blocks 0-9 are the list's own, never a chain's: `list_block` is
// the block it runs into), or where a link loops back into it or leaves the
// disk (broken: `at` is the block of that link, -1 when the first block is
// off the disk).
struct Chain {
    std::vector<int> blocks;
    bool broken = false, loops = false;
    int at = -1;
    int list_block = -1;
};

Chain follow(int drive, int start, int end) {
    Chain c;
    bool seen[BLOCKS] = {};
    int b = start;
    while (b >= 0 && b < BLOCKS && !seen[b]) {
        if (b < 10) {
            c.list_block = b;
            return c;
        }
        seen[b] = true;
        c.blocks.push_back(b);
        if (b == end) return c;
        const u8 nt = block(drive, b)[0];
        if (nt == 0xFF) return c;
        c.at = b;
        b = block_of(nt, block(drive, b)[1]);
    }
    c.broken = true;
    c.loops = b >= 0 && b < BLOCKS;
    return c;
}

// Who holds each block: the file list (blocks 0-9, whose first opens with
// the header), the chain of free blocks from the header's first to its last
// free block, and each file's chain from its entry's start block to its end
// block, read as the disk holds them up to where it runs into the file list.
struct BinbugMap {
    DosMap holders{BLOCKS};
    Chain files[ENTRIES]; // empty for a free entry
    Chain free_chain;
    int last_free = -1; // the header's last free block, -1 when it names none or none is free
};

bool entry_used(int drive, int e) {
    const u8 first = entry_at(drive, e)[0];
    return first >= 1 && first <= 127;
}

BinbugMap map_disk(int drive) {
    BinbugMap m;
    for (int b = 0; b < 10; b++)
        m.holders.claim(b, DosMap::FILE_LIST);
    const u8* h = image(drive);
    if ((h[6] << 8 | h[7]) > 0) {
        m.last_free = block_of(h[4], h[5]);
        m.free_chain = follow(drive, block_of(h[2], h[3]), m.last_free);
        for (int b : m.free_chain.blocks)
            m.holders.claim(b, DosMap::FREE);
    }
    for (int e = 0; e < ENTRIES; e++) {
        if (!entry_used(drive, e)) continue;
        int s, t;
        entry_range(drive, e, &s, &t);
        m.files[e] = follow(drive, s, t);
        for (int b : m.files[e].blocks)
            m.holders.claim(b, e);
    }
    return m;
}

// Entry `e`'s name as the listing shows it: "NAME.EXT", or "NAME".
std::string shown_entry(int drive, int e) {
    char n[11], x[4];
    std::snprintf(n, sizeof n, "%.10s", reinterpret_cast<const char*>(entry_at(drive, e)));
    std::snprintf(x, sizeof x, "%.3s", reinterpret_cast<const char*>(entry_at(drive, e) + 10));
    return dos_shown_name(x[0] ? std::string(n) + "." + x : std::string(n));
}

// What holds block `b` besides the chain looked at, in words.
std::string holder_text(int drive, int holder, int b) {
    char text[96];
    if (holder == DosMap::FILE_LIST)
        std::snprintf(text, sizeof text, "its chain runs into the file list at block $%Xxx", b);
    else if (holder == DosMap::FREE)
        std::snprintf(text, sizeof text, "block $%Xxx is also in the chain of free blocks", b);
    else
        std::snprintf(text, sizeof text, "block $%Xxx is also %s's", b,
                      shown_entry(drive, holder).c_str());
    return text;
}

// What keeps entry `e`'s chain from being its own alone: a block that
// another file, the file list or the free chain holds too; "" when nothing
// does. (A chain that loops or leaves the disk is Chain::broken.)
std::string shared_block(const BinbugMap& m, int drive, int e) {
    for (int b : m.files[e].blocks) {
        const int other = m.holders.other(b, e);
        if (other != DosMap::NOBODY) return holder_text(drive, other, b);
    }
    return "";
}

// What keeps a command from writing entry `e`'s blocks: "" when it may.
std::string file_fault(const BinbugMap& m, int drive, int e) {
    if (m.files[e].broken) return "its chain of blocks is broken";
    if (m.files[e].list_block >= 0)
        return holder_text(drive, DosMap::FILE_LIST, m.files[e].list_block);
    return shared_block(m, drive, e);
}

// Where entry `e`'s chain, whole and its own, ends before the file its entry
// stores: fewer blocks than it counts, or not its end block; "" when it
// does not.
std::string short_chain(const BinbugMap& m, int drive, int e) {
    const std::vector<int>& chain = m.files[e].blocks;
    if (chain.empty()) return "";
    const int stored = blocks_of_entry(entry_at(drive, e));
    int start, end;
    entry_range(drive, e, &start, &end);
    char text[96];
    if (static_cast<int>(chain.size()) < stored)
        std::snprintf(text, sizeof text,
                      "its chain of blocks ends at block $%Xxx, after %d of its %d blocks",
                      chain.back(), static_cast<int>(chain.size()), stored);
    else if (chain.back() != end)
        std::snprintf(text, sizeof text,
                      "its chain of blocks ends at block $%Xxx, before its last block $%Xxx",
                      chain.back(), end);
    else
        return "";
    return text;
}

void entry_range(int drive, int e, int* start, int* end) {
    const u8* d = entry_at(drive, e);
    *start = d[13] * SECTORS + d[14] - 1;
    *end = d[15] * SECTORS + d[16] - 1;
}

// The one check of a name the disk is to store, "NAME.EXT" split at its
// first dot: up to 10 characters and up to 3 of extension, held in 13 bytes
// padded with zeros, ASCII only (an entry whose first byte is 0 or from 128
// up is free), no control character or blank (listed as "_" and as padding),
// and a name of one character at least (an empty one would free the entry).
// Letters are stored in upper case. False after the refusal.
bool split_name(const char* name, std::string* base, std::string* ext, std::string* why) {
    const char* dot = std::strchr(name, '.');
    *base = dot ? std::string(name, dot) : std::string(name);
    *ext = dot ? std::string(dot + 1) : std::string();
    if (!dos_name_chars_ok("BINBUG", name, why)) return false;
    if (base->empty())
        return dos_refuse_name(why, "BINBUG", name, "a name has one character at least");
    if (base->size() > 10)
        return dos_refuse_name(why, "BINBUG", name, "a name has 10 characters at most");
    if (ext->size() > 3)
        return dos_refuse_name(why, "BINBUG", name, "an extension has 3 characters at most");
    for (std::string* s : {base, ext})
        for (char& c : *s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return true;
}

void store_name(u8* e, const std::string& base, const std::string& ext) {
    std::memset(e, 0, 13);
    std::memcpy(e, base.data(), base.size());
    std::memcpy(e + 10, ext.data(), ext.size());
}

// A used entry of the drive, other than `except`, named `base`.`ext`
// (letter case ignored); -1 when none is.
int entry_named(int drive, const std::string& base, const std::string& ext, int except = -1) {
    for (int e = 0; e < ENTRIES; e++) {
        const u8* en = entry_at(drive, e);
        if (e == except || en[0] < 1 || en[0] > 127) continue;
        char n[11], x[4];
        std::snprintf(n, sizeof n, "%.10s", reinterpret_cast<const char*>(en));
        std::snprintf(x, sizeof x, "%.3s", reinterpret_cast<const char*>(en + 10));
        if (strcasecmp(n, base.c_str()) == 0 && strcasecmp(x, ext.c_str()) == 0) return e;
    }
    return -1;
}

} // namespace

// ---- the operations ---------------------------------------------------------------------------

namespace {

bool binbug_takes_size(u64 bytes) {
    return bytes == BINBUG_DISK_BYTES || bytes == BINBUG_SHORT_DISK_BYTES;
}

} // namespace

bool binbug_image_from_file(const std::vector<u8>& file, u8* out) {
    if (!binbug_takes_size(file.size())) {
        ui_warning("File is wrong size!");
        return false;
    }
    std::memcpy(out, file.data(), file.size());
    if (file.size() == BINBUG_SHORT_DISK_BYTES) {
        std::memset(out + BINBUG_SHORT_DISK_BYTES, 0xE5,
                    BINBUG_DISK_BYTES - BINBUG_SHORT_DISK_BYTES);
        link_as_formatted(out, 370, BLOCKS - 1);
    }
    return true;
}

namespace {

// Where the header keeps the day the disk was formatted (three BCD bytes).
constexpr u32 FORMAT_DATE = 13, FORMAT_DATE_BYTES = 3;

// A new disk as the format makes it, undated (BINBUG_DISK_BYTES in `img`).
void new_disk(u8* img) {
    std::memset(img, 0xE5, BINBUG_DISK_BYTES);
    link_as_formatted(img, 0, 9);
    link_as_formatted(img, 10, BLOCKS - 1);
    const u8 header[11] = {1, 1, 39, 10, 390 >> 8, 390 & 0xFF, 40, 10, 0x42, 0x51, 0x21};
    std::memcpy(img + 2, header, 11);
    std::memset(img + FORMAT_DATE, 0, FORMAT_DATE_BYTES);
}

} // namespace

void binbug_dos_format(int drive) {
    std::vector<u8> blank(BINBUG_DISK_BYTES);
    u8* img = blank.data();
    new_disk(img);
    if (guest_memory[0x70FC] == 0xFF)
        std::memcpy(img + FORMAT_DATE, guest_memory + 0x70FD, FORMAT_DATE_BYTES);
    floppy_take_image(drive, img, "");
}

bool binbug_dos_fresh(const u8* image) {
    std::vector<u8> blank(BINBUG_DISK_BYTES);
    new_disk(blank.data());
    std::memcpy(blank.data() + FORMAT_DATE, image + FORMAT_DATE, FORMAT_DATE_BYTES);
    return std::memcmp(blank.data(), image, BINBUG_DISK_BYTES) == 0;
}

void binbug_dos_list_directory(int quiet, int drive) {
    if (drive < 0 || drive >= FLOPPY_DRIVES || !drives[drive].present) return;
    FloppyDrive& d = drives[drive];
    const u8* h = image(drive);
    std::memset(d.block_map, BLOCK_LOST, sizeof d.block_map);
    if (!holds_dos(h)) {
        for (int e = 0; e < ENTRIES; e++)
            d.name_cache[e][0] = 0;
        if (!quiet) con_printf("%s\n\n", NO_DOS);
        floppy_shown_drive = static_cast<u32>(drive);
        floppy_refresh(3, drive);
        return;
    }
    const int hd = bcd(h[13]), hm = bcd(h[14]), hy = bcd(h[15]);
    if (!quiet) {
        const std::string identity =
            dos_shown_name(std::string(reinterpret_cast<const char*>(h + 10), 3));
        con_printf("Tracks on disk:    %d\nSectors per track: %d\nDisk identity:     "
                   "\"%s\"\n\nFilename  .Ext  Start..Finish  Size Type   Date",
                   h[8], h[9], identity.c_str());
        if (verbose_log)
            con_printf("\n-------------------------------------------------\n(File List)    $    "
                       "%d..$  9FF  %d n/a  %2d/%2d/%2d\n",
                       2, FILE_LIST_BYTES, hd, hm, hy);
        else
            con_printf("   StAdr\n-------------------------------------------------------\n(File "
                       "List)    $    %d..$  9FF  %d n/a  %2d/%2d/%2d  n/a\n",
                       2, FILE_LIST_BYTES, hd, hm, hy);
    }
    walk_chain(drive, 0, 9, FILE_LIST_BYTES, BLOCK_DIRECTORY, false, quiet);

    const int f = h[2] * SECTORS + h[3] - 1, l = h[4] * SECTORS + h[5] - 1;
    const int free_size = (h[6] << 8 | h[7]) * DATA;
    if (!quiet) {
        con_printf("(Free Area)    $%5X..$%5X %5d n/a  %2d/%2d/%2d", f * 256 + 2, l * 256 + 255,
                   free_size, hd, hm, hy);
        con_printf(verbose_log ? "\n" : "  n/a\n");
    }
    walk_chain(drive, f, l, free_size, BLOCK_FREE, false, quiet);

    int used = 0;
    for (int e = 0; e < ENTRIES; e++) {
        const u8* en = entry_at(drive, e);
        if (en[0] < 1 || en[0] > 127) {
            d.name_cache[e][0] = 0;
            continue;
        }
        std::snprintf(d.name_cache[e], sizeof d.name_cache[e], "%.10s",
                      reinterpret_cast<const char*>(en));
        std::snprintf(d.ext_cache[e], sizeof d.ext_cache[e], "%.3s",
                      reinterpret_cast<const char*>(en + 10));
        int s, t;
        entry_range(drive, e, &s, &t);
        const int size = blocks_of_entry(en) * DATA;
        used += size;
        if (!quiet)
            con_printf("%-10s.%-3s $%5X..$%5X %5d $%02X  %2d/%2d/%2d ",
                       dos_shown_name(d.name_cache[e]).c_str(),
                       dos_shown_name(d.ext_cache[e]).c_str(), s * 256 + 2, t * 256 + 255, size,
                       en[19], bcd(en[21]), bcd(en[22]), bcd(en[23]));
        if (std::strcmp(d.ext_cache[e], "CMD") == 0) {
            if (!quiet && verbose_log) con_printf("\n");
            Walk w = walk_chain(drive, s, t, size, BLOCK_FILE, true, quiet);
            u32 start = 0;
            if (!quiet) start = check_records(w, &w.error);
            if (!quiet && !verbose_log)
                con_printf(w.error ? "Start address: $%X\n" : "$%4X\n", start);
        } else {
            if (!quiet) con_printf(verbose_log ? "\n" : " n/a\n");
            walk_chain(drive, s, t, size, BLOCK_FILE, false, quiet);
        }
    }
    if (!quiet) {
        con_printf("\n%6d bytes used by files.\n%6d bytes reserved for file list.\n%6d bytes "
                   "free.\n%6d bytes in lost blocks.\n%6d bytes total.\n\n",
                   used, FILE_LIST_BYTES, free_size, CAPACITY - used - free_size, TOTAL);
        if (verbose_log)
            for (int b = 0; b < BLOCKS; b++) {
                const int t = b / SECTORS, s = b % SECTORS + 1;
                const int et = s == SECTORS ? t + 1 : t, es = s == SECTORS ? 1 : s + 1;
                const u8 nt = block(drive, b)[0], ns = block(drive, b)[1];
                if (nt != et && nt != 0xFF)
                    con_printf("Track %d, sector %d has an unexpected 'track of next block' "
                               "number in header (found %d vs. expected %d)!\n",
                               t, s, nt, et);
                if (ns != es)
                    con_printf("Track %d, sector %d has an unexpected 'sector of next block' "
                               "number in header (found %d vs. expected %d)!\n",
                               t, s, ns, es);
            }
    }
    floppy_shown_drive = static_cast<u32>(drive);
    floppy_refresh(3, drive);
}

bool binbug_dos_extract_file(int entry, int drive, DiskFile* file, std::string* why) {
    const FloppyDrive& d = drives[drive];
    if (entry < 0 || entry >= ENTRIES || !d.name_cache[entry][0]) {
        if (why) *why = "its entry is free";
        return false;
    }
    const BinbugMap m = map_disk(drive);
    const Chain& c = m.files[entry];
    if (c.blocks.empty()) {
        if (why)
            *why = "its chain of blocks is broken";
        else
            con_printf("The file's chain of blocks is broken!\n\n");
        return false;
    }
    // A chain that loops, leaves the disk, runs into another's blocks or the
    // file list (whose blocks are the list's, never read as the file's), or
    // ends before the size its entry stores is read as far as it runs, and
    // said to be so.
    const std::vector<int>& chain = c.blocks;
    if (c.broken) {
        char text[80];
        std::snprintf(text, sizeof text, "its chain of blocks %s at block $%Xxx",
                      c.loops ? "loops" : "leaves the disk", c.at);
        file->damage = text;
    } else {
        file->damage = file_fault(m, drive, entry);
        if (file->damage.empty()) file->damage = short_chain(m, drive, entry);
    }
    const bool text = is_text(d.ext_cache[entry]);
    std::vector<u8>& out = file->bytes;
    out.clear();
    for (size_t i = 0; i < chain.size(); i++) {
        if (verbose_log) con_printf("Extracting $%Xxx...\n", chain[i]);
        const u8* data = block(drive, chain[i]) + 2;
        int first = 0, last = DATA;
        if (text && i == 0 && data[0] == STX) first = 1;
        if (text && i + 1 == chain.size()) {
            const void* etx = std::memchr(data + first, ETX, static_cast<size_t>(last - first));
            if (etx) last = static_cast<int>(static_cast<const u8*>(etx) - data);
        }
        out.insert(out.end(), data + first, data + last);
    }
    file->name = dos_host_name(d.name_cache[entry], d.ext_cache[entry]);
    return true;
}

bool binbug_dos_put_file(const char* path, int drive, std::string* why) {
    std::string base, ext;
    u8* h = image(drive);
    if (!holds_dos(h)) return dos_refuse(why, NO_DOS);
    if (!split_name(dos_file_part(path).c_str(), &base, &ext, why)) return false;
    const int free_blocks = h[6] << 8 | h[7];
    // A text file goes on between STX and ETX, as the DOS's own programs
    // write one, so that it comes back as it was.
    const bool text = is_text(ext.c_str());
    const std::uintmax_t room = static_cast<std::uintmax_t>(free_blocks) * DATA;
    std::error_code ec;
    const auto host_size = std::filesystem::file_size(path, ec);
    if (!ec && host_size + (text ? 2 : 0) > room) return dos_refuse(why, "Disk is too full!");
    if (entry_named(drive, base, ext) >= 0) return dos_refuse(why, "File already exists on disk!");
    int slot = -1;
    for (int e = 0; e < ENTRIES && slot < 0; e++) {
        const u8 first = entry_at(drive, e)[0];
        if (first < 1 || first > 127) slot = e;
    }
    if (slot < 0) return dos_refuse(why, "No free entries in directory table!");
    std::vector<u8> bytes;
    if (ec || !dos_read_host_file(path, &bytes, static_cast<u32>(room)))
        return dos_refuse(why, "Can't open file \"%s\" for input!", path);
    if (text) {
        // An ETX inside would end the text there.
        if (!bytes.empty() && std::memchr(bytes.data(), ETX, bytes.size()))
            return dos_refuse(why,
                              "File \"%s\" holds the byte $03, which ends a text file on this "
                              "disk: give it another extension than SRC or TXT!",
                              path);
        bytes.insert(bytes.begin(), STX);
        bytes.push_back(ETX);
        if (bytes.size() > room) return dos_refuse(why, "Disk is too full!");
    }
    const int needed = bytes.empty() ? 1 : static_cast<int>((bytes.size() + DATA - 1) / DATA);
    // The blocks from the start of the free chain, checked before anything changes.
    const int first = block_of(h[2], h[3]);
    std::vector<int> run;
    bool seen[BLOCKS] = {};
    for (int b = first; static_cast<int>(run.size()) < needed;) {
        if (b < 0 || seen[b]) break;
        seen[b] = true;
        run.push_back(b);
        if (block(drive, b)[0] == 0xFF) break;
        b = block_of(block(drive, b)[0], block(drive, b)[1]);
    }
    if (needed > free_blocks) return dos_refuse(why, "Disk is too full!");
    // The header counts the blocks, the chain from its first-free pointer
    // must hold them, each the free chain's alone: a chain that ends early,
    // leaves the disk or leads into the file list or a file would lose the
    // file put or another one. One that loops back into the blocks taken
    // would leave the new file in the free chain, the next file put over it.
    // The header and the new entry are the file list's own blocks, which no
    // chain holds.
    const BinbugMap m = map_disk(drive);
    bool free_alone = static_cast<int>(run.size()) == needed;
    for (int b : run)
        free_alone = free_alone && m.holders.alone(b, DosMap::FREE);
    if (!free_alone)
        return dos_refuse_damaged(why, "The disk's chain of free blocks is broken: no file can be "
                                       "put on it");
    const Chain& fc = m.free_chain;
    if (fc.loops) {
        const int back = block_of(block(drive, fc.at)[0], block(drive, fc.at)[1]);
        for (int b : run)
            if (b == back)
                return dos_refuse_damaged(why, "The disk's chain of free blocks loops at block "
                                               "$%Xxx: no file can be put on it",
                                          fc.at);
    }
    const u8 after[2] = {block(drive, run.back())[0], block(drive, run.back())[1]};
    for (int i = 0; i < needed; i++) {
        u8* data = block(drive, run[i]) + 2;
        const size_t from = static_cast<size_t>(i) * DATA;
        const size_t n = bytes.size() - from < static_cast<size_t>(DATA) ? bytes.size() - from : DATA;
        std::memset(data, 0, DATA);
        if (from < bytes.size()) std::memcpy(data, bytes.data() + from, n);
    }
    block(drive, run.back())[0] = 0xFF;
    h[2] = after[0];
    h[3] = after[1];
    const int left = free_blocks - needed;
    h[6] = static_cast<u8>(left >> 8);
    h[7] = static_cast<u8>(left);
    u8* en = entry_at(drive, slot);
    std::memset(en, 0, 24);
    store_name(en, base, ext);
    en[13] = static_cast<u8>(run.front() / SECTORS);
    en[14] = static_cast<u8>(run.front() % SECTORS + 1);
    en[15] = static_cast<u8>(run.back() / SECTORS);
    en[16] = static_cast<u8>(run.back() % SECTORS + 1);
    en[17] = static_cast<u8>(needed >> 8);
    en[18] = static_cast<u8>(needed);
    int day, month, year;
    dos_today(&day, &month, &year);
    en[21] = to_bcd(day);
    en[22] = to_bcd(month);
    en[23] = to_bcd(year);
    drives[drive].changed = 1;
    con_printf("%s.\n\n", "OK");
    binbug_dos_list_directory(0, drive);
    return true;
}

bool binbug_dos_delete_file(int entry, int drive, std::string* why) {
    if (entry < 0 || entry >= ENTRIES) return dos_refuse(why, "No such entry!");
    // Only the blocks the file alone holds are given back, linked on from the
    // header's last free block where that is the free chain's or nobody's
    // (the chain from the first-free pointer damaged, say): a block the file
    // list or another file holds keeps its link. Else the file stays, the
    // disk as it was. The header and the entry are the file list's own.
    const BinbugMap m = map_disk(drive);
    const std::string name = shown_entry(drive, entry);
    std::string fault = file_fault(m, drive, entry);
    if (fault.empty() && m.files[entry].blocks.empty()) fault = "its chain of blocks is broken";
    if (!fault.empty())
        return dos_refuse_damaged(why, "Can't delete \"%s\": %s", name.c_str(), fault.c_str());
    const std::vector<int>& chain = m.files[entry].blocks;
    u8* h = image(drive);
    const int free_blocks = h[6] << 8 | h[7];
    const int last_free = m.last_free;
    const int other = last_free >= 0 ? m.holders.other(last_free, DosMap::FREE) : DosMap::NOBODY;
    if (other == DosMap::FILE_LIST)
        return dos_refuse_damaged(why, "Can't delete \"%s\": the chain of free blocks ends in the "
                                       "file list at block $%Xxx",
                                  name.c_str(), last_free);
    if (other != DosMap::NOBODY)
        return dos_refuse_damaged(why, "Can't delete \"%s\": the chain of free blocks ends in "
                                       "block $%Xxx, which is also %s's",
                                  name.c_str(), last_free, shown_entry(drive, other).c_str());
    for (int b : chain)
        std::memset(block(drive, b) + 2, 0xE5, DATA);
    if (free_blocks == 0 || last_free < 0) {
        h[2] = static_cast<u8>(chain.front() / SECTORS);
        h[3] = static_cast<u8>(chain.front() % SECTORS + 1);
    } else {
        link(block(drive, last_free), chain.front());
    }
    block(drive, chain.back())[0] = 0xFF;
    h[4] = static_cast<u8>(chain.back() / SECTORS);
    h[5] = static_cast<u8>(chain.back() % SECTORS + 1);
    const int now_free = free_blocks + static_cast<int>(chain.size());
    h[6] = static_cast<u8>(now_free >> 8);
    h[7] = static_cast<u8>(now_free);
    std::memset(entry_at(drive, entry), 0, 24);
    drives[drive].changed = 1;
    return true;
}

bool binbug_dos_check_filename(int entry, int drive, const char* name, std::string* why) {
    std::string base, ext;
    if (entry < 0 || entry >= ENTRIES) return dos_refuse(why, "No such entry!");
    if (!split_name(name, &base, &ext, why)) return false;
    // Two entries of one name could not be told apart (an extraction of one
    // would write over the other's file).
    if (entry_named(drive, base, ext, entry) >= 0)
        return dos_refuse(why, "File already exists on disk!");
    // A rename writes only the entry, in the file list's own blocks, which
    // no chain holds: a file whose blocks are not its own alone is renamed
    // as any other.
    store_name(entry_at(drive, entry), base, ext);
    drives[drive].changed = 1;
    return true;
}

// ---- CMD files ------------------------------------------------------------------------------------

namespace {
constexpr ChunkFormat CMD = {"CMD", 3, 251, 251};
ChunkFileLoad cmd_load{CMD};
} // namespace

int binbug_parse_cmd(u32 size) {
    return cmd_load.parse(size);
}

void binbug_commit_cmd() {
    cmd_load.commit();
}

int binbug_save_cmd(const char* path, u32 start, u32 end, u32 exec) {
    return chunk_file_save(CMD, path, start, end, exec) ? 1 : 0;
}

const DiskSystem binbug_disk_system = {
    .takes_size = binbug_takes_size,
    .image_from_file = binbug_image_from_file,
    .list = binbug_dos_list_directory,
    .format = binbug_dos_format,
    .fresh = binbug_dos_fresh,
    .holds_dos = [](int drive) { return holds_dos(image(drive)); },
    .extract = binbug_dos_extract_file,
    .put = binbug_dos_put_file,
    .remove = binbug_dos_delete_file,
    .rename = binbug_dos_check_filename,
    .entries = ENTRIES,
    .extensions = true,
};
