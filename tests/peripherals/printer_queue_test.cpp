// The queue of printed pages: whatever ends a page or a printout, whatever
// fails, every line the guest printed reaches exactly one printout, in
// order, each printout's pages numbered from 1, or is kept for the next
// start, which saves it into its own printout. The page savers are the
// seam; the pages kept go through their files.
#include "commands/arexx.h"
#include "core/emu.h"
#include "core/machine.h"
#include "core/machine_table.h"
#include "core/settings_vars.h"
#include "core/ui_host.h"
#include "peripherals/device_link.h"
#include "peripherals/printer.h"
#include "peripherals/printer_export.h"
#include "peripherals/printer_kept.h"
#include "tests/support/fresh_state.h"
#include "tests/support/printout_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Sheet { clean, part, pages_and_part, at_fill, many };
enum class End {
    eject,
    eachpage_switched,
    machine_switch,
    reinitialize,
    load,
    load_fails,
    way_out
};
enum class Fail { none, pictures, texts, texts_after_pictures, kept_place, all };
enum class Next { same_paper, other_paper, no_printer, same_machine };

struct Unit {
    u32 machine;
    int unit;
};

// A page as the savers took it.
struct Saved {
    int unit;
    u32 printout, number;
    std::string text;
};

// What the savers do: fail as the row says, else take the page.
struct Savers {
    Fail fail = Fail::none;
    int pictures_before_texts_fail = 1;
    std::vector<Saved> pages;
    int pictures = 0;
} savers;

bool save_picture(int, const PrinterPage&) {
    if (savers.fail == Fail::pictures || savers.fail == Fail::kept_place ||
        savers.fail == Fail::all)
        return false;
    savers.pictures++;
    return true;
}

bool save_text(int unit, const PrinterPage& page) {
    if (savers.fail == Fail::texts || savers.fail == Fail::all) return false;
    if (savers.fail == Fail::texts_after_pictures &&
        savers.pictures > savers.pictures_before_texts_fail)
        return false;
    savers.pages.push_back({unit, page.printout, page.number, page.text});
    return true;
}

std::string keep_prefix;
std::vector<std::string> keep_places() {
    if (savers.fail == Fail::kept_place || savers.fail == Fail::all) return {"/nonexistent/PAGE-"};
    return {keep_prefix};
}

const char* name_of(Sheet s) {
    static const char* names[] = {"clean", "part", "pages and a part", "at a fill", "65 pages"};
    return names[static_cast<int>(s)];
}
const char* name_of(End e) {
    static const char* names[] = {"Eject",  "eachpage switched", "a switch", "Reinitialize",
                                  "a load", "a load that fails", "a way out"};
    return names[static_cast<int>(e)];
}
const char* name_of(Fail f) {
    static const char* names[] = {"nothing fails",        "pictures",       "texts",
                                  "texts after pictures", "the kept place", "all"};
    return names[static_cast<int>(f)];
}
const char* name_of(Next n) {
    static const char* names[] = {"same paper", "other paper", "no printer", "same machine"};
    return names[static_cast<int>(n)];
}

