// The recorders in the program itself, driven over its scripting port: what
// a playback generates, where the files are made, and what is left when the
// program is killed while generating.
#include "core/machine_table.h"
#include "record/recorder.h"
#include "tests/record/tools.h"
#include "tests/support/held_open.h"
#include "tests/support/child_wait.h"
#include "tests/support/gif_frames.h"
#include "tests/support/held_file.h"
#include "tests/support/indexed_png.h"
#include "tests/support/program_test.h"
#include "tests/support/small_disk.h"
#include "tests/support/x_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class RecordersProgram : public ProgramTest {
  protected:
    void TearDown() override {
        if (!immutable.empty()) run_tool("chattr -i '" + immutable.string() + "'", &rc);
        ProgramTest::TearDown();
        if (!mounted.empty()) run_tool("umount -l '" + mounted.string() + "'", &rc);
    }
    // The program on its port, the Arcadia sounding a steady tone (or, not
    // `sounding`, none), and a recording of it (its state, then `frames`
    // frames of untouched controls) saved as <dir>/take.cor. With `runtime`
    // set, the program runs with that runtime folder.
    void start_with_a_take(const fs::path& dir, u32 frames = 50, bool sounding = true) {
        if (!runtime.empty()) prefix = {"env", "XDG_RUNTIME_DIR=" + runtime.string()};
        ASSERT_TRUE(start({"PORTNAME", "E2E"}));
        // Its port's socket is there too.
        if (!runtime.empty()) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ASSERT_TRUE(port_up());
        ASSERT_EQ(ask("DEBUGGER E 18FD 40"), 0);                          // pitch
        ASSERT_EQ(ask(sounding ? "DEBUGGER E 18FE 0F" : "DEBUGGER E 18FE 00"), 0); // tone, loudest
        const fs::path state = home.path() / "take.cos";
        ASSERT_EQ(ask("SAVEAS " + state.string()), 0);
        fs::create_directories(dir);
        // Both sides' three bytes a frame.
        ASSERT_TRUE(write_recording(state, dir / "take.cor", frames, std::vector<u8>(6, 0)));
    }
    // Waits until the Arcadia has run `seconds` of its own time (taken at
    // the faster of its frame rates) past `from`; a minute of real time at
    // most, however busy the host is.
    bool guest_ran(u32 from, double seconds) {
        const double clocks = machine_live[ARCADIA].clocks_per_frame * 60 * seconds;
        if (clocks <= 0) return false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < end) {
            if (guest_clocks() - from >= clocks) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Waits until the Arcadia has run `frames` frames of its own time (at the
    // faster of its frame rates), a playback's seams counted as time run on.
    bool played(double frames) {
        return ProgramTest::guest_ran(frame_clocks(ARCADIA, 1) * static_cast<u32>(frames));
    }
    void toggle(std::initializer_list<const char*> items) {
        for (const char* item : items)
            ASSERT_EQ(ask(std::string("MENU ") + item), 0) << item;
    }
    static std::set<std::string> names_in(const fs::path& dir) {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.insert(e.path().filename().string());
        return names;
    }
    // A small file system of the test's own at `dir`; false where none can be mounted.
    bool mount_small(const fs::path& dir) {
        fs::create_directories(dir);
        run_tool("mount -t tmpfs -o size=512k tmpfs '" + dir.string() + "' 2>/dev/null", &rc);
        if (rc != 0) return false;
        mounted = dir;
        return true;
    }
    // The line of `said` that starts with "Can't write to <path>: ", or "".
    static std::string failure_line(const std::string& said, const fs::path& path) {
        const std::size_t at = said.find("Can't write to " + path.string() + ": ");
        return at == std::string::npos ? "" : said.substr(at, said.find('\n', at) - at);
    }
    // A playback of a long take generating its GIF and WAV, recording on;
    // then `leave` ends the program (see below).
    void generating_when_it_ends(const fs::path& dir, const std::function<void()>& leave,
                                 int code);
    fs::path immutable, mounted, runtime;
    int rc = 0;
};

// The delays of a GIF's frames, in hundredths of a second, block by block.
std::vector<u32> gif_delays(const std::vector<u8>& b) {
    std::vector<u32> delays;
    if (b.size() < 13) return delays;
    std::size_t at = 13;
    if (b[10] & 0x80) at += 3u << ((b[10] & 7) + 1);
    const auto skip_sub_blocks = [&] {
        while (at < b.size() && b[at]) at += b[at] + 1u;
        at++;
    };
    while (at < b.size() && b[at] != 0x3B) {
        if (b[at] == 0x21) {
            if (at + 5 < b.size() && b[at + 1] == 0xF9) delays.push_back(b[at + 4] | b[at + 5] << 8);
            at += 2;
            skip_sub_blocks();
        } else if (b[at] == 0x2C && at + 10 < b.size()) {
            const u8 flags = b[at + 9];
            at += 10;
            if (flags & 0x80) at += 3u << ((flags & 7) + 1);
            at++; // LZW code size
            skip_sub_blocks();
        } else {
            return {};
        }
    }
    return delays;
}

// The frames a one-track MIDI file lasts (the sum of its deltas); in
// `unmatched` the Note Offs of keys not sounding and the notes left sounding.
u32 midi_frames(const std::vector<u8>& b, int* unmatched) {
    u32 total = 0;
    int sounding = -1;
    *unmatched = 0;
    std::size_t at = 22; // after MThd and the MTrk header
    while (at < b.size()) {
        u32 delta = 0;
        while (at < b.size() && (b[at] & 0x80))
            delta = delta << 7 | (b[at++] & 0x7F);
        if (at >= b.size()) break;
        delta = delta << 7 | b[at++];
        total += delta;
        if (at + 2 < b.size() && b[at] == 0xFF && b[at + 1] != 0x2F) { // a meta event: the tempo
            at += 3 + b[at + 2];
            continue;
        }
        if (at + 2 >= b.size() || b[at] == 0xFF) break;
        if ((b[at] & 0xF0) == 0x80) *unmatched += b[at + 1] != sounding;
        if ((b[at] & 0xE0) == 0x80) sounding = (b[at] & 0x10) ? b[at + 1] : -1;
        at += 3; // note on or off
    }
    *unmatched += sounding >= 0;
    return total;
}

// The chunks of an IFF-like file from byte `at` on, with 4-byte ids and
// big-endian 4-byte lengths (padded to even lengths when `even`): each id
// with its body; empty when a length runs past the end.
std::vector<std::pair<std::string, std::vector<u8>>> chunks(const std::vector<u8>& b,
                                                            std::size_t at, bool even) {
    std::vector<std::pair<std::string, std::vector<u8>>> found;
    while (at + 8 <= b.size()) {
        const u32 length = u32(b[at + 4]) << 24 | b[at + 5] << 16 | b[at + 6] << 8 | b[at + 7];
        if (length > b.size() - at - 8) return {};
        found.emplace_back(std::string(b.begin() + long(at), b.begin() + long(at) + 4),
                           std::vector<u8>(b.begin() + long(at) + 8,
                                           b.begin() + long(at) + 8 + long(length)));
        at += 8 + length + (even ? length & 1 : 0);
    }
    if (at != b.size()) return {};
    return found;
}

// A playback of a long take generating its GIF and WAV, recording on from
// the part played; then `leave` ends the program, which ends with `code`
// and leaves the GIF and the WAV complete, as a stop does.
void RecordersProgram::generating_when_it_ends(const fs::path& dir,
                                               const std::function<void()>& leave, int code) {
    start_with_a_take(dir, 600);
    ASSERT_FALSE(HasFatalFailure());
    toggle({"MACRO.GENERATE", "MACRO.ANIMS.GIF", "MACRO.SOUNDS.WAV"});
    ASSERT_EQ(ask("OPEN " + (dir / "take.cor").string()), 0);
    const u32 opened = guest_clocks();
    ASSERT_NE(opened, 0u);
    ASSERT_TRUE(guest_ran(opened, 0.3));
    // Recording goes on from the part played so far, under the same name.
    ASSERT_EQ(ask("MENU MACRO.STARTRECORDING"), 0);
    ASSERT_TRUE(guest_ran(opened, 1.0));
    leave();
    EXPECT_EQ(wait_exit(), code) << log();

    const std::vector<u8> gif = read_bytes(dir / "take.gif");
    ASSERT_GT(gif.size(), 13u);
    EXPECT_TRUE(test_read_file(dir / "take.gif").rfind("GIF89a", 0) == 0);
    EXPECT_EQ(gif.back(), 0x3B) << "the trailer ends the GIF";
    EXPECT_GT(gif_delays(gif).size(), 10u);
    const std::vector<u8> wav = read_bytes(dir / "take.wav");
    ASSERT_GT(wav.size(), 44u);
    const auto le32 = [&](std::size_t at) {
        return static_cast<u32>(wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | wav[at + 3] << 24);
    };
    EXPECT_EQ(le32(4), wav.size() - 8);
    EXPECT_EQ(le32(40), wav.size() - 44);
    EXPECT_GT(le32(40), le32(24) / 2) << "more than half a second of sound";
    EXPECT_TRUE(fs::is_regular_file(dir / "take.cor"));
}

} // namespace

