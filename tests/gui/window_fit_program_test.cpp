// The program's windows on a real X display (a virtual 1280 x 1024 frame
// buffer, without a window manager and with one that frames them): where they
// lie and which lies above which, as the X server reports them. Skipped where
// Xvfb or xwininfo (or the window manager, openbox) is missing.
#include "tests/support/program_test.h"
#include "tests/support/row_name.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_display.h"

#include "commands/command_table.h"
#include "core/machine_table.h"
#include "gui/tool_windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Every warning the start-up gives: a settings line it cannot take, a
// machine's missing monitor images.
struct StartUpNotice {
    const char* notice;
    const char* machine; // the machine's menu item, nullptr the Arcadia
    const char* unknown; // a key no setting has, put in the settings file
};
const StartUpNotice start_up_notices[] = {
    {"a settings line it cannot take", nullptr, "nosuchsetting"},
    {"BINBUG without its monitor images", "BINBUG", nullptr},
    {"PHUNSY without its monitor images", "PHUNSY", nullptr},
};
void PrintTo(const StartUpNotice& n, std::ostream* out) { *out << n.notice; }

class WindowFitProgram : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (!XDisplay::available()) GTEST_SKIP() << "Xvfb or xwininfo is not installed";
        ASSERT_TRUE(x.start()) << "no virtual display could be started";
    }
    void TearDown() override {
        step("the end of the test");
        ProgramTest::TearDown();
        x.stop();
    }
    // Each step as it is reached, so that a run cut off by the time limit
    // shows where it stood.
    const std::chrono::steady_clock::time_point begun = std::chrono::steady_clock::now();
    void step(const std::string& what) const {
        std::fprintf(stderr, "%6.1f s: %s\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count(),
                     what.c_str());
    }
    // Starts the program on the display and waits for its port.
    bool start_on_display() {
        if (fd >= 0) close(fd);
        fd = -1;
        pid = test_start_program(home.path(), {"PORTNAME", "E2E"}, "xcb");
        return pid > 0 && port_up();
    }
    bool quit() {
        std::string result;
        const bool ok = send("QUIT", &result) == 0 && wait_exit() == 0;
        pid = -1;
        return ok;
    }
    std::vector<XWindow> windows() const { return framed ? x.client_windows() : x.windows(); }
    // The window whose title starts with `title` (the main window:
    // "Brindlemox" and the machine's name), once the program has settled: an
    // empty name when there is none.
    XWindow main_window(const char* title = "Brindlemox ") {
        std::string result;
        send("GETVERSION", &result);
        const auto find = [&] {
            for (const XWindow& w : windows())
                if (w.name.rfind(title, 0) == 0) return w;
            return XWindow{};
        };
        // Settled: shown, and in the same place and size on two looks a
        // fifth of a second apart (the window manager has answered).
        XWindow seen = find();
        wait_until(
            [&] {
                const XWindow now = find();
                const bool same = !now.name.empty() && now.id == seen.id && now.left == seen.left &&
                                  now.top == seen.top && now.width == seen.width && now.height == seen.height;
                seen = now;
                return same;
            },
            TEST_HANG_SECONDS, 200);
        return seen;
    }

    int saved(const char* key) const {
        const std::string ini = test_read_file(home.path() / "Configs" / "Brindlemox.ini");
        const std::size_t at = ini.find(std::string("\n") + key + "=");
        return at == std::string::npos ? -99999 : std::atoi(ini.c_str() + at + std::strlen(key) + 2);
    }
    // The window placed by the user comes back there after each rebuild of
    // the main window (port commands, the window back on the desktop after
    // each row), is saved there at the exit and opens there at the next start.
    void user_place_survives(const std::vector<std::vector<std::string>>& rebuilds) {
        ASSERT_TRUE(start_on_display()) << log();
        std::string result;
        ASSERT_EQ(send("MOVEWINDOW 103 226", &result), 0) << result;
        const XWindow placed = main_window();
        ASSERT_FALSE(placed.name.empty());
        for (const std::vector<std::string>& steps : rebuilds) {
            SCOPED_TRACE(steps.front());
            for (const std::string& step : steps)
                ASSERT_LE(send(step, &result), 5) << result; // 5: a machine's ROMs are missing
            const XWindow w = main_window("Brindlemox");
            EXPECT_EQ(w.left, placed.left);
            EXPECT_EQ(w.top, placed.top);
        }
        ASSERT_TRUE(quit()) << log();
        EXPECT_EQ(saved("winleftx"), 103);
        EXPECT_EQ(saved("wintopy"), 226);
        ASSERT_TRUE(start_on_display()) << log();
        const XWindow again = main_window("Brindlemox");
        EXPECT_EQ(again.left, placed.left);
        EXPECT_EQ(again.top, placed.top);
        ASSERT_TRUE(quit()) << log();
    }
    // Rebuilds through the port: full screen and back, a bar hidden and
    // shown, a size, a machine switch with full screen on the way (every row
    // of the command table: main_window_place_test).
    static std::vector<std::vector<std::string>> rebuilds() {
        const std::string full = "MENU SETTINGS.GRAPHICS.FULLSCREEN";
        return {{full, full},
                {"MENU VIEW.TOOLBAR"},
                {"MENU VIEW.TOOLBAR"},
                {"MENU SETTINGS.GRAPHICS.2XSIZE"},
                {"SETMACHINE CD2650"},
                {full, full},
                {"SETMACHINE ARCADIA"},
                {"MENU SETTINGS.GRAPHICS.1XSIZE"}};
    }

    // Sets `key` in the settings file to `value` (the line added when missing).
    void set_setting(const std::string& key, const std::string& value) {
        const std::filesystem::path file = home.path() / "Configs" / "Brindlemox.ini";
        std::string ini = test_read_file(file), line = key + "=" + value + "\n";
        const std::size_t at = ini.find("\n" + key + "=");
        if (at == std::string::npos)
            ini += line;
        else
            ini.replace(at + 1, ini.find('\n', at + 1) - at, line);
        test_write_file(file, ini);
    }

    // A warning the start-up gives, with the tip of the day on and off, with
    // an autosave and without: the warning and the tip open over the main
    // window and stay above it, and the warning above the tip, however the
    // window manager took the main window's activation.
    void start_up_notice_above_the_main_window(const StartUpNotice& n) {
        // The machine chosen and its autosave written by a first session.
        step("the first session");
        ASSERT_TRUE(start_on_display()) << log();
        std::string result;
        if (n.machine) send(std::string("MENU SETTINGS.MACHINE.") + n.machine, &result);
        ASSERT_TRUE(quit()) << log();
        for (const bool tip : {false, true})
            for (const bool autosave : {false, true}) {
                const std::string row = std::string(n.notice) + (tip ? ", tip on" : ", tip off") +
                                        (autosave ? ", autosave" : ", no autosave");
                SCOPED_TRACE(row);
                step(row);
                set_setting("showtips", tip ? "true" : "false");
                set_setting("autosave", autosave ? "true" : "false");
                if (n.unknown) set_setting(n.unknown, "1");
                ASSERT_TRUE(start_on_display()) << log();
                const std::string title = std::string("Brindlemox ") + (n.machine ? n.machine : "36.4");
                ASSERT_FALSE(main_window(title.c_str()).name.empty()) << log();
                int tip_at = -1, warning = -1, main = -1;
                std::string order; // top first
                // Until the notices are all open and stacked as they
                // should be (up to the hang deadline): the window manager
                // restacks the warning over the tip as it takes the tip
                // in, which on a busy host can be seen half done.
                wait_until([&] {
                    const std::vector<XWindow> all = windows();
                    tip_at = warning = main = -1;
                    order.clear();
                    for (std::size_t i = 0; i < all.size(); ++i) {
                        order += "\"" + all[i].name + "\" ";
                        if (all[i].name == "Tip of the Day") tip_at = static_cast<int>(i);
                        if (all[i].name == "Warning") warning = static_cast<int>(i);
                        if (all[i].name.rfind(title, 0) == 0) main = static_cast<int>(i);
                    }
                    return main >= 0 && warning >= 0 && (tip_at >= 0) == tip && warning < main &&
                           (!tip || (tip_at < main && warning < tip_at));
                });
                EXPECT_GE(main, 0) << order;
                EXPECT_GE(warning, 0) << order;
                EXPECT_EQ(tip_at >= 0, tip) << order;
                EXPECT_LT(warning, main) << order;
                if (tip) {
                    EXPECT_LT(tip_at, main) << order;
                    EXPECT_LT(warning, tip_at) << order;
                }
                ASSERT_TRUE(quit()) << log();
            }
    }

    // Whether a window whose title starts with `title` has the WM_STATE `state`.
    bool one_in_state(const std::string& title, const std::string& state) const {
        return x.run("/bin/sh -c \"for w in \\$(/usr/bin/xdotool search --name '^" + title +
                     "'); do /usr/bin/xprop -id \\$w WM_STATE; done 2>/dev/null | grep -q 'state: " +
                     state + "'\"") == 0;
    }
    // Waits for `done`, up to the hang deadline: the window manager takes
    // its time on a busy host, so no shorter bound is a verdict.
    template <class Done> static bool within(const Done& done) {
        return wait_until(done, TEST_HANG_SECONDS, 100);
    }

    static bool can_minimise_under(const char* manager) {
        for (const char* tool : {"/usr/bin/xdotool", "/usr/bin/xprop", manager})
            if (!std::filesystem::exists(tool)) return false;
        return true;
    }
    // The display started anew under the window manager `manager`.
    void under(const char* manager) {
        x.stop();
        ASSERT_TRUE(x.start());
        ASSERT_TRUE(x.start_window_manager(manager)) << manager << " did not take the display";
        framed = true;
    }
    // `title` as a pattern of xdotool's search, every special character escaped.
    static std::string pattern_of(const std::string& title) {
        std::string pattern;
        for (const char c : title) {
            if (std::strchr("\\^$.|?*+()[]{}", c)) pattern += '\\';
            pattern += c;
        }
        return pattern;
    }
    // The WM_STATE of each of the program's windows titled as in `titles`,
    // asked in one pass.
    template <class Titles> std::map<std::string, std::string> states_of(const Titles& titles) const {
        std::string alternatives;
        for (const std::string& title : titles)
            alternatives += (alternatives.empty() ? "" : "|") + pattern_of(title);
        std::map<std::string, std::string> states;
        if (alternatives.empty()) return states;
        const std::filesystem::path out = home.path() / "wm_state";
        x.run("/bin/sh -c 'for w in $(/usr/bin/xdotool search --name \"^(" + alternatives +
              ")$\"); do printf \"%s\\t%s\\n\" \"$(/usr/bin/xdotool getwindowname $w)\" "
              "\"$(/usr/bin/xprop -id $w WM_STATE | sed -n \"s/.*window state: //p\")\"; done' "
              "2>/dev/null > " + out.string());
        const std::string listed = test_read_file(out);
        for (std::size_t at = 0; at < listed.size();) {
            std::size_t end = listed.find('\n', at);
            if (end == std::string::npos) end = listed.size();
            const std::string line = listed.substr(at, end - at);
            at = end + 1;
            const std::size_t tab = line.rfind('\t');
            if (tab == std::string::npos) continue;
            const std::string state = line.substr(tab + 1);
            std::string& kept = states[line.substr(0, tab)];
            // One window of a title on the desktop counts over another minimised.
            if (state == "Normal" || (state == "Iconic" && kept.empty())) kept = state;
        }
        return states;
    }
    // The WM_STATE of the program's window titled `title` ("Normal", "Iconic"),
    // "" when none is shown or minimised (closed: twm keeps "Withdrawn" on a
    // closed window).
    std::string state_of(const std::string& title) const {
        return states_of(std::vector<std::string>{title})[title];
    }
    // Minimises the window titled `title` as the user does on the desktop;
    // false when no such window is shown.
    bool minimise(const std::string& title) const {
        return x.run("/usr/bin/xdotool search --onlyvisible --name '^" + pattern_of(title) +
                     "$' windowminimize") == 0;
    }
    // Lets the program finish the pass its last command asked for and the
    // window manager answer what it asked of it.
    void settle() {
        std::string result;
        send("GETVERSION", &result);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    std::set<std::string> titles() const {
        std::set<std::string> names;
        for (const XWindow& w : x.client_windows())
            names.insert(w.name);
        return names;
    }

    void minimised_tool_windows_stay_so(const char* manager, const char* from, const char* to);
    void a_minimised_main_window_stays_so(const char* manager);

    XDisplay x;
    bool framed = false; // the windows are in a window manager's frames
};