class PrinterQueue : public ::testing::Test {
  protected:
    TempHome dir{"queue"};
    u32 serial = 0;
    void SetUp() override {
        fresh_state();
        teletypesounds = 0;
        keep_prefix = (dir.path() / "AUTOSAVE.PAGE-").string();
        printer_keep_places = keep_places;
        printer_page_out = {save_picture, save_text};
    }
    void TearDown() override {
        printer_page_out = {printout_save_picture, printout_save_text};
        printer_keep_places = [] { return std::vector<std::string>{}; };
        printer_kept_clear();
        fresh_state();
    }
    static void switch_to(u32 m, bool force = false) {
        ASSERT_TRUE(machine_switch(static_cast<int>(m), machine_table[m].default_memmap, true,
                                   force, false));
    }
    // Prints `n` lines on the current unit, each "<tag><serial>": their texts.
    std::vector<std::string> print(const std::string& tag, u32 n) {
        std::vector<std::string> lines;
        for (u32 i = 0; i < n; i++) {
            char text[32];
            std::snprintf(text, sizeof text, "%s%05u", tag.c_str(), serial++);
            lines.push_back(text);
            if (device_link.line_printer) {
                PrinterUnit& p = printer_units[twin_printerunit == 1 ? 1 : 0];
                const std::size_t len = std::strlen(text);
                std::memcpy(p.line_buffer, text, len);
                p.line_buffer[len] = '\r';
                p.line_buffer_count = static_cast<u32>(len + 1);
                twin_print_line();
            } else {
                for (const char* c = text; *c; c++)
                    printer_write_byte(static_cast<u8>(*c), 1);
                printer_write_byte('\n', 1);
            }
        }
        return lines;
    }
    static std::vector<Unit> units() {
        std::vector<Unit> all;
        for (u32 m = 0; m < MACHINES; m++) {
            if (!machine_table[m].traits.has_printer) continue;
            switch_to(m);
            for (int u = 0; u < device_link.printer_units; u++)
                all.push_back({m, u});
        }
        return all;
    }
    static u32 other_machine(u32 m, Next next) {
        const bool twin = m == TWIN;
        switch (next) {
        case Next::same_paper:
            return m == PIPBUG ? BINBUG : twin ? TWIN : PIPBUG;
        case Next::other_paper:
            return twin ? PIPBUG : TWIN;
        case Next::no_printer:
            return ARCADIA;
        case Next::same_machine:
            return m;
        }
        return m;
    }
};

// The lines of a text that a printer printed, without its line ends and the
// line printer's CRs and empty lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\r') continue;
        if (c != '\n') {
            line += c;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

} // namespace

