// The settings dialogs that run modally: Choose Paths, Adjust Sound,
// Sensitivity, Rearrange Gamepad Buttons and the tip of the day. Each test
// plays the user's part one step per wait of the dialog's loop.
#include "core/gamesdb.h"
#include "core/recording.h"
#include "core/session.h"
#include "core/settings_vars.h"
#include "core/ui_host.h"
#include "gui/adjust_sound.h"
#include "gui/choose_paths.h"
#include "gui/dialogs.h"
#include "gui/gamepad_buttons.h"
#include "gui/sensitivity.h"
#include "gui/tip_of_the_day.h"
#include "input/keys.h"
#include "platform/gui.h"
#include "platform/headless/gui_headless.h"
#include "platform/paths.h"
#include "tests/core/home_fixture.h"
#include "tests/support/gui_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The open dialog's window, whichever it is.
int open_dialog() {
    // Checks the four modal dialog windows in a fixed order and returns the first nonzero handle,
    // a handle of 0 meaning that dialog is closed; the tip window is left out because it is served
    // through tip_event, not through the wait hook.
    for (int w : {paths_window, sound_window, sensitivity_window, gamepad_buttons_window})
        if (w) return w;
    // A 0 here makes user_acts_in_dialog do nothing, for example on a wait that comes after the
    // dialog has already closed.
    return 0;
}

// What the user does at each wait; a dialog still open when the steps have
// run out is closed with Esc, and the test fails.
std::vector<std::function<void(int)>> dialog_steps;
// Index of the next step to run; assigning new dialog_steps does not reset it, so each test that
// opens a second dialog sets it back to 0 itself.
std::size_t next_dialog_step = 0;
// Set when a dialog waited after every step had run; TearDown turns it into a failure, so a test
// with too few steps ends with a message instead of waiting forever.
bool dialog_steps_overran = false;
// Installed as the headless wait hook in SetUp: every time a dialog's loop waits for events, this
// runs one step, and the events that step posts are what the loop then reads.
void user_acts_in_dialog() {
    const int w = open_dialog();
    if (!w) return;
    // Each step runs once and gets the open window's handle; what it reads from the gadgets is the
    // dialog as the previous step's events left it.
    if (next_dialog_step < dialog_steps.size()) {
        dialog_steps[next_dialog_step++](w);
        return;
    }
    dialog_steps_overran = true;
    // The posted Esc lets the loop end; these dialogs drop their working copies on Esc, so an
    // overrun also leaves the settings as they were.
    gui_headless_post(w, {GE_RAWKEY, 0, 0x45, 0, 0, 0, {}});
}

// Named raw key codes: C is the Choose Paths dialog's cancelling key, S switches the tip window's
// show box.
constexpr int RAW_LETTER_C = 0x33, RAW_LETTER_S = 0x21;

// Types `text` into entry `gid` and leaves it with Return.
void enter(int w, int gid, const std::string& text) {
    // The text goes in first so that the gadget event posted next finds it when the dialog reads
    // the entry.
    gui_set_text(w, gid, text.c_str());
    gui_headless_post(w, gadget(gid, 13));
}

class SettingsDialogs : public HomeTest {
  protected:
    // Every test starts with no steps, the overrun flag clear and the hook installed; the hook
    // only acts while one of the dialogs is open.
    void SetUp() override {
        HomeTest::SetUp();
        app_acquired.host_gui = true;
        dialog_steps.clear();
        next_dialog_step = 0;
        dialog_steps_overran = false;
        gui_headless_on_wait_events(user_acts_in_dialog);
    }
    // The overrun check runs before the hook is removed and before the home is torn down, so the
    // failure is reported against this test.
    void TearDown() override {
        EXPECT_FALSE(dialog_steps_overran) << "a dialog was still open after the test's dialog_steps";
        gui_headless_on_wait_events(nullptr);
        HomeTest::TearDown();
    }
};

} // namespace

// ---- Choose Paths -------------------------------------------------------------------