// With Loop on, a playback that goes round several times generates pictures
// for every pass, and the sound files cover the same time as the pictures.
TEST_F(RecordersProgram, LoopedPlaybackSoundCoversWhatThePicturesCover) {
    const fs::path dir = home.path() / "loop";
    start_with_a_take(dir);
    toggle({"MACRO.GENERATE", "MACRO.ANIMS.GIF", "MACRO.SOUNDS.WAV", "MACRO.SOUNDS.MIDI"});
    ASSERT_EQ(ask("OPEN " + (dir / "take.cor").string()), 0);
    ASSERT_TRUE(played(200)) << log(); // a pass is 50 frames
    ASSERT_EQ(ask("MENU MACRO.STOP"), 0);

    const std::vector<u32> delays = gif_delays(read_bytes(dir / "take.gif"));
    u32 hundredths = 0;
    for (u32 d : delays)
        hundredths += d;
    ASSERT_GT(hundredths, 150u) << "the playback went round more than once";
    const std::vector<u8> wav = read_bytes(dir / "take.wav");
    ASSERT_GT(wav.size(), 44u);
    const u32 rate = wav[24] | wav[25] << 8, samples = wav[40] | wav[41] << 8 | wav[42] << 16;
    ASSERT_GT(rate, 0u);
    EXPECT_NEAR(samples * 100.0 / rate, hundredths, 10.0);
    // Every pass sounds as the first: the tone is in each quarter second.
    const u32 quarter = rate / 4, sounded = std::min<u32>(samples, u32(wav.size() - 44));
    for (u32 from = 0; from + quarter <= sounded; from += quarter) {
        const auto begin = wav.begin() + 44 + from, end = begin + quarter;
        EXPECT_GT(*std::max_element(begin, end) - *std::min_element(begin, end), 64)
            << "silent from " << from * 1.0 / rate << " s";
    }
    int unmatched = 0;
    EXPECT_NEAR(midi_frames(read_bytes(dir / "take.mid"), &unmatched), delays.size(), 3.0);
    EXPECT_EQ(unmatched, 0) << "a note the MIDI began was not ended";
}

