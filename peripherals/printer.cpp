#include "peripherals/printer.h"

#include "core/message.h"
#include "core/settings_vars.h"
#include "core/ui_host.h"
#include "peripherals/device_link.h"
#include "peripherals/printer_export.h"
#include "peripherals/printer_kept.h"
#include "sound/effects.h"
#include "sound/voice_update.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <zlib.h>

PrinterUnit printer_units[PRINTER_UNITS];
PrinterGeometry printer_geometry = {228, 384, 32, 32, 2, 12, 228, 384, 0};
u32 printer_view_serial;
u32 printer_printout;
u32 printer_scroll_x, printer_scroll_y;
// Whether the paper on the units is the line printer's (printer_geometry's kind).
static bool paper_line_printer;

constexpr int EFFECT_PRINTER = 4;
constexpr u8 LF = 10;
// The EA and 7-bit printers' head and paper strip.
constexpr u32 EA_WIDTH = 228, EA_HEAD_TOP = 374, EA_STRIP_TOP = 372, EA_LAST_ROW = 383;
// The TWIN's line printer.
constexpr u32 TWIN_STRIP_TOP = 1276, TWIN_LAST_ROW = 1286, TWIN_HEAD_TOP = 1278;
constexpr u32 TWIN_CARRIAGE_LIMIT = 928, TWIN_MARGIN = 29, TWIN_BUFFER_LIMIT = 132;
constexpr u8 RIBBON_INK[4] = {7, 3, 13, 6};

static const PrinterGeometry TWIN_GEOMETRY = {982, 1287, 132, 117, 4, 11, 512, 462, 825};
static const PrinterGeometry EA_GEOMETRY = {228, 384, 32, 32, 2, 12, 228, 384, 0};

// The pica font: every dot of the 5 x 7 glyph at twice its column, so a
// character is drawn with half-step dots across nine columns; the middle dots
// between two set neighbours are set too, as the head overlaps them. Built
// from the attached terminal's font, again when another font is attached.
static u16 pica_font[64][7];
static bool pica_ready;
static const u8* (*pica_source)(u8 code);

const u16* printer_pica_glyph(u8 code) {
    if (!pica_ready || pica_source != device_link.glyph) {
        for (int c = 0; c < 64; c++) {
            const u8* g = device_glyph(static_cast<u8>(0x20 + c));
            for (int r = 0; r < 7; r++) {
                u16 w = 0;
                for (int d = 0; d < 5; d++)
                    if (g[r] & (0x10 >> d)) w |= static_cast<u16>(0x100 >> (2 * d));
                for (int d = 0; d < 4; d++)
                    if ((g[r] & (0x10 >> d)) && (g[r] & (0x08 >> d)))
                        w |= static_cast<u16>(0x80 >> (2 * d));
                pica_font[c][r] = w;
            }
        }
        pica_ready = true;
        pica_source = device_link.glyph;
    }
    return code >= 0x20 && code <= 0x5F ? pica_font[code - 0x20] : pica_font[0];
}

static u32 current_unit() {
    return twin_printerunit == 1 ? 1 : 0;
}

static void view_changed() {
    printer_view_serial++;
}

// Text lines end in the host's line end, the TWIN's as any other printer's.
static void end_text_line(PrinterUnit& p) {
    u8* line = p.text[p.text_line];
    u32 c = p.column;
    if (c + 3 > PRINTER_TEXT_WIDTH) c = PRINTER_TEXT_WIDTH - 3;
    line[c++] = LF;
    line[c] = 0;
    p.column = 0;
}

// Keeps the current text line terminated after a character went into it.
static void put_text(PrinterUnit& p, u8 code) {
    p.unsaved = 1;
    if (p.column + 3 >= PRINTER_TEXT_WIDTH) return;
    u8* line = p.text[p.text_line];
    line[p.column++] = code;
    line[p.column] = LF;
    line[p.column + 1] = 0;
}

void printer_plot_dot(int unit, u32 x, u32 y, u8 colour) {
    if (unit < 0 || unit >= PRINTER_UNITS) return;
    const PrinterGeometry& g = printer_geometry;
    if (x >= g.page_width || y >= g.page_height) return;
    printer_units[unit].page[x + y * g.page_width] = colour;
}

static void fill_rows(int unit, u32 first, u32 last, u8 colour) {
    const u32 w = printer_geometry.page_width;
    std::memset(printer_units[unit].page + first * w, colour, (last - first + 1) * w);
}

void printer_end_marks() {
    if (printer_units[0].lines_fed != 31) return;
    for (u32 x = 0; x < EA_WIDTH; x += 2)
        printer_plot_dot(0, x, EA_LAST_ROW, PRINTER_INK);
}