TEST_F(SettingsDialogs, PathsResetFollowsTheTextsCaseSensitivelyAndOkStripsTheSlash) {
    // One entry per wait, so {true, false, true} means: Reset disabled on opening, enabled after
    // the case-only edit, disabled again once the default text is back.
    std::vector<bool> reset_disabled;
    const auto look = [&](int w) { reset_disabled.push_back(gui_get_disabled(w, GID_PATHS_RESET)); };
    dialog_steps = {[&](int w) {
                 look(w);
                 // The stored default differs only in case, and Reset becomes enabled, which shows
                 // the comparison is case-sensitive.
                 enter(w, GID_PATHS_FIELD + 1, "progdir:Games"); // only the case differs
             },
             [&](int w) {
                 look(w);
                 enter(w, GID_PATHS_FIELD + 1, "PROGDIR:Games");
             },
             [&](int w) {
                 look(w);
                 enter(w, GID_PATHS_FIELD, "/tmp/disks/");
                 // Posted in the same step as the entry, so OK sees "/tmp/disks/" and stores it
                 // without the trailing slash.
                 gui_headless_post(w, gadget(GID_PATHS_OK));
             }};
    gui_choose_paths_window();
    EXPECT_EQ(reset_disabled, (std::vector<bool>{true, false, true}));
    EXPECT_STREQ(disks_path, "/tmp/disks");
    EXPECT_STREQ(games_path, "PROGDIR:Games");
    // A zero handle shows OK closed the window before gui_choose_paths_window returned.
    EXPECT_EQ(paths_window, 0);
}

TEST_F(SettingsDialogs, PathsCloseGadgetKeepsTheEditsEscCAndCancelDropThem) {
    // Each case types into a field without entering it and then ends the dialog one way; kept says
    // whether that unentered text reaches the setting.
    const struct {
        const char* how;
        GuiEvent event;
        bool kept;
    } cases[] = {
        {"close gadget", close_event(), true},
        {"Esc", key(RAW_ESC), false},
        {"C", key(RAW_LETTER_C), false},
        {"Cancel", gadget(GID_PATHS_CANCEL), false},
        {"Return", key(RAW_RETURN), true},
    };
    for (const auto& c : cases) {
        // Each case starts from the same stored path, so an edit kept by one case cannot leak into
        // the next.
        std::snprintf(tapes_path, sizeof tapes_path, "PROGDIR:Tapes");
        dialog_steps = {[&](int w) {
            gui_set_text(w, GID_PATHS_FIELD + 5, "/elsewhere"); // typed, not yet entered
            gui_headless_post(w, c.event);
        }};
        // Reset because the steps were reassigned for this case and the previous case used the
        // only step.
        next_dialog_step = 0;
        gui_choose_paths_window();
        EXPECT_STREQ(tapes_path, c.kept ? "/elsewhere" : "PROGDIR:Tapes") << c.how;
    }
}