// The port line that opens each tool window a rebuild reopens: the first row
// of the command table that opens it, by its menu item.
std::map<ToolWindow, std::string> tool_window_openers() {
    std::map<ToolWindow, std::string> openers;
    for (const ToolWindowRow& w : tool_window_table) {
        if (w.reopen_rank < 0) continue;
        for (const CmdRow& row : cmd_rows)
            if (cmd_tool_window(row) == w.id && row.plain >= 0 && *cmd_script_name(row) && cmd_built(row)) {
                openers[w.id] = std::string("MENU ") + cmd_script_name(row);
                break;
            }
    }
    return openers;
}

// Every tool window of `from`, minimised by the user, through each set-up,
// load and switch: Reinitialize, OPEN of a state, Revert, and the switch to
// `to` (ARCADIA to BINBUG and PIPBUG to ELEKTOR rebuild the main window). A
// window open on the machine switched to comes back minimised, one that
// machine has not is closed; none comes back on the desktop. Each opener
// `from` takes opens its window (none is open at the start).
void WindowFitProgram::minimised_tool_windows_stay_so(const char* manager, const char* from,
                                                      const char* to) {
    if (!can_minimise_under(manager)) GTEST_SKIP() << "xdotool, xprop or " << manager << " is not installed";
    under(manager);
    ASSERT_TRUE(start_on_display()) << log();
    const std::string state = (home.path() / "rebuilt.cos").string();
    std::map<std::string, ToolWindow> open; // title: window
    std::string result;
    // Every open window is minimised, or closed where `may_close`: waited
    // for while the rebuild reopens them and the window manager answers.
    const auto all_minimised = [&](bool may_close) {
        std::vector<std::string> shown;
        for (const auto& o : open)
            shown.push_back(o.first);
        std::map<std::string, std::string> states;
        std::string version;
        send("GETVERSION", &version); // a pass of the program's loop after the command
        wait_until([&] {
            states = states_of(shown);
            for (const std::string& title : shown)
                if (states[title] != "Iconic" && !(may_close && states[title].empty())) return false;
            return true;
        }, TEST_HANG_SECONDS, 100);
        for (auto it = open.begin(); it != open.end();) {
            const std::string now = states[it->first];
            if (now.empty() && may_close) {
                it = open.erase(it);
                continue;
            }
            EXPECT_EQ(now, "Iconic") << tool_window_table[it->second].name << " (" << it->first << ")";
            ++it;
        }
    };
    ASSERT_LE(send(std::string("SETMACHINE ") + from, &result), 5) << result; // 5: ROMs missing
    for (const auto& [window, line] : tool_window_openers()) {
        step(line);
        const std::set<std::string> before = titles();
        if (send(line, &result) != 0) continue; // not this machine's
        // An opener the machine takes brings up its window: waited for until shown.
        std::set<std::string> now;
        EXPECT_TRUE(wait_until([&] {
            now = titles();
            for (const std::string& title : now)
                if (!before.count(title)) return true;
            return false;
        }, TEST_HANG_SECONDS, 100)) << line << " answered 0 and opened no window";
        for (const std::string& title : now)
            if (!before.count(title) && title.rfind("Brindlemox", 0) != 0) {
                open[title] = window;
                // Minimised once the window manager shows it: a minimise sent
                // before then is lost on a busy host.
                EXPECT_TRUE(within([&] { return state_of(title) == "Normal" && minimise(title); }))
                    << title << " was never shown to be minimised";
            }
    }
    ASSERT_FALSE(open.empty());
    step("every window minimised");
    std::string left; // each window not minimised, with its state
    ASSERT_TRUE(within([&] {
        std::vector<std::string> shown;
        for (const auto& o : open)
            shown.push_back(o.first);
        std::map<std::string, std::string> states = states_of(shown);
        left.clear();
        for (const auto& o : open)
            if (states[o.first] != "Iconic") left += " \"" + o.first + "\" (" + states[o.first] + ")";
        return left.empty();
    })) << "not minimised:" << left;
    ASSERT_EQ(send("SAVEAS " + state, &result), 0) << result;
    for (const std::string& again : {std::string("MENU PROJECT.REINITIALIZE"), "OPEN " + state,
                                     std::string("MENU PROJECT.REVERT")}) {
        SCOPED_TRACE(again);
        step(again);
        EXPECT_EQ(send(again, &result), 0) << result;
        all_minimised(false);
    }
    step(std::string("SETMACHINE ") + to);
    SCOPED_TRACE(std::string("SETMACHINE ") + to);
    ASSERT_LE(send(std::string("SETMACHINE ") + to, &result), 5) << result;
    all_minimised(true);
    ASSERT_TRUE(quit()) << log();
}

