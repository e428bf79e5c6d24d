/*
 * Emulates the MDCR deck, keeping its whole tape in mdcr_image and its motion in the mdcr_*
 * globals. mdcr_clock, called per instruction, advances mdcr_position by the cycles given and runs
 * the forward or reverse state machine. That machine sets clock, inverted data and end sensor bits
 * in the port 256 latch, and while writing shifts the guest's bits into the image. Insert, create
 * and load copy a file's blocks in and record its FileIdentity in `took`. Save writes back over
 * that file only while it still matches `took`, unless the user names the target. mdcr_kept_bytes
 * and mdcr_kept_restore carry a changed tape to the next start.
 */
#include "peripherals/mdcr.h"

#include "core/filekinds.h"
#include "core/files_in_use.h"
#include "core/helpers.h"
#include "core/loader.h"
#include "core/message.h"
#include "core/notify.h"
#include "core/objfile.h"
#include "core/own_outputs.h"
#include "core/serial.h"
#include "core/settings_vars.h"
#include "core/ui_host.h"
#include "peripherals/changed_media.h"
#include "cpu/debug_state.h"
#include "platform/catalog.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

// Bytes beyond mdcr_blocks * 256 are zero after an insert, so a short tape reads zeros past its
// last block.
u8 mdcr_image[MDCR_IMAGE_SIZE];
u32 mdcr_blocks;
char mdcr_file_name[513];
u8 mdcr_changed;
u32 mdcr_state, mdcr_forward_state, mdcr_reverse_state;
// Forward motion stops at mdcr_end, which insert and restore set from the block count.
i32 mdcr_position, mdcr_end = MDCR_EMPTY_END;
u32 mdcr_block;
i32 mdcr_bit_timer;
u32 mdcr_bit_count;
u8 mdcr_checksum, mdcr_shift;
i32 mdcr_write_timer;
u8 mdcr_prev_control, mdcr_control;
u32 mdcr_serial;