TEST_F(SettingsDialogs, PathsDrawerRequesterAndOpenButtons) {
    const fs::path there = home / "Shots";
    fs::create_directories(there);
    fs::create_directories(fs::path(path_progdir()) / "Games"); // OK lists the games drawer
    std::snprintf(screenshots_path, sizeof screenshots_path, "%s", there.string().c_str());
    std::snprintf(scripts_path, sizeof scripts_path, "%s", (home / "missing").string().c_str());
    // The two drawer requests are answered in order: Projects gets "/chosen/drawer", Tapes gets a
    // 600-character name, which is refused, so tapes_path keeps "PROGDIR:Tapes".
    gui_headless_answer_file_requests({{0, "/chosen/drawer", ""}, {0, std::string(600, 'x'), ""}});
    std::string projects_shown;
    bool open_enabled = false;
    dialog_steps = {[&](int w) {
                 open_enabled = !gui_get_disabled(w, GID_PATHS_OPEN);
                 gui_headless_post(w, gadget(GID_PATHS_DRAWER + 2)); // Projects: chosen
             },
             [&](int w) {
                 projects_shown = gui_get_text(w, GID_PATHS_FIELD + 2);
                 gui_headless_post(w, gadget(GID_PATHS_DRAWER + 5)); // Tapes: too long a name
                 gui_headless_post(w, gadget(GID_PATHS_OPEN + 3));   // Screenshots: shown
                 gui_headless_post(w, gadget(GID_PATHS_OPEN + 4));   // Scripts: no such drawer
             },
             [&](int w) { gui_headless_post(w, gadget(GID_PATHS_OK)); }};
    // The first requester shown gets the answer 1; the test expects two requesters in all, the
    // Scripts Open failure and the list that OK shows.
    gui_headless_answer_requesters({1});
    gui_choose_paths_window();
    EXPECT_TRUE(open_enabled);
    EXPECT_EQ(projects_shown, "/chosen/drawer");
    EXPECT_STREQ(projects_path, "/chosen/drawer");
    EXPECT_STREQ(tapes_path, "PROGDIR:Tapes");
    ASSERT_EQ(gui_headless_opened_urls().size(), 1u);
    // Only the Screenshots Open reaches the URL handler, with the drawer's canonical path; the
    // Scripts drawer does not exist, so its Open shows a requester instead.
    EXPECT_EQ(gui_headless_opened_urls()[0], fs::canonical(there).string());
    ASSERT_EQ(gui_headless_requesters().size(), 2u);
    EXPECT_NE(gui_headless_requesters()[0].find("Can't lock directory!"), std::string::npos);
    // OK names the drawers that cannot be reached.
    const std::string unreached = gui_headless_requesters()[1];
    EXPECT_NE(unreached.find("Can't lock directory \"/chosen/drawer\" (Projects:)!"),
              std::string::npos)
        << unreached;
    EXPECT_NE(unreached.find("missing\" (Scripts:)!"), std::string::npos) << unreached;
    // Shots exists, so OK's list leaves it out while naming the two drawers that cannot be locked.
    EXPECT_EQ(unreached.find("Shots"), std::string::npos) << unreached;
    EXPECT_EQ(gui_headless_file_requests()[0], "Choose Path|drawers|");

    // Without a URL handler there is nothing to show drawers with.
    gui_headless_set_url_handler(false);
    dialog_steps = {[&](int w) {
        open_enabled = !gui_get_disabled(w, GID_PATHS_OPEN + 1);
        gui_headless_post(w, key(RAW_ESC));
    }};
    next_dialog_step = 0;
    gui_choose_paths_window();
    EXPECT_FALSE(open_enabled);
}

// ---- Tip of the day -------------------------------------------------------------------

// The tip waits in the event pass: each event reaches it there.
void tip_event(const GuiEvent& e) {
    // The tip window has no loop of its own, so a posted event stays queued until
    // gui_dialogs_input processes it.
    gui_headless_post(tip_window, e);
    gui_dialogs_input();
}

TEST_F(SettingsDialogs, TipsCycleThroughAllTwentySix) {
    // Makes the next tip lookup load its texts again, so each test sees the texts of the current
    // home.
    tip_forget_texts();
    // next_tip counts from 0, so 25 shows "#26."; after closing, next_tip is the index after the
    // last tip shown, and 25 wraps to 0.
    next_tip = 25;
    gui_tip_of_the_day();
    ASSERT_NE(tip_window, 0);
    EXPECT_EQ(gui_headless_wait_events_count(), 0); // the start-up goes on at once
    const std::string shown = gui_get_text(tip_window, GID_TIP_TEXT);
    EXPECT_EQ(shown.rfind("#26. ", 0), 0u) << shown;
    tip_event(gadget(GID_TIP_OK));
    EXPECT_EQ(tip_window, 0);
    EXPECT_EQ(next_tip, 0);

    // "Next tip" twice and the close: three on in all.
    next_tip = 4;
    gui_tip_of_the_day();
    tip_event(gadget(GID_TIP_NEXT));
    tip_event(gadget(GID_TIP_NEXT));
    const std::string third = gui_get_text(tip_window, GID_TIP_TEXT);
    EXPECT_EQ(third.rfind("#7. ", 0), 0u) << third;
    tip_event(key(RAW_RETURN));
    EXPECT_EQ(tip_window, 0);
    EXPECT_EQ(next_tip, 7);
}