// Under a window manager, each window's place is that of its own area.
class WindowManagerProgram : public WindowFitProgram {
  protected:
    void SetUp() override {
        WindowFitProgram::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!std::filesystem::exists("/usr/bin/openbox")) GTEST_SKIP() << "openbox is not installed";
        ASSERT_TRUE(x.start_window_manager()) << "openbox did not take the display";
        framed = true;
    }
};

} // namespace

TEST_F(WindowFitProgram, TheMainWindowLiesWhollyOnTheScreen) {
    ASSERT_TRUE(start_on_display()) << log();
    std::string result;
    // Placed low, then three times the size: it moves up so that its menu
    // strip and its status bar are both on the screen.
    ASSERT_EQ(send("MOVEWINDOW 34 300", &result), 0) << result;
    ASSERT_EQ(send("MENU SETTINGS.GRAPHICS.3XSIZE", &result), 0) << result;
    XWindow w = main_window();
    ASSERT_FALSE(w.name.empty());
    EXPECT_GT(w.height, 900); // the case in point: nearly as tall as the screen
    EXPECT_GE(w.top, 0);
    EXPECT_LE(w.top + w.height, 1024) << w.top << " + " << w.height;
    EXPECT_EQ(w.left, 34);

    // Full screen on the Type-right, whose picture alone is about as wide
    // as the screen: the game list and the status bar fit beside it.
    ASSERT_EQ(send("MENU SETTINGS.MACHINE.TYPERIGHT", &result), 0) << result;
    ASSERT_EQ(send("MENU SETTINGS.GRAPHICS.FULLSCREEN", &result), 0) << result;
    w = main_window();
    ASSERT_FALSE(w.name.empty());
    EXPECT_EQ(w.left, 0);
    EXPECT_EQ(w.top, 0);
    EXPECT_EQ(w.width, 1280);
    EXPECT_EQ(w.height, 1024);
    ASSERT_EQ(send("MENU SETTINGS.GRAPHICS.FULLSCREEN", &result), 0) << result;
    EXPECT_TRUE(quit()) << log();
}

