/*
 * Tests the main window's game list sidebar against the headless GUI. The fixture makes a games
 * drawer under a temporary home and writes files into it. It runs the drawer audit and the event
 * pass that shows it, then reads back rows, hints, images and the selected row. Display rows 0 and
 * 1 are the root and parent rows, so files and drawers start at row 2. Tests also set and read the
 * list's globals directly (games_found, games_sort_index, games_count, game_list_sel, games_path,
 * games_sort_by), so each test sets the values it depends on.
 */
#include "commands/arexx.h"
#include "core/gamesdb.h"
#include "core/loader.h"
#include "core/machine.h"
#include "core/machine_table.h"
#include "app/mainloop.h"
#include "core/recording.h"
#include "core/savestate.h"
#include "core/settings_vars.h"
#include "app/shutdown.h"
#include "core/ui_host.h"
#include "gui/game_list.h"
#include "gui/images.h"
#include "gui/main_window.h"
#include "gui/ui_pass.h"
#include "platform/headless/fake_clock.h"
#include "platform/headless/gui_headless.h"
#include "tests/core/home_fixture.h"
#include "tests/core/loading_support.h"
#include "tests/support/quiet_output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace fs = std::filesystem;
using loading_test::bytes;
using loading_test::forge_row;

namespace {

// Used both as an index into known_games_db and as the record forge_row writes, so the audit
// recognizes the file.
constexpr int SHOOT_OUT = 130; // an Interton game of the database

class GameListWindow : public HomeTest {
  protected:
    // Runs before every test and puts the list globals into a known state.
    void SetUp() override {
        HomeTest::SetUp();
        // Pins the fake clock at 5000, so anything timed reads the same value in every run.
        fake_clock_install(5000);
        drawer = home / "games";
        fs::create_directories(drawer);
        // Points the audit at the new drawer; %s truncates rather than overruns games_path.
        std::snprintf(games_path, sizeof games_path, "%s", drawer.c_str());
        // Keeps built-in boards out of the list, so counts are just the two leading rows plus the
        // drawer's entries.
        viewbuiltin = 0;
        stubprograms = 0;
        // Makes the list visible; while it is hidden the audit is only marked due (see
        // AuditWhileHiddenWaitsForTheList).
        view_gamelist[0] = 1;
        app_acquired.host_gui = true;
    }
    void put(const char* name, const std::vector<u8>& data) {
        loading_test::write_file(drawer / name, data);
    }
    // The audit, then the event pass that shows it.
    void audit(int report = 0) {
        games_audit_drawer(report);
        // Sets game_list_sel to the row of the loaded file, which the loading tests check.
        games_find_loaded();
        gui_apply_changes();
    }
    // Row order matches display order, the same order games_sort_index gives.
    const std::vector<GuiListRow>& rows() { return *gui_headless_rows(main_window, GID_GAME_LIST); }
    // Compares the stored label, which keeps doubled underscores, so callers pass the escaped form
    // such as "my__old_games". Returns the display row, or -1.
    int row_of(const char* label) {
        for (int i = 0; i < games_count; i++)
            if (std::strcmp(games_found[games_sort_index[i]].label, label) == 0) return i;
        return -1;
    }
    // -1 means no row is selected.
    int selected() { return gui_get_value(main_window, GID_GAME_LIST); }
    void post(const GuiEvent& e) {
        gui_headless_post(main_window, e);
        // Drains the queue at once, so the event's effects are visible when post returns.
        gui_main_window_events();
    }
    fs::path drawer;
};

// The code field carries the clicked display row (see the click test).
GuiEvent gadget_event(int gid, int code) {
    return {GE_GADGET, gid, code, 0, 0, 0, {}};
}

} // namespace