void twin_paper_marks(int unit) {
    const PrinterUnit& p = printer_units[unit];
    if (p.lines_fed == 116)
        for (u32 x = 0; x < printer_geometry.page_width; x += 2)
            printer_plot_dot(unit, x, TWIN_LAST_ROW, PRINTER_PAPER);
    for (u32 y = TWIN_STRIP_TOP + (p.lines_fed & 1); y <= TWIN_LAST_ROW; y += 2) {
        printer_plot_dot(unit, 30, y, PRINTER_PAPER);
        printer_plot_dot(unit, 952, y, PRINTER_PAPER);
    }
    if (p.lines_fed % 3 == 1) {
        static constexpr int WIDTHS[11] = {3, 7, 9, 9, 11, 11, 11, 9, 9, 7, 3};
        for (u32 left : {10u, 961u})
            for (int r = 0; r < 11; r++)
                for (int d = 0; d < WIDTHS[r]; d++)
                    printer_plot_dot(unit, left + 5 - WIDTHS[r] / 2 + d, TWIN_STRIP_TOP + r,
                                     PRINTER_PAPER);
    }
}

// The sheet of `unit` as a page (printer_sheet_page) but for its dots.
static PrinterPage sheet_without_dots(int unit, int page_only) {
    const PrinterGeometry& g = printer_geometry;
    PrinterPage page;
    page.number = printer_units[unit].page_number;
    page.width = g.page_width;
    page.height = g.page_height;
    page.line_printer = paper_line_printer;
    page.text = printer_unit_text(unit, page_only);
    page.printout = printout_id(unit);
    return page;
}

namespace {
// A page on its way to its printout: everything it is, for good. Its dots
// are deflated (a page is mostly paper), or as they are when that failed.
struct Queued {
    int unit = 0;
    u32 printout = 0; // the printout it was printed in (printout_id)
    u32 number = 0, width = 0, height = 0;
    bool line_printer = false, packed = false;
    std::vector<u8> dots;
    std::string text;
    std::string file;   // where it is kept for the next start; "" nowhere yet
    std::string origin; // the file of an earlier version it came from
    UiActor by; // the port's client when a command of the scripting port printed on it
};
// Every page that left the paper and is not saved yet, of every machine and
// unit, in the order it left.
std::deque<Queued> queue;
// Why the last saving failed ("" when it did not): the pages wait for the
// next page end, printout end or way out, kept for the next start.
bool failing = false;
// Pages queued since the queue last tried to save; whether anything came
// (or printing was done) since.
std::size_t untried = 0;
bool news = false;
// The token of each printout that has pages kept for the next start, which
// groups them again there.
std::map<u32, u64> tokens;
// The files of an earlier version whose pages are taken up: each goes once
// every page it held is saved or kept in a file of its own.
std::vector<std::string> origins;
// The pages a start took up are saved a slice at a time between frames
// (printer_pages_save_slice), with whatever is queued behind them, so that
// the start waits on none of them: set while some wait to be.
bool saving_later = false;
// A way out that cannot wait left the pages to the next start, kept.
bool left_kept = false;

// A print the scripting port sent: a page of a printout a command of the
// port began (its load or machine switch, whatever the guest then prints),
// or one a command of the port printed on (each unit's sheet as it is now).
// A failure to save such a page is that client's of the port to hear too
// (UiRunOwner).
UiActor printout_by;
UiActor sheet_by[PRINTER_UNITS];

bool unit_ok(int unit) {
    return unit >= 0 && unit < PRINTER_UNITS;
}

void note_printer(int unit) {
    if (ui_actor().is_port()) sheet_by[unit] = ui_actor();
}

// A run of pages of one printout that one saving saved, and where their
// pictures and text went.
struct SavedRun {
    int unit = 0;
    u32 printout = 0;
    std::vector<u32> pages;
    std::string first_picture, last_picture, text;
};
using SavedRuns = std::vector<SavedRun>;
// The pages saved while the guest printed (at once, or with "eachpage" on)
// that no finishing named yet.
SavedRuns saved_in_run;
// What the slices of the pages a start took up saved, named on the console
// once they are done.
SavedRuns saved_later;

// `page` of `unit` for the queue, its dots (`size` bytes at `dots`) deflated.
// `page` of `unit` for the queue, but for its dots.
Queued bare_queued(int unit, const PrinterPage& page) {
    Queued q;
    q.unit = unit;
    q.printout = page.printout ? page.printout : printout_id(unit);
    q.number = page.number;
    q.width = page.width;
    q.height = page.height;
    q.line_printer = page.line_printer;
    q.text = page.text;
    return q;
}

Queued packed_page(int unit, const PrinterPage& page, const u8* dots, std::size_t size) {
    Queued q = bare_queued(unit, page);
    q.dots = printer_pack_dots(dots, size);
    q.packed = !q.dots.empty();
    if (!q.packed) q.dots.assign(dots, dots + size);
    return q;
}

// The page `q` is, but for its dots.
PrinterPage bare_page_of(const Queued& q) {
    PrinterPage page;
    page.printout = q.printout;
    page.number = q.number;
    page.width = q.width;
    page.height = q.height;
    page.line_printer = q.line_printer;
    page.text = q.text;
    return page;
}

PrinterPage page_of(const Queued& q) {
    PrinterPage page = bare_page_of(q);
    if (!q.packed) {
        page.dots = q.dots;
        return page;
    }
    page.dots.assign(static_cast<std::size_t>(q.width) * q.height, PRINTER_PAPER);
    uLongf size = static_cast<uLongf>(page.dots.size());
    uncompress(page.dots.data(), &size, q.dots.data(), static_cast<uLong>(q.dots.size()));
    return page;
}

u64 token_of(u32 printout) {
    u64& token = tokens[printout];
    if (token == 0) {
        std::random_device random;
        token = (static_cast<u64>(random()) << 32 | random()) | 1;
    }
    return token;
}

// Keeps `q` for the next start in a file of its own (again, in place of its
// file, when `again`: what its printout's files are has changed); false when
// no file could be written.
bool keep(Queued& q, bool again = false) {
    if (!q.file.empty() && !again) return true;
    std::string why;
    const std::string file = printer_page_keep(
        q.unit, bare_page_of(q), q.packed ? q.dots : printer_pack_dots(q.dots.data(), q.dots.size()),
        token_of(q.printout), printout_record(q.unit, q.printout), q.file, &why);
    if (file.empty()) return false;
    q.file = file;
    return true;
}

// An earlier version's file goes once none of its pages is left unkept.
void settle_origins() {
    std::erase_if(origins, [](const std::string& origin) {
        for (const Queued& q : queue)
            if (q.origin == origin && q.file.empty()) return false;
        printer_older_file_taken(origin);
        return true;
    });
}

void enqueue(Queued q) {
    queue.push_back(std::move(q));
    untried++;
    news = true;
    // Behind a page that could not be saved it cannot be either: kept at once.
    if (failing) keep(queue.back());
}

// The page the sheet of `unit` holds now, for the queue.
Queued sheet_queued(int unit) {
    const PrinterPage page = sheet_without_dots(unit, 1);
    Queued q = packed_page(unit, page, printer_units[unit].page,
                           static_cast<std::size_t>(page.width) * page.height);
    q.by = sheet_by[unit].is_port() ? sheet_by[unit] : printout_by;
    return q;
}

// Who hears of a saving of the queue that fails while the guest runs or at
// the printout's end: the port's client one of whose commands began the
// printout of a page the saving tries for the first time, or printed on it
// (the newest such page's); else the window. Pages that failed before were
// told to theirs then. With no new page, the newest that waits says.
UiActor queue_owner() {
    const std::size_t tried = untried > 0 ? queue.size() - std::min(untried, queue.size()) : 0;
    for (std::size_t i = queue.size(); i-- > tried;)
        if (queue[i].by.is_port()) return queue[i].by;
    return UiActor{};
}
} // namespace

