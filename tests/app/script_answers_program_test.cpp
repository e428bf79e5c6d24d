// A script's answer is its own command's: what the user does in the window
// beside a running script (a command typed on the debugger's line, the game
// list, a menu's key, a hotkey that loads or switches, a playback started
// there) is told on the console and the status line, and the script's next
// answer carries none of it; what the script's own commands do (ASM over a
// user's listing, SETMACHINE and OPEN with a kept tape waiting) is in their
// answers, and what fails later in a take the script began leads its next
// answer. The real program on a virtual X display, driven by keys as a user
// types them; skipped where Xvfb, xwininfo or xdotool is missing. And the
// port's clients beside one another (PortClients, offscreen): what a thing
// one began reports is that one's, whoever ended it.
#include "core/emu.h"
#include "tests/record/tools.h"
#include "tests/support/changed_media.h"
#include "tests/support/count_of.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_display.h"
#include "platform/rexx_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ScriptAnswers : public ChangedMediaTest {
  protected:
    void SetUp() override {
        ChangedMediaTest::SetUp();
        if (!XDisplay::available() || !fs::exists("/usr/bin/xdotool"))
            GTEST_SKIP() << "Xvfb, xwininfo or xdotool is not installed";
        ASSERT_TRUE(x.start()) << "no virtual display could be started";
    }
    void TearDown() override {
        ChangedMediaTest::TearDown();
        x.stop();
    }
    void restart(const char* on) {
        if (fd >= 0) ::close(fd);
        fd = -1;
        platform = on;
        ASSERT_TRUE(start({"PORTNAME", "E2E"}));
        ASSERT_TRUE(port_up()) << log();
    }
    void keys(const std::string& names) { x.run("/usr/bin/xdotool key --delay 80 " + names); }
    void focus_main() {
        EXPECT_TRUE(x.focus_main_window()) << "the main window never took the keyboard";
    }
    // The warnings the act raised in the window (a machine's missing ROM
    // images), put away one by one as the user puts them away: each gone
    // before the next is looked for (one may open as the one before goes).
    void put_away_warnings() {
        for (int i = 0; i < 3; i++) {
            unsigned long shown = 0;
            for (const XWindow& w : x.windows())
                if (!shown && w.name == "Warning") shown = w.id;
            if (!shown) return;
            ASSERT_TRUE(x.keys_reach(shown)) << "warning " << i + 1 << " never took the keyboard";
            keys("Return");
            ASSERT_TRUE(wait_until([&] {
                for (const XWindow& w : x.windows())
                    if (w.id == shown) return false;
                return true;
            })) << "warning " << i + 1 << " stayed after Return";
        }
    }
    fs::path kept = home.path() / "Games" / "AUTOSAVE.MEDIA";
    XDisplay x;
};

// Who did something, what it was, what the console shows once it is done,
// and what the script's next answer (GETMACHINE) is: its code, and the text
// it begins with ("" for the machine's name alone). With `another_asks`,
// another client of the port asks first, and hears none of it.
struct Source {
    const char* name;
    std::function<void(std::string* said)> act; // `said`: the act's own answer (the port's)
    std::string shown; // on the console once it is done ("": in a window)
    int next_rc;
    std::string next_head;
    const char* machine;
    bool another_asks = false;
};

} // namespace