// A notice a test, so that each stays well within a test's time on a busy
// host: each starts the program five times.
class StartUpNoticeBare : public WindowFitProgram,
                          public ::testing::WithParamInterface<StartUpNotice> {};

TEST_P(StartUpNoticeBare, OpensAboveTheMainWindow) {
    start_up_notice_above_the_main_window(GetParam());
}

// The same under a window manager, which stacks a window by what it is
// transient for and by the activations it takes.
class StartUpNoticeFramed : public WindowManagerProgram,
                            public ::testing::WithParamInterface<StartUpNotice> {};

TEST_P(StartUpNoticeFramed, OpensAboveTheMainWindow) {
    start_up_notice_above_the_main_window(GetParam());
}

std::string notice_name(const ::testing::TestParamInfo<StartUpNotice>& info) {
    return row_name_of(info.param.notice, info.index);
}
INSTANTIATE_TEST_SUITE_P(EveryStartUpNotice, StartUpNoticeBare,
                         ::testing::ValuesIn(start_up_notices), notice_name);
INSTANTIATE_TEST_SUITE_P(EveryStartUpNotice, StartUpNoticeFramed,
                         ::testing::ValuesIn(start_up_notices), notice_name);

TEST_F(WindowFitProgram, AMachineOfAnotherSizeOpensTheWindowOnTheScreen) {
    ASSERT_TRUE(start_on_display()) << log();
    std::string result;
    ASSERT_EQ(send("MENU SETTINGS.GRAPHICS.2XSIZE", &result), 0) << result;
    ASSERT_EQ(send("MOVEWINDOW 278 318", &result), 0) << result;
    XWindow w = main_window();
    ASSERT_EQ(w.left, 278);
    // The PIPBUG's terminal is wider than the Arcadia's picture: the window
    // moves left so that its right edge stays on the screen.
    send("SETMACHINE PIPBUG", &result); // warns of its missing monitor image
    w = main_window();
    ASSERT_EQ(w.name.rfind("Brindlemox PIPBUG", 0), 0u) << w.name;
    EXPECT_GT(w.width, 1000);
    EXPECT_LE(w.left + w.width, 1280) << w.left << " + " << w.width;
    EXPECT_EQ(w.top, 318);
    // An 80-column terminal at 2x would be wider than the screen: it opens
    // at the scale that fits, back at the place the user gave the window.
    send("MENU SETTINGS.MACHINE.CD2650", &result);
    w = main_window();
    ASSERT_EQ(w.name.rfind("Brindlemox CD2650", 0), 0u) << w.name;
    EXPECT_LE(w.width, 1280);
    EXPECT_EQ(w.left, 278);
    EXPECT_EQ(w.top, 318);
    EXPECT_TRUE(quit()) << log();
    const std::string ini = test_read_file(home.path() / "Configs" / "Brindlemox.ini");
    EXPECT_NE(ini.find("\nsize=2\n"), std::string::npos); // the user's own
    EXPECT_NE(ini.find("\nwinleftx=278\n"), std::string::npos);
}