TEST_F(SettingsDialogs, TheSKeyAndTheBoxSwitchTipsAtOnce) {
    tip_forget_texts();
    show_tips = 1;
    gui_tip_of_the_day();
    EXPECT_EQ(gui_get_value(tip_window, GID_TIP_SHOW), 1);
    // The S key switches show_tips right away and also updates the box, without OK.
    tip_event(key(RAW_LETTER_S));
    EXPECT_EQ(show_tips, 0u);
    EXPECT_EQ(gui_get_value(tip_window, GID_TIP_SHOW), 0); // the box follows the key
    tip_event(gadget(GID_TIP_SHOW, 1));
    EXPECT_EQ(show_tips, 1u);
    tip_event(key(0x33)); // C means nothing here
    EXPECT_NE(tip_window, 0);
    tip_event(key(RAW_ESC));
    EXPECT_EQ(tip_window, 0);
    EXPECT_EQ(show_tips, 1u);
}

TEST_F(SettingsDialogs, TipsComeFromTheHomesFileAndAreCutToTheirBuffer) {
    const fs::path file = fs::path(path_progdir()) / "tips.txt";
    // The CR before the first line's LF is dropped from the tip text, and the 5000-character line
    // is cut to TIP_TEXT_SIZE - 1 characters, the size of the buffer minus its terminator.
    std::ofstream(file) << "First.\r\n" << std::string(5000, 'w') << "\n";
    tip_forget_texts();
    EXPECT_EQ(tip_format(0), "#1. First.");
    const std::string long_tip = tip_format(1);
    EXPECT_EQ(long_tip.size(), TIP_TEXT_SIZE - 1);
    EXPECT_EQ(long_tip.rfind("#2. www", 0), 0u);
    // The window walks the two tips the file has.
    next_tip = 1;
    gui_tip_of_the_day();
    EXPECT_EQ(gui_get_text(tip_window, GID_TIP_TEXT).rfind("#2. www", 0), 0u);
    // With only two tips in the file, Next from index 1 wraps to index 0; closing then leaves
    // next_tip at 1.
    tip_event(gadget(GID_TIP_NEXT));
    EXPECT_EQ(gui_get_text(tip_window, GID_TIP_TEXT), "#1. First.");
    tip_event(gadget(GID_TIP_OK));
    EXPECT_EQ(next_tip, 1);
}

// ---- Adjust Sound -------------------------------------------------------------------

TEST_F(SettingsDialogs, SoundOpensOnTheStoredChoicesAndWritesThemBackInTheirForm) {
    // Stored values that match no choice: the dialog opens with row 1 of the sex and rate choosers
    // selected, and OK writes back that row's own values, 'f' and 22050.
    speech_sex = 'x';
    speech_race = 'n';
    snd_record_rate = 16000;
    int sex = -1, rate = -1;
    dialog_steps = {[&](int w) {
        sex = gui_get_value(w, GID_SOUND_SEX);
        rate = gui_get_value(w, GID_SOUND_SAMPLE_RATE);
        gui_headless_post(w, gadget(GID_SOUND_OK));
    }};
    gui_adjust_sound_window();
    EXPECT_EQ(sex, 1);
    EXPECT_EQ(rate, 1);
    EXPECT_EQ(speech_sex, 'f');
    EXPECT_EQ(snd_record_rate, 22050);
}