// A playback without a note still writes files that readers take: the MIDI
// file has its header and one track ended by its end-of-track event, the
// SMUS score one track, each as many tracks as its header counts.
TEST_F(RecordersProgram, ASilentPlaybackWritesScoresWithATrack) {
    const fs::path dir = home.path() / "silent";
    start_with_a_take(dir, 50, false);
    toggle({"MACRO.GENERATE", "MACRO.SOUNDS.MIDI", "MACRO.SOUNDS.SMUS"});
    ASSERT_EQ(ask("OPEN " + (dir / "take.cor").string()), 0);
    ASSERT_TRUE(played(60)) << log(); // a pass is 50 frames
    ASSERT_EQ(ask("MENU MACRO.STOP"), 0);

    const std::vector<u8> mid = read_bytes(dir / "take.mid");
    const auto midi = chunks(mid, 0, false);
    ASSERT_GE(midi.size(), 2u) << mid.size() << " bytes";
    ASSERT_EQ(midi[0].first, "MThd");
    ASSERT_EQ(midi[0].second.size(), 6u);
    EXPECT_EQ(midi[0].second[0] << 8 | midi[0].second[1], 1) << "format";
    EXPECT_EQ(midi[0].second[2] << 8 | midi[0].second[3], int(midi.size() - 1)) << "tracks";
    for (std::size_t t = 1; t < midi.size(); t++) {
        EXPECT_EQ(midi[t].first, "MTrk");
        const std::vector<u8>& e = midi[t].second;
        ASSERT_GE(e.size(), 4u);
        EXPECT_TRUE(std::equal(e.end() - 3, e.end(), std::vector<u8>{0xFF, 0x2F, 0x00}.begin()))
            << "track " << t << " has no end";
    }

    const std::vector<u8> smus = read_bytes(dir / "take.smus");
    const auto form = chunks(smus, 0, true);
    ASSERT_EQ(form.size(), 1u) << smus.size() << " bytes";
    ASSERT_EQ(form[0].first, "FORM");
    const std::vector<u8>& body = form[0].second;
    ASSERT_GE(body.size(), 4u);
    EXPECT_EQ(std::string(body.begin(), body.begin() + 4), "SMUS");
    const auto score = chunks(body, 4, true);
    ASSERT_GE(score.size(), 2u);
    ASSERT_EQ(score[0].first, "SHDR");
    ASSERT_EQ(score[0].second.size(), 4u);
    EXPECT_EQ(score[0].second[3], score.size() - 1) << "tracks";
    for (std::size_t t = 1; t < score.size(); t++)
        EXPECT_EQ(score[t].first, "TRAK");
}

// With Loop on, an effect that sounds across the end of the recording is
// not carried into the next pass: the state every pass starts from holds no
// effect, so each pass sounds as the first (here an Interton's explosion
// near the end).
TEST_F(RecordersProgram, LoopedPlaybackStartsEachPassAsTheFirst) {
    const fs::path dir = home.path() / "seam";
    fs::create_directories(dir);
    ASSERT_TRUE(start({"PORTNAME", "E2E"}));
    ASSERT_TRUE(port_up());
    ASSERT_EQ(ask("SETMACHINE INTERTON"), 0);
    ASSERT_EQ(ask("DEBUGGER P"), 0);
    // Some 40 frames of nested BDRR loops, $14 into $1E80 (the noise burst,
    // held longer than a click), more loops, $04 (let go: an explosion of
    // nearly a second), then a BCTR to itself.
    const u8 program[] = {0x76, 0x20, 0x07, 0x05, 0x06, 0x40, 0x05, 0x00, 0xF9, 0x7E, 0xFA, 0x7A,
                          0xFB, 0x76, 0x04, 0x14, 0xCC, 0x1E, 0x80, 0x06, 0x04, 0x05, 0x00, 0xF9,
                          0x7E, 0xFA, 0x7A, 0x04, 0x04, 0xCC, 0x1E, 0x80, 0x1B, 0x7E};
    for (u32 a = 0; a < sizeof program; a++) {
        char poke[32];
        std::snprintf(poke, sizeof poke, "DEBUGGER E %04X $%02X", a, program[a]);
        ASSERT_EQ(ask(poke), 0) << poke;
    }
    ASSERT_EQ(ask("DEBUGGER J 0"), 0);
    const fs::path state = dir / "take.cos";
    ASSERT_EQ(ask("SAVEAS " + state.string()), 0);
    // 60 frames of both keypads and the console.
    ASSERT_TRUE(write_recording(state, dir / "take.cor", 60, {0x80, 0, 0x0F, 0x80, 0, 0x0F, 0x0F}));

    toggle({"MACRO.GENERATE", "MACRO.SOUNDS.WAV"});
    ASSERT_EQ(ask("DEBUGGER G"), 0);
    ASSERT_EQ(ask("OPEN " + (dir / "take.cor").string()), 0);
    // Three seams, each seen as the guest's clock going back to the state's.
    int seams = 0;
    u32 last = guest_clocks();
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (seams < 3 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const u32 now = guest_clocks();
        if (now == 0) continue;
        seams += now < last;
        last = now;
    }
    ASSERT_EQ(ask("MENU MACRO.STOP"), 0);
    ASSERT_EQ(seams, 3);

    const std::vector<u8> wav = read_bytes(dir / "take.wav");
    ASSERT_GT(wav.size(), 44u);
    const u32 rate = wav[24] | wav[25] << 8;
    const std::vector<u8> sound(wav.begin() + 44, wav.end());
    // Where the explosion begins, after a tenth of a second or more of silence.
    std::vector<std::size_t> onsets;
    std::size_t quiet = rate;
    for (std::size_t i = 0; i < sound.size(); i++) {
        if (std::abs(sound[i] - 128) <= 2) {
            quiet++;
            continue;
        }
        if (quiet >= rate / 10) onsets.push_back(i);
        quiet = 0;
    }
    ASSERT_GE(onsets.size(), 3u) << "a pass began with the explosion of the pass before";
    const std::size_t pass = onsets[1] - onsets[0];
    EXPECT_NEAR(pass, rate * 1.2, rate / 50.0) << "60 frames at 50 a second";
    // Every whole pass is the first, sample for sample.
    for (std::size_t p = 1; (p + 1) * pass <= sound.size(); p++) {
        std::size_t differ = 0;
        for (std::size_t i = 0; i < pass; i++)
            differ += sound[p * pass + i] != sound[i];
        EXPECT_LE(differ, rate / 100) << "pass " << p;
    }
}

