// The CD2650 without its ROMs: its keyboard port, cassette motor, speaker
// port, character sets, screen editor and picture; its disks, IMAG files,
// the BASIC variable view and the notes of its monitor and DOS.
#include "computers/cd2650.h"

#include "computers/cd2650_dos.h"
#include "computers/dos_files.h"
#include "core/frame.h"
#include "core/guest_roms.h"
#include "core/loader.h"
#include "core/machine.h"
#include "core/machine_ops.h"
#include "core/machine_table.h"
#include "core/gamesdb.h"
#include "core/objfile.h"
#include "core/recording.h"
#include "core/settings_vars.h"
#include "cpu/cpu.h"
#include "input/key_events.h"
#include "peripherals/floppy.h"
#include "peripherals/tape.h"
#include "sound/voice_update.h"
#include "tests/support/file_buffer.h"
#include "tests/support/fresh_state.h"
#include "tests/support/png_frame.h"
#include "tests/support/quiet_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

// Each test starts from fresh_state with output captured and a CD2650 switched in, and TearDown
// frees the file buffer and resets state again, so no global set by one test reaches the next.
class Cd2650 : public ::testing::Test {
  protected:
    // The BIOS and DOS versions and direct key reads (queuekeystrokes 0) are fixed before
    // machine_switch, so every test meets the same settings; an ASSERT inside SetUp ends the test
    // when the switch fails.
    void SetUp() override {
        fresh_state();
        capture_output();
        cd2650_biosversion = 2;
        cd2650_dosversion = 0;
        queuekeystrokes = 0;
        screen_edit_mode = 0; // no cursor in the pictures
        ASSERT_TRUE(machine_switch(CD2650, MAP_CD2650, true, true, false));
    }
    void TearDown() override {
        filebuf_free();
        fresh_state();
    }
    // port and out call the current machine row's port handlers directly, with no guest
    // instruction running, so only globals such as cpu_iar and cpu_cycles set by the test shape
    // the result.
    static u8 port(u32 p) { return machine_row().port_read(p); }
    static void out(u32 p, u8 v) { machine_row().port_write(p, v); }
    // Restarts the capture so that the string returned holds only what this one viewer printed.
    static std::string text_of(void (*view)()) {
        capture_output();
        view();
        return captured_output();
    }
};

void synthetic_cd2650_font() {
    for (u32 c = 0; c < 144; c++)
        for (u32 l = 0; l < 10; l++)
            cd2650_font[c * 10 + l] = l >= 1 && l < 9 ? static_cast<u8>(c | 0x81) : 0;
}

TEST_F(Cd2650, KeyboardPortLatchAndQueue) {
    // With no key waiting the port reads 128; a latched key is returned by one read, and the next
    // read gives 128 again.
    EXPECT_EQ(port(257), 128);
    EXPECT_EQ(guest_key_latch, 128);
    guest_key_latch = 'Q';
    EXPECT_EQ(port(257), 'Q');
    EXPECT_EQ(port(257), 128);
    // Queued keys reach the guest half a frame apart.
    queuekeystrokes = 1;
    ASSERT_TRUE(guest_key_queue_append_text("AB"));
    cpu_cycles = 1000;
    EXPECT_EQ(port(257), 'A');
    // The first key is read at cycle 1000; 19888 / 2 = 9944 cycles must pass before the next, so a
    // read at 1000 + 9943 still gives 128 and one cycle later gives 'B'.
    cpu_cycles += 19888 / 2 - 1;
    EXPECT_EQ(port(257), 128);
    cpu_cycles += 1;
    EXPECT_EQ(port(257), 'B');
    // Port 253 is a different port from the keyboard's, and it reads 2 here.
    EXPECT_EQ(port(253), 2) << "the printer is ready";
}