PrinterPage printer_sheet_page(int unit, int page_only) {
    PrinterPage page = sheet_without_dots(unit, page_only);
    const u8* dots = printer_units[unit].page;
    page.dots.assign(dots, dots + static_cast<std::size_t>(page.width) * page.height);
    return page;
}

std::size_t printer_kept_count(int unit) {
    std::size_t n = 0;
    for (const Queued& q : queue)
        n += q.unit == unit;
    return n;
}

// One field of each page queued of `unit`, in order.
static std::vector<u32> queued_field(int unit, u32 Queued::*field) {
    std::vector<u32> values;
    for (const Queued& q : queue)
        if (q.unit == unit) values.push_back(q.*field);
    return values;
}

std::vector<u32> printer_kept_numbers(int unit) {
    return queued_field(unit, &Queued::number);
}

std::vector<u32> printer_kept_printouts(int unit) {
    return queued_field(unit, &Queued::printout);
}

PrinterPage printer_kept_page(int unit, std::size_t i) {
    for (const Queued& q : queue)
        if (q.unit == unit && i-- == 0) return page_of(q);
    return {};
}

void printer_keep_page(int unit, const PrinterPage& page) {
    if (unit_ok(unit)) enqueue(packed_page(unit, page, page.dots.data(), page.dots.size()));
}

void printer_queue_take_up(int unit, const PrinterPage& page, u64 token, const std::string& file,
                           const std::string& origin, std::vector<u8> packed) {
    if (!unit_ok(unit)) return;
    Queued q;
    if (packed.empty()) {
        q = packed_page(unit, page, page.dots.data(), page.dots.size());
    } else {
        // As it was kept: packing it again would cost a start as much again.
        q = bare_queued(unit, page);
        q.dots = std::move(packed);
        q.packed = true;
    }
    q.file = file;
    q.origin = origin;
    if (token) tokens[q.printout] = token;
    if (!origin.empty() && std::find(origins.begin(), origins.end(), origin) == origins.end())
        origins.push_back(origin);
    enqueue(std::move(q));
}

std::vector<std::string> printer_kept_files() {
    std::vector<std::string> files;
    for (const Queued& q : queue)
        if (!q.file.empty()) files.push_back(q.file);
    return files;
}

std::size_t printer_unkept_count() {
    std::size_t n = 0;
    for (const Queued& q : queue)
        n += q.file.empty();
    return n;
}