namespace {

// Compared by file_identity_refusal before an unnamed save, refreshed after each successful write,
// and cleared by mdcr_reset.
FileIdentity took; // what the tape's file was when it went on the deck or was last written

constexpr u8 CLOCK = 0x80, DATA = 0x40, SENSOR = 0x20;
constexpr u8 REVERSE = 0x10, FORWARD = 0x20, WRITE = 0x40, WRITE_DATA = 0x80;
// A bit cell is two halves of HALF_BIT cycles: clock high with data, then clock low.
constexpr i32 HALF_BIT = 28, BIT_CELL = 56;
// A number field is 3 bytes (170, block, 170); a data field is 259 bytes (170, checksum, 256 data,
// 170), as field_byte serves them.
constexpr u32 NUMBER_BITS = 24, BLOCK_BITS = 259 * 8;
constexpr u8 PREAMBLE = 170;

void say(const char* text) {
    if (tape_verbose) con_printf("%s", text);
}

// The block under the head, kept to the image.
u32 block_of(i32 offset) {
    // Clamped so positions past the last block map to block 127; e.g. an offset of 130 spacings
    // gives 130, which becomes 127.
    const u32 b = static_cast<u32>(offset / MDCR_BLOCK_SPACING);
    return b < MDCR_BLOCKS ? b : MDCR_BLOCKS - 1;
}

// The sum of the block's 256 bytes modulo 256, served as the checksum byte when a data field
// starts being read.
u8 block_sum(u32 block) {
    u8 sum = 0;
    for (u32 i = 0; i < MDCR_BLOCK_SIZE; i++)
        sum = static_cast<u8>(sum + mdcr_image[block * MDCR_BLOCK_SIZE + i]);
    return sum;
}

// The guest changed the image: a tape on the deck is now changed.
void wrote() {
    // An image with no file name is not marked, so a reset or empty deck never counts as changed.
    if (mdcr_file_name[0]) mdcr_changed = 1;
}

void set_bits(u8 bits, bool on) {
    u8& s = mdcr_status();
    s = on ? static_cast<u8>(s | bits) : static_cast<u8>(s & ~bits);
}

// The byte of the field being read at bit `count`.
u8 field_byte(bool number, u32 count) {
    // Number field: byte 1 is the low 8 bits of mdcr_block, bytes 0 and 2 the preamble. Data
    // field: e.g. bit 20 gives n = 2, the image byte at offset 0 of the block.
    const u32 n = count / 8;
    if (number) return n == 1 ? static_cast<u8>(mdcr_block) : PREAMBLE;
    if (n == 0 || n == 258) return PREAMBLE;
    if (n == 1) return mdcr_checksum;
    return mdcr_image[mdcr_block * MDCR_BLOCK_SIZE + (n - 2)];
}

// First half of a bit cell: the clock rises and the data shows (inverted).
void read_half_a(i32 step, bool number) {
    // Waits until the timer passes 27; e.g. timer 26 with step 4 becomes 30, and the next call
    // fires and carries 30 + 4 - 28 = 6 into the next half.
    if (mdcr_bit_timer <= HALF_BIT - 1) {
        mdcr_bit_timer += step;
        return;
    }
    set_bits(CLOCK, true);
    const u32 bits = number ? NUMBER_BITS : BLOCK_BITS;
    if (mdcr_bit_count < bits) {
        const bool one = (field_byte(number, mdcr_bit_count) >> (mdcr_bit_count % 8)) & 1;
        // Inverted, as on the real port: a 1 bit clears DATA.
        set_bits(DATA, !one);
        mdcr_forward_state = number ? MDCR_F_NUMBER_B : MDCR_F_BLOCK_B;
        mdcr_bit_timer += step - HALF_BIT;
    } else {
        // With every bit served the head is between fields, and idle looks for the next field
        // start.
        mdcr_forward_state = MDCR_F_IDLE;
        say(number ? "MDCR forward state: Number read A -> idle\n"
                   : "MDCR forward state: Block read A -> idle\n");
    }
}

// Second half: the clock falls and the next bit comes.
void read_half_b(i32 step, bool number) {
    if (mdcr_bit_timer <= HALF_BIT - 1) {
        mdcr_bit_timer += step;
        return;
    }
    set_bits(CLOCK, false);
    // The count moves on at the falling edge, so the next A half serves the next bit.
    mdcr_bit_count++;
    mdcr_forward_state = number ? MDCR_F_NUMBER_A : MDCR_F_BLOCK_A;
    mdcr_bit_timer += step - HALF_BIT;
}

void write_active(i32 step) {
    const u8 c = mdcr_control;
    if (!(c & WRITE)) {
        mdcr_forward_state = MDCR_F_IDLE;
        say("End of write. MDCR forward state: Write active -> idle\n");
    }
    mdcr_write_timer += step;
    // For 42 cycles after a bit, WRITE_DATA changes are not counted; the control byte is only
    // recorded as the level to compare against.
    if (mdcr_write_timer < 42) {
        mdcr_prev_control = c;
        return;
    }
    // A bit is a change of WRITE_DATA from the recorded level; without one nothing is shifted.
    if (!((c ^ mdcr_prev_control) & WRITE_DATA)) return;
    mdcr_shift = static_cast<u8>(mdcr_shift >> 1);
    // Bits arrive least significant first, shifting down from bit 7, and are stored inverted:
    // WRITE_DATA low gives a 1.
    if (!(c & WRITE_DATA)) mdcr_shift |= 0x80;
    mdcr_write_timer = 0;
    mdcr_bit_count++;
    if (mdcr_bit_count % 8 != 0) return;
    // n counts whole bytes. Byte 1 is not stored, byte 2 seeds the checksum as its negation, and
    // bytes 3 to 258 fill offsets 0 to 255; e.g. bit_count 24 gives n = 3, offset 0.
    const u32 n = mdcr_bit_count / 8;
    if (n == 2) {
        mdcr_checksum = static_cast<u8>(-mdcr_shift);
    } else if (n >= 3 && n <= 258) {
        // Clamped like block_of so a write never lands outside mdcr_image.
        const u32 block = mdcr_block < MDCR_BLOCKS ? mdcr_block : MDCR_BLOCKS - 1;
        mdcr_image[block * MDCR_BLOCK_SIZE + (n - 3)] = mdcr_shift;
        wrote();
        mdcr_checksum = static_cast<u8>(mdcr_checksum + mdcr_shift);
        say("Writing.\n");
    }
}

void forward(i32 step) {
    const u8 c = mdcr_control;
    if (!(c & FORWARD)) {
        mdcr_state = MDCR_IDLE;
        say("MDCR tape stopped. MDCR state: Forward -> idle\n");
        return;
    }
    mdcr_position += step;
    // Clamped to the end; mdcr_clock then holds the sensor while the forward motor stays on.
    if (mdcr_position >= mdcr_end) {
        mdcr_position = mdcr_end;
        mdcr_state = MDCR_AT_END;
        say("End of MDCR tape reached. MDCR state: Forward -> At end\n");
        return;
    }
    switch (mdcr_forward_state) {
    case MDCR_F_IDLE: {
        if (c & WRITE) {
            mdcr_forward_state = MDCR_F_WRITE;
            say("MDCR tape started. MDCR forward state: Idle -> write\n");
        }
        // p is the offset from block 0's number field; the head is before any block while it is
        // negative.
        const i32 p = mdcr_position - MDCR_FIRST_BLOCK;
        if (p < 0) break;
        // A field starts only within 6 cycles of its first cycle; e.g. p = 2 * 233333 + 3 starts
        // reading block 2's number.
        if (p % MDCR_BLOCK_SPACING <= 5) {
            mdcr_block = block_of(p);
            mdcr_forward_state = MDCR_F_NUMBER_A;
            mdcr_bit_timer = 0;
            mdcr_bit_count = 0;
            say("MDCR forward state: Idle -> number read A\n");
        } else if (mdcr_position >= MDCR_FIRST_BLOCK + MDCR_DATA_OFFSET &&
                   (p - MDCR_DATA_OFFSET) % MDCR_BLOCK_SPACING <= 5) {
            mdcr_block = block_of(p);
            mdcr_forward_state = MDCR_F_BLOCK_A;
            mdcr_bit_timer = 0;
            mdcr_bit_count = 0;
            // The checksum is taken from the image at the start of the field and served as byte 1
            // of it.
            mdcr_checksum = block_sum(mdcr_block);
            say("MDCR forward state: Idle -> block read A\n");
        }
        break;
    }
    case MDCR_F_NUMBER_A:
        read_half_a(step, true);
        break;
    case MDCR_F_NUMBER_B:
        read_half_b(step, true);
        break;
    case MDCR_F_BLOCK_A:
        read_half_a(step, false);
        break;
    case MDCR_F_BLOCK_B:
        read_half_b(step, false);
        break;
    case MDCR_F_WRITE:
        if (!(c & WRITE)) {
            mdcr_forward_state = MDCR_F_IDLE;
            say("End of write. MDCR forward state: Write -> idle\n");
        } else if (mdcr_position <= 99) {
            mdcr_forward_state = MDCR_F_INIT;
            say("MDCR forward state: Write -> init. Clearing tape!\n");
            std::memset(mdcr_image, 0, sizeof mdcr_image);
            wrote();
        } else if (c & WRITE_DATA) {
            mdcr_forward_state = MDCR_F_WRITE_ACTIVE;
            mdcr_write_timer = 0;
            mdcr_bit_count = 1;
            mdcr_shift = 0;
            say("Detected first bit. MDCR forward state: Write -> write active\n");
        }
        break;
    case MDCR_F_WRITE_ACTIVE:
        write_active(step);
        break;
    default: // init
        if (!(c & WRITE)) {
            mdcr_forward_state = MDCR_F_IDLE;
            say("End of write. MDCR forward state: Init -> idle\n");
        }
        break;
    }
}

void reverse(i32 step) {
    if (!(mdcr_control & REVERSE)) {
        mdcr_state = MDCR_IDLE;
        say("Tape stopped. MDCR state: Reverse -> Idle\n");
        return;
    }
    mdcr_position -= step;
    // Before the first block's number field the block is 0.
    mdcr_block = mdcr_position > MDCR_FIRST_BLOCK - 1 ? block_of(mdcr_position - MDCR_FIRST_BLOCK) : 0;
    if (mdcr_position > MDCR_FIRST_BLOCK) {
        const i32 o = (mdcr_position - MDCR_FIRST_BLOCK) % MDCR_BLOCK_SPACING;
        // A square wave of the bit cell: clock high in the first 28 cycles of each 56.
        const bool clock = o % BIT_CELL <= HALF_BIT - 1;
        switch (mdcr_reverse_state) {
        // Moving backwards o falls within each spacing. The states run L gap (o ≤ 140110), data, S
        // gap (o ≤ 24999), number (o < 1333), then back to L gap when o wraps above 140111 into
        // the block before.
        case MDCR_R_S_GAP:
            if (o < 1333) {
                mdcr_reverse_state = MDCR_R_B_NUMBER;
                say("MDCR reverse state: S gap -> B number\n");
            }
            break;
        case MDCR_R_B_NUMBER:
            set_bits(CLOCK, clock);
            if (o > 140111) {
                mdcr_reverse_state = MDCR_R_L_GAP;
                set_bits(CLOCK, true);
                say("MDCR reverse state: B number -> L gap\n");
            }
            break;
        case MDCR_R_DATA:
            set_bits(CLOCK, clock);
            if (o <= 24999) {
                mdcr_reverse_state = MDCR_R_S_GAP;
                set_bits(CLOCK, true);
                say("MDCR reverse state: Data -> S gap\n");
            }
            break;
        default:
            if (o <= 140110) {
                mdcr_reverse_state = MDCR_R_DATA;
                say("MDCR reverse state: L gap -> data\n");
            }
            break;
        }
    } else {
        // Before the first block the clock is held high in the L gap.
        if (mdcr_reverse_state != MDCR_R_L_GAP) say("MDCR reverse state: L gap\n");
        mdcr_reverse_state = MDCR_R_L_GAP;
        set_bits(CLOCK, true);
    }
    // Clamped at 0; mdcr_clock raises the sensor while the reverse motor stays on.
    if (mdcr_position <= 0) {
        mdcr_position = 0;
        mdcr_state = MDCR_AT_START;
        say("MDCR state: Reverse -> at start\n");
    }
}

void changed() {
    // The deck window redraws when mdcr_serial moved.
    mdcr_serial++;
    ui_mark(UI_REFRESH_WINDOWS);
}

void remember_drawer(const char* path) {
    const std::string drawer = std::filesystem::path(path).parent_path().string();
    // The next requester opens in the chosen file's folder; a bare name leaves tapes_path as it
    // was.
    if (!drawer.empty()) std::snprintf(tapes_path, sizeof tapes_path, "%s", drawer.c_str());
}

} // namespace

