#include "computers/twin_sdos.h"
#include "computers/dos_files.h"
#include "computers/dos_map.h"
#include "computers/twin.h"
#include "computers/twin_mod.h"

#include "core/emu.h"
#include "core/guest_roms.h"
#include "core/machine_ops.h"
#include "core/machine_titles.h"
#include "core/message.h"
#include "core/serial.h"
#include "core/settings_vars.h"
#include "core/ui_host.h"
#include "peripherals/floppy.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

const GuestRom twin_roms[7] = {
    {"twin_boot.bin", 256, "TWIN, the master's boot ROM at $0000", 0},
    {"twin_exos.bin", 217344, "TWIN, system disk \"EXOS\"", 0},
    {"twin_sdos20.bin", 75136, "TWIN, system disk \"SDOS 2.0\"", 0},
    {"twin_sdos40.bin", 118784, "TWIN, system disk \"SDOS 4.0\"", 0},
    {"twin_sdos42.bin", 143616, "TWIN, system disk \"SDOS 4.2\"", 0},
    {"twin_tos10.bin", 85632, "TWIN, system disk \"TOS 1.0\"", 0},
    {"twin_udos16.bin", 288768, "TWIN, system disk \"UDOS 1.6\"", 0},
};

namespace {

constexpr u32 LIST_COUNT = 2, LIST_IDENTIFIER = 3, LIST_BAD = 52, LIST_ALLOCATED = 90,
              LIST_NAMES = 128, BITMAP_BYTES = 38;
constexpr u32 ENTRY_SECTORS = 38, ENTRY_LAST = 40, ENTRY_BYTES = 41;

u32 free_bytes[2];

// The chosen version's built-in disk; empty when none is chosen or it is missing.
// A missing one is looked up again each time: it may have been put in since.
const std::vector<u8>& system_disk() {
    static std::vector<u8> disk;
    static i32 version = -1;
    if (version != twin_dosversion || disk.empty()) {
        disk.clear();
        version = twin_dosversion;
        if (version >= 0 && version <= 5) {
            const GuestRom& rom = twin_roms[1 + version];
            disk.resize(rom.size);
            if (!guest_rom_read(rom, disk.data())) disk.clear();
        }
    }
    return disk;
}

bool bit(const u8* bitmap, u32 cluster) {
    return (bitmap[cluster / 8] >> (7 - cluster % 8)) & 1;
}

void set_bit(u8* bitmap, u32 cluster, bool on) {
    const u8 mask = static_cast<u8>(0x80 >> (cluster % 8));
    if (on)
        bitmap[cluster / 8] |= mask;
    else
        bitmap[cluster / 8] &= static_cast<u8>(~mask);
}

u8* entry_of(u8* image, int entry) {
    return image + twin_sdos_entry_offset(entry);
}

u32 file_size(const u8* e) {
    const i32 size = ((e[ENTRY_SECTORS] << 8) | e[ENTRY_SECTORS + 1]) * 128 - 128 + e[ENTRY_LAST];
    return size < 0 ? 0 : static_cast<u32>(size);
}

// Whether a file of `size` bytes fills `clusters` clusters as a put leaves
// it: the clusters its bytes need, one (or none) for an empty file.
bool size_fits(u32 size, u32 clusters) {
    return size == 0 ? clusters <= 1
                     : clusters == (size + SDOS_CLUSTER_BYTES - 1) / SDOS_CLUSTER_BYTES;
}

u32 cluster_count(const u8* e) {
    u32 n = 0;
    for (u32 c = 0; c < SDOS_CLUSTERS; c++)
        n += bit(e, c);
    return n;
}

// The name of entry `entry`, "" for a free entry: the one reading of a
// stored name, for the listing, every lookup and the host file. Its eight
// bytes end at a 0 (a damaged slot's padding), and the blanks that pad it go.
std::string entry_name(const u8* image, int entry) {
    const u8* n = image + LIST_NAMES + 8 * entry;
    if (n[0] == 0) return "";
    std::string name;
    for (int i = 0; i < 8 && (i == 0 || n[i]); i++)
        name.push_back(i == 0 && n[0] == 0x0F ? '@' : static_cast<char>(n[i]));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

// An entry of the disk `image`, other than `except`, named `name` (letter
// case and the blanks that pad a name ignored); -1 when none is.
int entry_named(const u8* image, std::string name, int except = -1) {
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    for (int e = 0; e < SDOS_ENTRIES; e++) {
        const std::string at = entry_name(image, e);
        if (e != except && !at.empty() && strcasecmp(at.c_str(), name.c_str()) == 0) return e;
    }
    return -1;
}

void append_ranges(std::string* out, const bool* member) {
    bool any = false;
    for (u32 c = 0; c < SDOS_CLUSTERS;) {
        if (!member[c]) {
            c++;
            continue;
        }
        u32 end = c;
        while (end + 1 < SDOS_CLUSTERS && member[end + 1])
            end++;
        char piece[24];
        if (end == c)
            std::snprintf(piece, sizeof piece, "%s%u", any ? ", " : "", c);
        else
            std::snprintf(piece, sizeof piece, "%s%u-%u", any ? ", " : "", c, end);
        out->append(piece);
        any = true;
        c = end + 1;
    }
    out->append(any ? "\n" : "None\n");
}

void print_text(const std::string& text) {
    con_printf("%s", text.c_str());
}

// Who holds each cluster: each named entry, every cluster its map takes.
// (The file list lies on track 0, outside the clusters; the allocation map
// marks clusters taken, and a put takes only those neither marked nor in a
// file.)
DosMap map_disk(const u8* image) {
    DosMap m(SDOS_CLUSTERS);
    for (int e = 0; e < SDOS_ENTRIES; e++) {
        if (entry_name(image, e).empty()) continue;
        const u8* entry = image + twin_sdos_entry_offset(e);
        for (u32 c = 0; c < SDOS_CLUSTERS; c++)
            if (bit(entry, c)) m.claim(static_cast<int>(c), e);
    }
    return m;
}

// What keeps entry `e`'s clusters from being its own alone: a cluster
// another file's map takes too; "" when none is.
std::string shared_cluster(const DosMap& m, const u8* image, int e) {
    const u8* entry = image + twin_sdos_entry_offset(e);
    for (u32 c = 0; c < SDOS_CLUSTERS; c++) {
        if (!bit(entry, c)) continue;
        const int other = m.other(static_cast<int>(c), e);
        if (other == DosMap::NOBODY) continue;
        char text[64];
        std::snprintf(text, sizeof text, "cluster %u is also %s's", c,
                      dos_shown_name(entry_name(image, other)).c_str());
        return text;
    }
    return "";
}

// The name a disk file gets on the host: the DOS's ";" before the kind
// becomes ".", and the name is made safe as every disk system's is.
std::string host_name(std::string name) {
    for (char& ch : name)
        if (ch == ';') ch = '.';
    return dos_host_name(name.c_str(), nullptr);
}

// Whether name slot `entry` is free or holds a name the DOS could have
// written: printable characters padded with blanks, an overlay's mark first.
bool name_readable(const u8* image, int entry) {
    const u8* n = image + LIST_NAMES + 8 * entry;
    if (n[0] == 0) return true;
    for (int i = 0; i < 8; i++)
        if ((n[i] < 0x20 || n[i] > 0x7E) && !(i == 0 && n[i] == 0x0F)) return false;
    return true;
}

// Whether the disk holds a file list: its count of files is one the list
// has room for, or, the count being damaged, most name slots read as a name
// or are free (a byte or two damaged elsewhere in the list loses no file). A
// disk that was never formatted ($E5 throughout) or is another system's has
// none; a blank one (all zero) is an empty list. The count is only shown
// (marked where it disagrees with the names), never used to find an entry.
bool holds_dos(const u8* image) {
    if (image[LIST_COUNT] <= SDOS_ENTRIES) return true;
    int readable = 0;
    for (int e = 0; e < SDOS_ENTRIES; e++)
        readable += name_readable(image, e);
    return readable * 2 > SDOS_ENTRIES;
}

// The one check of a name the disk is to store: 1-8 characters in the eight
// bytes of its slot, padded with blanks (a slot whose first byte is 0 is
// free), printable ASCII only, as the no-DOS test reads a name. Letters are
// stored in upper case. False after the refusal.
bool check_name(const std::string& name, std::string* why) {
    if (!dos_name_chars_ok("TWIN", name, why)) return false;
    if (name.empty())
        return dos_refuse_name(why, "TWIN", name, "a name has one character at least");
    if (name.size() > 8)
        return dos_refuse_name(why, "TWIN", name, "a name has 8 characters at most");
    return true;
}

void store_name(u8* image, int entry, const std::string& name) {
    u8* slot = image + LIST_NAMES + 8 * entry;
    std::memset(slot, ' ', 8);
    for (size_t i = 0; i < name.size(); i++)
        slot[i] = static_cast<u8>(std::toupper(static_cast<unsigned char>(name[i])));
}

bool drive_ok(int drive) {
    return drive >= 0 && drive < 2 && drives[drive].present;
}

} // namespace

u32 twin_sdos_entry_offset(int entry) {
    if (entry >= 75) return 3973 + 41 * static_cast<u32>(entry - 75);
    return 768 + 128 * static_cast<u32>(entry / 3) + 41 * static_cast<u32>(entry % 3);
}

bool twin_system_area(u8* out) {
    const std::vector<u8>& disk = system_disk();
    if (disk.size() < SDOS_SYSTEM_AREA + SDOS_SYSTEM_BYTES) return false;
    std::memcpy(out, disk.data() + SDOS_SYSTEM_AREA, SDOS_SYSTEM_BYTES);
    return true;
}

void twin_choose_dos(int version) {
    if (version < 0 || version > 6) return;
    twin_dosversion = version;
    if (machine != TWIN) return;
    system_disk();
    guest_roms_report();
    twin_sdos_list_directory(1, 0);
}

namespace {

bool twin_takes_size(u64 bytes) {
    return bytes == SDOS_IMAGE_BYTES || bytes == SDOS_TWIN_BYTES;
}

} // namespace

bool twin_image_from_file(const std::vector<u8>& file, u8* image) {
    if (!twin_takes_size(file.size())) {
        ui_warning("File is wrong size!");
        return false;
    }
    if (file.size() == SDOS_IMAGE_BYTES) {
        std::memcpy(image, file.data(), SDOS_IMAGE_BYTES);
        return true;
    }
    for (u32 t = 0; t < 77; t++)
        for (u32 s = 0; s < 32; s++) {
            const u32 at = t * 4160 + s * 130;
            if (file[at] != t)
                con_printf("Warning: bad track number in TWIN file at byte $%X (calculated %d vs. "
                           "stored %d)!\n",
                           at, t, file[at]);
            if (file[at + 1] != s)
                con_printf("Warning: bad sector number in TWIN file at byte $%X (calculated %d vs. "
                           "stored %d)!\n",
                           at + 1, s, file[at + 1]);
            std::memcpy(image + t * 4096 + s * 128, file.data() + at + 2, 128);
        }
    return true;
}

namespace {

// A new disk of the chosen version as the set-up and the format make it
// (SDOS_IMAGE_BYTES in `image`).
void new_disk(u8* image) {
    std::memset(image, 0, SDOS_IMAGE_BYTES);
    if (twin_has_dos()) {
        std::string title = machine_title(TWIN);
        for (char& ch : title)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        std::memcpy(image + LIST_IDENTIFIER, title.data(), title.size());
        image[LIST_IDENTIFIER + title.size()] = 13;
        const std::vector<u8>& disk = system_disk();
        if (!disk.empty()) {
            static const char* const system_names[6] = {"EXOS", "SDOS", "SDOS",
                                                        "SDOS", "TOS",  "UDOS"};
            image[LIST_COUNT] = 1;
            image[LIST_ALLOCATED] = image[LIST_ALLOCATED + 1] = 0xFF;
            std::memset(image + LIST_NAMES, ' ', 8);
            const char* name = system_names[twin_dosversion];
            std::memcpy(image + LIST_NAMES, name, std::strlen(name));
            u8* e = entry_of(image, 0);
            e[0] = e[1] = 0xFF;
            e[ENTRY_SECTORS] = 0;
            e[ENTRY_SECTORS + 1] = 128;
            e[ENTRY_LAST] = 128;
            std::memcpy(image, disk.data(), disk.size());
        }
    }
}

} // namespace

void twin_sdos_format(int drive) {
    if (drive < 0 || drive >= 2) return;
    static u8 image[SDOS_IMAGE_BYTES];
    new_disk(image);
    floppy_take_image(drive, image, "");
}

bool twin_sdos_fresh(const u8* image) {
    static u8 made[SDOS_IMAGE_BYTES];
    new_disk(made);
    return std::memcmp(made, image, SDOS_IMAGE_BYTES) == 0;
}

void twin_sdos_list_directory(int quiet, int drive) {
    if (!drive_ok(drive)) return;
    FloppyDrive& d = drives[drive];
    const u8* img = d.image;
    if (!holds_dos(img)) {
        for (int e = 0; e < FLOPPY_ENTRIES; e++) {
            d.name_cache[e][0] = d.ext_cache[e][0] = 0;
            if (e < SDOS_ENTRIES) d.file_size[e] = d.first_cluster[e] = 0;
        }
        std::memset(d.block_map, BLOCK_LOST, sizeof d.block_map);
        free_bytes[drive] = 0;
        if (drive == 0) twin_sdos_commands(1);
        if (!quiet) con_printf("%s\n\n", DOS_NONE);
        floppy_refresh(3, drive);
        return;
    }
    // Who holds each cluster, from which the checks below are read.
    const DosMap map = map_disk(img);
    bool allocated[SDOS_CLUSTERS] = {}, bad[SDOS_CLUSTERS] = {};
    int names = 0;
    for (int e = 0; e < SDOS_ENTRIES; e++) {
        const std::string name = entry_name(img, e);
        std::snprintf(d.name_cache[e], sizeof d.name_cache[e], "%s", name.c_str());
        d.ext_cache[e][0] = 0;
        const u8* entry = img + twin_sdos_entry_offset(e);
        d.file_size[e] = name.empty() ? 0 : file_size(entry);
        d.first_cluster[e] = 0;
        if (name.empty()) continue;
        names++;
        for (u32 c = 0; c < SDOS_CLUSTERS; c++)
            if (bit(entry, c)) {
                d.first_cluster[e] = static_cast<u16>(c);
                break;
            }
    }
    for (int e = SDOS_ENTRIES; e < FLOPPY_ENTRIES; e++)
        d.name_cache[e][0] = d.ext_cache[e][0] = 0;
    u32 used = 0, bad_count = 0;
    for (u32 c = 0; c < SDOS_CLUSTERS; c++) {
        allocated[c] = bit(img + LIST_ALLOCATED, c);
        bad[c] = bit(img + LIST_BAD, c);
        d.block_map[c] = BLOCK_FREE;
        if (bad[c]) {
            d.block_map[c] = BLOCK_LOST;
            bad_count++;
        } else if (!map.holders(static_cast<int>(c)).empty() || allocated[c]) {
            d.block_map[c] = BLOCK_FILE;
            used++;
        }
    }
    free_bytes[drive] = (SDOS_CLUSTERS - used - bad_count) * SDOS_CLUSTER_BYTES;
    if (drive == 0) twin_sdos_commands(1);
    if (!quiet) {
        std::string identifier;
        for (u32 i = LIST_IDENTIFIER; i < LIST_BAD && img[i] != 13; i++)
            identifier.push_back(static_cast<char>(img[i]));
        con_printf("Millisecond ID:  %d\nNumber of files: %d", (img[0] << 8) | img[1], img[LIST_COUNT]);
        if (img[LIST_COUNT] != names) con_printf(" (!)");
        con_printf("\nDisk identifier: \"%s\"\n\n", dos_shown_name(identifier).c_str());
        std::string text = "Filename Cmd(s)    Size Clusters\n-------- ------- ------ --------\n";
        char line[96];
        std::snprintf(line, sizeof line, "(Bad)            %6u ", bad_count * SDOS_CLUSTER_BYTES);
        text += line;
        append_ranges(&text, bad);
        std::snprintf(line, sizeof line, "(Used)           %6u ", used * SDOS_CLUSTER_BYTES);
        text += line;
        append_ranges(&text, allocated);
        print_text(text);
        for (int e = 0; e < SDOS_ENTRIES; e++) {
            if (!d.name_cache[e][0]) continue;
            const u8* entry = img + twin_sdos_entry_offset(e);
            std::string commands;
            twin_sdos_overlay_commands(drive, e, 1, &commands);
            text.clear();
            const std::string shown = dos_shown_name(d.name_cache[e]);
            if (!commands.empty())
                std::snprintf(line, sizeof line, "%8s %s %6u", shown.c_str(), commands.c_str(),
                              d.file_size[e]);
            else
                std::snprintf(line, sizeof line, "%8s         %6u", shown.c_str(), d.file_size[e]);
            text += line;
            const u32 n = cluster_count(entry), size = d.file_size[e];
            const bool odd = !size_fits(size, n) || entry[ENTRY_LAST] > 128;
            text += odd ? "!" : " ";
            bool member[SDOS_CLUSTERS];
            for (u32 c = 0; c < SDOS_CLUSTERS; c++)
                member[c] = bit(entry, c);
            append_ranges(&text, member);
            print_text(text);
            // A program file tells its header.
            const u8* first = img + 4096 + d.first_cluster[e] * SDOS_CLUSTER_BYTES;
            if (verbose_log && n > 0 && std::memcmp(first, "MOD", 3) == 0)
                twin_mod_process(first, SDOS_CLUSTER_BYTES, true, nullptr);
        }
        con_printf("\n%6u bytes used by files.\n  4096 bytes reserved for file list.\n%6u bad "
                   "bytes.\n%6u bytes free.\n%6u bytes total.\n\n",
                   used * SDOS_CLUSTER_BYTES, bad_count * SDOS_CLUSTER_BYTES, free_bytes[drive],
                   SDOS_IMAGE_BYTES);
        bool complained = false;
        for (u32 c = 0; c < SDOS_CLUSTERS; c++) {
            const int n = static_cast<int>(map.holders(static_cast<int>(c)).size());
            if (allocated[c] && n > 1) {
                con_printf("Cluster %u is used by %d files!\n", c, n);
                complained = true;
            } else if (allocated[c] && n == 0) {
                con_printf("Cluster %u is marked as allocated but is not used by any file!\n", c);
                complained = true;
            } else if (!allocated[c] && n > 0) {
                con_printf("Cluster %u is not marked as allocated but is used by %d file(s)!\n", c, n);
                complained = true;
            }
            if (n > 0 && bad[c]) {
                con_printf("Bad cluster %u is in use!\n", c);
                complained = true;
            }
        }
        if (complained) con_printf("\n");
    }
    floppy_refresh(3, drive);
}

bool twin_sdos_extract_file(int entry, int drive, DiskFile* out, std::string* why) {
    if (!drive_ok(drive) || entry < 0 || entry >= SDOS_ENTRIES) {
        if (why) *why = "the drive holds no such entry";
        return false;
    }
    const FloppyDrive& d = drives[drive];
    const std::string name = entry_name(d.image, entry);
    if (name.empty() || !holds_dos(d.image)) {
        if (why) *why = name.empty() ? "its entry is free" : "the disk holds no DOS";
        return false;
    }
    const u8* e = d.image + twin_sdos_entry_offset(entry);
    out->damage = shared_cluster(map_disk(d.image), d.image, entry);
    const u32 n = cluster_count(e), size = file_size(e);
    const bool consistent = size_fits(size, n);
    std::vector<u8>& data = out->bytes;
    data.clear();
    u32 done = 0;
    for (u32 c = 0; c < SDOS_CLUSTERS; c++) {
        if (!bit(e, c)) continue;
        const u32 at = 4096 + c * SDOS_CLUSTER_BYTES;
        u32 length = SDOS_CLUSTER_BYTES;
        if (++done == n && consistent) length = size - (n - 1) * SDOS_CLUSTER_BYTES;
        if (verbose_log) con_printf("Extracting $%X..$%X...\n", at, at + length - 1);
        data.insert(data.end(), d.image + at, d.image + at + length);
    }
    out->name = host_name(name);
    return true;
}

bool twin_sdos_put_file(const char* path, int drive, std::string* why) {
    if (!drive_ok(drive) || !path) return dos_refuse(why, "Failed!");
    if (!holds_dos(drives[drive].image)) return dos_refuse(why, "%s", DOS_NONE);
    const std::string name = dos_file_part(path);
    if (!check_name(name, why)) return false;
    std::string data;
    const bool readable = file_read_whole(path, &data, SDOS_IMAGE_BYTES + 1);
    twin_sdos_list_directory(1, drive);
    // Every file takes one cluster at least.
    const u32 clusters = data.empty() ? 1 : static_cast<u32>((data.size() + 1023) / 1024);
    // A file too large to be read at all is larger than any disk.
    std::error_code ec;
    const auto host_size = std::filesystem::file_size(path, ec);
    if (readable ? clusters * SDOS_CLUSTER_BYTES > free_bytes[drive]
                 : !ec && host_size > SDOS_IMAGE_BYTES)
        return dos_refuse(why, "Disk is too full!");
    FloppyDrive& d = drives[drive];
    if (entry_named(d.image, name) >= 0) return dos_refuse(why, "File already exists on disk!");
    int slot = -1;
    for (int e = 0; e < SDOS_ENTRIES && slot < 0; e++)
        if (!d.name_cache[e][0]) slot = e;
    if (slot < 0) return dos_refuse(why, "No free entries in directory table!");
    if (!readable) return dos_refuse(why, "Can't open file \"%s\" for input!", path);
    u8* e = entry_of(d.image, slot);
    std::memset(e, 0, ENTRY_BYTES);
    u32 taken = 0;
    for (u32 c = 0; c < SDOS_CLUSTERS && taken < clusters; c++) {
        if (d.block_map[c] != BLOCK_FREE) continue;
        set_bit(d.image + LIST_ALLOCATED, c, true);
        set_bit(e, c, true);
        u8* at = d.image + 4096 + c * SDOS_CLUSTER_BYTES;
        std::memset(at, 0, SDOS_CLUSTER_BYTES);
        const u32 from = taken * SDOS_CLUSTER_BYTES;
        if (from < data.size()) {
            const u32 length = static_cast<u32>(data.size() - from) < SDOS_CLUSTER_BYTES
                                   ? static_cast<u32>(data.size() - from)
                                   : SDOS_CLUSTER_BYTES;
            std::memcpy(at, data.data() + from, length);
        }
        taken++;
    }
    // A damaged count stays as it is, marked by the listing.
    if (d.image[LIST_COUNT] < SDOS_ENTRIES) d.image[LIST_COUNT]++;
    store_name(d.image, slot, name);
    const u32 size = static_cast<u32>(data.size());
    const u32 sectors = size == 0 ? 1 : (size + 127) / 128;
    e[ENTRY_SECTORS] = static_cast<u8>(sectors >> 8);
    e[ENTRY_SECTORS + 1] = static_cast<u8>(sectors);
    e[ENTRY_LAST] = static_cast<u8>(size == 0 ? 0 : size % 128 ? size % 128 : 128);
    d.changed = 1;
    con_printf("%s.\n\n", "OK");
    twin_sdos_list_directory(0, drive);
    return true;
}

bool twin_sdos_delete_file(int entry, int drive, std::string* why) {
    if (!drive_ok(drive) || entry < 0 || entry >= SDOS_ENTRIES)
        return dos_refuse(why, "No such entry!");
    FloppyDrive& d = drives[drive];
    u8* e = entry_of(d.image, entry);
    // Clusters another file takes too stay as they are, and so does the file.
    if (!entry_name(d.image, entry).empty()) {
        const std::string fault = shared_cluster(map_disk(d.image), d.image, entry);
        if (!fault.empty())
            return dos_refuse_damaged(why, "Can't delete \"%s\": %s",
                                      dos_shown_name(entry_name(d.image, entry)).c_str(),
                                      fault.c_str());
    }
    if (d.image[LIST_COUNT] > 0 && d.image[LIST_COUNT] <= SDOS_ENTRIES) d.image[LIST_COUNT]--;
    std::memset(d.image + LIST_NAMES + 8 * entry, 0, 8);
    for (u32 c = 0; c < SDOS_CLUSTERS; c++)
        if (bit(e, c)) {
            set_bit(d.image + LIST_ALLOCATED, c, false);
            std::memset(d.image + 4096 + c * SDOS_CLUSTER_BYTES, 0, SDOS_CLUSTER_BYTES);
        }
    std::memset(e, 0, ENTRY_BYTES);
    d.changed = 1;
    twin_sdos_list_directory(1, drive);
    return true;
}

bool twin_sdos_check_filename(int entry, int drive, const char* name, std::string* why) {
    if (!drive_ok(drive) || entry < 0 || entry >= SDOS_ENTRIES || !name)
        return dos_refuse(why, "No such entry!");
    if (!check_name(name, why)) return false;
    // Two entries of one name could not be told apart (an extraction of one
    // would write over the other's file).
    if (entry_named(drives[drive].image, name, entry) >= 0)
        return dos_refuse(why, "File already exists on disk!");
    // A rename writes only the name, on track 0, which no cluster is: a file
    // whose clusters are not its own alone is renamed as any other.
    store_name(drives[drive].image, entry, name);
    drives[drive].changed = 1;
    twin_sdos_list_directory(1, drive);
    return true;
}

const DiskSystem twin_disk_system{
    .takes_size = twin_takes_size,
    .image_from_file = twin_image_from_file,
    .list = twin_sdos_list_directory,
    .format = twin_sdos_format,
    .fresh = twin_sdos_fresh,
    .holds_dos = [](int drive) { return drive_ok(drive) && holds_dos(drives[drive].image); },
    .extract = twin_sdos_extract_file,
    .put = twin_sdos_put_file,
    .remove = twin_sdos_delete_file,
    .rename = twin_sdos_check_filename,
    .owner_note = [](int drive, int entry, std::string* text) {
        std::string commands;
        twin_sdos_overlay_commands(drive, entry, 0, &commands);
        text->append(commands);
    },
    .entries = SDOS_ENTRIES,
};