// The growing outputs are new files made beside their places, never through
// a name there: links planted at the names the recorders once used lead
// nowhere, and a run killed while generating leaves nothing beside the take
// (the APNG and the ANIM have no link in the way); its voice files in the
// runtime folder go with the next recording.
TEST_F(RecordersProgram, AnimationsFollowNoLinkAndLeaveNothingWhenKilled) {
    const fs::path dir = home.path() / "takes", victim = home.path() / "victim";
    start_with_a_take(dir);
    test_write_file(victim, "victim");
    std::set<std::string> planted = {"take.cor"};
    for (const char* ext : {".gif", ".mng"}) {
        const std::string link = std::string("take") + ext + ".tmp";
        fs::create_symlink(victim, dir / link);
        planted.insert(link);
    }
    const auto generate = [&] {
        toggle({"MACRO.GENERATE", "MACRO.ANIMS.GIF", "MACRO.ANIMS.APNG", "MACRO.ANIMS.MNG",
                "MACRO.ANIMS.ANIM", "MACRO.SOUNDS.WAV"});
        ASSERT_EQ(ask("OPEN " + (dir / "take.cor").string()), 0);
        ASSERT_TRUE(played(30)) << log();
    };
    generate();
    const std::string voices = "brindlemox-" + std::to_string(pid) + "-voice";
    // The killed run's id is handed to another process (here this test's,
    // which holds none of its files): they go all the same.
    const std::string reused = "brindlemox-" + std::to_string(getpid()) + "-voice";
    const auto voice_files = [&] {
        int n = 0;
        for (const std::string& name : names_in(home.path())) // the runtime folder
            n += name.rfind(voices, 0) == 0 || name.rfind(reused, 0) == 0;
        return n;
    };
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
    EXPECT_GT(voice_files(), 0);
    for (const std::string& name : names_in(home.path()))
        if (name.rfind(voices, 0) == 0)
            fs::rename(home.path() / name, home.path() / (reused + name.substr(voices.size())));
    close(fd);
    fd = -1;
    EXPECT_EQ(names_in(dir), planted);
    EXPECT_TRUE(test_read_file(victim) == "victim") << "the link's target was written";

    // Stopped in time, every animation is complete in its place.
    ASSERT_TRUE(start({"PORTNAME", "E2E"}));
    ASSERT_TRUE(port_up());
    generate();
    ASSERT_EQ(ask("MENU MACRO.STOP"), 0);
    EXPECT_TRUE(test_read_file(victim) == "victim") << "the link's target was written";
    EXPECT_EQ(voice_files(), 0);
    for (const char* name : {"take.gif", "take.png", "take.mng", "take.anim", "take.wav"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / name))) << name;
        planted.insert(name);
    }
    EXPECT_EQ(names_in(dir), planted);
    EXPECT_TRUE(test_read_file(dir / "take.gif").rfind("GIF89a", 0) == 0);
    EXPECT_TRUE(test_read_file(dir / "take.anim").substr(8, 4) == "ANIM");
}

// A run killed while a playback generated its sound leaves its voice files
// in the runtime folder; the next start removes them, recording or not, but
// never those of a run that still plays (here a process that holds its file
// open: runs may share the runtime folder), nor a file of the user's that
// only looks like one (its name near, or its contents another's).
TEST_F(RecordersProgram, AStartRemovesTheVoiceFilesOfARunKilledWhileItPlayed) {
    const fs::path dir = home.path() / "takes";
    start_with_a_take(dir);
    toggle({"MACRO.GENERATE", "MACRO.SOUNDS.WAV"});
    ASSERT_EQ(ask("OPEN " + (dir / "take.cor").string()), 0);
    ASSERT_TRUE(played(30)) << log();
    const std::string killed = "brindlemox-" + std::to_string(pid) + "-voice";
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
    close(fd);
    fd = -1;
    const auto left = [&](const std::string& lead) {
        int n = 0;
        for (const std::string& name : names_in(home.path())) // the runtime folder
            n += name.rfind(lead, 0) == 0;
        return n;
    };
    ASSERT_GT(left(killed), 0) << "the killed run left no voice file to remove";

    // Beside them, at names near a voice file's or with other contents, the
    // user's files, which stay, and so does a finished WAV (its lengths
    // agreeing with its size, a pad byte after an odd count of samples as
    // sox writes it) at a voice file's very name; and another killed run's
    // voice files, which go like the first's: one holding its header and
    // samples (its lengths 0, as a voice file keeps them), one cut short in
    // its header, one empty (as the killed run's may be, what it wrote still
    // in its buffers), and one whose lengths fall short of its size.
    const std::string samples(64, '\x80');
    const std::string voice = snd_wav_header(0, 22050) + samples;
    const std::string finished = snd_wav_header(64, 22050) + samples;
    std::string padded = snd_wav_header(1103, 11025) + std::string(1103, '\x82') + '\0';
    padded[4] = static_cast<char>(1140 & 0xFF); // the RIFF length counts the pad byte
    padded[5] = static_cast<char>(1140 >> 8);
    ASSERT_TRUE(kill(4000000, 0) != 0 && errno == ESRCH) << "process 4000000 runs here";
    const std::string memo = "my own words";
    const struct {
        std::string name, holds;
        bool goes;
    } near[] = {
        {"brindlemox-4000000-voice memo.wav", voice, false},
        {"brindlemox-4000000-voice0.wav", voice, false},
        {"brindlemox-4000000-voice0-AAAAA.wav", voice, false},
        {"brindlemox-4000000-voice0-AAAAAA.wav.txt", voice, false},
        {"brindlemox-4000000-voice0-AAAAAA.wave", voice, false},
        {"brindlemox-4000000-voice99-AAAAAA.wav", voice, false},
        {"brindlemox-04000000-voice0-AAAAAA.wav", voice, false},
        {"brindlemox-4000000-voice1-AAAAAA.wav", memo, false},
        {"brindlemox-4000000-voice2-AAAAAA.wav", voice.substr(0, 20) + memo, false},
        {"brindlemox-4000000-voice6-AAAAAA.wav", finished, false},
        {"brindlemox-4000000-voice7-x1Y2z3.wav", padded, false},
        {"brindlemox-4000000-voice3-AAAAAA.wav", voice, true},
        {"brindlemox-4000000-voice4-aZ09bY.wav", voice.substr(0, 30), true},
        {"brindlemox-4000000-voice5-AAAAAA.wav", "", true},
        {"brindlemox-4000000-voice8-AAAAAA.wav", finished + samples, true},
    };
    for (const auto& n : near)
        test_write_file(home.path() / n.name, n.holds);

    const fs::path opening = home.path() / "opening.wav";
    test_write_file(opening, "RIFF");
    const HeldOpen holder(opening.string(), O_RDWR);
    ASSERT_TRUE(holder.opened());
    const pid_t playing = holder.pid();
    const std::string running = "brindlemox-" + std::to_string(playing) + "-voice";
    fs::rename(opening, home.path() / (running + "0-AAAAAA.wav"));

    ASSERT_TRUE(start({"PORTNAME", "E2E"}));
    ASSERT_TRUE(port_up());
    EXPECT_EQ(left(killed), 0) << "a start left the killed run's voice files";
    EXPECT_EQ(left(running), 1) << "a start removed the voice file of a run that still plays";
    for (const auto& n : near) {
        EXPECT_EQ(fs::exists(home.path() / n.name), !n.goes) << n.name;
        EXPECT_TRUE(n.goes || test_read_file(home.path() / n.name) == n.holds) << n.name;
    }
    std::string said;
    EXPECT_EQ(send("QUIT", &said), 0) << said;
    EXPECT_EQ(wait_exit(), 0);
    EXPECT_EQ(left(running), 1);
}