u8& mdcr_status() {
    // The status is the last value of port 256's record, which the guest reads back.
    return port_records[256].last_value;
}

void mdcr_clock(u32 cycles) {
    // Only the low 16 bits of the cycle count move the tape.
    const i32 step = static_cast<i32>(cycles & 0xFFFF);
    switch (mdcr_state) {
    case MDCR_IDLE:
        mdcr_forward_state = MDCR_F_IDLE;
        // Forward wins when both motor bits are set.
        if (mdcr_control & FORWARD) {
            mdcr_state = MDCR_FORWARD;
            say("MDCR state: Idle -> forward. Forward state: Idle\n");
        } else if (mdcr_control & REVERSE) {
            mdcr_state = MDCR_REVERSE;
            say("MDCR state: Idle -> reverse\n");
        }
        break;
    case MDCR_AT_START:
    case MDCR_AT_END: {
        const bool start = mdcr_state == MDCR_AT_START;
        // The sensor stays up while the motor still drives into that end; releasing the motor
        // drops it and returns to idle, from which the other direction can start.
        if (mdcr_control & (start ? REVERSE : FORWARD)) {
            set_bits(SENSOR, true);
        } else {
            mdcr_state = MDCR_IDLE;
            set_bits(SENSOR, false);
            say(start ? "MDCR state: At start -> idle\n" : "MDCR state: At end -> idle\n");
        }
        break;
    }
    case MDCR_FORWARD:
        forward(step);
        break;
    case MDCR_REVERSE:
        reverse(step);
        break;
    default:
        mdcr_state = MDCR_IDLE;
        break;
    }
}