// The same writes to port 257 pick the cassette direction by the guest address in cpu_iar: at
// $01FD, 8 starts recording, at $028D it starts playing, and 0 stops the motor in both cases.
TEST_F(Cd2650, CassetteMotorAndSpeakerPort) {
    tape_state = CASSETTE_STOPPED;
    cpu_iar = 0x01FD;
    out(257, 8);
    EXPECT_EQ(tape_state, static_cast<u32>(CASSETTE_RECORDING));
    out(257, 0);
    EXPECT_EQ(tape_state, static_cast<u32>(CASSETTE_STOPPED));
    cpu_iar = 0x028D;
    out(257, 8);
    EXPECT_EQ(tape_state, static_cast<u32>(CASSETTE_PLAYING));
    out(257, 0);
    // Elsewhere the user is asked; without an interface the answer is "Play".
    cpu_iar = 0x1234;
    out(257, 8);
    EXPECT_EQ(tape_state, static_cast<u32>(CASSETTE_PLAYING));
    out(257, 0);
    tape_state = CASSETTE_EMPTY;

    known_game_id = 635; // the game that plays its one-bit sound there
    // 15 and 14 differ only in bit 0, and the speaker latch follows that bit.
    out(257, 15);
    EXPECT_EQ(speaker_latch, 1);
    out(257, 14);
    EXPECT_EQ(speaker_latch, 0);
}

TEST_F(Cd2650, DiskCommandsAreNarratedWithVerboseDisks) {
    // The narration includes the address of the issuing code, taken from cpu_iar, so the test sets
    // it just before the write to the disk controller's port.
    verbose_log = 1;
    cpu_iar = 0x6123;
    capture_output();
    out(128, 0x00); // Restore
    const std::string said = captured_output();
    EXPECT_NE(said.find("Code at $6123 issued "), std::string::npos) << said;
    verbose_log = 0;
}

// Each vdu value builds cd2650_chargen differently from the same font; because every synthetic row
// byte carries its source code, row 3 of a cell shows which glyph it took and whether it was
// inverted.
TEST_F(Cd2650, CharacterSets) {
    synthetic_cd2650_font();
    cd2650_vdu = 0;
    cd2650_load_charset();
    // Under vdu 0, code 5 comes out inverted, ~(5 | 0x81) = 0x7A, while code 65 keeps its plain
    // row byte 0xC1.
    EXPECT_EQ(cd2650_chargen[5 * 10 + 3], static_cast<u8>(~(5 | 0x81)));
    EXPECT_EQ(cd2650_chargen[65 * 10 + 3], 65 | 0x81);
    cd2650_vdu = 1;
    cd2650_load_charset();
    // Under vdu 1, cell 64 takes glyph 128 and cell 80 takes glyph 112; under vdu 2, cell 64 takes
    // glyph 96 and cell 5 is no longer inverted.
    EXPECT_EQ(cd2650_chargen[64 * 10 + 3], 128 | 0x81) << "the second set";
    EXPECT_EQ(cd2650_chargen[80 * 10 + 3], 112 | 0x81);
    cd2650_vdu = 2;
    cd2650_load_charset();
    EXPECT_EQ(cd2650_chargen[64 * 10 + 3], 96 | 0x81);
    EXPECT_EQ(cd2650_chargen[5 * 10 + 3], 5 | 0x81);
}

TEST_F(Cd2650, ScreenEditorWrapsFromTheLastCell) {
    screen_edit_mode = 1;
    // Screen RAM is column-major with 16 rows: address = $1000 + column × 16 + row, so the last
    // cell is $1000 + 1264 + 15 = $14FF.
    screen_edit_address = 0x1000 + 79 * 16 + 15; // column 79, row 15
    // Typing into the last cell stores the character and wraps the cursor back to $1000.
    EXPECT_TRUE(cd2650_key_handler(32));          // 'A'
    EXPECT_EQ(guest_memory[0x14FF], 'A');
    EXPECT_EQ(screen_edit_address, 0x1000u);
    EXPECT_TRUE(cd2650_key_handler(78)); // right: down the column-major RAM by 16
    EXPECT_EQ(screen_edit_address, 0x1010u);
    EXPECT_TRUE(cd2650_key_handler(11)); // '-', shifted it would be 31
    EXPECT_EQ(guest_memory[0x1010], '-');
    // From $1010 (column 1, row 0), return goes to column 0 of row 1, which is $1000 + 0 × 16 + 1
    // = $1001.
    EXPECT_TRUE(cd2650_key_handler(68)); // return: column 0 of row 1
    EXPECT_EQ(screen_edit_address, 0x1001u);
}