// In a folder that takes no new file the animations say why, as the sound
// files do when they are mixed at the end.
TEST_F(RecordersProgram, AnimationsInAReadOnlyFolderSayWhy) {
    const fs::path dir = home.path() / "shut";
    start_with_a_take(dir);
    if (geteuid() == 0) {
        run_tool("chattr +i '" + dir.string() + "'", &rc);
        if (rc == 0) immutable = dir;
    } else {
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    }
    if (FILE* probe = std::fopen((dir / "probe").c_str(), "w")) {
        std::fclose(probe);
        GTEST_SKIP() << "no folder here can be made read-only";
    }
    toggle({"MACRO.GENERATE", "MACRO.ANIMS.GIF", "MACRO.ANIMS.MNG"});
    std::string said;
    ask("OPEN " + (dir / "take.cor").string(), &said);
    // The file named once, then the system's reason.
    for (const char* name : {"take.gif", "take.mng"}) {
        const std::string line = failure_line(said, dir / name);
        EXPECT_NE(line, "") << said;
        EXPECT_EQ(line.find((dir / name).string(), 16), std::string::npos) << line;
    }
    EXPECT_EQ(ask("MENU MACRO.STOP"), 0);
    if (immutable.empty()) fs::permissions(dir, fs::perms::owner_all);
}

// What is full while a playback generates every output of the Macro menu,
// and how the take ends.
struct FullDiskRow {
    const char* name;
    bool runtime; // the runtime folder, which keeps the sound's voices while it plays; else
                  // the outputs' folder
    bool own_end; // at its recording's end; else stopped from the port
};
const FullDiskRow full_disk_rows[] = {
    {"the outputs' folder, MENU MACRO.STOP", false, false},
    {"the outputs' folder, the recording's end", false, true},
    {"the runtime folder, the recording's end", true, true},
};