int mdcr_insert_file(const char* path) {
    if (!path || !path[0]) return 0;
    const std::string host = path_to_host(path);
    const std::string elsewhere = medium_holds_already(host, FileUse::mdcr, 0);
    if (!elsewhere.empty()) {
        ui_warning(elsewhere.c_str());
        return 0;
    }
    // The identity is taken before reading, so `took` describes the file as it was when it was
    // read.
    const FileIdentity file = file_identity_at(host);
    // The file is read into its own buffer, so a failed read leaves mdcr_image as it was.
    static u8 incoming[MDCR_IMAGE_SIZE];
    std::size_t size = 0;
    const int read = file_read_regular(host, MDCR_IMAGE_SIZE, [&](std::size_t n) {
        size = n;
        return incoming;
    });
    // An empty file is treated like one that cannot be opened.
    if (read == READ_UNAVAILABLE || (read == READ_OK && size == 0)) {
        ui_warning("Can't open file for input!");
        return 0;
    }
    // Only whole 256-byte blocks up to 32768 bytes; e.g. 1000 bytes is refused, 768 bytes gives 3
    // blocks.
    if (read == READ_TOO_LARGE || (read == READ_OK && size % MDCR_BLOCK_SIZE != 0)) {
        ui_warning("File is wrong size!");
        return 0;
    }
    if (read != READ_OK) {
        ui_warning("Can't read 32K from file!");
        return 0;
    }
    std::memcpy(mdcr_image, incoming, size);
    std::memset(mdcr_image + size, 0, sizeof mdcr_image - size);
    std::snprintf(mdcr_file_name, sizeof mdcr_file_name, "%s", path);
    took = file;
    mdcr_blocks = static_cast<u32>(size / MDCR_BLOCK_SIZE);
    // The end lies after the last block's data field, so every block can be read.
    mdcr_end = MDCR_FIRST_BLOCK + static_cast<i32>(mdcr_blocks) * MDCR_BLOCK_SPACING;
    mdcr_position = 0;
    mdcr_state = MDCR_IDLE;
    mdcr_forward_state = MDCR_F_IDLE;
    mdcr_reverse_state = MDCR_R_L_GAP;
    mdcr_block = 0;
    mdcr_changed = 0;
    media_kept_tape_settled(false); // one the last quit kept is replaced
    changed();
    return 1;
}