void printer_keep_unkept() {
    for (Queued& q : queue)
        keep(q);
    settle_origins();
}

void printer_kept_clear() {
    queue.clear();
    tokens.clear();
    origins.clear();
    saved_in_run.clear();
    failing = news = saving_later = left_kept = false;
    saved_later.clear();
    untried = 0;
    printout_by = UiActor{};
    std::fill(std::begin(sheet_by), std::end(sheet_by), UiActor{});
}

// Whether the sheet of `unit` holds what leaving the paper queues: printing
// in no page yet, or with "eachpage" on a page begun, whatever it holds, on
// a unit the machine has; `wherever`: printing on any unit (the paper goes,
// whichever machine is there now).
static bool sheet_holds(int unit, bool wherever = false) {
    const PrinterUnit& p = printer_units[unit];
    const bool here = unit < device_link.printer_units;
    return (p.unsaved && (here || wherever)) ||
           (eachpage && here && (p.column != 0 || p.lines_fed != 0));
}

bool printer_sheet_pending(int unit) {
    return unit_ok(unit) && sheet_holds(unit);
}

bool printer_page_pending(int unit) {
    return printer_kept_count(unit) > 0 || printer_sheet_pending(unit);
}

// What is printed on the sheet of `unit` goes into the queue as a page of
// the printout it was printed in.
static void sheet_to_queue(int unit) {
    if (!sheet_holds(unit, true)) return;
    enqueue(sheet_queued(unit));
    printer_units[unit].unsaved = 0;
}

// Saves `page` of `unit` whole, its picture and its text, or nothing of it:
// a picture whose text could not follow is taken back. A writer that could
// not save its part said why.
static bool save_one(int unit, const PrinterPage& page, SavedRuns* runs) {
    if (!printer_page_out.picture(unit, page)) return false;
    if (!printer_page_out.text(unit, page)) {
        printout_take_back_picture(unit, page);
        return false;
    }
    if (runs->empty() || runs->back().printout != page.printout || runs->back().unit != unit) {
        runs->push_back({unit,
                         page.printout,
                         {},
                         printout_picture_of(unit, page.printout, page.number),
                         "",
                         ""});
    }
    SavedRun& run = runs->back();
    run.pages.push_back(page.number);
    run.last_picture = printout_picture_of(unit, page.printout, page.number);
    run.text = printout_text_of(unit, page.printout, page.number);
    return true;
}

// The next page kept in a file of the printout of the queue's first page,
// nullptr when none is.
static Queued* next_kept_of_printout() {
    for (std::size_t i = 1; i < queue.size(); i++)
        if (queue[i].unit == queue.front().unit && queue[i].printout == queue.front().printout &&
            !queue[i].file.empty())
            return &queue[i];
    return nullptr;
}

// Saves the queue in order, `most` pages at most and none begun after
// `until`. From the first page that could not be saved on, every page
// waits, kept for the next start. What keeps a printout's pages tells its
// state ahead of the files: its number before its first file, and after
// each page saved, before that page's file goes, the next kept page says
// what the printout's files are now (the next start takes a printout's
// record from its first kept page), so that a start killed while it saves
// them leaves one printout for the next to finish. Each page costs the same
// however many wait: nothing here looks at every page that waits unless
// the saving failed.
using SliceClock = std::chrono::steady_clock;
static bool save_queue(SavedRuns* runs, std::size_t most = SIZE_MAX,
                       SliceClock::time_point until = SliceClock::time_point::max()) {
    bool ok = true;
    std::size_t saved = 0;
    while (ok && !queue.empty() && saved < most && (saved == 0 || SliceClock::now() < until)) {
        Queued& q = queue.front();
        Queued* first_kept = q.file.empty() ? next_kept_of_printout() : &q;
        const bool ahead = first_kept && printout_number_ahead(q.unit, q.printout);
        if (ahead) keep(*first_kept, true);
        ok = save_one(q.unit, page_of(q), runs);
        if (!ok) {
            // No file of it saved: the number goes back, and its kept page
            // says so again (pages that wait unsaved hold no number).
            if (ahead) {
                printout_number_back(q.unit, q.printout);
                keep(*first_kept, true);
            }
            break;
        }
        if (Queued* next = next_kept_of_printout()) keep(*next, true);
        if (!q.file.empty()) printer_page_unkeep(q.file);
        queue.pop_front();
        saved++;
    }
    failing = !ok;
    // The pages behind a slice are still to be tried; all others were.
    untried = failing ? 0 : std::min(untried, queue.size());
    news = news && !failing && !queue.empty();
    if (failing)
        for (Queued& q : queue)
            keep(q);
    if (!origins.empty()) settle_origins();
    return ok;
}

static std::string pages_finished;

const std::string& printer_pages_finished() {
    return pages_finished;
}