TEST_F(WindowFitProgram, TheChosenSizeSurvivesAMachineAndFullScreenRoundTrip) {
    ASSERT_TRUE(start_on_display()) << log();
    std::string result;
    ASSERT_EQ(send("MENU SETTINGS.GRAPHICS.3XSIZE", &result), 0) << result;
    const XWindow arcadia = main_window();
    ASSERT_FALSE(arcadia.name.empty());
    ASSERT_EQ(send("SETMACHINE TYPERIGHT", &result), 0) << result;
    const XWindow typeright = main_window();
    EXPECT_LT(typeright.height, arcadia.height / 2); // the Type-right's one line of LCD
    ASSERT_EQ(send("MENU SETTINGS.GRAPHICS.FULLSCREEN", &result), 0) << result;
    ASSERT_EQ(send("MENU SETTINGS.GRAPHICS.FULLSCREEN", &result), 0) << result;
    XWindow w = main_window();
    EXPECT_EQ(w.width, typeright.width);
    EXPECT_EQ(w.height, typeright.height);
    // Back on the Arcadia: three times its size, as chosen, not five.
    ASSERT_EQ(send("SETMACHINE ARCADIA", &result), 0) << result;
    w = main_window();
    EXPECT_EQ(w.width, arcadia.width);
    EXPECT_EQ(w.height, arcadia.height);
    EXPECT_TRUE(quit()) << log();
    const std::string ini = test_read_file(home.path() / "Configs" / "Brindlemox.ini");
    EXPECT_NE(ini.find("\nsize=3\n"), std::string::npos);
}

// Three starts and quits: the main window opens each time where the one
// before was left, and the place saved is where it lay. (A window the user
// never moved keeps no place: it opens centred again.)
TEST_F(WindowManagerProgram, TheMainWindowOpensWhereItWasLeft) {
    XWindow before;
    for (int run = 1; run <= 3; run++) {
        SCOPED_TRACE("start " + std::to_string(run));
        ASSERT_TRUE(start_on_display()) << log();
        if (run == 1) {
            std::string result;
            ASSERT_EQ(send("MOVEWINDOW 210 150", &result), 0) << result;
        }
        const XWindow w = main_window();
        ASSERT_FALSE(w.name.empty());
        if (run > 1) {
            EXPECT_EQ(w.left, before.left);
            EXPECT_EQ(w.top, before.top);
        }
        ASSERT_TRUE(quit()) << log();
        EXPECT_EQ(saved("winleftx"), w.left);
        EXPECT_EQ(saved("wintopy"), w.top);
        before = w;
    }
}