TEST_F(ScriptAnswers, TheNextAnswerCarriesOnlyWhatTheScriptStarted) {
    const fs::path games = home.path() / "Games", projects = home.path() / "Projects";
    const std::string lst = (projects / "a.lst").string(), wav = (games / "e3.wav").string();
    // The PHUNSY's changed tape kept beside the autosave by a quit, and the
    // autosave resuming the ELEKTOR, which has no MDCR deck: the tape waits,
    // and every switch and load says where.
    ASSERT_NO_FATAL_FAILURE(restart("offscreen"));
    changed_tape();
    std::string said;
    ASSERT_EQ(send("QUIT", &said), 5) << said;
    ASSERT_EQ(wait_exit(), 0) << log();
    ASSERT_TRUE(fs::exists(kept)) << said;
    const std::string bytes = test_read_file(kept);
    ASSERT_NO_FATAL_FAILURE(restart("offscreen"));
    fine("EJECTMDCR");
    fine("SETMACHINE ELEKTOR");
    // ELEKTOR states and a recording in the games drawer, listed in that
    // order (the quick save after them), and the playback's sound output
    // made a folder: its writing fails when the take ends.
    ASSERT_EQ(ask("SAVEAS " + (games / "e1.cos").string()), 0);
    ASSERT_EQ(ask("SAVEAS " + (games / "e2.cos").string()), 0);
    ASSERT_TRUE(write_recording(games / "e1.cos", games / "e3.cor", 60, std::vector<u8>(6, 0)));
    fs::create_directories(games / "e3.wav");
    ASSERT_EQ(ask("MENU PROJECT.QUICKSAVE"), 0);
    for (const char* item : {"MENU MACRO.GENERATE", "MENU MACRO.SOUNDS.WAV", "MENU MACRO.LOOP"})
        ASSERT_EQ(ask(item), 0) << item;
    ASSERT_EQ(send("QUIT", &said), 0) << said;
    ASSERT_EQ(wait_exit(), 0) << log();
    test_write_file(kept, bytes);
    test_write_file(projects / "a.asm", "\tORG $900\nSTART:\tLODI,R0 $12\n\tEND START\n");

    // On the display, as a user sits at it.
    ASSERT_NO_FATAL_FAILURE(restart("xcb"));
    if (test_read_file(home.path() / "Configs" / "Brindlemox.ini").find("\nshowtips=false\n") ==
        std::string::npos) {
        EXPECT_TRUE(wait_until([&] {
            for (const XWindow& w : x.windows())
                if (w.name == "Tip of the Day") return true;
            return false;
        })) << log();
        ASSERT_TRUE(x.keys_reach("Tip of the Day"));
        keys("Escape");
    }
    const std::string waits = "The MDCR tape the last quit kept waits in \"" + kept.string() + "\"";
    const auto user = [this](const std::string& names) {
        return [this, names](std::string*) {
            focus_main();
            keys(names);
        };
    };
    const auto script = [this](const std::string& line) {
        return [this, line](std::string* answer) { send(line, answer); };
    };
    // A playback of 60 frames, looping, in a folder of its own (not in the
    // game list), its sound written beside it.
    const fs::path takes = home.path() / "takes";
    fs::create_directories(takes);
    ASSERT_TRUE(write_recording(games / "e1.cos", takes / "e4.cor", 60, std::vector<u8>(6, 0)));
    ASSERT_TRUE(
        write_recording(games / "e1.cos", takes / "e5.cor", 100000, std::vector<u8>(6, 0)));
    fs::create_directories(takes / "e5.wav");
    // The script sets playbacks looping (off till now) and begins it, then
    // asks on while it runs three passes and more, and sets them back: each
    // answer plain, what waits said once, in the answer to its OPEN.
    const auto loops_plainly = [&](std::string* answer) {
        std::string view;
        EXPECT_EQ(send("MENU MACRO.LOOP", &view), 0) << view;
        send("OPEN " + (takes / "e4.cor").string(), answer);
        int asked = 0, plain = 0;
        const auto plainly = [&](const std::string& line) {
            asked++;
            plain += send(line, &view) == 0 && view.find(waits) == std::string::npos;
        };
        plainly("DEBUGGER TU 1");
        std::uint32_t last = 0;
        std::uint64_t ran = 0;
        EXPECT_TRUE(wait_until([&] {
            plainly("DEBUGGER \"V CPU\"");
            const std::uint32_t now = test_clocks_in_view(view);
            if (last != 0 && now > last) ran += now - last; // a step back is the loop's seam
            last = now;
            return ran >= frame_clocks(ELEKTOR, 3 * 60);
        })) << log();
        plainly("MENU MACRO.LOOP");
        EXPECT_EQ(plain, asked) << view;
    };
    // A line typed on the debugger's line, a folder standing where it writes.
    test_write_file(projects / "b.asm", "\tORG $900\nSTART:\tLODI,R0 $12\n\tEND START\n");
    const auto typed = [&](const std::string& line, const fs::path& folder) {
        return [&, line, folder](std::string*) {
            fs::create_directories(folder);
            focus_main();
            keys("Tab");
            x.run("/usr/bin/xdotool type --delay 40 '" + line + "'");
            keys("Return");
        };
    };
    // Another text each time: a backup that would repeat one beside it is not made.
    int listings = 0;
    const auto users_listing = [&] {
        test_write_file(lst, "my own listing " + std::to_string(++listings) + "\n");
    };
    const std::vector<Source> sources = {
        {"the script's OPEN of a state", script("OPEN " + (games / "e1.cos").string()), waits, 0, "",
         "ELEKTOR"},
        {"the game list (Ctrl+cursor down)", user("ctrl+Down"), waits, 0, "", "ELEKTOR"},
        {"a menu's key (Project > Revert)", user("ctrl+r"), waits, 0, "", "ELEKTOR"},
        {"a hotkey that loads (Alt-L)", user("alt+l"), waits, 0, "", "ELEKTOR"},
        {"the script's OPEN of e2.cos", script("OPEN " + (games / "e2.cos").string()), waits, 0, "",
         "ELEKTOR"},
        {"a take begun in the game list", user("ctrl+Down"), "Can't write to " + wav, 0, "",
         "ELEKTOR"},
        {"a hotkey that switches (Ctrl+Shift+F1)", user("ctrl+shift+F1"), waits, 0, "", "MIKIT"},
        {"the debugger's line (ASM)",
         [&](std::string*) {
             users_listing();
             focus_main();
             keys("Tab");
             x.run("/usr/bin/xdotool type --delay 40 'ASM a.asm'");
             keys("Return");
         },
         "Kept " + lst + " as " + lst + ".~1~", 0, "", "MIKIT"},
        // A writer's own failure comes first on the console, as in the port's
        // answer: before what the line said of a label, and ASM's before its
        // summary.
        {"the debugger's line (SAVEBIN over a folder, its end typed F)",
         typed("SAVEBIN 0 F w.bin", projects / "w.bin"),
         "Can't open w.bin: Is a directory!\nF is the label F = $40; write $F for the number.\n"
         "Failed!\n",
         0, "", "MIKIT"},
        {"the debugger's line (ASM over a folder at its object file)",
         typed("ASM b.asm", projects / "b.aof"),
         "Can't write b.aof: Is a directory!\nAssembled 2 line(s) (0 warning(s), 0 error(s)).\n", 0,
         "", "MIKIT"},
        {"the script's ASM",
         [&](std::string* answer) {
             users_listing();
             EXPECT_EQ(send("DEBUGGER \"ASM a.asm\"", answer), 0) << *answer;
             EXPECT_EQ(answer->rfind("Kept " + lst + " as " + lst + ".~2~", 0), 0u) << *answer;
         },
         "Kept " + lst + " as " + lst + ".~2~", 0, "", "MIKIT"},
        {"the script's SETMACHINE", script("SETMACHINE ELEKTOR"), waits, 0, "", "ELEKTOR"},
        {"the script's playback that loops", loops_plainly, waits, 0, "", "ELEKTOR"},
        // The user stops it where it says so in a window: the script, which
        // began it, hears it too.
        {"a take the script began, stopped in the window (Ctrl+})",
         [&](std::string* answer) {
             EXPECT_LE(send("OPEN " + (takes / "e5.cor").string(), answer), 5) << *answer;
             focus_main();
             keys("ctrl+braceright");
         },
         "", 5, "Can't write to " + (takes / "e5.wav").string() + ": Is a directory!", "ELEKTOR"},
        {"a take the script began", script("OPEN " + (games / "e3.cor").string()),
         "Can't write to " + wav, 5, "Can't write to " + wav, "ELEKTOR", true},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        const int before = count_of(log(), s.shown);
        std::string answer;
        s.act(&answer);
        // The script's own command tells what it did in its own answer; what
        // the user did, and what fails later, is on the console.
        if (s.shown.empty()) {
            // Said in a window, where the user is.
            EXPECT_TRUE(wait_until([&] {
                for (const XWindow& w : x.windows())
                    if (w.name == "Warning") return true;
                return false;
            })) << log();
        } else if (std::string(s.name).starts_with("the script's")) {
            EXPECT_NE(answer.find(s.shown), std::string::npos) << answer;
        } else {
            ASSERT_TRUE(printed(s.shown, before + 1)) << log();
        }
        ASSERT_NO_FATAL_FAILURE(put_away_warnings());
        if (s.another_asks) {
            std::string heard;
            int another = -1;
            EXPECT_EQ(send_within("GETMACHINE", &heard, &another), 0) << heard;
            EXPECT_EQ(heard, s.machine);
            ::close(another);
        }
        std::string next;
        EXPECT_EQ(send("GETMACHINE", &next), s.next_rc) << next;
        while (!next.empty() && next.back() == '\n')
            next.pop_back();
        if (s.next_head.empty()) {
            EXPECT_EQ(next, s.machine);
        } else {
            EXPECT_EQ(next.rfind(s.next_head, 0), 0u) << next;
            EXPECT_TRUE(next.ends_with(std::string("\n") + s.machine)) << next;
        }
    }
    EXPECT_EQ(send("QUIT", &said), 0) << said;
    EXPECT_EQ(wait_exit(), 0) << log();
}