// The cases show that only the first mark is taken: a lone "_" is dropped ("_Open" to "Open"), and
// a first "__" becomes "_". Later underscores stay, so "a__b_c" gives "a_b_c" and "____" gives
// "___".
TEST(GameListLabel, ShortcutMarksAreTakenAsTheListTakesThem) {
    const struct {
        const char* label;
        const char* shown;
    } cases[] = {{"plain", "plain"},  {"my__games", "my_games"}, {"_Open", "Open"},
                 {"a__b_c", "a_b_c"}, {"____", "___"},           {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(gui_game_list_label(c.label), c.shown) << c.label;
}

TEST_F(GameListWindow, AuditShowsDrawersAndGamesWithPicturesAndHints) {
    fs::create_directories(drawer / "my_old_games");
    put("shoot.bin", forge_row(SHOOT_OUT));
    // Unrecognized data: it must not appear, which gives the count of 4 below.
    put("junk.bin", bytes("not a game at all"));
    gui_open_main_window(0);
    audit();

    ASSERT_EQ(games_count, 4); // root, parent, the drawer and the known game
    ASSERT_EQ(rows().size(), 4u);
    const int sub = row_of("my__old_games");
    ASSERT_GE(sub, 2);
    const GameEntry& d = games_found[games_sort_index[sub]];
    EXPECT_STREQ(d.path, "my_old_games"); // the name itself keeps its underscores
    // 17 is the picture the audit gives this drawer row.
    EXPECT_EQ(d.picture, 17u);
    // The shown cell has a leading space and the underscore mark undone.
    EXPECT_EQ(rows()[sub].cells[0].text, " my_old_games");
    EXPECT_EQ(rows()[sub].hint, "Click on a game to load it.");
    EXPECT_EQ(rows()[0].hint, "Click on a game to load it.");

    const KnownGame& g = known_games_db[SHOOT_OUT];
    const int game = row_of(g.name);
    ASSERT_GE(game, 2);
    const GameEntry& e = games_found[games_sort_index[game]];
    // The hint is name, file name and credits on separate lines, plus the reference unless that is
    // "-".
    std::string hint = std::string(g.name) + "\n" + "shoot.bin" + "\n" + g.credits;
    if (std::strcmp(g.reference, "-") != 0) hint += std::string("\n") + g.reference;
    EXPECT_EQ(rows()[game].hint, hint);
    EXPECT_EQ(rows()[game].cells[0].image, gui_image(static_cast<int>(e.picture)));
    EXPECT_NE(rows()[game].cells[0].image, 0);
    EXPECT_EQ(selected(), -1); // nothing loaded
}

TEST_F(GameListWindow, HintsOfUnknownRecordsNameTheMemoryMap) {
    // Lists the built-in boards, so Galaxia gets a row with no file present.
    viewbuiltin = 1;
    gui_open_main_window(0);
    audit();
    // The built-in boards are among the first ten records: their own names.
    const int galaxia = row_of("Galaxia");
    ASSERT_GE(galaxia, 0);
    // The built-in row's hint is its name plus the maker_year of memory map 23.
    EXPECT_EQ(rows()[galaxia].hint, std::string("Galaxia\n") + memmap_table[23].maker_year);

    // A later record that the database does not know shows its memory map.
    GameEntry& extra = games_found[games_count];
    std::snprintf(extra.path, sizeof extra.path, "%s", "x.cos");
    std::snprintf(extra.label, sizeof extra.label, "%s", "x.cos");
    extra.game_row = -1;
    extra.picture = 0;
    extra.entry_memmap = 24;
    games_count++;
    games_build_hints();
    EXPECT_EQ(std::string(game_hint_texts[games_count - 1]),
              std::string(memmap_table[24].name) + "\n" + memmap_table[24].maker_year);
}

TEST_F(GameListWindow, ReportAndUnreadableDrawer) {
    put("shoot.bin", forge_row(SHOOT_OUT));
    gui_open_main_window(0);
    capture_output();
    // Report mode 1 puts the summary in a requester shaped "title|body|buttons".
    audit(1);
    captured_output();
    ASSERT_EQ(gui_headless_requesters().size(), 1u);
    const std::string shown = gui_headless_requesters()[0];
    EXPECT_EQ(shown.rfind("Audit Results|In directory \"" + drawer.string() + "\":", 0), 0u)
        << shown;
    EXPECT_NE(shown.find("1 known AOF/BIN/TVC file(s)."), std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - 3), "|OK"); // no way to open the drawer here

    // Points at a drawer that does not exist, so the audit warns and lists only the two leading
    // rows.
    std::snprintf(games_path, sizeof games_path, "%s", (drawer / "gone").c_str());
    audit();
    ASSERT_EQ(gui_headless_requesters().size(), 2u);
    EXPECT_EQ(gui_headless_requesters()[1], "Warning|Can't lock directory!|OK");
    EXPECT_EQ(rows().size(), 2u); // only the way out
}

TEST_F(GameListWindow, AuditWhileHiddenWaitsForTheList) {
    put("shoot.bin", forge_row(SHOOT_OUT));
    view_gamelist[0] = 0;
    games_count = 0;
    // Starts with no audit due, so the 1 below can only come from the audit call.
    audit_due = 0;
    // While the list is hidden this only sets audit_due and leaves the rows alone.
    games_audit_drawer(0);
    EXPECT_EQ(audit_due, 1);
    EXPECT_EQ(games_count, 0);
    gui_open_main_window(0);
    EXPECT_EQ(games_count, 0); // still hidden
    gui_close_main_window();

    view_gamelist[0] = 1;
    gui_open_main_window(0);
    EXPECT_EQ(audit_due, 0);
    // Opening with the list visible runs the pending audit: two leading rows plus shoot.bin.
    EXPECT_EQ(games_count, 3);
    EXPECT_EQ(rows().size(), 3u);

    // Asked for with the report, the audit runs even while hidden.
    view_gamelist[0] = 0;
    capture_output();
    // With a report asked for, the audit runs at once and sets games_report_pending instead of
    // audit_due.
    games_audit_drawer(1);
    captured_output();
    EXPECT_EQ(audit_due, 0);
    EXPECT_EQ(games_report_pending, 1);
}

TEST_F(GameListWindow, TheFirstOpeningAudits) {
    put("shoot.bin", forge_row(SHOOT_OUT));
    gui_open_main_window(0);
    EXPECT_EQ(games_count, 3);
    EXPECT_EQ(rows().size(), 3u);
    gui_close_main_window();
    // The file is removed to show that the second opening does not audit again.
    fs::remove(drawer / "shoot.bin");
    gui_open_main_window(0); // audited once: reopening keeps the rows
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(GameListWindow, ClickingLoadsAndTheLoadedGameIsSelected) {
    put("shoot.bin", forge_row(SHOOT_OUT));
    // A second known game, so the list holds more than one game row.
    put("zz.bin", forge_row(1));
    gui_open_main_window(0);
    audit();
    const int game = row_of(known_games_db[SHOOT_OUT].name);
    ASSERT_GE(game, 2);
    capture_output();
    // Clicking a row loads its game, which switches the machine to Interton.
    post(gadget_event(GID_GAME_LIST, game));
    captured_output();
    EXPECT_EQ(known_game_id, SHOOT_OUT);
    EXPECT_EQ(machine, static_cast<u32>(INTERTON));

    // A new audit finds the loaded file again, whatever the case of its name.
    for (char* p = file_name_buffer; *p; p++)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    // Cleared first, so the value checked after the audit can only have been set by it.
    game_list_sel = -1;
    audit();
    EXPECT_EQ(game_list_sel, game);
    EXPECT_EQ(selected(), game);
}

TEST_F(GameListWindow, TheBuiltInBoardOfTheMemoryMapIsFound) {
    viewbuiltin = 1;
    gui_open_main_window(0);
    // Loads map 23 of ZACCARIA, whose built-in board the list shows as Galaxia.
    ASSERT_TRUE(machine_switch(ZACCARIA, 23, true, true, false));
    audit();
    ASSERT_GE(game_list_sel, 2);
    EXPECT_STREQ(games_found[games_sort_index[game_list_sel]].label, "Galaxia");
    EXPECT_EQ(selected(), game_list_sel);
}

TEST_F(GameListWindow, SortedByNameAfterTheLeadingRows) {
    // 0 sorts by name and 1 by machine, as the traces in the later test name them.
    games_sort_by = 0;
    put("b.bin", forge_row(SHOOT_OUT));
    put("a.bin", forge_row(1));
    fs::create_directories(drawer / "stuff");
    gui_open_main_window(0);
    audit();
    // Two leading rows plus the drawer "stuff" and the two games.
    ASSERT_EQ(games_count, 5);
    EXPECT_EQ(games_sort_index[0], 0u);
    EXPECT_EQ(games_sort_index[1], 1u);
    // The game and drawer rows are in non-decreasing order, ignoring case.
    for (int r = 2; r + 1 < games_count; r++)
        EXPECT_LE(strcasecmp(games_found[games_sort_index[r]].label,
                             games_found[games_sort_index[r + 1]].label),
                  0)
            << r;
}

// The list is in the order a file manager shows the drawer: a run of digits
// by its number, letters whatever their case or accent (UTF-8 or Latin-1
// names alike), states and drawers mixed by name; by machine the drawers (of
// no machine) first, each part in that order.
TEST_F(GameListWindow, TheListIsInTheOrderAFileManagerShowsTheDrawer) {
    std::vector<u8> state(64, 0);
    state[3] = 7; // an Arcadia state
    const std::vector<std::string> made = {"take10.cos", "take2.cos", "Zoo.cos", "10up.cos",
                                           "1up.cos", "\xC3\x84rger.cos", "apple.cos",
                                           "\xC4pfel.cos", "Ball", "ball 2", "Ball 12"};
    for (const std::string& name : made) {
        // Names without a dot become drawers; the rest become copies of the Arcadia state.
        if (name.find('.') == std::string::npos)
            fs::create_directories(drawer / name);
        else
            put(name.c_str(), state);
    }
    // The Latin-1 name shown in UTF-8, as it sorts.
    const std::vector<std::vector<std::string>> wanted = {
        {"1up.cos", "10up.cos", "\xC3\x84pfel.cos", "apple.cos", "\xC3\x84rger.cos", "Ball",
         "ball 2", "Ball 12", "take2.cos", "take10.cos", "Zoo.cos"},
        {"Ball", "ball 2", "Ball 12", "1up.cos", "10up.cos", "\xC3\x84pfel.cos", "apple.cos",
         "\xC3\x84rger.cos", "take2.cos", "take10.cos", "Zoo.cos"}};
    gui_open_main_window(0);
    for (const int by : {0, 1}) {
        SCOPED_TRACE(by ? "by machine" : "by name");
        games_sort_by = by;
        audit();
        std::vector<std::string> shown;
        for (std::size_t r = 2; r < rows().size(); r++) {
            const std::string text = rows()[r].cells[0].text;
            // Drops the leading spaces of the cell text, so only the name is compared.
            shown.push_back(text.substr(text.find_first_not_of(' ')));
        }
        EXPECT_EQ(shown, wanted[by]);
    }
    // Restores name order for the tests that follow.
    games_sort_by = 0;
}

// View > Sort sidebar by reorders the list shown at once: a drawer has no
// machine and comes first by machine, but "zzstuff" comes after the game by name.
TEST_F(GameListWindow, ChoosingTheSortKeyReordersTheShownList) {
    games_sort_by = 0;
    fs::create_directories(drawer / "zzstuff");
    put("shoot.bin", forge_row(SHOOT_OUT));
    gui_open_main_window(0);
    audit();
    // Matches a substring of the cell text, because the cells carry a leading space.
    const auto shown_at = [this](const std::string& text) {
        for (std::size_t r = 0; r < rows().size(); r++)
            if (rows()[r].cells[0].text.find(text) != std::string::npos) return static_cast<int>(r);
        return -1;
    };
    // Passes the database name through the same label transform, so it matches the shown text.
    const std::string game = gui_game_list_label(known_games_db[SHOOT_OUT].name);
    const struct {
        const char* pick;
        bool drawer_first;
    } picks[] = {{"MENU VIEW.SORTBY.MACHINE", true},
                 {"MENU VIEW.SORTBY.NAME", false},
                 {"MENU VIEW.SORTBY.MACHINE", true}};
    for (const auto& p : picks) {
        std::string result;
        // On a nonzero return, result is printed with the failure.
        ASSERT_EQ(arexx_execute(p.pick, &result), 0) << result;
        // Applies the change, so the rows show the new order before they are read.
        gui_apply_changes();
        const int stuff = shown_at("zzstuff"), shoot = shown_at(game);
        ASSERT_GE(stuff, 2) << p.pick;
        ASSERT_GE(shoot, 2) << p.pick;
        EXPECT_EQ(stuff < shoot, p.drawer_first) << p.pick;
    }
}

TEST_F(GameListWindow, SteppingStopsAtBothEnds) {
    put("a.bin", forge_row(SHOOT_OUT));
    put("b.bin", forge_row(1));
    gui_open_main_window(0);
    audit();
    ASSERT_EQ(games_count, 4);
    const int last = games_count - 1;

    struct Step {
        int from, step, to;
        bool changes;
    } steps[] = {{-1, -1, last, true}, {-1, 1, 2, true}, {last, 1, last, false},
                 {0, -1, 0, false},    {2, -1, 1, true}, {1, 1, 2, true}};
    for (const Step& s : steps) {
        game_list_sel = s.from;
        EXPECT_EQ(games_step_selection(s.step), s.changes) << s.from << " " << s.step;
        EXPECT_EQ(game_list_sel, s.to) << s.from << " " << s.step;
    }

    // Stepping loads the game of the new row; past the end nothing is loaded.
    game_list_sel = -1;
    capture_output();
    // browse_games steps the selection and loads the game of the new row.
    ui_host.browse_games(1);
    EXPECT_EQ(selected(), 2);
    const int first = known_game_id;
    EXPECT_NE(first, -1);
    ui_host.browse_games(1);
    EXPECT_EQ(selected(), 3);
    const int second = known_game_id;
    EXPECT_NE(second, first);
    // Cleared so that a load past the end would show up as a change.
    known_game_id = -1;
    ui_host.browse_games(1);
    captured_output();
    EXPECT_EQ(selected(), 3);
    EXPECT_EQ(known_game_id, -1); // nothing loaded
}

// The program's own states and recordings are told by their headers however
// long they are: a TWIN state and a recording of some minutes are listed,
// counted and stepped onto; a game image as long stays unknown.
TEST_F(GameListWindow, LongStatesAndRecordingsAreListedByTheirHeaders) {
    std::vector<u8> twin, take;
    ASSERT_TRUE(machine_switch(TWIN, MAP_TWIN, true, true, false));
    ASSERT_TRUE(state_write_buffer(0, &twin));
    ASSERT_TRUE(machine_switch(ARCADIA, 6, true, true, false));
    ASSERT_TRUE(state_write_buffer(1, &take));
    // Adds 6 × 50 × 60 × 3 = 54000 zero bytes to the end of the recording.
    take.resize(take.size() + 6 * 50 * 60 * 3, 0); // three minutes of idle controls
    // The TWIN state is larger than the identification limit, so it has to be recognized by its
    // header. huge.bin is one byte over that limit and is reported as unknown.
    ASSERT_GT(twin.size(), GAME_IDENTIFY_MAX_SIZE);
    put("twin.cos", twin);
    put("take.cor", take);
    put("huge.bin", std::vector<u8>(GAME_IDENTIFY_MAX_SIZE + 1, 0));
    gui_open_main_window(0);
    // Requesters from before the audit are counted, so exactly one new requester is checked.
    const std::size_t shown = gui_headless_requesters().size(); // missing ROMs
    capture_output();
    audit(1);
    EXPECT_EQ(captured_output(), drawer.string() + "/huge.bin is unknown.\n");
    ASSERT_EQ(gui_headless_requesters().size(), shown + 1);
    EXPECT_NE(gui_headless_requesters().back().find("2 state(s)/recording(s)."), std::string::npos);
    ASSERT_GE(row_of("take.cor"), 2);
    const int row = row_of("twin.cos");
    // take.cor sorts to row 2 and twin.cos to row 3; stepping forward from row 2 loads the TWIN
    // state.
    ASSERT_EQ(row, 3);

    game_list_sel = 2;
    ui_host.browse_games(1);
    EXPECT_EQ(selected(), row);
    EXPECT_EQ(machine, TWIN);
}

TEST_F(GameListWindow, SteppingOntoTheLeadingRowsLoadsNothing) {
    put("a.bin", forge_row(SHOOT_OUT));
    gui_open_main_window(0);
    audit();
    const std::string before = games_path;
    const int game_before = known_game_id;
    game_list_sel = 2;
    // Stepping from the first game row lands on the parent row, which neither changes the drawer
    // nor loads a game.
    ui_host.browse_games(-1);
    EXPECT_EQ(game_list_sel, 1);
    EXPECT_EQ(std::string(games_path), before); // the parent row is not opened
    EXPECT_EQ(known_game_id, game_before);
}

TEST_F(GameListWindow, ADroppedDrawerIsAudited) {
    fs::create_directories(home / "other");
    loading_test::write_file(home / "other" / "s.bin", forge_row(SHOOT_OUT));
    gui_open_main_window(0);
    audit();
    // The games drawer is empty, so only the two leading rows are shown.
    EXPECT_EQ(games_count, 2);
    const int game_before = known_game_id;
    // The drop's text is the dropped path; this makes it the new games_path and audits it.
    const GuiEvent e{GE_DROP, 0, 1, 0, 0, 0, (home / "other").string()};
    post(e);
    EXPECT_EQ(std::string(games_path), e.text);
    EXPECT_EQ(games_count, 3);
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(known_game_id, game_before); // a drawer is not loaded
}