int mdcr_load_image(int ask) {
    char chosen[513] = "";
    if (ask) {
        // Any nonzero result from the requester ends without loading.
        if (ui_host.file_request(cat_str(809, "Insert MDCR Tape"), "#?.MDCR", 0, tapes_path, "",
                                 chosen) != 0)
            return 0;
        remember_drawer(chosen);
    } else {
        // Without asking, the tape's own file is read again, replacing the image and clearing
        // mdcr_changed in mdcr_insert_file.
        std::snprintf(chosen, sizeof chosen, "%s", mdcr_file_name);
    }
    return mdcr_insert_file(chosen);
}

bool mdcr_create_at(const char* path) {
    if (!path || !path[0]) return false;
    static const u8 zeros[MDCR_IMAGE_SIZE] = {};
    std::string error;
    const std::string host = path_to_host(path);
    // 32768 zero bytes, replacing any file at that name, so the new tape has all 128 blocks.
    if (!file_write_replace(host, zeros, sizeof zeros, &error)) {
        ui_warning(file_failure_text("Can't create", host, error).c_str());
        return false;
    }
    mdcr_position = 0;
    mdcr_state = MDCR_IDLE;
    mdcr_block = 0;
    changed();
    return mdcr_insert_file(path) != 0;
}

// The save requester titled `title` for a tape's name, opening in `drawer`
// with `suggested` offered: true with the name chosen in `chosen` (sizeof
// mdcr_file_name bytes), whose drawer is remembered.
static bool ask_tape_name(const char* title, const std::string& drawer, const char* suggested,
                          char* chosen) {
    if (ui_host.save_request(title, "#?.MDCR", drawer.c_str(), suggested,
                             file_suffix_adder(".mdcr"), chosen) != 0)
        return false;
    remember_drawer(chosen);
    return true;
}

void mdcr_create_image() {
    std::string suggested;
    // The offered name comes from the loaded program's file only when its start is known.
    if (load_start_known && game_file_name[0]) {
        suggested = own_output_name(game_file_name, ".mdcr");
    }
    char chosen[sizeof mdcr_file_name] = "";
    if (ask_tape_name(file_kinds[KIND_MDCR].save_title, tapes_path, suggested.c_str(), chosen))
        mdcr_create_at(chosen);
}