// Every printer and unit of the machine table × how much is on the sheet ×
// how the printout ends × what fails × "eachpage" × the machine after it:
// every printed line is saved once in the printout it was printed in (a
// printout's pages from 1 on, a page saved again taking its own place), in
// order, or kept for the next start, which saves it there.
// Each printer and unit is a test of its own, so that each stays well within
// a test's time on a busy host.
class PrinterQueueUnits : public PrinterQueue, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(PrinterQueueUnits, EveryPrintedLineReachesItsOwnPrintoutOnceOrIsKept) {
    const std::vector<Unit> all = units();
    ASSERT_EQ(all.size(), 5u); // PIPBUG, BINBUG, CD2650, the TWIN's two units
    const Unit u = all[GetParam()];
    struct Row {
        Sheet sheet;
        End end;
        Fail fail;
        bool eachpage;
        Next next;
        bool mended; // the failure mended before the way out
    };
    std::vector<Row> rows;
    const Sheet sheets[] = {Sheet::clean, Sheet::part, Sheet::pages_and_part, Sheet::at_fill};
    const End ends[] = {End::eject, End::eachpage_switched, End::machine_switch, End::reinitialize,
                        End::load,  End::load_fails,        End::way_out};
    const Fail fails[] = {Fail::none,       Fail::pictures, Fail::texts, Fail::texts_after_pictures,
                          Fail::kept_place, Fail::all};
    for (const Sheet sheet : sheets)
        for (const End end : ends)
            for (const Fail fail : fails)
                for (const bool eachpage : {false, true}) {
                    const bool mended = fail == Fail::kept_place || fail == Fail::texts;
                    if (end == End::machine_switch) {
                        for (const Next next : {Next::same_paper, Next::other_paper,
                                                Next::no_printer, Next::same_machine})
                            rows.push_back({sheet, end, fail, eachpage, next, mended});
                    } else {
                        rows.push_back({sheet, end, fail, eachpage, Next::same_machine, mended});
                    }
                }
    // 65 pages, 64 of them saved while the guest prints, and failing.
    // (the line printer's 65 pages are the program tests' PrinterPagesFailing)
    for (const Fail fail : {Fail::none, Fail::pictures})
        if (u.machine != TWIN)
            rows.push_back(
                {Sheet::many, End::machine_switch, fail, false, Next::other_paper, false});
    std::size_t done = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(machine_table[u.machine].keyword) + " unit " +
                     std::to_string(u.unit) + ", sheet " + name_of(row.sheet) + ", " +
                     name_of(row.end) + ", " + name_of(row.fail) +
                     (row.eachpage ? ", eachpage on" : ", eachpage off") + ", then " +
                     name_of(row.next) + (row.mended ? ", mended" : ""));
        done++;
        printer_kept_clear();
        for (const auto& e : fs::directory_iterator(dir.path()))
            fs::remove(e.path());
        savers = {};
        eachpage = 0;
        twin_printerunit = u.unit;
        switch_to(u.machine, true);
        const u32 lpp = printer_geometry.lines_per_page;
        eachpage = row.eachpage;
        savers.fail = row.fail;
        // The lines each printout holds, by their tag: A the row's
        // machine's, B what prints after the end.
        const u32 counts[] = {0, 3, 2 * lpp + 3, lpp, 65 * lpp + 1};
        std::vector<std::string> printed = print("A", counts[static_cast<int>(row.sheet)]);
        bool same_printout = false; // B goes on in A's printout
        u32 next = u.machine;
        switch (row.end) {
        case End::eject:
            printer_new_page(twin_printerunit == 1 ? 1 : 0);
            same_printout = true;
            break;
        case End::eachpage_switched:
            printer_flush(0);
            printer_flush(1);
            eachpage = !eachpage;
            same_printout = true;
            break;
        case End::machine_switch:
            next = other_machine(u.machine, row.next);
            printer_finish_pages();
            switch_to(next, true);
            break;
        case End::reinitialize:
            printer_finish_pages();
            switch_to(u.machine, true);
            break;
        case End::load:
            printer_finish_pages();
            printer_begin_printout();
            break;
        case End::load_fails:
            same_printout = true;
            break;
        case End::way_out:
            printer_finish_all();
            same_printout = true;
            break;
        }
        std::vector<std::string> after;
        if (machine_table[next].traits.has_printer) after = print("B", 3);
        if (row.mended) savers.fail = Fail::none;
        printer_finish_all();
        printer_keep_unkept();
        // What no file keeps is lost (the way out says so), and only that.
        std::set<std::string> lost;
        for (int k = 0; k < PRINTER_UNITS; k++)
            for (std::size_t i = 0; i < printer_kept_count(k); i++)
                for (const std::string& line : lines_of(printer_kept_page(k, i).text))
                    lost.insert(line);
        if (printer_unkept_count() == 0) lost.clear();
        EXPECT_EQ(printer_kept_files().size() + printer_unkept_count(),
                  printer_kept_count(0) + printer_kept_count(1));
        // The next start, nothing failing, takes up what is kept.
        savers.fail = Fail::none;
        printer_kept_clear();
        printer_kept_take_up({keep_prefix}, {});
        EXPECT_EQ(printer_pages_save_now(), "");
        EXPECT_TRUE(fs::is_empty(dir.path())) << "a page saved leaves no file behind";

        // Each printout's pages by its tag, a page saved again in its own place.
        const auto printout_of = [&](const std::string& line) {
            return same_printout ? std::string("A") : line.substr(0, 1);
        };
        std::map<std::string, std::map<u32, std::string>> by_tag;
        for (const Saved& page : savers.pages) {
            const std::vector<std::string> lines = lines_of(page.text);
            if (lines.empty()) continue;
            for (const std::string& line : lines)
                EXPECT_EQ(printout_of(line), printout_of(lines.front()))
                    << line << " on a page of another printout: " << page.text;
            by_tag[printout_of(lines.front())][page.number] = page.text;
        }
        std::map<std::string, std::vector<std::string>> expected;
        for (const std::string& line : printed)
            if (!lost.count(line)) expected["A"].push_back(line);
        for (const std::string& line : after)
            if (!lost.count(line)) expected[printout_of(line)].push_back(line);
        for (auto& [tag, pages] : by_tag) {
            u32 number = 1;
            std::vector<std::string> lines;
            for (const auto& [n, text] : pages) {
                // An ejected sheet that held nothing is a page not saved.
                if (row.end == End::eject && n == number + 1) number++;
                EXPECT_EQ(n, number++) << "printout " << tag << "'s pages from 1 on";
                for (const std::string& line : lines_of(text))
                    lines.push_back(line);
            }
            EXPECT_EQ(lines, expected[tag]) << "printout " << tag << ": every line once, in order";
            expected.erase(tag);
        }
        for (const auto& [tag, lines] : expected) {
            EXPECT_TRUE(lines.empty())
                << "printout " << tag << " lost " << lines.size() << " lines";
        }
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_EQ(done, rows.size());
    std::printf("%zu rows\n", done);
}