TEST_F(Cd2650, ProgramDrawsAGoldenFrame) {
    synthetic_cd2650_font();
    cd2650_vdu = 0;
    cd2650_load_charset();
    // Writes codes 0-127 down the first eight columns, then idles.
    const Bytes program = {
        0x07, 0x80,       // LODI,R3 128
        0x03,             // loop: LODZ R3
        0xA4, 0x01,       // SUBI,R0 1
        0xCF, 0x50, 0x00, // STRA,R0 $1000,R3,- (R3 counts down first)
        0x5B, 0x78,       // BRNR,R3 loop
        0x1B, 0x7E,       // BCTR,UN itself
    };
    // The program sits at $1600, above the last screen cell at $14FF, so it does not overwrite
    // itself while filling the screen.
    std::memcpy(guest_memory + 0x1600, program.data(), program.size());
    cpu_iar = 0x1600;
    for (int f = 0; f < 2; f++)
        emu_run_frame();
    // R3 is decremented before each store, so the loop writes 127 at $107F first and 0 at $1000
    // last; check_golden_frame returns an empty string when the picture matches.
    EXPECT_EQ(guest_memory[0x1000], 0);
    EXPECT_EQ(guest_memory[0x107F], 127);
    EXPECT_EQ(check_golden_frame("cd2650_screen"), "");
}

// A key typed while the guest polls the keyboard port is reported and
// recorded once, the same with or without the type-ahead queue.
TEST_F(Cd2650, KeysReadFromThePortAreReportedAndRecorded) {
    static const u8 poll[] = {0x70, 0x1B, 0x7D}; // REDD,R0 ; BCTR,UN back to it
    logbios = 1;
    // The same poll, recording and key are run once with the type-ahead queue off and once with it
    // on; the message and the recorded bytes must be the same in both runs.
    for (u32 queued : {0u, 1u}) {
        queuekeystrokes = queued;
        std::memcpy(guest_memory + 0x1600, poll, sizeof poll);
        cpu_iar = 0x1600;
        // A temporary file receives the recording; rec_state and rec_file are cleared before it is
        // read back and closed.
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        rec_file = f;
        rec_state = REC_RECORDING;
        capture_output();
        input_host_key_event(32); // A
        for (int i = 0; i < 3; i++)
            emu_run_frame();
        input_host_key_release(32);
        rec_state = REC_IDLE;
        rec_file = nullptr;
        // Over three frames of polling, the KBIN return is reported exactly once.
        EXPECT_EQ(captured_output(), "Returning from KBIN with input of 'A' ($41).\n\n") << queued;
        // ftell gives the number of bytes recorded; the file is rewound and read back whole.
        std::string bytes(static_cast<size_t>(std::ftell(f)), '\0');
        std::rewind(f);
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
        // The literal is split into two parts so that \x01 cannot take the 'A' as a further hex
        // digit; the explicit length 2 keeps both bytes.
        EXPECT_NE(bytes.find(std::string("\x01" "A", 2)), std::string::npos) << queued;
    }
    logbios = 0;
}

TEST_F(Cd2650, CellGridInDrawMode) {
    draw_mode = 1;
    cpu_iar = 0x1600;
    guest_memory[0x1600] = 0x1B; // BCTR,UN itself
    guest_memory[0x1601] = 0x7E;
    emu_run_frame();
    // capture_guest_frame returns an indexed picture whose pixels are stored row-major, so pixel
    // (x, y) is at index y × width + x.
    const IndexedPicture frame = capture_guest_frame();
    auto at = [&](u32 x, u32 y) { return frame.pixels[y * frame.width + x]; };
    // Colour 8 lies on the grid lines at x = 8 and x = 15 on row 5 and on row 11 at x = 10, but
    // not at (10, 5) inside a cell.
    EXPECT_EQ(at(8, 5), 8);
    EXPECT_EQ(at(15, 5), 8);
    EXPECT_EQ(at(10, 11), 8);
    EXPECT_NE(at(10, 5), 8);
    draw_mode = 0;
}