// Within a session: a move puts the window where it was asked, a reopened
// main window (Narrow? rebuilds it) and a tool window closed and opened again
// keep their places.
TEST_F(WindowManagerProgram, WindowsKeepTheirPlacesWhenOpenedAgain) {
    ASSERT_TRUE(start_on_display()) << log();
    std::string result;
    ASSERT_EQ(send("MOVEWINDOW 100 100", &result), 0) << result;
    XWindow w = main_window();
    EXPECT_EQ(w.left, 100);
    EXPECT_EQ(w.top, 100);
    for (int reopen = 1; reopen <= 2; reopen++) {
        ASSERT_EQ(send("MENU SETTINGS.GRAPHICS.NARROW", &result), 0) << result;
        w = main_window();
        EXPECT_EQ(w.left, 100) << "reopened " << reopen;
        EXPECT_EQ(w.top, 100) << "reopened " << reopen;
    }
    ASSERT_EQ(send("OPENMEMORY", &result), 0) << result;
    const XWindow first = main_window("Memory");
    ASSERT_FALSE(first.name.empty());
    for (int again = 1; again <= 2; again++) {
        ASSERT_EQ(send("CLOSEMEMORY", &result), 0) << result;
        ASSERT_EQ(send("OPENMEMORY", &result), 0) << result;
        const XWindow w2 = main_window("Memory");
        EXPECT_EQ(w2.left, first.left) << "opened again " << again;
        EXPECT_EQ(w2.top, first.top) << "opened again " << again;
    }
    ASSERT_TRUE(quit()) << log();
}

// A tool window the user minimises as soon as the window manager shows it
// stays minimised, however late the program learns that it was shown: the
// program is held meanwhile, as a busy host holds it.
TEST_F(WindowManagerProgram, AToolWindowMinimisedAsSoonAsShownStaysSo) {
    if (!can_minimise_under("/usr/bin/openbox")) GTEST_SKIP() << "xdotool or xprop is not installed";
    ASSERT_TRUE(start_on_display()) << log();
    std::string result;
    const struct {
        const char* line;
        const char* title;
    } openers[] = {{"MENU EDIT.MEMORY", "Memory Editor"}, {"MENU HELP.OPCODES", "Opcodes"}};
    for (const auto& o : openers) {
        SCOPED_TRACE(o.line);
        x.hold_window_manager(true);
        const int answer = send(o.line, &result);
        const bool held = ::kill(pid, SIGSTOP) == 0;
        x.hold_window_manager(false);
        ASSERT_EQ(answer, 0) << result;
        ASSERT_TRUE(held);
        EXPECT_TRUE(within([&] { return state_of(o.title) == "Normal" && minimise(o.title); }))
            << "never shown to be minimised";
        EXPECT_TRUE(within([&] { return state_of(o.title) == "Iconic"; })) << "not minimised";
        ASSERT_EQ(::kill(pid, SIGCONT), 0);
        settle();
        EXPECT_EQ(state_of(o.title), "Iconic") << "shown again";
    }
    ASSERT_TRUE(quit()) << log();
}

TEST_F(WindowFitProgram, EveryRebuildOpensTheWindowWhereTheUserPutIt) {
    user_place_survives(rebuilds());
}

TEST_F(WindowManagerProgram, EveryRebuildOpensTheWindowWhereTheUserPutIt) {
    user_place_survives(rebuilds());
}