namespace {

// The port's clients, each on a connection of its own, beside one another:
// what a thing reports (a playback's end, a printout's saving) goes to the
// client whose command began it, whoever ended it; what one whose connection
// closed began goes to the next connection made after, never to one open
// meanwhile.
class PortClients : public ProgramTest {
  protected:
    // An ELEKTOR state in the games drawer, playbacks on, writing their
    // sound: the recordings made by take() fail to write it (a folder).
    void set_up(std::vector<std::string> args = {"PORTNAME", "E2E"}) {
        ASSERT_TRUE(start(std::move(args)));
        ASSERT_TRUE(port_up()) << log();
        std::string said;
        ASSERT_LE(send("SETMACHINE ELEKTOR", &said), 5) << said;
        ASSERT_EQ(send("SAVEAS " + (games / "s.cos").string(), &said), 0) << said;
        for (const char* item : {"MENU MACRO.GENERATE", "MENU MACRO.SOUNDS.WAV"})
            ASSERT_EQ(send(item, &said), 0) << item << ": " << said;
        ::close(fd);
        fd = -1;
    }
    // The recording `name`.cor, long enough to play on through the test;
    // its sound's name a folder. The failure its end says.
    std::string take(const std::string& name) {
        EXPECT_TRUE(write_recording(games / "s.cos", games / (name + ".cor"), 100000,
                                    std::vector<u8>(6, 0)));
        fs::create_directories(games / (name + ".wav"));
        return "Can't write to " + (games / (name + ".wav")).string() + ": Is a directory!";
    }
    std::string play(const std::string& name) { return "OPEN " + (games / (name + ".cor")).string(); }
    // One request on connection `*c` (made when -1): its code, its text in *said.
    static int on(int* c, const std::string& line, std::string* said) {
        return send_within(line, said, c);
    }
    // A client's next answer: plain (rc 0, the machine alone), or with `failure`
    // leading it once (rc 5). What it said.
    std::string expect_next(int* c, const std::string& failure, const char* who) {
        std::string said;
        const int rc = send_within("GETMACHINE", &said, c);
        while (!said.empty() && said.back() == '\n')
            said.pop_back();
        if (failure.empty()) {
            EXPECT_EQ(rc, 0) << who << ": " << said;
            EXPECT_EQ(said, machine) << who;
        } else {
            EXPECT_EQ(rc, 5) << who << ": " << said;
            EXPECT_EQ(said.rfind(failure, 0), 0u) << who << ": " << said;
            EXPECT_EQ(count_of(said, failure), 1) << who << ": " << said;
            EXPECT_TRUE(said.ends_with("\n" + machine)) << who << ": " << said;
        }
        return said;
    }
    // A's SETMACHINE PIPBUG begins a printout on connection `*a`, on which
    // the guest then prints a line; the pictures' folder is a file, so saving
    // its page fails: that failure.
    std::string print_a_line(int* a, bool on_and_on = false) {
        std::string said;
        EXPECT_LE(on(a, "SETMACHINE PIPBUG", &said), 5) << said;
        fs::remove_all(pictures);
        test_write_file(pictures, "not a folder\n");
        EXPECT_EQ(on(a, "PAUSE", &said), 0) << said;
        // $500: LODI,R0 'A'; WRTE,R0 $19; the same for CR and LF; BCTR,UN $50C.
        // With `on_and_on` it branches back to $500 (BCTR,UN $500): it prints on.
        const unsigned line[] = {0x04, 0x41, 0xD4, 0x19, 0x04, 0x0D, 0xD4,
                                 0x19, 0x04, 0x0A, 0xD4, 0x19, 0x1B, on_and_on ? 0x72u : 0x7Eu};
        char poke[32];
        for (unsigned i = 0; i < std::size(line); i++) {
            std::snprintf(poke, sizeof poke, "DEBUGGER \"E %X %02X\"", 0x500 + i, line[i]);
            EXPECT_EQ(on(a, poke, &said), 0) << poke << ": " << said;
        }
        EXPECT_EQ(on(a, "DEBUGGER \"E IAR 500\"", &said), 0) << said;
        EXPECT_EQ(on(a, "UNPAUSE", &said), 0) << said;
        if (!on_and_on) {
            EXPECT_TRUE(wait_until([&] {
                return on(a, "DEBUGGER \"V CPU\"", &said) == 0 && said.find("IAR: $050C") != said.npos;
            })) << said;
        }
        return "Can't write to " + (pictures / "Printer-1.ilbm").string() + ": Not a directory!";
    }
    // A's take on connection `*a`: its playback of take.cor, recorded on from
    // the part played, whose file then goes: the failure its end says.
    std::string record_a_take(int* a) {
        const fs::path cor = games / "take.cor";
        EXPECT_TRUE(write_recording(games / "s.cos", cor, 100000, std::vector<u8>(6, 0)));
        fs::remove_all(games / "take.wav");
        std::string said;
        EXPECT_EQ(on(a, "OPEN " + cor.string(), &said), 0) << said;
        EXPECT_EQ(on(a, "MENU MACRO.STARTRECORDING", &said), 0) << said;
        fs::remove(cor);
        return "Can't write to " + cor.string() + ": it was removed during the recording!";
    }
    const fs::path games = home.path() / "Games", pictures = home.path() / "Screenshots";
    std::string machine = "ELEKTOR"; // what GETMACHINE answers
};

} // namespace