// Each output that cannot be written is named with the system's reason, and
// none is left behind whole or in part: stopped from the port, its answer
// names them; at the recording's own end, where nobody acted, the console and
// the port's next answer do (rc 5), and no window waits for an answer.
TEST_F(RecordersProgram, GeneratedOutputsOnAFullDiskSayWhy) {
    const fs::path full = home.path() / "full", ram = home.path() / "ram";
    SmallDisk outputs_disk, ram_disk;
    if (!outputs_disk.mount(full, "512k") || !ram_disk.mount(ram, "512k"))
        GTEST_SKIP() << "no small file system can be mounted here";
    const std::vector<std::string> sounds{"take.wav", "take.8svx", "take.aiff"},
        all{"take.gif", "take.png", "take.mng", "take.anim", "take.wav", "take.8svx", "take.aiff"};
    for (const FullDiskRow& row : full_disk_rows) {
        SCOPED_TRACE(row.name);
        if (pid > 0) {
            ask("QUIT");
            ASSERT_EQ(wait_exit(), 0) << log();
            close(fd);
            fd = -1;
            // Each row starts from the settings of a new home.
            fs::remove(home.path() / "Configs" / "Brindlemox.ini");
        }
        runtime = row.runtime ? ram : fs::path();
        const fs::path dir = row.runtime ? home.path() / "rec" : full;
        start_with_a_take(dir);
        ASSERT_FALSE(HasFatalFailure());
        toggle({"MACRO.GENERATE", "MACRO.ANIMS.GIF", "MACRO.ANIMS.APNG", "MACRO.ANIMS.MNG",
                "MACRO.ANIMS.ANIM", "MACRO.SOUNDS.WAV", "MACRO.SOUNDS.8SVX", "MACRO.SOUNDS.AIFF"});
        if (row.own_end) toggle({"MACRO.LOOP"}); // on by default: the take goes round
        // With room in the runtime folder a first playback writes every
        // output; what the next cannot write stays as this one left it, and
        // its ANIM takes in none of this one's sound.
        std::map<std::string, std::string> earlier;
        if (row.runtime) {
            ASSERT_EQ(ask("OPEN " + (dir / "take.cor").string()), 0);
            ASSERT_TRUE(wait_until([&] {
                return std::all_of(all.begin(), all.end(),
                                   [&](const std::string& n) { return fs::exists(dir / n); });
            })) << log();
            for (const std::string& name : sounds)
                earlier[name] = test_read_file(dir / name);
            ASSERT_NE(test_read_file(dir / "take.anim").find("8SVX"), std::string::npos);
            ram_disk.fill();
        } else if (!fs::exists(full / "filler")) {
            outputs_disk.fill(); // what the take leaves free is taken
        }
        std::string opened, ended;
        const std::size_t logged = log().size();
        ask("OPEN " + (dir / "take.cor").string(), &opened);
        if (row.own_end) {
            // No command is sent until the take has ended, as when nobody is
            // there: the console names the files, and the port's next answer
            // leads with them.
            ASSERT_TRUE(wait_until([&] {
                return log().find("Can't write to " + (dir / "take.wav").string(), logged) !=
                       std::string::npos;
            })) << log();
            EXPECT_EQ(ask("GETMACHINE", &ended), 5) << ended;
        } else {
            ASSERT_TRUE(played(30)) << log();
            EXPECT_GE(ask("MENU MACRO.STOP", &ended), 5) << ended;
        }
        const std::string said = opened + ended;
        const std::string reason =
            row.runtime ? "its sound could not be kept in " + ram.string() +
                              " while the recording played (No space left on device)!"
                        : "No space left on device!";
        for (const std::string& name : row.runtime ? sounds : all) {
            const std::string line = failure_line(said, dir / name);
            ASSERT_FALSE(line.empty()) << name << ": " << said;
            EXPECT_TRUE(line.ends_with(reason)) << line;
            EXPECT_EQ(line.find("can't write"), std::string::npos)
                << "the file named twice: " << line;
            EXPECT_NE(log().find(line, logged), std::string::npos)
                << "not on the console: " << line;
            if (row.runtime)
                EXPECT_TRUE(test_read_file(dir / name) == earlier[name]) << name << " was changed";
            else
                EXPECT_FALSE(fs::exists(dir / name)) << name;
        }
        std::string next;
        EXPECT_EQ(ask("GETMACHINE", &next), 0) << next;
        if (row.runtime)
            EXPECT_EQ(test_read_file(dir / "take.anim").find("8SVX"), std::string::npos)
                << "the ANIM took in the earlier take's sound";
        else
            EXPECT_EQ(names_in(dir), (std::set<std::string>{"filler", "take.cor"}));
    }
}

// An input recording that cannot be written (a full disk, its file removed
// meanwhile) is named by Stop's answer and on the console with the reason.
TEST_F(RecordersProgram, AnInputRecordingThatCannotBeWrittenSaysWhy) {
    const fs::path dir = home.path() / "full", take = dir / "take.cor";
    SmallDisk disk;
    if (!disk.mount(dir, "512k")) GTEST_SKIP() << "no small file system can be mounted here";
    start_with_a_take(dir, 600);
    for (const std::string reason :
         {"No space left on device!", "it was removed during the recording!"}) {
        ASSERT_EQ(ask("OPEN " + take.string()), 0);
        // Recording goes on from the part played so far, under the same name;
        // at full speed it outgrows its last block: its writes go through a
        // buffer of a few KiB (six bytes a frame), which two thousand frames
        // fill several times over.
        toggle({"MACRO.STARTRECORDING", "SETTINGS.SPEED.TURBO"});
        if (reason[0] == 'N')
            disk.fill();
        else
            fs::remove(take);
        ASSERT_TRUE(played(2000)) << log();
        std::string said;
        EXPECT_EQ(ask("MENU MACRO.STOP", &said), 10);
        const std::string line = failure_line(said, take);
        EXPECT_TRUE(line.ends_with(reason)) << said;
        EXPECT_TRUE(printed(line)) << log();
        toggle({"SETTINGS.SPEED.TURBO"});
        fs::remove(dir / "filler");
    }
}

// While a recording runs its files are no other writer's, by any spelling,
// the outputs it writes only at Stop included; a file that appears at an
// output's name meanwhile goes to a numbered backup at Stop, named, and a
// load that fails meanwhile does not rename the outputs.
TEST_F(RecordersProgram, ARecordingsFilesAreNoOtherWritersWhileItRuns) {
    const fs::path dir = home.path() / "rec", take = dir / "take.cor";
    start_with_a_take(dir, 600);
    const fs::path other = dir / "other.cos";
    ASSERT_EQ(ask("SAVEAS " + other.string()), 0);
    ASSERT_EQ(ask("OPEN " + other.string()), 0); // a recent file
    fs::remove(other);
    toggle({"MACRO.GENERATE", "MACRO.ANIMS.APNG", "MACRO.SOUNDS.WAV"});
    ASSERT_EQ(ask("OPEN " + take.string()), 0);
    toggle({"MACRO.STARTRECORDING"});
    std::string said;
    for (const fs::path& name : {dir / "take.png", dir / "." / "take.png"}) {
        EXPECT_EQ(ask("SAVEPNG " + name.string(), &said), 10);
        EXPECT_NE(said.find(": it is an output of the recording under way"), std::string::npos)
            << said;
    }
    EXPECT_FALSE(fs::exists(dir / "take.png"));
    ask("MENU PROJECT.RECENT2"); // other.cos, gone
    test_write_file(dir / "take.wav", "the user's sound");
    EXPECT_EQ(ask("MENU MACRO.STOP", &said), 0);
    const std::string wav = (dir / "take.wav").string();
    EXPECT_NE(said.find("Kept " + wav + " as " + wav + ".~1~"), std::string::npos) << said;
    EXPECT_EQ(test_read_file(wav + ".~1~"), "the user's sound");
    EXPECT_TRUE(test_read_file(wav).rfind("RIFF", 0) == 0);
    EXPECT_TRUE(test_read_file(dir / "take.png").rfind("\x89PNG", 0) == 0);
    EXPECT_EQ(names_in(dir),
              (std::set<std::string>{"take.cor", "take.png", "take.wav", "take.wav.~1~"}));
}