int mdcr_save_image(const char* name_given) {
    const bool named = name_given && name_given[0];
    // An unnamed save needs the tape's own file name.
    if (!named && !mdcr_file_name[0]) return 0;
    char given[sizeof mdcr_file_name];
    std::snprintf(given, sizeof given, "%s", named ? name_given : mdcr_file_name);
    char name[sizeof mdcr_file_name];
    // Over its own file only while that is still the one the tape came from;
    // a name the user chose (the requester, the port's UPDATEMDCR <file>) is
    // written as chosen, with the tape's suffix.
    for (bool chosen = named, first = true;; chosen = true, first = false) {
        std::snprintf(name, sizeof name, "%s", given);
        // The suffix is added only on the first pass of a named save; names from the requester are
        // used as given.
        if (named && first) file_set_extension(".mdcr", name, sizeof name, 1, "");
        std::string error;
        const std::string host = path_to_host(name);
        const std::string refusal =
            chosen ? "" : file_identity_refusal("Can't write the MDCR tape back", host, took);
        // Another file under the name the suffix made is replaced only when
        // the user says so.
        if (std::strcmp(name, given) != 0) {
            // When the suffix changed the name: 2 asks for another name and tries again, 1 writes,
            // and any other answer gives up.
            const int answer = media_may_take_name(MEDIUM_MDCR, host);
            if (answer == 2 && ask_tape_name("Save MDCR Tape", path_folder_of(name),
                                             path_file_part(name), given))
                continue;
            if (answer != 1) return 0;
        }
        // Marks the write as this program's own for as long as this pass lasts.
        const FileUseOwnWrite own(FileUse::mdcr);
        if (refusal.empty() &&
            file_write_replace(host, mdcr_image, mdcr_blocks * MDCR_BLOCK_SIZE, &error)) {
            // Refreshed so the next unnamed save compares against the file as just written.
            took = file_identity_at(host);
            break;
        }
        ui_warning(refusal.empty() ? file_failure_text("Can't write to", host, error).c_str()
                                   : refusal.c_str());
        // A file that cannot be written (write-protected, on a full or
        // read-only disk): the tape may still go under another name.
        const std::string offered = path_file_part(name);
        // A failed write offers another name, unless there is nobody to ask.
        if (ui_nobody_to_ask() ||
            !ask_tape_name("Save MDCR Tape", path_folder_of(name), offered.c_str(), given))
            return 0;
    }
    // A new name becomes the tape's file, and the window is told.
    if (std::strcmp(name, mdcr_file_name) != 0) {
        con_printf("The MDCR tape was saved as %s.\n", path_to_host(name).c_str());
        std::snprintf(mdcr_file_name, sizeof mdcr_file_name, "%s", name);
        changed();
    }
    mdcr_changed = 0;
    media_kept_tape_settled(true);
    return 1;
}

namespace {

// Whether the tape's file holds the tape as it is, byte for byte.
bool file_holds_tape(const std::string& host) {
    // Equal only when the file is exactly the tape's length and matches byte for byte.
    static u8 file[MDCR_IMAGE_SIZE];
    std::size_t size = 0;
    const int read = file_read_regular(host, MDCR_IMAGE_SIZE, [&](std::size_t n) {
        size = n;
        return file;
    });
    return read == READ_OK && size == mdcr_blocks * MDCR_BLOCK_SIZE &&
           std::memcmp(file, mdcr_image, size) == 0;
}

} // namespace

std::vector<u8> mdcr_kept_bytes() {
    std::vector<u8> out;
    // Nothing is kept for an unchanged tape, an empty deck or a tape without a file name.
    if (!mdcr_changed || !mdcr_blocks || !mdcr_file_name[0]) return out;
    out.reserve(2 + std::strlen(mdcr_file_name) + 1 + 5 * 8 + 2 * 4 +
                mdcr_blocks * MDCR_BLOCK_SIZE);
    // Layout: the file's name and identity, then blocks and position as 4-byte little-endian
    // values, then the blocks themselves.
    kept_file_put(out, mdcr_file_name, took);
    le_put(out, mdcr_blocks, 4);
    le_put(out, static_cast<u32>(mdcr_position), 4);
    out.insert(out.end(), mdcr_image, mdcr_image + mdcr_blocks * MDCR_BLOCK_SIZE);
    return out;
}