TEST_F(PortClients, WhatAThingsEndReportsGoesToWhoeverBeganIt) {
    ASSERT_NO_FATAL_FAILURE(set_up());
    // What client A begins on connection `*a` (made when -1): the failure
    // its end says.
    using Begins = std::function<std::string(int* a)>;
    const Begins a_plays = [&](int* a) {
        const std::string failed = take("a");
        std::string said;
        EXPECT_EQ(on(a, play("a"), &said), 0) << said;
        return failed;
    };
    // A's SETMACHINE begins a printout, on which the guest then prints a
    // line; the pictures' folder is a file, so saving its page fails.
    const Begins a_prints = [&](int* a) { return print_a_line(a); };
    // How client B ends what client A began.
    struct Ends {
        const char* name;
        std::string line;
        bool b_plays; // B began a playback of its own: its end is B's to hear
        Begins a_begins;
    };
    const std::vector<Ends> ends = {
        {"B's OPEN of a state", "OPEN " + (games / "s.cos").string(), false, a_plays},
        {"B's MENU MACRO.STOP", "MENU MACRO.STOP", false, a_plays},
        {"B's OPEN of its own playback", play("b"), true, a_plays},
        {"B's OPEN of a state ends A's printout", "OPEN " + (games / "s.cos").string(), false,
         a_prints},
        // The pages of the row before wait still, told to their A then.
        {"B's OPEN ends A's printout behind another's waiting pages",
         "OPEN " + (games / "s.cos").string(), false, a_prints},
    };
    const std::string b_failed = take("b");
    for (const Ends& e : ends) {
        SCOPED_TRACE(e.name);
        int a = -1, b = -1;
        std::string said;
        ASSERT_EQ(on(&b, "GETMACHINE", &said), 0) << said;
        const std::string failed = e.a_begins(&a);
        EXPECT_EQ(on(&b, e.line, &said), 0) << said;
        EXPECT_EQ(said.find(failed), std::string::npos) << said;
        expect_next(&b, "", "B");
        expect_next(&a, failed, "A");
        expect_next(&a, "", "A again");
        if (e.b_plays) {
            // Its own stop says what its own playback could not write.
            EXPECT_EQ(on(&b, "MENU MACRO.STOP", &said), 10) << said;
            EXPECT_NE(said.find(b_failed), std::string::npos) << said;
            expect_next(&b, "", "B after its stop");
            expect_next(&a, "", "A after B's stop");
        }
        ::close(a);
        ::close(b);
    }
    // A load that loads nothing leaves what runs alone, whatever refuses the
    // file: A's playback goes on, and A's own stop says what it could not
    // write, once.
    const std::string state = test_read_file(games / "s.cos");
    test_write_file(games / "empty.cor", "");
    test_write_file(games / "no kind.xyz", "some text\n");
    test_write_file(games / "short.cor", state.substr(0, state.size() / 2));
    test_write_file(games / "short.cos", state.substr(0, state.size() - 1));
    test_write_file(games / "bad.hex", ":nothing of an object file\n");
    test_write_file(games / "unreadable.cos", state);
    fs::permissions(games / "unreadable.cos", fs::perms::none);
    std::vector<std::string> refused = {"nothere.cor", "empty.cor", "no kind.xyz", "short.cor",
                                        "short.cos",   "bad.hex"};
    if (::geteuid() != 0) refused.push_back("unreadable.cos"); // root reads it all the same
    for (const std::string& file : refused) {
        SCOPED_TRACE("B's OPEN of " + file);
        int a = -1, b = -1;
        std::string said;
        const std::string failed = a_plays(&a);
        EXPECT_EQ(on(&b, "OPEN \"" + (games / file).string() + "\"", &said), 10) << said;
        EXPECT_EQ(said.find(failed), std::string::npos) << said;
        expect_next(&a, "", "A after B's OPEN of a file it does not load");
        EXPECT_EQ(on(&a, "MENU MACRO.STOP", &said), 10) << said;
        EXPECT_EQ(said, failed + "\n");
        ::close(a);
        ::close(b);
    }
    // The printout's pages wait to be saved: the pictures' folder back.
    fs::remove(pictures);
    fs::create_directories(pictures);
    // Sixteen clients (all the port serves at once), each beginning its
    // playback, which ends the one before: each failure goes to its beginner.
    std::vector<int> c(REXX_CLIENTS_MAX, -1);
    std::vector<std::string> failed(c.size());
    for (std::size_t i = 0; i < c.size(); i++) {
        failed[i] = take("c" + std::to_string(i + 1));
        std::string said;
        EXPECT_EQ(on(&c[i], play("c" + std::to_string(i + 1)), &said), 0) << i << ": " << said;
        for (const std::string& other : failed)
            EXPECT_TRUE(other.empty() || said.find(other) == std::string::npos) << i << ": " << said;
    }
    for (std::size_t i = 0; i + 1 < c.size(); i++)
        expect_next(&c[i], failed[i], ("client " + std::to_string(i + 1)).c_str());
    // The first stops the last one's.
    std::string said;
    EXPECT_EQ(on(&c[0], "MENU MACRO.STOP", &said), 0) << said;
    EXPECT_EQ(said.find(failed.back()), std::string::npos) << said;
    expect_next(&c.back(), failed.back(), "the last client");
    expect_next(&c[0], "", "the first client");
    for (int& x : c)
        ::close(x);
    EXPECT_EQ(send("QUIT", &said), 0) << said;
    EXPECT_EQ(wait_exit(), 0) << log();
}