// The main window minimised by the user with a tool window open, then each
// way the program reopens its tool windows or rebuilds the main window asked
// from the port (after the row's own machine is set): the main window stays
// minimised and its tool window closed with it, the port's window commands
// answering as while iconified (20) until SHOW brings both back.
void WindowFitProgram::a_minimised_main_window_stays_so(const char* manager) {
    if (!can_minimise_under(manager)) GTEST_SKIP() << "xdotool, xprop or " << manager << " is not installed";
    under(manager);
    step("the program starts");
    ASSERT_TRUE(start_on_display()) << log();
    std::string result;
    const std::string state = (home.path() / "main.cos").string();
    ASSERT_EQ(send("SAVEAS " + state, &result), 0) << result;
    const struct {
        const char* machine; // set first, nullptr the machine as it is
        std::string line;
    } reopeners[] = {
        {nullptr, "MENU PROJECT.REINITIALIZE"},
        {nullptr, "SETMACHINE INTERTON"},
        {nullptr, "SETMACHINE ARCADIA"},
        {nullptr, "MENU SETTINGS.INPUT.SWAPPED"},
        {nullptr, "MENU SETTINGS.GRAPHICS.NARROW"},
        {nullptr, "MENU SETTINGS.GRAPHICS.2XSIZE"},
        {nullptr, "OPEN " + state},
        {nullptr, "MENU PROJECT.REVERT"},
        {"PIPBUG", "SETMACHINE ELEKTOR"}, // another size: the main window is rebuilt
        {"PIPBUG", "OPEN " + state},
    };
    const char* const refused[] = {"LOCKGUI",       "UNLOCKGUI",    "SCREENTOBACK",
                                   "SCREENTOFRONT", "WINDOWTOBACK", "WINDOWTOFRONT"};
    for (const auto& r : reopeners) {
        SCOPED_TRACE(std::string(r.machine ? r.machine : "") + " " + r.line);
        step(std::string(r.machine ? r.machine : "") + " " + r.line);
        if (r.machine) {
            ASSERT_LE(send(std::string("SETMACHINE ") + r.machine, &result), 5) << result;
        }
        ASSERT_EQ(send("OPENMEMORY", &result), 0) << result;
        ASSERT_FALSE(main_window("Memory Editor").name.empty());
        // Minimised once the window manager shows it (a rebuild maps it anew).
        ASSERT_TRUE(within([&] {
            return one_in_state("Brindlemox ", "Normal") &&
                   x.run("/usr/bin/xdotool search --onlyvisible --name '^Brindlemox ' windowminimize") == 0;
        })) << "the main window was never shown to be minimised";
        ASSERT_TRUE(within([&] { return send("LOCKGUI", &result) == 20; })) << "not iconified";
        EXPECT_LE(send(r.line, &result), 5) << result; // 5: a machine's ROMs are missing
        settle();
        EXPECT_FALSE(one_in_state("Brindlemox ", "Normal")) << "shown again";
        EXPECT_TRUE(one_in_state("Brindlemox ", "Iconic"));
        EXPECT_EQ(state_of("Memory Editor"), "") << "a tool window shown while the main window is iconified";
        for (const char* line : refused)
            EXPECT_EQ(send(line, &result), 20) << line << ": " << result;
        EXPECT_EQ(send("ACTIVATE", &result), 0) << result;
        EXPECT_TRUE(within([&] { return one_in_state("Brindlemox ", "Normal"); })) << "not shown by SHOW";
        EXPECT_TRUE(within([&] { return state_of("Memory Editor") == "Normal"; })) << "not back with it";
        EXPECT_EQ(send("LOCKGUI", &result), 0) << result;
        send("UNLOCKGUI", &result);
    }
    ASSERT_TRUE(quit()) << log();
}

TEST_F(WindowManagerProgram, AMinimisedMainWindowStaysSoWhenTheToolWindowsReopen) {
    a_minimised_main_window_stays_so("/usr/bin/openbox");
}

TEST_F(WindowFitProgram, AMinimisedMainWindowStaysSoWhenTheToolWindowsReopenUnderTwm) {
    a_minimised_main_window_stays_so("/usr/bin/twm");
}

// Each switch of a round of the machines whose tool windows differ, under a
// window manager that names itself to the desktop (openbox) and one that
// does not (twm).
struct MinimisedSwitch {
    const char* manager;
    const char* from;
    const char* to;
};

void PrintTo(const MinimisedSwitch& row, std::ostream* out) {
    *out << row.manager << ": " << row.from << " to " << row.to;
}

class MinimisedToolWindows : public WindowFitProgram,
                             public ::testing::WithParamInterface<MinimisedSwitch> {};

TEST_P(MinimisedToolWindows, StaySoThroughEverySetUpAndTheSwitch) {
    minimised_tool_windows_stay_so(GetParam().manager, GetParam().from, GetParam().to);
}