// "page 1 of the printer saved as \"/…/Printer-1.ilbm\" and \"/…/Printer.txt\"",
// or of several pages "pages 1 to 3 … as \"…-1.ilbm\" to \"…-3.ilbm\" and …",
// one clause for each printout; `when` (" while it printed") follows "saved".
static std::string saved_clause(const SavedRuns& runs, const char* when = "") {
    std::string said;
    for (const SavedRun& run : runs) {
        if (run.pages.empty() || run.first_picture.empty() || run.last_picture.empty() ||
            run.text.empty())
            continue;
        said += (said.empty() ? "" : "; ") +
                printout_pages_words(run.unit, run.printout, run.pages) + " saved" + when +
                " as \"" + run.first_picture + "\"" +
                (run.pages.size() > 1 ? " to \"" + run.last_picture + "\"" : "") + " and \"" +
                run.text + "\"";
    }
    return said;
}

static std::string capitalised(std::string text) {
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// What the queue holds after a saving failed, and what becomes of it.
static std::string waiting_words() {
    std::string where;
    for (const std::string& place : printer_pages_kept_where())
        where += (where.empty() ? "" : " and ") + ("\"" + place + "\"");
    return printer_pages_unsaved() +
           "; they wait to be saved with the next pages or on the way out" +
           (printer_unkept_count() == 0
                ? ", kept meanwhile in " + where + "."
                : ": no file to keep them for the next start can be written.");
}

// The pages of `runs`, saved while the guest printed, gathered into those
// saved before in the same printout and text file: the next QUIT names each
// printout once, by its pages and its first and last picture, however many
// pages were saved a few at a time ("eachpage" on saves each by itself). A
// page saved again is named once.
static void gather_saved(const SavedRuns& runs) {
    for (const SavedRun& run : runs) {
        const auto same =
            std::find_if(saved_in_run.begin(), saved_in_run.end(), [&](const SavedRun& r) {
                return r.unit == run.unit && r.printout == run.printout && r.text == run.text;
            });
        if (same == saved_in_run.end()) {
            saved_in_run.push_back(run);
            continue;
        }
        for (const u32 page : run.pages)
            if (same->pages.empty() || same->pages.back() != page) same->pages.push_back(page);
        if (!run.last_picture.empty()) same->last_picture = run.last_picture;
    }
}

// Saves the queue while the guest prints: what is saved and what fails is
// said where the user is, never in a window (a script may be waiting on the
// port).
static void save_slice();

static void save_in_run() {
    if (saving_later) return save_slice();
    SavedRuns runs;
    bool ok;
    const UiRunOwner owner(queue_owner());
    {
        const UiRunReports quietly;
        ok = save_queue(&runs);
    }
    if (const std::string saved = saved_clause(runs); !saved.empty()) {
        const std::string line = capitalised(saved) + ".";
        con_printf("%s\n", line.c_str());
        ui_status_text(line.c_str());
        gather_saved(runs);
    }
    if (!ok) {
        const UiRunReports in_run;
        // Said anew at each saving that fails: an answer carries the newest.
        ui_report_in_run(waiting_words(), "printed pages waiting");
    }
}

// Saves the queue, the console naming where each page went; a failure is
// said once, with why and what waits. Where the way out says what its
// pages come to, only the writers' reasons are said.
static void save_said(bool way_out) {
    if (saving_later && !way_out) return save_slice();
    SavedRuns runs;
    bool ok;
    std::string why;
    {
        std::optional<UiWarningsGathered> gathered;
        if (!way_out) gathered.emplace();
        ok = save_queue(&runs);
        if (gathered) why = gathered->take();
    }
    if (const std::string saved = saved_clause(runs); !saved.empty()) {
        con_printf("%s.\n", capitalised(saved).c_str());
        pages_finished += (pages_finished.empty() ? "" : "; ") + saved;
    }
    if (!ok && !way_out) ui_warning((why + waiting_words()).c_str());
}

std::string printer_pages_save_now() {
    SavedRuns runs;
    UiWarningsGathered gathered;
    const bool ok = save_queue(&runs);
    if (const std::string saved = saved_clause(runs); !saved.empty())
        con_printf("%s.\n", capitalised(saved).c_str());
    return ok ? "" : gathered.take() + waiting_words();
}

static void said_later() {
    if (const std::string saved = saved_clause(saved_later); !saved.empty())
        con_printf("%s.\n", capitalised(saved).c_str());
    saved_later.clear();
    saving_later = false;
}

std::string printer_pages_save_first() {
    saved_later.clear();
    UiWarningsGathered gathered;
    const bool ok = save_queue(&saved_later, PRINTER_KEPT_AT_ONCE);
    saving_later = ok && !queue.empty();
    if (!saving_later) said_later();
    return ok ? "" : gathered.take() + waiting_words();
}

bool printer_pages_saving_later() {
    return saving_later;
}

// A slice of the pages saved later: what fails is said where the user is,
// as a saving while the guest prints, and ends the slices (the pages wait
// for the next page end, printout end or way out, kept).
static void save_slice() {
    bool ok;
    {
        const UiRunOwner owner(queue_owner());
        const UiRunReports quietly;
        ok = save_queue(&saved_later, SIZE_MAX, SliceClock::now() + PRINTER_SLICE);
    }
    if (ok && !queue.empty()) return;
    said_later();
    if (!ok) {
        const UiRunOwner owner(queue_owner());
        const UiRunReports in_run;
        ui_report_in_run(waiting_words(), "printed pages waiting");
    }
}

void printer_pages_save_slice() {
    if (saving_later) save_slice();
}

void printer_flush(int unit) {
    if (!unit_ok(unit)) return;
    // A copy of the page as it stands: the sheet stays on the paper, and a
    // saving of it later takes the place of this one.
    if (sheet_holds(unit)) {
        enqueue(sheet_queued(unit));
        printer_units[unit].unsaved = 0;
    }
    if (!queue.empty()) save_said(false);
}

// Every sheet leaves the paper into the queue, which then saves when it
// holds pages it has not tried (every time on a way out).
static void end_pages(bool way_out, bool at_once = false) {
    pages_finished.clear();
    // The pages saved while the guest printed are named with the rest.
    if (const std::string saved = saved_clause(saved_in_run, " while it printed"); !saved.empty())
        pages_finished = saved;
    saved_in_run.clear();
    for (int u = 0; u < PRINTER_UNITS; u++) {
        PrinterUnit& p = printer_units[u];
        if (sheet_holds(u, true)) {
            sheet_to_queue(u);
            p.page_number++;
        }
        p.lines_fed = p.column = p.page_lines = 0;
    }
    if (queue.empty() || !(news || way_out)) return;
    if (saving_later && way_out) {
        // What the slices saved is named on the console; a way out that
        // cannot wait (a signal) leaves the rest kept for the next start, as it found them,
        // and says so with the pages that wait.
        said_later();
        if (at_once) {
            left_kept = true;
            return;
        }
    }
    // What the printout's end says is its beginner's, whoever ended it (a
    // load another client of the port sent begins the next printout, a way
    // out); the way out says what becomes of the pages in its own report.
    const UiRunOwner owner(queue_owner());
    save_said(way_out);
}

void printer_finish_pages() {
    end_pages(false);
}

void printer_finish_all(bool at_once) {
    end_pages(true, at_once);
}

std::string printer_pages_unsaved(PagesKept which) {
    if (!(failing || left_kept) || queue.empty()) return "";
    // The pages of each printout of each unit, in the order they were printed.
    std::vector<std::pair<std::pair<int, u32>, std::vector<u32>>> runs;
    for (const Queued& q : queue) {
        if (which != PagesKept::any && q.file.empty() == (which == PagesKept::kept)) continue;
        const std::pair<int, u32> key{q.unit, q.printout};
        auto run =
            std::find_if(runs.begin(), runs.end(), [&](const auto& r) { return r.first == key; });
        if (run == runs.end()) run = runs.insert(runs.end(), {key, {}});
        run->second.push_back(q.number);
    }
    std::string list;
    for (const auto& [key, pages] : runs)
        list += (list.empty() ? "" : ", ") + printout_pages_words(key.first, key.second, pages);
    return list.empty() ? "" : "Printed pages not saved: " + list;
}

std::vector<std::string> printer_pages_kept_where() {
    std::vector<std::string> places;
    for (const Queued& q : queue) {
        if (q.file.empty()) continue;
        const std::string place = printer_kept_pattern(q.file);
        if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
    }
    return places;
}

static void clear_text(PrinterUnit& p) {
    for (auto& line : p.text) {
        line[0] = LF;
        line[1] = 0;
    }
}

// Fresh paper on `unit` under the next page number, what was on it queued.
static void fresh_sheet(int unit) {
    const PrinterGeometry& g = printer_geometry;
    PrinterUnit& p = printer_units[unit];
    p.page_number++;
    p.lines_fed = p.page_lines = p.unsaved = 0;
    sheet_by[unit] = UiActor{};
    p.empty_lines = p.text_line = g.lines_per_page - 1;
    // A fresh sheet starts with the head at the left of an empty line.
    p.column = 0;
    p.carriage = g.carriage_start;
    if (device_link.line_printer) {
        fill_rows(unit, 0, TWIN_STRIP_TOP - 1, PRINTER_INK);
        fill_rows(unit, TWIN_STRIP_TOP, TWIN_LAST_ROW, TWIN_PAPER);
        twin_paper_marks(unit);
    } else {
        fill_rows(unit, 0, EA_STRIP_TOP - 1, PRINTER_INK);
        fill_rows(unit, EA_STRIP_TOP, EA_LAST_ROW, PRINTER_PAPER);
        if (unit == 0) printer_end_marks();
    }
    clear_text(p);
    view_changed();
}

void printer_new_page(int unit) {
    if (!unit_ok(unit)) return;
    sheet_to_queue(unit);
    if (!queue.empty()) save_said(false);
    fresh_sheet(unit);
}

void printer_line_feed() {
    const int unit = static_cast<int>(current_unit());
    const PrinterGeometry& g = printer_geometry;
    PrinterUnit& p = printer_units[unit];
    if (p.lines_fed == g.lines_per_page - 1) {
        // The page filled: it goes into the queue as it stands before the
        // paper moves on, saved at once with "eachpage" on, else once
        // enough wait (then, after a failure, once as many more wait).
        enqueue(sheet_queued(unit));
        p.unsaved = 0;
        sheet_by[unit] = UiActor{}; // the next page begins
        if ((eachpage && !failing) || untried >= PRINTER_KEPT_AT_ONCE) save_in_run();
        p.page_lines = 0;
        p.page_number++;
        p.lines_fed = 0;
    } else {
        p.lines_fed++;
        if (p.page_lines < g.lines_per_page - 1) p.page_lines++;
    }
    // The paper moves up by a line, a line's rows at a time: no copy overlaps
    // its source, and each is a memcpy, where the address checker's memmove
    // (the sanitizer build's) moves the whole page a byte at a time.
    const u32 step = g.line_step * g.page_width;
    const u32 moved = (g.page_height - g.line_step) * g.page_width;
    for (u32 at = 0; at < moved; at += step)
        std::memcpy(p.page + at, p.page + at + step, std::min(step, moved - at));
    if (device_link.line_printer) {
        fill_rows(unit, TWIN_STRIP_TOP, TWIN_LAST_ROW, TWIN_PAPER);
        twin_paper_marks(unit);
    } else {
        fill_rows(unit, EA_STRIP_TOP, EA_LAST_ROW, PRINTER_PAPER);
        if (unit == 0) printer_end_marks();
    }
    for (u32 i = 0; i + 1 < g.lines_per_page; i++)
        std::memcpy(p.text[i], p.text[i + 1], g.line_length + 3);
    p.text[p.text_line][0] = LF;
    p.text[p.text_line][1] = 0;
    if (p.empty_lines > 0) p.empty_lines--;
    view_changed();
}

// The EA code of a byte, or -1 when the EA printer ignores it.
static int ea_code(u8 byte) {
    if (byte < 0x20) return byte;
    if (byte >= 0x60 && byte <= 0x9F) return byte - 0x40;
    return -1;
}

// The 7-bit printer has glyphs only for $20-$5F: $60-$7E print as their
// upper-case counterparts, DEL is a control.
static int ascii_code(u8 byte) {
    const int code = byte & 0x7F;
    if (code == 0x7F) return 0;
    return code >= 0x60 ? code - 0x20 : code;
}

void printer_write_byte(u8 byte, int seven_bit) {
    if (byte == 0 || byte == 0x40) return;
    const int code = seven_bit ? ascii_code(byte) : ea_code(byte);
    if (code < 0) return;
    PrinterUnit& p = printer_units[0];
    note_printer(0);
    const u32 advance = narrowprinter ? 7 : 14;
    if (code == LF || p.carriage + advance >= EA_WIDTH) {
        p.carriage = printer_geometry.carriage_start;
        end_text_line(p);
        if (p.text_line < 31) p.text_line++;
        printer_line_feed();
        note_printer(0); // the line goes on on the next page
    }
    if (code < 0x20) return;
    put_text(p, static_cast<u8>(code));
    const u8* glyph = device_glyph(static_cast<u8>(code));
    for (u32 r = 0; r < 7; r++)
        for (u32 d = 0; d < 5; d++) {
            const bool set = glyph[r] & (0x10 >> d);
            const u32 y = EA_HEAD_TOP + r;
            if (narrowprinter) {
                const u32 x = p.carriage + d;
                printer_plot_dot(0, x, y, set && x < EA_WIDTH ? PRINTER_INK : PRINTER_PAPER);
            } else {
                const u32 x = p.carriage + 2 * d;
                const u8 c = set && x + 1 < EA_WIDTH ? PRINTER_INK : PRINTER_PAPER;
                printer_plot_dot(0, x, y, c);
                printer_plot_dot(0, x + 1, y, c);
            }
        }
    p.carriage += advance;
    if (teletypesounds && code != ' ') snd_play_effect(EFFECT_PRINTER);
    view_changed();
}

// Draws one TWIN glyph at the head.
static void twin_glyph(int unit, u32 x0, u8 code, bool condensed, bool elongated, u8 ink) {
    const u8* small = device_glyph(code);
    const u16* pica = printer_pica_glyph(code);
    const u32 dots = condensed ? 5 : 9;
    for (u32 r = 0; r < 7; r++)
        for (u32 d = 0; d < dots; d++) {
            const bool set = condensed ? (small[r] & (0x10 >> d)) : (pica[r] & (0x100 >> d));
            const u8 c = set ? ink : TWIN_PAPER;
            const u32 y = TWIN_HEAD_TOP + r;
            if (elongated) {
                printer_plot_dot(unit, x0 + 2 * d, y, c);
                printer_plot_dot(unit, x0 + 2 * d + 1, y, c);
            } else {
                printer_plot_dot(unit, x0 + d, y, c);
            }
        }
}

void twin_print_line() {
    const int unit = static_cast<int>(current_unit());
    note_printer(unit);
    PrinterUnit& p = printer_units[unit];
    const u8 ink = RIBBON_INK[p.ribbon & 3];
    bool condensed = p.condensed != 0, elongate_rest = false, bell = false;
    u32 normal = 0, elongated_count = 0;
    const u32 count =
        p.line_buffer_count > TWIN_BUFFER_LIMIT ? TWIN_BUFFER_LIMIT : p.line_buffer_count;
    for (u32 i = 0; i < count; i++) {
        u8 ch = p.line_buffer[i];
        bool elongated = elongate_rest;
        if (ch & 0x80) {
            ch &= 0x7F;
            p.line_buffer[i] = ch;
            elongated = true;
        }
        if (ch < 0x20) {
            if (ch == 7) bell = true;
            if (ch == 14) elongate_rest = true;
            if (ch == 18) condensed = !condensed;
            continue;
        }
        if (ch >= 0x60) ch = static_cast<u8>(ch - 0x20);
        const u32 advance = (condensed ? 7u : 11u) * (elongated ? 2u : 1u);
        if (p.carriage + advance > TWIN_CARRIAGE_LIMIT) {
            end_text_line(p);
            p.carriage = printer_geometry.carriage_start;
            printer_line_feed();
        }
        put_text(p, ch); // on the line the character is printed on
        twin_glyph(unit, p.carriage + TWIN_MARGIN, ch, condensed, elongated, ink);
        p.carriage += advance;
        if (!condensed) {
            bool extra = false;
            if (elongated) {
                elongated_count++;
                extra = true;
            } else if (++normal % 2 == 1) {
                extra = true;
            }
            if (extra) {
                p.carriage++;
                if ((2 * normal + elongated_count) % 10 == 0) p.carriage++;
            }
        }
    }
    if (p.carriage > printer_geometry.carriage_start) {
        end_text_line(p);
        p.carriage = printer_geometry.carriage_start;
        printer_line_feed();
    }
    if (teletypesounds) snd_play_effect(EFFECT_PRINTER);
    if (bell) snd_start_beep(1);
    p.column = 0;
    if (p.text_line <= 115) p.text_line++;
    p.line_buffer_count = 0;
    view_changed();
}

void printer_test_line() {
    for (const char* s = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG.\r\n"; *s; s++)
        printer_write_byte(static_cast<u8>(*s), 1);
}

void printer_test_page() {
    std::string charset;
    for (int c = 0x20; c <= 0x39; c++)
        charset += static_cast<char>(c);
    charset += '0';
    for (int c = 0x3A; c <= 0x5F; c++)
        charset += static_cast<char>(c);
    const std::string lines[8] = {
        "DEFAULT CONDENSATION, UNELONGATED:",
        charset,
        "\x0E"
        "DEFAULT CONDENSATION, ELONGATED:",
        "\x0E" + charset,
        "\x12"
        "ALTERNATE CONDENSATION, UNELONGATED:",
        "\x12" + charset,
        "\x12\x0E"
        "ALTERNATE CONDENSATION, ELONGATED:",
        "\x12\x0E" + charset,
    };
    PrinterUnit& p = printer_units[current_unit()];
    for (const std::string& line : lines) {
        const std::string buffered = line + "\r";
        u32 n = 0;
        for (char c : buffered)
            if (n < TWIN_BUFFER_LIMIT) p.line_buffer[n++] = static_cast<u8>(c);
        p.line_buffer[n] = 0;
        p.line_buffer_count = n;
        twin_print_line();
    }
}

void printer_begin_printout() {
    end_pages(false);
    printer_printout++;
    printout_by = ui_actor();
    std::vector<u32> waiting;
    for (const Queued& q : queue)
        waiting.push_back(q.printout);
    printout_begin(waiting);
    std::erase_if(tokens, [&](const auto& t) {
        return std::find(waiting.begin(), waiting.end(), t.first) == waiting.end();
    });
    // Whatever was printed is in the queue: fresh paper on every unit.
    for (int u = 0; u < PRINTER_UNITS; u++) {
        printer_units[u].page_number = printer_units[u].line_buffer_count = 0;
        fresh_sheet(u);
    }
}

void printer_setup_geometry() {
    // The pages printed go under their own printout, on the paper they were
    // printed on, before the paper changes.
    end_pages(false);
    printer_geometry = device_link.line_printer ? TWIN_GEOMETRY : EA_GEOMETRY;
    paper_line_printer = device_link.line_printer;
    printer_scroll_x = 0;
    printer_scroll_y = printer_geometry.view_top;
    if (device_link.printer_units < 2) twin_printerunit = 0;
    for (int u = 0; u < PRINTER_UNITS; u++) {
        PrinterUnit& p = printer_units[u];
        p.line_step = printer_geometry.line_step;
        p.ribbon = static_cast<u32>(twin_ribbon[u] & 3);
        p.condensed = twin_condensed[u] ? 1 : 0;
    }
    printer_begin_printout();
}