// A client that connects anew for each command (as `socat` does) begins a
// thing and goes; what the thing reports then (its end, which another client
// brings about; its saving, which fails again and again while the guest runs)
// is owed to the next connection made after it went, once, never to a client
// connected before it went (the one that ended it, another).
TEST_F(PortClients, WhatAClosedConnectionBeganGoesToTheNextNewOne) {
    ASSERT_NO_FATAL_FAILURE(set_up());
    struct Began {
        const char* name;
        const char* machine;
        std::function<std::string(int* once)> begin; // the failure it reports
        std::function<void(int* b)> after;           // B's part once the client went
    };
    const std::vector<Began> rows = {
        {"a playback, ended by another client's OPEN", "ELEKTOR",
         [&](int* once) {
             const std::string failed = take("a");
             std::string said;
             EXPECT_EQ(on(once, play("a"), &said), 0) << said;
             return failed;
         },
         [&](int* b) {
             std::string said;
             const std::string failed = "Can't write to " + (games / "a.wav").string();
             EXPECT_EQ(on(b, "OPEN " + (games / "s.cos").string(), &said), 0) << said;
             EXPECT_EQ(said.find(failed), std::string::npos) << said;
         }},
        // The PIPBUG's guest feeds lines for ever: every 64 pages their saving
        // fails alike (the pictures' folder is a file), which is said once.
        {"a printout whose saving fails again and again", "PIPBUG",
         [&](int* once) {
             std::string said;
             EXPECT_LE(on(once, "SETMACHINE PIPBUG", &said), 5) << said;
             fs::remove_all(pictures);
             test_write_file(pictures, "not a folder\n");
             // $500: LODI,R0 $0A; WRTE,R0 $19; BCTA,UN $502.
             const char* loop[] = {"04", "0A", "D4", "19", "1F", "05", "02"};
             for (int i = 0; i < 7; i++)
                 EXPECT_EQ(on(once, "DEBUGGER \"E " + std::to_string(500 + i) + " " + loop[i] + "\"", &said), 0);
             EXPECT_EQ(on(once, "DEBUGGER \"E IAR 500\"", &said), 0) << said;
             return "Can't write to " + (pictures / "Printer-1.ilbm").string() + ": Not a directory!";
         },
         [&](int* b) {
             EXPECT_TRUE(printed("Printed pages not saved", 3)) << log();
             std::string said;
             EXPECT_EQ(on(b, "PAUSE", &said), 0) << said;
             EXPECT_EQ(said, "") << said;
         }},
    };
    for (const Began& row : rows) {
        SCOPED_TRACE(row.name);
        machine = row.machine;
        int b = -1, meanwhile = -1, once = -1, next = -1, after = -1;
        std::string said;
        ASSERT_EQ(on(&b, "GETMACHINE", &said), 0) << said;
        const std::string failed = row.begin(&once);
        ASSERT_EQ(on(&meanwhile, "GETMACHINE", &said), 0) << said;
        ::close(once);
        row.after(&b);
        expect_next(&b, "", "the client that ended it");
        expect_next(&meanwhile, "", "a client connected while it began");
        // The pages that wait, said anew at each saving that failed, are
        // said once, as they are now.
        const std::string heard = expect_next(&next, failed, "the next new connection");
        EXPECT_LE(count_of(heard, "Printed pages not saved"), 1) << heard;
        expect_next(&after, "", "the one after");
        for (int x : {b, meanwhile, next, after})
            ::close(x);
    }
    std::string said;
    EXPECT_LE(send("QUIT", &said), 5) << said;
    EXPECT_EQ(wait_exit(), 0) << log();
}