// A playback generates anew over what an earlier playback generated (also
// when that output is put back while it runs), while a file at an output's
// name that the playback did not write (the user's, or a picture saved
// there), or that was changed since, goes to a numbered backup first.
TEST_F(RecordersProgram, APlaybackReplacesOnlyItsOwnEarlierOutputs) {
    const fs::path dir = home.path() / "again", take = dir / "take.cor";
    const fs::path gif = dir / "take.gif", wav = dir / "take.wav", aside = home.path() / "aside.gif";
    start_with_a_take(dir);
    toggle({"MACRO.GENERATE", "MACRO.ANIMS.GIF", "MACRO.SOUNDS.WAV"});
    const auto play = [&](const std::function<void()>& meanwhile = {}) {
        std::string said;
        ASSERT_EQ(ask("OPEN " + take.string(), &said), 0) << said;
        ASSERT_TRUE(played(30)) << log();
        if (meanwhile) meanwhile();
        ASSERT_EQ(ask("MENU MACRO.STOP", &said), 0) << said;
    };
    play();
    // Held, the earlier outputs keep their numbers: a new file cannot get one.
    HeldFile gif_was(gif), wav_was(wav);
    ASSERT_TRUE(gif_was.held());
    ASSERT_TRUE(wav_was.held());
    play();
    EXPECT_FALSE(gif_was.at(gif)) << "the GIF was not generated anew";
    EXPECT_FALSE(wav_was.at(wav)) << "the WAV was not generated anew";
    EXPECT_TRUE(test_read_file(gif).rfind("GIF89a", 0) == 0);

    // The earlier GIF moved away, then put back while the next playback runs.
    fs::rename(gif, aside);
    gif_was = HeldFile(aside);
    play([&] { fs::rename(aside, gif); });
    EXPECT_FALSE(gif_was.at(gif)) << "the GIF put back was kept";

    // What the playback did not write, or what was changed since, goes to a
    // numbered backup as the output is written, named in the answer.
    std::string said;
    const std::string changed = test_read_file(gif) + "the user's";
    test_write_file(gif, changed); // written in place: the same file, changed
    test_write_file(wav, "the user's sound");
    ASSERT_EQ(ask("OPEN " + take.string(), &said), 0) << said;
    ASSERT_TRUE(played(30)) << log();
    ASSERT_EQ(ask("MENU MACRO.STOP", &said), 0) << said;
    for (const fs::path& kept : {gif, wav})
        EXPECT_NE(said.find("Kept " + kept.string() + " as " + kept.string() + ".~1~"),
                  std::string::npos)
            << said;
    EXPECT_EQ(test_read_file(gif.string() + ".~1~"), changed);
    EXPECT_EQ(test_read_file(wav.string() + ".~1~"), "the user's sound");
    EXPECT_TRUE(test_read_file(gif).rfind("GIF89a", 0) == 0);
    // Another writer's output there (a picture saved at a name made, take.gif
    // for take.txt) is no more the playback's than the user's file is.
    ASSERT_EQ(ask("SAVEGIF " + (dir / "take.txt").string(), &said), 0) << said;
    const std::string picture = test_read_file(gif);
    play();
    EXPECT_EQ(test_read_file(gif.string() + ".~3~"), picture);
    EXPECT_NE(test_read_file(gif), picture);
}