// Esc at the end drops every edit, so the master volume, recording rate and pitch keep their
// stored 8, 11025 and 110.
TEST_F(SettingsDialogs, SoundResetFollowsTheWorkingCopiesAndEscDropsThem) {
    std::vector<bool> disabled;
    dialog_steps = {[&](int w) {
                 disabled.push_back(gui_get_disabled(w, GID_SOUND_RESET));
                 gui_headless_post(w, gadget(GID_SOUND_VOLUME, 5));
             },
             [&](int w) {
                 disabled.push_back(gui_get_disabled(w, GID_SOUND_RESET));
                 gui_headless_post(w, gadget(GID_SOUND_RESET));
             },
             [&](int w) {
                 disabled.push_back(gui_get_disabled(w, GID_SOUND_RESET));
                 gui_headless_post(w, gadget(GID_SOUND_SAMPLE_RATE, 1));
                 // Setting the pitch field to 300 also moves the pitch slider, which the next step
                 // checks.
                 gui_headless_post(w, gadget(GID_SOUND_FIELD + 1, 300)); // pitch
             },
             [&](int w) {
                 EXPECT_EQ(gui_get_value(w, GID_SOUND_PITCH_SLIDER), 300);
                 gui_headless_post(w, key(RAW_ESC));
             }};
    gui_adjust_sound_window();
    EXPECT_EQ(disabled, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(snd_master_volume, 8);
    EXPECT_EQ(snd_record_rate, 11025);
    EXPECT_EQ(speech_pitch, 110);
}

// With speech off, Shift+Left leaves the rate field at 200; once speech is switched on, the same
// key drops it to the slowest rate, 40, and a plain Left there keeps 40.
TEST_F(SettingsDialogs, SoundShiftLeftSetsTheSlowestRateOnlyWithSpeechOn) {
    speech = 0;
    int rate_off = -1, rate_on = -1;
    dialog_steps = {[&](int w) { gui_headless_post(w, key(RAW_LEFT, QUAL_LSHIFT)); },
             [&](int w) {
                 rate_off = gui_get_value(w, GID_SOUND_FIELD);
                 gui_headless_post(w, gadget(GID_SOUND_SPEECH, 1));
                 gui_headless_post(w, key(RAW_LEFT, QUAL_LSHIFT));
             },
             [&](int w) {
                 rate_on = gui_get_value(w, GID_SOUND_FIELD);
                 gui_headless_post(w, key(RAW_LEFT)); // at the end it stays
                 gui_headless_post(w, gadget(GID_SOUND_OK));
             }};
    gui_adjust_sound_window();
    EXPECT_EQ(rate_off, 200);
    EXPECT_EQ(rate_on, 40);
    EXPECT_EQ(speech_wpm, 40);
    EXPECT_EQ(speech, 1u);
}

TEST_F(SettingsDialogs, SoundRowsASynthesiserWouldUseAndTheRateWhileRecordingAreDisabled) {
    // Recording is in progress, so the sample-rate chooser is disabled; it is set back to idle
    // after the dialog so later tests are not affected.
    rec_state = REC_RECORDING;
    bool rate_disabled = false, enunciation_disabled = false, pitch_enabled = false;
    dialog_steps = {[&](int w) {
        rate_disabled = gui_get_disabled(w, GID_SOUND_SAMPLE_RATE);
        enunciation_disabled = gui_get_disabled(w, GID_SOUND_FIELD + 4);
        pitch_enabled = !gui_get_disabled(w, GID_SOUND_FIELD + 1);
        gui_headless_post(w, gadget(GID_SOUND_CANCEL));
    }};
    gui_adjust_sound_window();
    rec_state = REC_IDLE;
    EXPECT_TRUE(rate_disabled);
    EXPECT_TRUE(enunciation_disabled);
    EXPECT_TRUE(pitch_enabled);
}

// ---- Sensitivity -------------------------------------------------------------------

TEST_F(SettingsDialogs, SensitivityResetIsTheDefaultAndTheFieldsStayWithinOneToFive) {
    // No known game is loaded, so Reset falls back to the default of 3, which is why it starts
    // disabled with both sides at 3.
    known_game_id = -1;
    sensitivity_left = sensitivity_right = 3;
    std::vector<bool> disabled;
    dialog_steps = {[&](int w) {
                 disabled.push_back(gui_get_disabled(w, GID_SENS_RESET));
                 gui_headless_post(w, gadget(GID_SENS_LEFT_SLIDER, 4));
             },
             [&](int w) {
                 disabled.push_back(gui_get_disabled(w, GID_SENS_RESET));
                 EXPECT_EQ(gui_get_value(w, GID_SENS_LEFT_NUMBER), 4);
                 gui_headless_post(w, gadget(GID_SENS_LEFT_SLIDER, 3));
             },
             [&](int w) {
                 disabled.push_back(gui_get_disabled(w, GID_SENS_RESET));
                 // 9 and 0 are out of range: the numbers are clamped to 5 and 1, and the close
                 // gadget keeps them.
                 gui_headless_post(w, gadget(GID_SENS_RIGHT_NUMBER, 9));
                 gui_headless_post(w, gadget(GID_SENS_LEFT_NUMBER, 0));
                 gui_headless_post(w, close_event());
             }};
    gui_sensitivity_window();
    EXPECT_EQ(disabled, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(sensitivity_left, 1);
    EXPECT_EQ(sensitivity_right, 5);

    // With a known game loaded the reset takes its recommended value; Esc drops it all.
    known_game_id = 0;
    // Advances to the first database row whose recommended sensitivity is nonzero.
    while (known_games_db[known_game_id].sensitivity == 0) // a row the database fills
        known_game_id++;
    const int recommended = known_games_db[known_game_id].sensitivity;
    sensitivity_left = 1;
    int left_after_reset = 0;
    dialog_steps = {[&](int w) { gui_headless_post(w, gadget(GID_SENS_RESET)); },
             [&](int w) {
                 left_after_reset = gui_get_value(w, GID_SENS_LEFT_SLIDER);
                 gui_headless_post(w, key(RAW_ESC));
             }};
    next_dialog_step = 0;
    gui_sensitivity_window();
    EXPECT_EQ(left_after_reset, recommended);
    // Esc dropped the reset value, so the stored left sensitivity is still 1.
    EXPECT_EQ(sensitivity_left, 1);
}

// ---- Gamepad buttons ----------------------------------------------------------------

TEST_F(SettingsDialogs, GamepadOrdersAreThePermutationsInOrderWithTheirLabels) {
    // p starts as the identity and moves to the next lexicographic permutation after each row, so
    // row r must hold the r-th ordering: row 0 is 1,2,3,4 labelled "R,B,G,Y", row 1 is 1,2,4,3
    // labelled "R,B,Y,G".
    std::array<u8, 4> p = {1, 2, 3, 4};
    // Indexed by button number 1 to 4; slot 0 is never read for a valid order.
    const char letters[5] = {'?', 'R', 'B', 'G', 'Y'};
    for (int r = 0; r < GAMEPAD_ORDERS; r++) {
        const GamepadOrder& o = gamepad_button_orders[r];
        EXPECT_TRUE(std::equal(p.begin(), p.end(), o.buttons)) << r;
        // The label spells the four numbers with the buttons' letters (1 R, 2 B, 3 G, 4 Y).
        std::string label;
        for (u8 b : o.buttons)
            label += std::string(label.empty() ? "" : ",") + letters[b];
        EXPECT_EQ(label, o.label) << r;
        std::next_permutation(p.begin(), p.end());
    }
}

TEST_F(SettingsDialogs, GamepadStoredMapsOpenOnTheirRowAndOkKeepsAMapThatIsNoOrder) {
    // Two buttons on guest button 1: no order, written by hand; shown on the
    // first order, and kept by OK while no order is picked for it.
    const u8 swapped[4] = {2, 1, 3, 4}, repeated[4] = {1, 1, 2, 3};
    // 2,1,3,4 is the seventh ordering, so the first chooser opens on row 6; 1,1,2,3 matches no
    // ordering, so the second opens on row 0 and Reset is enabled.
    std::copy(swapped, swapped + 4, leftbutton);
    std::copy(repeated, repeated + 4, rightbutton);
    int first = -1, second = -1;
    bool reset_enabled = false;
    dialog_steps = {[&](int w) {
        first = gui_get_value(w, GID_PADS_FIRST);
        second = gui_get_value(w, GID_PADS_SECOND);
        reset_enabled = !gui_get_disabled(w, GID_PADS_RESET);
        // Row 3 is 1,3,4,2; Return applies it to the left map, while the right map, left unpicked,
        // keeps its repeated buttons.
        gui_headless_post(w, gadget(GID_PADS_FIRST, 3)); // "R,G,Y,B"
        gui_headless_post(w, key(RAW_RETURN));
    }};
    gui_gamepad_buttons_window();
    EXPECT_EQ(first, 6);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(reset_enabled);
    EXPECT_EQ(std::vector<u8>(leftbutton, leftbutton + 4), (std::vector<u8>{1, 3, 4, 2}));
    EXPECT_EQ(std::vector<u8>(rightbutton, rightbutton + 4), (std::vector<u8>{1, 1, 2, 3}));

    // Alone on the first order it still differs from the defaults: Reset is
    // offered, and the close gadget keeps it as well.
    std::copy(swapped, swapped + 4, rightbutton);
    // 2,1,3,1 matches no ordering, while the left map is set back to the defaults.
    rightbutton[3] = 1; // 2, 1, 3, 1
    leftbutton[0] = 1, leftbutton[1] = 2, leftbutton[2] = 3, leftbutton[3] = 4;
    dialog_steps = {[&](int w) {
        reset_enabled = !gui_get_disabled(w, GID_PADS_RESET);
        second = gui_get_value(w, GID_PADS_SECOND);
        gui_headless_post(w, close_event());
    }};
    next_dialog_step = 0;
    gui_gamepad_buttons_window();
    EXPECT_TRUE(reset_enabled);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(std::vector<u8>(rightbutton, rightbutton + 4), (std::vector<u8>{2, 1, 3, 1}));

    // An order picked for it, or Reset, replaces it.
    dialog_steps = {[&](int w) {
        // Picking row 1 replaces the hand-written map with 1,2,4,3.
        gui_headless_post(w, gadget(GID_PADS_SECOND, 1)); // "R,B,Y,G"
        gui_headless_post(w, gadget(GID_PADS_OK));
    }};
    next_dialog_step = 0;
    gui_gamepad_buttons_window();
    EXPECT_EQ(std::vector<u8>(rightbutton, rightbutton + 4), (std::vector<u8>{1, 2, 4, 3}));
    std::copy(repeated, repeated + 4, rightbutton);
    dialog_steps = {[&](int w) {
        gui_headless_post(w, gadget(GID_PADS_RESET));
        gui_headless_post(w, gadget(GID_PADS_OK));
    }};
    next_dialog_step = 0;
    gui_gamepad_buttons_window();
    EXPECT_EQ(std::vector<u8>(rightbutton, rightbutton + 4), (std::vector<u8>{1, 2, 3, 4}));
    // The left map is made non-default again, so Reset has something to change and Cancel must
    // undo it.
    leftbutton[0] = 1, leftbutton[1] = 3, leftbutton[2] = 4, leftbutton[3] = 2;

    // Reset, then Cancel: nothing changes.
    dialog_steps = {[&](int w) { gui_headless_post(w, gadget(GID_PADS_RESET)); },
             [&](int w) {
                 // After Reset both working maps equal the defaults, so Reset is disabled.
                 EXPECT_TRUE(gui_get_disabled(w, GID_PADS_RESET));
                 gui_headless_post(w, gadget(GID_PADS_CANCEL));
             }};
    next_dialog_step = 0;
    gui_gamepad_buttons_window();
    EXPECT_EQ(std::vector<u8>(leftbutton, leftbutton + 4), (std::vector<u8>{1, 3, 4, 2}));
}

// ---- Under a command of the port --------------------------------------------------

TEST_F(SettingsDialogs, UnderAPortCommandADialogOpensWithoutALoopAndTheEventPassServesIt) {
    ui_unattended = true;
    // While unattended, the window opens and the call returns without waiting; the events posted
    // later are processed by gui_dialogs_input, and OK applies the slider value 2.
    gui_sensitivity_window();
    ui_unattended = false;
    ASSERT_NE(sensitivity_window, 0);
    EXPECT_EQ(gui_headless_wait_events_count(), 0); // returned at once
    sensitivity_left = 3;
    gui_headless_post(sensitivity_window, gadget(GID_SENS_LEFT_SLIDER, 2));
    gui_headless_post(sensitivity_window, gadget(GID_SENS_OK));
    gui_dialogs_input();
    EXPECT_EQ(sensitivity_window, 0);
    EXPECT_EQ(sensitivity_left, 2);
}