// What a connection that closed began is owed from the moment it closed: the
// command on the next connection made that ends the thing (a stop, OPEN, NEW,
// REVERT, Reinitialize, a machine switch) answers with what its end could
// not write, as it would had the beginner sent it, and the command after
// answers as it would alone; a client connected before the beginner closed
// hears none of it.
TEST_F(PortClients, TheCommandThatEndsWhatAClosedConnectionBeganAnswersWithIt) {
    ASSERT_NO_FATAL_FAILURE(set_up());
    const std::string state = "OPEN " + (games / "s.cos").string();
    const auto plays = [&](int* once) {
        const std::string failed = take("a");
        std::string said;
        EXPECT_EQ(on(once, play("a"), &said), 0) << said;
        return failed;
    };
    struct Row {
        const char* name;
        std::function<std::string(int* once)> begin; // the failure its end says
        std::string ends;                            // sent on the next connection
        int rc;                                      // its answer's code at least
        const char* machine;                         // GETMACHINE's answer after
    };
    const std::vector<Row> rows = {
        {"a playback, MENU MACRO.STOP", plays, "MENU MACRO.STOP", 10, "ELEKTOR"},
        {"a playback, OPEN of a state", plays, state, 5, "ELEKTOR"},
        {"a playback, NEW", plays, "NEW", 5, "ELEKTOR"},
        {"a playback, REVERT", plays, "REVERT", 5, "ELEKTOR"},
        {"a playback, Reinitialize", plays, "MENU PROJECT.REINITIALIZE", 5, "ELEKTOR"},
        {"a playback, a machine switch", plays, "SETMACHINE ELEKTOR", 5, "ELEKTOR"},
        {"a take, MENU MACRO.STOP", [&](int* once) { return record_a_take(once); },
         "MENU MACRO.STOP", 10, "ELEKTOR"},
        {"a printout, a machine switch", [&](int* once) { return print_a_line(once); },
         "SETMACHINE ELEKTOR", 5, "ELEKTOR"},
        {"a printout, OPEN of a state", [&](int* once) { return print_a_line(once); }, state, 5,
         "ELEKTOR"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int before = -1, once = -1, ender = -1, after = -1;
        std::string said;
        ASSERT_EQ(on(&before, "GETMACHINE", &said), 0) << said;
        const std::string failed = row.begin(&once);
        ::close(once);
        const int rc = on(&ender, row.ends, &said);
        EXPECT_GE(rc, row.rc) << said;
        EXPECT_EQ(said.rfind(failed, 0), 0u) << said;
        EXPECT_EQ(count_of(said, failed), 1) << said;
        machine = row.machine;
        expect_next(&ender, "", "the connection whose command ended it, again");
        expect_next(&after, "", "the next connection");
        expect_next(&before, "", "a client connected before the beginner closed");
        on(&ender, "MENU MACRO.STOP", &said); // what REVERT began again, ended by its own
        for (int x : {before, ender, after})
            ::close(x);
        // The pages that wait are saved: the pictures' folder back.
        if (fs::is_regular_file(pictures)) {
            fs::remove(pictures);
            fs::create_directories(pictures);
        }
    }
    std::string said;
    EXPECT_LE(send("QUIT", &said), 5) << said;
    EXPECT_EQ(wait_exit(), 0) << log();
}

namespace {
// The reply to the request sent on `fd`, waited for up to TEST_HANG_SECONDS:
// its code (-1 none) and text.
int reply_on(int fd, std::string* said) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(TEST_HANG_SECONDS);
    while (std::chrono::steady_clock::now() < end) {
        if (const std::size_t lf = got.find('\n'); lf != std::string::npos) {
            char* after = nullptr;
            const long rc = std::strtol(got.c_str(), &after, 10);
            const std::size_t size = std::strtoul(after, nullptr, 10);
            if (got.size() >= lf + 1 + size) {
                *said = got.substr(lf + 1, size);
                return static_cast<int>(rc);
            }
        }
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    *said = got;
    return -1;
}
} // namespace

// No answer comes after the one to the command that ends the program: what
// the things others began report as the way out ends them (a playback, a
// take, a printout) goes into the QUIT's answer, and into the answer to a
// command its beginner sent meanwhile where that one is still connected, as
// also at a way out no command took (a signal).
TEST_F(PortClients, AQuitCarriesWhatTheThingsItEndsReport) {
    struct Row {
        const char* name;
        std::function<std::string(int* a)> begin; // the failure its end says
        bool a_stays;                              // the beginner still connected
        bool signal = false;                       // a SIGTERM ends the program, not B's QUIT
        std::string quits = "QUIT\n";             // B's line that ends the program
    };
    const std::vector<Row> rows = {
        {"a playback, its beginner connected",
         [&](int* a) {
             const std::string failed = take("a");
             std::string said;
             EXPECT_EQ(on(a, play("a"), &said), 0) << said;
             return failed;
         },
         true},
        {"a take, its beginner connected", [&](int* a) { return record_a_take(a); }, true},
        {"a printout, its beginner connected", [&](int* a) { return print_a_line(a); }, true},
        {"a playback, its beginner closed before the quitter connected",
         [&](int* a) {
             const std::string failed = take("a");
             std::string said;
             EXPECT_EQ(on(a, play("a"), &said), 0) << said;
             return failed;
         },
         false},
        {"a playback, a signal, its beginner connected",
         [&](int* a) {
             const std::string failed = take("a");
             std::string said;
             EXPECT_EQ(on(a, play("a"), &said), 0) << said;
             return failed;
         },
         true, true},
        {"a playback, another client's SYS, its beginner connected",
         [&](int* a) {
             const std::string failed = take("a");
             std::string said;
             EXPECT_EQ(on(a, play("a"), &said), 0) << said;
             return failed;
         },
         true, false, "DEBUGGER SYS\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The beginner's request is sent while the program is stopped, behind
        // the QUIT: both are read in one pass, the quitter's (connected
        // first) first. Where the program stopped between the two clients of
        // a pass, the beginner's is answered before the QUIT: tried again.
        bool tried = false;
        for (int attempt = 0; attempt < 3 && !tried; attempt++) {
            // Each start from the settings of a new home (set_up switches
            // the sound files on), the pictures' folder a folder.
            fs::remove(home.path() / "Configs" / "Brindlemox.ini");
            fs::remove_all(pictures);
            fs::create_directories(pictures);
            ASSERT_NO_FATAL_FAILURE(set_up());
            int b = -1, a = -1;
            std::string said;
            ASSERT_EQ(on(&b, "GETMACHINE", &said), 0) << said;
            const std::string failed = row.begin(&a);
            if (!row.a_stays) {
                ::close(a);
                a = -1;
            }
            ASSERT_EQ(::kill(pid, SIGSTOP), 0);
            if (row.a_stays) {
                ASSERT_EQ(::send(a, "GETMACHINE\n", 11, MSG_NOSIGNAL), 11);
            }
            if (row.signal) {
                ASSERT_EQ(::kill(pid, SIGTERM), 0);
            } else {
                ASSERT_EQ(::send(b, row.quits.data(), row.quits.size(), MSG_NOSIGNAL),
                          static_cast<ssize_t>(row.quits.size()));
            }
            ASSERT_EQ(::kill(pid, SIGCONT), 0);
            const int rc = row.signal ? 5 : reply_on(b, &said);
            if (row.signal) said = failed;
            std::string heard;
            const int a_rc = row.a_stays ? reply_on(a, &heard) : 10;
            EXPECT_EQ(wait_exit(), 0) << log();
            pid = -1;
            if (a_rc == 0) continue; // answered before the QUIT was read
            tried = true;
            EXPECT_EQ(rc, 5) << said;
            EXPECT_EQ(said.rfind(failed, 0), 0u) << said;
            EXPECT_EQ(count_of(said, failed), 1) << said;
            if (row.a_stays) {
                EXPECT_EQ(a_rc, 10) << heard;
                EXPECT_EQ(heard, failed + "\nBrindlemox is quitting!\n");
            }
            for (int x : {a, b})
                if (x >= 0) ::close(x);
        }
        EXPECT_TRUE(tried) << "the beginner's request was answered before the QUIT three times";
    }
}

// A printout whose pages fail again and again while the guest prints on: the
// pages that wait are said anew as they grow, and the QUIT of its beginner
// says them once, as the way out leaves them (kept for the next start), never
// also as they waited before.
TEST_F(PortClients, AQuitSaysThePagesThatWaitOnceAsTheyAreNow) {
    ASSERT_NO_FATAL_FAILURE(set_up());
    int a = -1;
    std::string said;
    const std::string failed = print_a_line(&a, true);
    const std::string pages = "Printed pages not saved: ";
    // Its pages wait, said to it; then more pages fail while it asks nothing.
    EXPECT_TRUE(wait_until([&] {
        return on(&a, "GETMACHINE", &said) == 5 && said.find(pages) != std::string::npos;
    })) << said;
    const std::size_t before = log().size();
    EXPECT_TRUE(wait_until([&] { return log().find(pages, before) != std::string::npos; }))
        << log().substr(before);
    EXPECT_EQ(on(&a, "QUIT", &said), 5) << said;
    EXPECT_EQ(count_of(said, pages), 1) << said;
    EXPECT_NE(said.find("the autosave keeps them for the next start."), std::string::npos) << said;
    EXPECT_EQ(wait_exit(), 0) << log();
    ::close(a);
}

// A take made from a fresh home through the port alone: a state saved under
// a recording's name, played held by a pause, recorded on from there. What
// it recorded plays back as a recording.
TEST_F(PortClients, ATakeRecordedOnFromAStateUnderARecordingsNamePlaysBack) {
    ASSERT_TRUE(start({"PORTNAME", "E2E"}));
    ASSERT_TRUE(port_up()) << log();
    const std::string take = (home.path() / "take.cor").string();
    int a = -1;
    std::string said;
    for (const std::string& line : {"SAVEAS " + take, std::string("PAUSE"), "OPEN " + take,
                                   std::string("MENU MACRO.STARTRECORDING"),
                                   std::string("UNPAUSE")})
        ASSERT_EQ(on(&a, line, &said), 0) << line << ": " << said;
    const std::uintmax_t saved = fs::file_size(take);
    EXPECT_TRUE(wait_until([&] { return fs::file_size(take) > saved; })) << log();
    EXPECT_EQ(on(&a, "MENU MACRO.STOP", &said), 0) << said;
    EXPECT_EQ(on(&a, "OPEN " + take, &said), 0) << said;
    EXPECT_EQ(on(&a, "MENU MACRO.STOP", &said), 0) << said << ": it did not play";
    EXPECT_EQ(on(&a, "QUIT", &said), 0) << said;
    EXPECT_EQ(wait_exit(), 0) << log();
    ::close(a);
}

// A script the program runs (here its start-up script) connects when it
// sends its first command: made after what a closed connection left was
// owed, it is still owed none of it, as its own commands began nothing that
// failed; the next connection from outside is.
TEST_F(PortClients, AScriptTheProgramRunsIsOwedNothing) {
    const fs::path go = home.path() / "go", out = home.path() / "answers.txt";
    test_write_file(home.path() / "ask.rexx",
                    "/* waits for the go, then asks */\n"
                    "do until stream('" + go.string() + "', 'c', 'query exists') \\= ''; end\n"
                    "'GETMACHINE'; call lineout '" + out.string() + "', rc result\n"
                    "call lineout '" + out.string() + "'\n");
    ASSERT_NO_FATAL_FAILURE(set_up({"PORTNAME", "E2E", "STARTUP", "ask.rexx"}));
    const std::string failed = take("a");
    int b = -1, once = -1, next = -1;
    std::string said;
    // B, connected before the playback's beginner went, is owed none of it.
    ASSERT_EQ(on(&b, "GETMACHINE", &said), 0) << said;
    ASSERT_EQ(on(&once, play("a"), &said), 0) << said;
    ::close(once);
    EXPECT_EQ(on(&b, "OPEN " + (games / "s.cos").string(), &said), 0) << said;
    ASSERT_TRUE(printed(failed)) << log();
    test_write_file(go, "");
    EXPECT_TRUE(wait_until([&] { return test_read_file(out).ends_with("\n"); })) << log();
    EXPECT_EQ(test_read_file(out), "0 ELEKTOR\n");
    expect_next(&next, failed, "the next connection from outside");
    for (int x : {b, next})
        ::close(x);
    EXPECT_EQ(send("QUIT", &said), 0) << said;
    EXPECT_EQ(wait_exit(), 0) << log();
}

// A window the program opens on its own after a script's command (the tape
// deck, offered once an MDCR tape goes in) that cannot show one of its
// pictures says so on the console and the status line, never in a requester
// that would hold the script's next command, QUIT included, with nobody at
// the screen to close it.
TEST_F(ChangedMediaTest, AWindowOpenedOnItsOwnThatLacksAPictureHoldsNoScript) {
    ASSERT_NO_FATAL_FAILURE(restart());
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(home.path() / "images", ec))
        if (entry.path().filename().string().rfind("taperec", 0) == 0) fs::remove(entry.path());
    test_write_file(home.path() / "t.mdcr", std::string(1024, '\1'));
    fine("SETMACHINE PHUNSY");
    fine("OPEN " + at("t.mdcr"));
    ASSERT_TRUE(printed("Can't load taperec!")) << log();
    std::string said;
    EXPECT_EQ(send("GETMACHINE", &said), 0) << said;
    EXPECT_EQ(said, "PHUNSY");
    EXPECT_EQ(send("QUIT", &said), 0) << said;
    EXPECT_EQ(wait_exit(), 0) << log();
}