// Recording on from a playback writes the played file as a save would: a
// write-protected one is refused with the reason, unchanged, and plays on.
TEST_F(RecordersProgram, RecordingOnFromAPlaybackKeepsAWriteProtectedTake) {
    const fs::path dir = home.path() / "kept", take = dir / "take.cor";
    start_with_a_take(dir, 600);
    fs::permissions(take, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::vector<u8> before = read_bytes(take);
    ASSERT_EQ(ask("OPEN " + take.string()), 0);
    std::string said;
    EXPECT_EQ(ask("MENU MACRO.STARTRECORDING", &said), 10);
    EXPECT_NE(said.find("can't write " + take.string() + ": Read-only file"), std::string::npos)
        << said;
    EXPECT_TRUE(printed("Not recorded: can't write " + take.string())) << log();
    EXPECT_EQ(ask("MENU MACRO.RESTARTPLAYBACK", &said), 0) << "no longer playing: " << said;
    EXPECT_EQ(ask("MENU MACRO.STOP"), 0);
    EXPECT_TRUE(read_bytes(take) == before) << "the write-protected take was written";
}

// A break (a kill, CTRL-C, a closed terminal) while recording finishes what
// was being generated as a stop does: the GIF and the WAV are complete.
TEST_F(RecordersProgram, ABreakWhileRecordingFinishesTheGeneratedFiles) {
    generating_when_it_ends(home.path() / "broken", [this] { kill(pid, SIGTERM); }, 0);
}

// The display going away under the program (the X server ended: a logout, a
// dropped link) is the same way out: the GIF and the WAV complete, the
// autosave, the settings the session changed and the high scores written,
// and the run ends with 1, saying why.
TEST_F(RecordersProgram, ADisplayThatGoesAwayFinishesWhatABreakFinishes) {
    if (!XDisplay::available()) GTEST_SKIP() << "no Xvfb here";
    XDisplay x;
    ASSERT_TRUE(x.start());
    platform = "xcb";
    const fs::path settings = home.path() / "Configs" / "Brindlemox.ini",
                   scores = home.path() / "Configs" / "Brindlemox.hgh",
                   autosave = home.path() / "Games" / "AUTOSAVE.COS";
    generating_when_it_ends(
        home.path() / "gone",
        [&] {
            for (const fs::path& p : {settings, scores, autosave})
                fs::remove(p);
            x.stop();
        },
        1);
    for (const fs::path& p : {settings, scores, autosave})
        EXPECT_TRUE(fs::is_regular_file(p)) << p << " was not written";
    EXPECT_NE(test_read_file(settings).find("\ngenerategif=true\n"), std::string::npos);
    EXPECT_NE(log().find("Brindlemox: The display went away!\n"), std::string::npos) << log();
    EXPECT_NE(log().find("Quitting.\n"), std::string::npos) << log();
}

// However the program is left while it generates onto a full disk (QUIT,
// a kill, a closed terminal, CTRL-C), it ends at once: nobody is asked about
// the files it cannot finish, they are named on the console with the
// system's reason, and the settings, high scores and autosave are written.
TEST_F(RecordersProgram, LeavingWhileGeneratingOntoAFullDiskAsksNobody) {
    const fs::path dir = home.path() / "full";
    if (!mount_small(dir)) GTEST_SKIP() << "no small file system can be mounted here";
    const fs::path settings = home.path() / "Configs" / "Brindlemox.ini",
                   scores = home.path() / "Configs" / "Brindlemox.hgh",
                   autosave = home.path() / "Games" / "AUTOSAVE.COS";
    bool first = true;
    for (const char* way : {"QUIT", "SIGTERM", "SIGHUP", "SIGINT"}) {
        SCOPED_TRACE(way);
        if (first) {
            start_with_a_take(dir, 600);
            ASSERT_FALSE(HasFatalFailure());
            // A few kilobytes stay free: the outputs start, then run out of room.
            struct statvfs fs_info {};
            ASSERT_EQ(statvfs(dir.c_str(), &fs_info), 0);
            const u64 left = u64(fs_info.f_bavail) * fs_info.f_frsize;
            ASSERT_GT(left, 8192u);
            write_bytes(dir / "filler", std::vector<u8>(left - 8192, 'f'));
            first = false;
        } else {
            ASSERT_TRUE(start({"PORTNAME", "E2E"}));
            ASSERT_TRUE(port_up());
        }
        toggle({"MACRO.GENERATE", "MACRO.ANIMS.GIF", "MACRO.SOUNDS.WAV"});
        ASSERT_EQ(ask("OPEN " + (dir / "take.cor").string()), 0);
        ASSERT_TRUE(played(60)) << log();
        for (const fs::path& p : {settings, scores, autosave})
            fs::remove(p);
        if (way[0] == 'Q')
            ask("QUIT");
        else
            kill(pid, way[4] == 'T' ? SIGTERM : way[4] == 'H' ? SIGHUP : SIGINT);
        const int code = wait_child(pid, TEST_HANG_SECONDS);
        pid = -1;
        close(fd);
        fd = -1;
        EXPECT_EQ(code, 0) << "the program did not end by itself\n" << log();
        for (const fs::path& p : {settings, scores, autosave})
            EXPECT_TRUE(fs::is_regular_file(p)) << p << " was not written";
        const std::string said = log(), quitting = "Quitting.\n";
        ASSERT_NE(said.find(quitting), std::string::npos) << said;
        // QUIT finishes the outputs ahead of its reply, a signal on the way out.
        const std::size_t from = way[0] == 'Q' ? 0 : said.find(quitting);
        for (const char* name : {"take.gif", "take.wav"}) {
            const std::string line = failure_line(said.substr(from), dir / name);
            EXPECT_TRUE(line.size() > 24 &&
                        line.substr(line.size() - 24) == "No space left on device!")
                << name << ": " << said;
        }
        // The next run starts from the settings of a new home.
        for (const fs::path& p : {settings, scores, autosave})
            fs::remove(p);
    }
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"filler", "take.cor"}));
}

// A playback that generates its animation begins it with the recording's
// picture, not with the blank field of a machine no frame has drawn yet.
TEST_F(RecordersProgram, AGeneratedAnimationBeginsWithTheRecordedPicture) {
    const fs::path dir = home.path() / "first";
    start_with_a_take(dir);
    const fs::path live = home.path() / "live.png";
    ASSERT_EQ(ask("SAVEPNG " + live.string()), 0);
    toggle({"MACRO.GENERATE", "MACRO.ANIMS.GIF"});
    ASSERT_EQ(ask("OPEN " + (dir / "take.cor").string()), 0);
    ASSERT_TRUE(played(10)) << log();
    ASSERT_EQ(ask("MENU MACRO.STOP"), 0);

    IndexedPicture shown;
    ASSERT_EQ(png_read_indexed(live, &shown), "");
    std::vector<u32> colours;
    for (u8 p : shown.pixels)
        colours.push_back(shown.palette.at(p));
    ASSERT_GT(std::set<u32>(colours.begin(), colours.end()).size(), 1u);
    std::vector<GifFrame> frames;
    ASSERT_EQ(gif_read_frames(read_bytes(dir / "take.gif"), &frames), "");
    ASSERT_GT(frames.size(), 3u);
    // The program's picture stands still: every frame shows it.
    for (std::size_t i = 0; i < 3; i++) {
        EXPECT_EQ(frames[i].width, shown.width) << i;
        EXPECT_TRUE(frames[i].rgb == colours) << "frame " << i << " is not the recorded picture";
    }
}