INSTANTIATE_TEST_SUITE_P(EveryUnit, PrinterQueueUnits,
                         ::testing::Range(std::size_t{0}, std::size_t{5}));

// Pages waiting from several printouts of one name are told apart by the
// order they were printed in; the printout that prints now needs no name.
TEST_F(PrinterQueue, EarlierPrintoutsOfOneNameAreToldApart) {
    switch_to(PIPBUG, true);
    savers.fail = Fail::pictures;
    print("A", 1);
    printer_begin_printout();
    EXPECT_EQ(printer_pages_unsaved(), "Printed pages not saved: page 1 of the printer (printout "
                                       "\"Printer\")");
    print("B", 1);
    printer_begin_printout();
    print("C", 1);
    printer_finish_all();
    EXPECT_EQ(
        printer_pages_unsaved(),
        "Printed pages not saved: page 1 of the printer (1st printout \"Printer\"), page 1 of "
        "the printer (2nd printout \"Printer\"), page 1 of the printer");
    // Mended, each is saved in a printout of its own.
    savers.fail = Fail::none;
    printer_finish_all();
    EXPECT_EQ(printer_pages_unsaved(), "");
    ASSERT_EQ(savers.pages.size(), 3u);
    EXPECT_NE(savers.pages[0].printout, savers.pages[1].printout);
    EXPECT_NE(savers.pages[1].printout, savers.pages[2].printout);
}