TEST_F(Cd2650, VideoRamDumpAndNotes) {
    std::memcpy(guest_memory + 0x1000, "\x01\x1C", 2);
    const std::string dump = text_of(cd2650_view_video_ram);
    EXPECT_EQ(dump.substr(0, 8), "$1000: 0");
    EXPECT_NE(dump.find("$1001: 1C 20"), std::string::npos) << dump;
    EXPECT_NE(dump.find("A   "), std::string::npos);
    capture_output();
    // With BIOS version 2 the address $037C gets a note; with version 0 the same address prints
    // nothing.
    cd2650_bios_notes(0x037C);
    EXPECT_EQ(captured_output(), ";Function: Write \"ERROR\"\n");
    cd2650_biosversion = 0;
    capture_output();
    cd2650_bios_notes(0x037C);
    EXPECT_EQ(captured_output(), "") << "only the Supervisor's";
    cd2650_dosversion = 1;
    // The note's wording depends on cpu_opcode: a subroutine branch such as BSTA and a plain
    // branch such as BCTA give different warnings for the same vector.
    cpu_opcode = 0x3F; // BSTA: a subroutine branch to a code section
    capture_output();
    cd2650_dos_call_notes(0x6004);
    const std::string note = captured_output();
    EXPECT_NE(note.find(";Function:  Terminate the program and return to DOS"), std::string::npos);
    EXPECT_NE(note.find("Code section vectored at $6004 has been branched to as a subroutine!"),
              std::string::npos);
    cpu_opcode = 0x1F; // BCTA: jumped to a subroutine
    capture_output();
    cd2650_dos_call_notes(0x6044);
    EXPECT_NE(captured_output().find("Subroutine vectored at $6044 has been jumped to!"),
              std::string::npos);
}

// ---- the BASIC variables ------------------------------------------------------------------------

class Cd2650Basic : public Cd2650 {
  protected:
    // The address where the next record() goes; the walk of the view starts at $2100.
    u32 at = 0x2100;
    void SetUp() override {
        Cd2650::SetUp();
        // The walk is expected to start at $2100 with $21 stored at $2004, and the top of stack
        // printed, $3F00, is the big-endian pair stored at $32CF and $32D0.
        guest_memory[0x2004] = 0x21;
        guest_memory[0x32CF] = 0x3F;
        guest_memory[0x32D0] = 0x00;
    }
    // A record of `kind` named `name` with `data`; the next one follows.
    void record(u8 kind, const char* name, const Bytes& data) {
        // The header byte is kind OR name length, followed by the big-endian address of the next
        // record, the name and the data; e.g. record(0, "Z", four bytes) at $2100 gives next =
        // $2100 + 3 + 1 + 4 = $2108.
        const u32 n = static_cast<u32>(std::strlen(name));
        const u32 next = at + 3 + n + static_cast<u32>(data.size());
        guest_memory[at] = static_cast<u8>(kind | n);
        guest_memory[at + 1] = static_cast<u8>(next >> 8);
        guest_memory[at + 2] = static_cast<u8>(next);
        std::memcpy(guest_memory + at + 3, name, n);
        if (!data.empty()) std::memcpy(guest_memory + at + 3 + n, data.data(), data.size());
        at = next;
    }
};