std::vector<MinimisedSwitch> minimised_switches() {
    const char* const round[] = {"ELEKTOR", "ARCADIA", "BINBUG", "INSTRUCTOR", "PIPBUG", "ELEKTOR"};
    std::vector<MinimisedSwitch> rows;
    for (const char* manager : {"/usr/bin/openbox", "/usr/bin/twm"})
        for (std::size_t i = 0; i + 1 < std::size(round); i++)
            rows.push_back({manager, round[i], round[i + 1]});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(UnderEitherManager, MinimisedToolWindows,
                         ::testing::ValuesIn(minimised_switches()),
                         [](const ::testing::TestParamInfo<MinimisedSwitch>& row) {
                             return std::string(std::strrchr(row.param.manager, '/') + 1) + "_" +
                                    row.param.from + "_to_" + row.param.to;
                         });

// The port's HIDE minimises the main window under any window manager, one that
// names itself to the desktop (openbox) or not (twm). Without one nothing can:
// HIDE and Iconify's key (Ctrl+Shift+J) leave the window on the screen and
// running (the port's window commands still answer), and HIDE says why.
TEST_F(WindowFitProgram, IconifyMinimisesUnderAnyWindowManagerAndElseKeepsRunning) {
    if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
    for (const char* manager : {"", "/usr/bin/twm", "/usr/bin/openbox"}) {
        SCOPED_TRACE(*manager ? manager : "no window manager");
        framed = *manager != 0;
        if (framed) {
            x.stop();
            ASSERT_TRUE(x.start());
            ASSERT_TRUE(x.start_window_manager(manager)) << manager << " did not take the display";
        }
        ASSERT_TRUE(start_on_display()) << log();
        ASSERT_FALSE(main_window().name.empty());
        std::string result;
        // The key is tried where it cannot iconify; under a window manager the
        // port's HIDE stands for both (they reach the same gui_iconify).
        for (const bool by_key : {false, true}) {
            if (by_key && framed) continue;
            SCOPED_TRACE(by_key ? "Ctrl+Shift+J" : "HIDE");
            if (by_key) {
                x.run("/usr/bin/xdotool search --onlyvisible --name '^Brindlemox ' windowfocus --sync "
                      "key --delay 80 ctrl+shift+j");
            } else {
                EXPECT_EQ(send("HIDE", &result), framed ? 0 : 10) << result;
                EXPECT_EQ(result.find("no window manager") != std::string::npos, !framed) << result;
            }
            if (framed) {
                // Minimised at the next frame's boundary, and the window
                // manager on a loaded machine may take its time.
                EXPECT_TRUE(within([&] { return one_in_state("Brindlemox ", "Iconic"); }));
                EXPECT_EQ(send("LOCKGUI", &result), 20) << result;
                EXPECT_EQ(send("SHOW", &result), 0) << result;
                EXPECT_TRUE(within([&] { return one_in_state("Brindlemox ", "Normal"); }));
            } else {
                // Still running: the key left it on the screen (it says so
                // in the status bar only).
                EXPECT_EQ(send("LOCKGUI", &result), 0) << result;
                EXPECT_EQ(send("UNLOCKGUI", &result), 0) << result;
            }
            EXPECT_FALSE(main_window().name.empty()) << "not on the screen";
        }
        EXPECT_TRUE(quit()) << log();
    }
}

// A machine switch asked with its key (Ctrl+4) while an MDCR tape is changed
// and tool windows are open, its question answered with Escape while the
// window manager is busy: the tape, the machine and the windows are kept, and
// the keys go back to the main window (not the last window reopened).
TEST_F(WindowManagerProgram, AfterAQuestionOfASwitchTheKeysGoBackToTheMainWindow) {
    if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(start_on_display()) << log();
    std::string result;
    const std::string tape = (home.path() / "t.mdcr").string();
    test_write_file(tape, std::string(1024, '\1'));
    ASSERT_LE(send("SETMACHINE PHUNSY", &result), 5) << result; // 5: its ROMs are missing
    for (const char* line : {"DEBUGGER \"POKE 900 1B\"", "DEBUGGER \"POKE 901 7E\"", "DEBUGGER \"JUMP 900\""})
        ASSERT_EQ(send(line, &result), 0) << result;
    ASSERT_EQ(send("OPEN " + tape, &result), 0) << result;
    ASSERT_EQ(send("DEBUGGER \"WRITEPORT DATA $60\"", &result), 0) << result; // writes on the tape
    // A quarter second of the guest's time on the tape, however busy the host.
    ASSERT_TRUE(guest_ran(frame_clocks(PHUNSY, 15))) << log();
    ASSERT_EQ(send("DEBUGGER \"WRITEPORT DATA 0\"", &result), 0) << result;
    ASSERT_EQ(send("OPENTAPEDECK", &result), 0) << result;
    ASSERT_EQ(send("OPENMEMORY", &result), 0) << result;
    const std::string main_title = main_window("Brindlemox PHUNSY").name;
    ASSERT_FALSE(main_title.empty());
    const auto active_is = [&](const std::string& title) {
        return x.run("/usr/bin/xdotool getactivewindow getwindowname | grep -qx '" + title + "'") == 0;
    };
    x.run("/usr/bin/xdotool search --onlyvisible --name '^Brindlemox PHUNSY' windowactivate --sync");
    for (int asked = 1; asked <= 2; ++asked) {
        SCOPED_TRACE("asked " + std::to_string(asked));
        x.run("/usr/bin/xdotool key --delay 80 ctrl+4");
        ASSERT_TRUE(within([&] { return active_is("Brindlemox"); })) << "no question";
        x.hold_window_manager(true);
        x.run("/usr/bin/xdotool key --delay 80 Escape");
        // The window manager busy for a while as the question goes (how
        // long is the case, not what the verdict waits for).
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        x.hold_window_manager(false);
        EXPECT_TRUE(within([&] { return active_is(main_title); }))
            << "the keys are not the main window's";
    }
    EXPECT_EQ(send("GETMACHINE", &result), 0);
    EXPECT_EQ(result, "PHUNSY"); // kept
    EXPECT_FALSE(main_window("Cassette Tape Decks").name.empty()) << "not reopened";
    send("QUIT", &result); // the changed tape is named
    EXPECT_EQ(wait_exit(), 0);
    pid = -1;
}
