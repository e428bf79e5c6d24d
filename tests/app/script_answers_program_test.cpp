// A script's answer is its own command's: what the user does in the window
// beside a running script (a command typed on the debugger's line, the game
// list, a menu's key, a hotkey that loads or switches, a playback started
// there) is told on the console and the status line, and the script's next
// answer carries none of it; what the script's own commands do (ASM over a
// user's listing, SETMACHINE and OPEN with a kept tape waiting) is in their
// answers, and what fails later in a take the script began leads its next
// answer. The real program on a virtual X display, driven by keys as a user
// types them; skipped where Xvfb, xwininfo or xdotool is missing.
#include "core/emu.h"
#include "tests/record/tools.h"
#include "tests/support/changed_media.h"
#include "tests/support/count_of.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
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
    // A warning the act raised in the window (a machine's missing ROM
    // images), put away as the user puts it away.
    void put_away_warnings() {
        for (int i = 0; i < 3; i++) {
            bool shown = false;
            for (const XWindow& w : x.windows())
                shown = shown || w.name == "Warning";
            if (!shown) return;
            ASSERT_TRUE(x.keys_reach("Warning"));
            keys("Return");
            wait_until([&] {
                for (const XWindow& w : x.windows())
                    if (w.name == "Warning") return false;
                return true;
            });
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
    std::string shown;                          // on the console once it is done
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
        {"the script's ASM",
         [&](std::string* answer) {
             users_listing();
             EXPECT_EQ(send("DEBUGGER \"ASM a.asm\"", answer), 0) << *answer;
             EXPECT_EQ(answer->rfind("Kept " + lst + " as " + lst + ".~2~", 0), 0u) << *answer;
         },
         "Kept " + lst + " as " + lst + ".~2~", 0, "", "MIKIT"},
        {"the script's SETMACHINE", script("SETMACHINE ELEKTOR"), waits, 0, "", "ELEKTOR"},
        {"the script's playback that loops", loops_plainly, waits, 0, "", "ELEKTOR"},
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
        if (std::string(s.name).starts_with("the script's")) {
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