TEST_F(Cd2650Basic, NumbersArraysAndStrings) {
    record(0, "Z", {0x80, 0x00, 0x00, 0x00});
    // The sign is bit 7 of the second byte: 80 80 00 00 lists as -0.000000, and 02 C0 00 00 as -2.
    record(0, "M", {0x80, 0x80, 0x00, 0x00});
    record(0, "B", {40, 0x40, 0x00, 0x00});
    record(0, "H", {1, 0x60, 0x00, 0x00}); // 0.75 x 2^1 = 1.5
    // An array of kind $40 has no count field: its 8 data bytes hold two 4-byte numbers, listed at
    // $2124 and $2128, so the view prints A(2).
    record(0x40, "A", {1, 0x40, 0, 0, 2, 0xC0, 0, 0});
    // A string of kind $80 starts with a length byte, 2, followed by the characters 'H' and 'I'.
    record(0x80, "S", {2, 'H', 'I'});
    const std::string out = text_of(cd2650_view_basic_vars);
    EXPECT_EQ(out,
              "Addr. Name                  Contents = Value\n"
              "----- --------------------- -------- = -----\n"
              "$2100 Z                     80000000 =           0.000000\n"
              "$2108 M                     80800000 =          -0.000000\n"
              "$2110 B                     28400000 =          ~2^40\n"
              "$2118 H                     01600000 =           1.500000\n"
              "$2120 A(2):\n"
              "$2124 A(1)                  01400000 =           1.000000\n"
              "$2128 A(2)                  02C00000 =          -2.000000\n"
              "$212C S$(2)                 'HI'\n"
              "$3F00 Top of stack\n\n");
}

TEST_F(Cd2650Basic, BadKindsAndLoopsEndTheWalk) {
    // A kind of $10 is none of the kinds used above; the walk prints "!?" and stops, but the top
    // of stack is still listed.
    record(0x10, "X", {});
    EXPECT_NE(text_of(cd2650_view_basic_vars).find("!?\n$3F00 Top of stack\n\n"), std::string::npos);
    at = 0x2100;
    record(0, "P", {0x80, 0, 0, 0});
    // The next pointer of this record is overwritten with its own address $2100, so without loop
    // detection the walk would never end.
    guest_memory[0x2101] = 0x21; // the record leads back to itself
    guest_memory[0x2102] = 0x00;
    const std::string out = text_of(cd2650_view_basic_vars);
    EXPECT_NE(out.find("Variable table loops at $2100!\n$3F00 Top of stack"), std::string::npos)
        << out;
}

// ---- disks and IMAG files -------------------------------------------------------------------------

class Cd2650Disk : public Cd2650 {
  protected:
    void SetUp() override {
        Cd2650::SetUp();
        // Runs with BRINDLEMOX_HOME as the current directory, so the relative roms path below
        // resolves under it.
        std::filesystem::current_path(std::getenv("BRINDLEMOX_HOME"));
        // A synthetic DOS image in the drawer, for new system disks.
        std::filesystem::create_directories("roms");
        // 6912 bytes make 27 blocks of 256; each byte is i / 256 + i, so the blocks differ from
        // one another and a misplaced block would be detected.
        Bytes dos(6912);
        for (u32 i = 0; i < dos.size(); i++)
            dos[i] = static_cast<u8>(i / 256 + i);
        write("roms/cd2650_dos.bin", dos);
        cd2650_dos_open(0);
    }
    static std::string write(const std::string& name, const Bytes& data) {
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return std::filesystem::absolute(name).string();
    }
    static Bytes read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Directory entries are 64 bytes from the start of the image; bytes 28 to 31 hold the first
    // track and sector and the last track and sector, and a block number is track × 9 + sector -
    // 1.
    static u8* entry(int e) { return drives[0].image + e * 64; }
    static std::string listing() {
        capture_output();
        cd2650_dos_list_directory(0, 0);
        return captured_output();
    }
};

TEST_F(Cd2650Disk, NewSystemDiskHoldsTheDos) {
    const std::string out = listing();
    EXPECT_NE(out.find("DOS     .SYS   6912 "), std::string::npos) << out;
    EXPECT_NE(out.find("Supervisor    Supervisor"), std::string::npos) << out;
    EXPECT_NE(out.find(" 7168 bytes used by files."), std::string::npos) << out;
    DiskFile file;
    EXPECT_TRUE(cd2650_dos_extract_file(0, 0, &file));
    EXPECT_EQ(file.name, "DOS.SYS");
    EXPECT_EQ(file.bytes, read("roms/cd2650_dos.bin"));
}