// A page that cannot be saved as it fills while the guest runs is said to the
// scripting port's next answer (rc 5) only when it is a print the port sent:
// a page of a printout a command of the port began (its switch), or one a
// command of the port printed on. A printout the window began, printed by
// the guest alone, is said where the user is: the next answer is the
// command's own.
TEST_F(PrinterQueue, APageThatFailsIsToldToThePortOnlyWhenThePortSentIt) {
    const auto port = [](const std::string& line, std::string* result) {
        result->clear();
        return ui_unattended_run(arexx_execute, line.c_str(), result);
    };
    const struct {
        const char* name;
        bool port_begins; // the printout begun by the port's SETMACHINE, else by the window
        bool port_prints; // the port's WRITEPORT prints the page's first letter
        bool told;
    } rows[] = {
        {"the window's printout, the guest prints", false, false, false},
        {"the port's printout, the guest prints", true, false, true},
        {"the window's printout, the port prints on it", false, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        printer_kept_clear();
        switch_to(ARCADIA, true);
        std::string said;
        if (row.port_begins)
            port("SETMACHINE PIPBUG", &said);
        else
            switch_to(PIPBUG, true);
        ASSERT_EQ(machine, static_cast<u32>(PIPBUG)) << said;
        eachpage = 1;
        savers.fail = Fail::pictures;
        if (row.port_prints) port("DEBUGGER \"WRITEPORT 19 41\"", &said);
        {
            const UiRunReports guest_runs; // as every frame the guest runs holds it
            print("P", printer_geometry.lines_per_page);
        }
        ASSERT_NE(printer_pages_unsaved(), "");
        const int rc = port("GETMACHINE", &said);
        if (row.told) {
            EXPECT_EQ(rc, 5) << said;
            EXPECT_EQ(said.rfind("Printed pages not saved: page 1 of the printer", 0), 0u) << said;
            EXPECT_TRUE(said.ends_with("\nPIPBUG")) << said;
        } else {
            EXPECT_EQ(rc, 0) << said;
            EXPECT_EQ(said, "PIPBUG");
        }
        EXPECT_EQ(port("GETMACHINE", &said), 0) << said;
        eachpage = 0;
        savers.fail = Fail::none;
    }
    // Two clients' pages: the port's client 1 began a printout, whose page
    // failed (told to it) and waits; client 2 begins the next, whose pages
    // fail with it once 64 wait: told to client 2, whose pages the saving
    // tried first, never again to client 1, whose page waits from before.
    const auto port_of = [](u64 client, const std::string& line, std::string* result) {
        result->clear();
        return ui_unattended_run(arexx_execute, line.c_str(), result, client);
    };
    printer_kept_clear();
    switch_to(ARCADIA, true);
    std::string said;
    port_of(1, "SETMACHINE PIPBUG", &said);
    ASSERT_EQ(machine, static_cast<u32>(PIPBUG)) << said;
    eachpage = 1;
    savers.fail = Fail::pictures;
    for (const u64 client : {1, 2}) {
        SCOPED_TRACE("the page client " + std::to_string(client) + " printed on");
        if (client == 2) port_of(2, "SETMACHINE PIPBUG", &said);
        {
            const UiRunReports guest_runs;
            print("P", printer_geometry.lines_per_page * (client == 1 ? 1 : 64));
        }
        EXPECT_EQ(port_of(client, "GETMACHINE", &said), 5) << said;
        EXPECT_EQ(said.rfind("Printed pages not saved: page", 0), 0u) << said;
        EXPECT_EQ(port_of(client == 1 ? 2 : 1, "GETMACHINE", &said), 0) << said;
        EXPECT_EQ(said, "PIPBUG");
    }
    // A client's page failed and waits (told to it); then the window begins
    // a printout, whose pages the guest alone prints and which fail with it
    // once 64 wait: told where the user is, never again to that client,
    // whose page the saving did not try for the first time.
    printer_kept_clear();
    switch_to(ARCADIA, true);
    port_of(1, "SETMACHINE PIPBUG", &said);
    ASSERT_EQ(machine, static_cast<u32>(PIPBUG)) << said;
    {
        const UiRunReports guest_runs;
        print("P", printer_geometry.lines_per_page);
    }
    EXPECT_EQ(port_of(1, "GETMACHINE", &said), 5) << said;
    switch_to(PIPBUG, true);
    {
        const UiRunReports guest_runs;
        print("W", printer_geometry.lines_per_page * 64);
    }
    EXPECT_NE(printer_pages_unsaved().find("pages 1 to 64 of the printer"), std::string::npos)
        << printer_pages_unsaved();
    for (const u64 client : {1, 2}) {
        EXPECT_EQ(port_of(client, "GETMACHINE", &said), 0) << client << ": " << said;
        EXPECT_EQ(said, "PIPBUG");
    }
    eachpage = 0;
    savers.fail = Fail::none;
}

namespace {

// The savers that write the files, failing as a row says.
struct Writing {
    bool pictures_fail = false, texts_fail = false;
} writing;

bool write_picture(int unit, const PrinterPage& page) {
    return !writing.pictures_fail && printout_save_picture(unit, page);
}

bool write_text(int unit, const PrinterPage& page) {
    return !writing.texts_fail && printout_save_text(unit, page);
}

} // namespace

// Two printouts of one name, the first ended by Reinitialize or a load, whose
// pages wait (the picture or text folder failing, or failing after the first
// page was saved) and are saved in the session or by the next start, after
// another session saved a printout of that name or not: each printout's
// text and every page picture share one name, chosen once for them all at
// its first saved file as the first number free for all of them
// ("Printer_2.txt" with "Printer-1_2.ilbm" to "Printer-6_2.ilbm"), the
// other session's files untouched. Read from the names the files took.
TEST_F(PrinterQueue, APrintoutsFilesShareOneNameChosenAtItsFirstSavedFile) {
    enum class Fails { pictures, texts, after_a_page };
    enum class Between { nothing, a_printout, a_text };
    struct Row {
        const char* what;
        bool load; // else Reinitialize ends the first printout
        Fails fails;
        bool next_start; // else mended within the session
        Between between;
        u32 pages; // the second printout's full pages
    };
    const Row rows[] = {
        {"pictures fail, Reinitialize, the next start", false, Fails::pictures, true,
         Between::nothing, 5},
        {"texts fail, a load, the next start", true, Fails::texts, true, Between::nothing, 5},
        {"pictures fail, mended in the session", false, Fails::pictures, false, Between::nothing,
         5},
        {"pictures fail after a page, the next start", false, Fails::after_a_page, true,
         Between::nothing, 5},
        {"another session's printout in between", false, Fails::pictures, true, Between::a_printout,
         5},
        {"another session's text in between", true, Fails::texts, true, Between::a_text, 5},
        {"after a page, another session's printout", false, Fails::after_a_page, true,
         Between::a_printout, 5},
        {"1,001 pages", false, Fails::pictures, true, Between::nothing, 1001},
    };
    const fs::path shots = dir.path() / "Screenshots", texts = dir.path() / "Projects";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        printer_kept_clear();
        for (const auto& e : fs::directory_iterator(dir.path()))
            fs::remove_all(e.path());
        fs::create_directories(shots);
        fs::create_directories(texts);
        std::snprintf(screenshots_path, sizeof screenshots_path, "%s", shots.c_str());
        std::snprintf(projects_path, sizeof projects_path, "%s", texts.c_str());
        printer_page_out = {write_picture, write_text};
        writing = {};
        eachpage = row.fails == Fails::after_a_page;
        switch_to(PIPBUG, true);
        const u32 lpp = printer_geometry.lines_per_page;
        if (row.fails == Fails::after_a_page) print("A", lpp); // page 1, saved as it fills
        writing.pictures_fail = row.fails != Fails::texts;
        writing.texts_fail = row.fails == Fails::texts;
        print("A", (row.fails == Fails::after_a_page ? 1 : 2) * lpp + 3);
        printer_finish_pages();
        if (row.load)
            printer_begin_printout();
        else
            switch_to(PIPBUG, true);
        print("B", row.pages * lpp + 3);
        printer_finish_all();
        printer_keep_unkept();
        ASSERT_EQ(printer_unkept_count(), 0u);
        // What the other session saved: its files are no printout's of these.
        std::set<std::string> theirs;
        if (row.between != Between::nothing) {
            const auto put = [&](const fs::path& file) {
                std::ofstream(file) << "theirs\n";
                theirs.insert(file.filename().string());
            };
            const std::string n = fs::exists(texts / "Printer.txt") ? "_2" : "";
            put(texts / ("Printer" + n + ".txt"));
            if (row.between == Between::a_printout)
                for (int page = 1; page <= 3; page++)
                    put(shots / ("Printer-" + std::to_string(page) + n + ".ilbm"));
        }
        writing = {};
        if (row.next_start) {
            printer_kept_clear();
            switch_to(PIPBUG, true); // a fresh start knows no printout
            printer_kept_take_up({keep_prefix}, {});
        }
        EXPECT_EQ(printer_pages_save_now(), "");
        // Each text file is one printout's; its pictures take its name.
        std::set<std::string> expected = theirs, found;
        std::set<std::string> numbers;
        for (const std::string& name : test_names_in(texts)) {
            found.insert(name);
            if (theirs.count(name)) continue;
            const std::vector<std::string> lines = lines_of(test_read_file(texts / name));
            ASSERT_FALSE(lines.empty()) << name;
            const bool first = lines.front()[0] == 'A';
            const u32 pages = first ? 3 : row.pages + 1;
            EXPECT_EQ(lines.size(), first ? 2 * lpp + 3 : row.pages * lpp + 3) << name;
            const std::string stem = fs::path(name).stem().string();
            const std::size_t at = stem.rfind('_');
            const std::string number = at == std::string::npos ? "" : stem.substr(at);
            EXPECT_TRUE(numbers.insert(number).second) << name << ": a number taken twice";
            expected.insert(name);
            for (u32 page = 1; page <= pages; page++)
                expected.insert("Printer-" + std::to_string(page) + number + ".ilbm");
        }
        for (const std::string& name : test_names_in(shots))
            found.insert(name);
        EXPECT_EQ(numbers.size(), 2u) << "two printouts, a text each";
        EXPECT_EQ(found, expected);
        // The first number free for all: the other session's first, then A, then B.
        const std::string a =
            row.between != Between::nothing && row.fails != Fails::after_a_page ? "_2" : "";
        EXPECT_TRUE(numbers.count(a)) << "the first printout takes \"" << a << "\"";
        for (const std::string& name : theirs)
            EXPECT_EQ(test_read_file((name.ends_with(".txt") ? texts : shots) / name), "theirs\n")
                << name;
        if (::testing::Test::HasFailure()) return;
    }
}