bool mdcr_kept_image(const u8* data, std::size_t size, std::string* name, std::vector<u8>* image) {
    std::size_t at = 0;
    FileIdentity kept;
    u64 blocks = 0, position = 0;
    // Valid only with 1 to 128 blocks and exactly blocks * 256 bytes left; e.g. 3 blocks need 768
    // bytes after the header.
    if (!kept_file_take(data, size, &at, sizeof mdcr_file_name, name, &kept) ||
        !le_take(data, size, &at, 4, &blocks) || !le_take(data, size, &at, 4, &position) ||
        blocks == 0 || blocks > MDCR_BLOCKS || size - at != blocks * MDCR_BLOCK_SIZE)
        return false;
    image->assign(data + at, data + size);
    return true;
}

bool mdcr_kept_restore(const u8* data, std::size_t size, std::string* why) {
    std::size_t at = 0;
    std::string name;
    FileIdentity kept;
    u64 blocks = 0, position = 0;
    // Checked before mdcr_reset, so a record that is not whole leaves the deck untouched.
    if (!kept_file_take(data, size, &at, sizeof mdcr_file_name, &name, &kept) ||
        !le_take(data, size, &at, 4, &blocks) || !le_take(data, size, &at, 4, &position) ||
        blocks == 0 || blocks > MDCR_BLOCKS || size - at != blocks * MDCR_BLOCK_SIZE) {
        *why = "it is not whole";
        return false;
    }
    mdcr_reset();
    std::memcpy(mdcr_image, data + at, blocks * MDCR_BLOCK_SIZE);
    std::snprintf(mdcr_file_name, sizeof mdcr_file_name, "%s", name.c_str());
    took = kept;
    mdcr_blocks = static_cast<u32>(blocks);
    mdcr_end = MDCR_FIRST_BLOCK + static_cast<i32>(mdcr_blocks) * MDCR_BLOCK_SPACING;
    // Clamped to the tape; a stored 0xFFFFFFFF becomes -1 through the casts and then 0.
    mdcr_position = std::min(static_cast<i32>(static_cast<u32>(position)), mdcr_end);
    if (mdcr_position < 0) mdcr_position = 0;
    // Saved since by a session whose way out kept it too: its file's now.
    const std::string host = path_to_host(name);
    if (file_holds_tape(host)) {
        took = file_identity_at(host);
        mdcr_changed = 0;
    } else {
        mdcr_changed = 1;
    }
    changed();
    return true;
}

const FileIdentity& mdcr_file_identity() {
    return took;
}

void tape_format_seconds(char* text, std::size_t size, i32 cycles) {
    if (!text || size == 0) return;
    // Each cycle is 3 microseconds; e.g. 1000000 cycles gives "3.000000".
    const std::int64_t us = static_cast<std::int64_t>(cycles) * 3;
    std::snprintf(text, size, "%d.%06d", static_cast<int>(us / 1000000),
                  static_cast<int>(us % 1000000));
}

void mdcr_reset() {
    // A kept tape is reported unsettled only when a tape was on the deck.
    if (mdcr_blocks) media_kept_tape_settled(false);
    mdcr_blocks = 0;
    mdcr_file_name[0] = 0;
    took = FileIdentity{};
    mdcr_changed = 0;
    mdcr_end = MDCR_EMPTY_END;
    mdcr_position = 0;
    // Does not bump mdcr_serial; mdcr_eject adds that for the window.
    std::memset(mdcr_image, 0, sizeof mdcr_image);
    mdcr_stop_deck();
}

void mdcr_eject() {
    mdcr_reset();
    changed();
}

void mdcr_stop_deck() {
    mdcr_state = MDCR_IDLE;
    mdcr_forward_state = MDCR_F_IDLE;
    mdcr_reverse_state = MDCR_R_L_GAP;
    mdcr_block = 0;
    mdcr_bit_timer = 0;
    mdcr_bit_count = 0;
    mdcr_checksum = mdcr_shift = 0;
    mdcr_write_timer = 0;
    // Clearing mdcr_control stops both motors until the guest writes the data port again.
    mdcr_prev_control = mdcr_control = 0;
}