TEST_F(Cd2650Disk, BadRangesListWithTheirLine) {
    // With first sector 10 (above the 9 per track), the file is listed with size 0, and the range
    // is reported with the track and sector values as stored.
    entry(1)[29] = 10; // USER.NAME's first sector above 9: no size
    std::string out = listing();
    EXPECT_NE(out.find("USER    .NAME     0 "), std::string::npos) << out;
    EXPECT_NE(out.find("Bad block range (tracks 5..5, sectors 10..1)!\n"), std::string::npos);
    // With first sector 0, the size rule gives blocks 5 × 9 + 0 - 1 = 44 to 45, that is 512 bytes,
    // yet the range is still reported as bad.
    entry(1)[29] = 0; // sector 0: blocks 44..45 by the size rule, yet no valid range
    out = listing();
    EXPECT_NE(out.find("USER    .NAME   512 "), std::string::npos) << out;
    EXPECT_NE(out.find("Bad block range (tracks 5..5, sectors 0..1)!\n"), std::string::npos);
    DiskFile file;
    EXPECT_FALSE(cd2650_dos_extract_file(1, 0, &file)) << "no block -1";
}

// A range that runs into another file's or the file list's blocks is listed
// as such, and neither file is deleted or renamed: the disk stays as it was.
TEST_F(Cd2650Disk, SharedBlocksAreListedAndKept) {
    // Track dos_last / 9 and sector dos_last % 9 + 1 invert the block formula; for example, block
    // 44 gives track 4, sector 9, and 4 × 9 + 9 - 1 = 44.
    const int dos_last = entry(0)[30] * 9 + entry(0)[31] - 1;
    entry(1)[28] = static_cast<u8>(dos_last / 9); // USER.NAME starts in DOS.SYS's last block
    entry(1)[29] = static_cast<u8>(dos_last % 9 + 1);
    std::string out = listing();
    EXPECT_NE(out.find("Block " + std::to_string(dos_last) + " is used by 2 files!\n"),
              std::string::npos)
        << out;
    // A copy of the whole image, used to show that both refused deletes leave every byte
    // unchanged.
    const Bytes before(drives[0].image, drives[0].image + CD2650_DISK_BYTES);
    std::string why;
    EXPECT_FALSE(cd2650_dos_delete_file(1, 0, &why));
    EXPECT_EQ(why, "Can't delete \"USER.NAME\": block " + std::to_string(dos_last) +
                       " is also DOS.SYS's! " + DOS_DAMAGED_WAY_ON);
    EXPECT_FALSE(cd2650_dos_delete_file(0, 0, &why));
    EXPECT_EQ(Bytes(drives[0].image, drives[0].image + CD2650_DISK_BYTES), before);
    // A rename writes only its entry: it goes on, every other byte kept.
    EXPECT_TRUE(cd2650_dos_check_filename(0, 0, "X.SYS", &why)) << why;
    // Renaming entry 0 may rewrite only its first 64 bytes, so the check compares the image from
    // byte 64 onward.
    EXPECT_TRUE(std::equal(before.begin() + 64, before.end(), drives[0].image + 64));
    // Track 1, sector 9 is block 1 × 9 + 9 - 1 = 17, the last block of the file list.
    entry(1)[28] = 1; // from the file list's last block on
    entry(1)[29] = 9;
    out = listing();
    EXPECT_NE(out.find("Block 17 of the file list is used by 1 file(s)!\n"), std::string::npos)
        << out;
}

TEST_F(Cd2650Disk, PutRenameDeleteAndNameRules) {
    // 257 bytes need two blocks: block 46 is full, and block 47 holds one 0x44 byte followed by
    // 255 zeros.
    Bytes data(257, 0x44);
    capture_output();
    cd2650_dos_put_file(write("big.dat", data).c_str(), 0);
    EXPECT_EQ(captured_output().substr(0, 5), "OK.\n\n");
    const u8* e = entry(2);
    const int first = e[28] * 9 + e[29] - 1, last = e[30] * 9 + e[31] - 1;
    EXPECT_EQ(first, 46);
    EXPECT_EQ(last, 47);
    EXPECT_EQ(drives[0].image[last * 256], 0x44);
    EXPECT_EQ(Bytes(drives[0].image + last * 256 + 1, drives[0].image + last * 256 + 256),
              Bytes(255, 0));
    // The one check of a name, made alike by INJECT and REN: refused with
    // what the disk cannot store, the disk as it was.
    const struct {
        const char* name;
        const char* reason;
    } refused[] = {
        {"bad-name", "a name holds letters and digits only, no \"-\""},
        {"NINECHARS", "a name has 8 characters at most"},
        {".TXT", "a name has one character at least"},
        {"A.B%", "an extension holds letters, digits and \"$\" only, no \"%\""},
        {"A.LONGX", "an extension has 4 characters at most"},
        {"\xC3\xA9t\xC3\xA9.txt",
         "it stores no \"\xC3\xA9\" (its names hold ASCII characters only)"},
        {"\xE9t\xE9.txt", "it stores no \"\xE9\" (its names hold ASCII characters only)"},
        {"A B", "it stores no blank in a name (its listing pads names with blanks)"},
        {"\"AB\"", "it stores no quote in a name (a name typed in quotes is read without them)"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Each refused name must leave the image unchanged, and INJECT of a one-byte host file
        // with that name must fail with exactly the text REN gave.
        const Bytes before(drives[0].image, drives[0].image + CD2650_DISK_BYTES);
        std::string renamed, put;
        EXPECT_FALSE(cd2650_dos_check_filename(2, 0, c.name, &renamed));
        EXPECT_EQ(renamed, std::string("Can't name a file \"") + c.name +
                               "\" on a CD2650 disk: " + c.reason + "!");
        EXPECT_FALSE(cd2650_dos_put_file(write(c.name, {1}).c_str(), 0, &put));
        EXPECT_EQ(put, renamed) << "INJECT refuses as REN does";
        EXPECT_EQ(Bytes(drives[0].image, drives[0].image + CD2650_DISK_BYTES), before);
    }
    // A lower-case name is accepted; after relisting, the name caches show it in upper case as
    // DATA with extension $1.
    EXPECT_TRUE(cd2650_dos_check_filename(2, 0, "data.$1"));
    cd2650_dos_list_directory(1, 0);
    EXPECT_STREQ(drives[0].name_cache[2], "DATA");
    EXPECT_STREQ(drives[0].ext_cache[2], "$1");
    // Deleting clears the first byte of the file's first block and the first byte of its directory
    // entry.
    EXPECT_TRUE(cd2650_dos_delete_file(2, 0));
    EXPECT_EQ(drives[0].image[first * 256], 0);
    EXPECT_EQ(entry(2)[0], 0);
}

TEST_F(Cd2650Disk, ImagRoundTripAndWarnings) {
    for (u32 i = 0; i < 300; i++)
        guest_memory[0x2000 + i] = static_cast<u8>(i + 9);
    // The range $2000 to $212B covers 300 bytes; the file is a 4-byte header, those 300 bytes and
    // a 4-byte end chunk, 308 in all.
    ASSERT_EQ(cd2650_save_imag("p.imag", 0x2000, 0x212B, 0x2003), 1);
    const Bytes file = read("p.imag");
    ASSERT_EQ(file.size(), 4u + 300 + 4);
    // The memory is cleared before the load, so the byte check afterwards can only pass if the
    // load restored the bytes.
    std::memset(guest_memory + 0x2000, 0, 300);
    ASSERT_TRUE(test_filebuf_alloc(static_cast<u32>(file.size())));
    std::memcpy(filebuf, file.data(), file.size());
    capture_output();
    ASSERT_EQ(cd2650_parse_imag(static_cast<u32>(file.size())), 1);
    cd2650_commit_imag();
    EXPECT_EQ(captured_output(), "Successfully loaded IMAG file.\n\n");
    for (u32 i = 0; i < 300; i++)
        ASSERT_EQ(guest_memory[0x2000 + i], static_cast<u8>(i + 9));
    EXPECT_EQ(game_start_address, 0x2003);
    capture_output();
    // Parsing only the first 304 bytes drops the end chunk; the parse still returns 1 but prints a
    // warning.
    EXPECT_EQ(cd2650_parse_imag(static_cast<u32>(file.size()) - 4), 1);
    EXPECT_EQ(captured_output(), "Warning: no end-of-file chunk found.\n\n");
}

} // namespace
