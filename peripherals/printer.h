// The emulated dot-matrix printers of the monitor-ROM computers.
//
// Two printer units keep their paper as a picture (one colour index per dot)
// and as text. Three kinds of printer feed them: the EA printer (a byte
// printer with its own 64-character code) and the 7-bit ASCII printer always
// print on unit 0 of a 228-dot paper; the TWIN's line printer prints a whole
// buffered line at once on the unit "twin_printerunit" chooses, 982 dots wide,
// with condensed and elongated characters.
//
// The print head sits at the bottom of the page picture: a line feed moves
// every row up by the line step and clears a fresh strip at the bottom.
//
//   printer_setup_geometry();            // at every machine set-up
//   printer_write_byte(0x81, 0);         // an "A" on the EA printer
//   printer_write_byte('\n', 1);         // a line feed on the 7-bit printer
#pragma once

#include "core/types.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

constexpr int PRINTER_UNITS = 2;
constexpr int PRINTER_MAX_WIDTH = 982, PRINTER_MAX_HEIGHT = 1287;
constexpr int PRINTER_TEXT_LINES = 117, PRINTER_TEXT_WIDTH = 135;
constexpr int PRINTER_LINE_BUFFER = 133; // TWIN: at most 132 characters and a zero

// Colour indices on the paper.
constexpr u8 PRINTER_INK = 7;   // EA and 7-bit ink; the sheet above the paper
constexpr u8 PRINTER_PAPER = 8; // EA and 7-bit paper; TWIN margin marks and perforation
constexpr u8 TWIN_PAPER = 0;

struct PrinterUnit {
    u32 condensed;         // TWIN: alternate condensation at the start of each line
    u32 page_number;       // rises at every new page and whenever a page fills
    u32 column;            // characters in the current text line
    u32 text_line;         // index of the current text line
    u32 line_buffer_count; // TWIN: characters waiting in the line buffer
    u32 ribbon;            // TWIN: ribbon colour 0..3
    u32 lines_fed;         // line feeds on this page
    u32 empty_lines;       // text lines still empty since the page began
    u32 carriage;          // x of the print head in dots
    u32 line_step;         // rows the paper moves per line feed
    // Line feeds since the page on the sheet began (fresh paper, or the page
    // before it finished or filled while pages are saved as they fill): the
    // lines a saving of the page takes.
    u32 page_lines;
    // Set by every character printed, cleared once the page went into the
    // queue of pages: the sheet holds printing that is in no page yet.
    u32 unsaved;
    u8 text[PRINTER_TEXT_LINES][PRINTER_TEXT_WIDTH]; // each line ends in LF and a zero
    u8 line_buffer[PRINTER_LINE_BUFFER];
    u8 page[PRINTER_MAX_WIDTH * PRINTER_MAX_HEIGHT]; // dot x, y at x + y * page_width
};
extern PrinterUnit printer_units[PRINTER_UNITS];

// The paper of the attached machine (printer_setup_geometry, device_link).
struct PrinterGeometry {
    u32 page_width, page_height; // dots, rows
    u32 line_length;             // characters per text line
    u32 lines_per_page;
    u32 carriage_start;
    u32 line_step;
    u32 view_width, view_height, view_top; // the part of the page the window shows
};
extern PrinterGeometry printer_geometry;

// The page column and row shown at the view's top-left corner; the geometry
// set-up puts them at the left and at view_top (the TWIN: the page's bottom).
extern u32 printer_scroll_x, printer_scroll_y;

// Bumped whenever the part of a page the printer window shows may have
// changed; the window redraws when it differs from what it drew last.
extern u32 printer_view_serial;

// Counts the printouts: each one begun (printer_begin_printout) on both
// units, whose pages and text are named apart from every earlier printout's.
extern u32 printer_printout;

// A page as its saving takes it: its number, the dots of its paper (a page
// kept from paper of another size keeps its own) and its text lines.
struct PrinterPage {
    u32 number = 0;
    u32 width = 0, height = 0;
    bool line_printer = false;
    std::vector<u8> dots; // dot x, y at x + y * width
    std::string text;
    // The printout it was printed in (printout_id), where it is saved; 0:
    // the one its unit prints when it is kept.
    u32 printout = 0;
};
// The sheet of `unit` as it stands, as a page (`page_only`: the text lines
// of the page alone, else every line on the sheet).
PrinterPage printer_sheet_page(int unit, int page_only);

// Every page that leaves the paper goes into one queue of pages, of every
// machine and unit, each page carrying for good its printout, unit, number,
// paper and text; the paper gets a fresh sheet. A page leaves the paper when
// it fills, at Eject, and at every end of a printout (a set-up of the paper,
// a switch, Reinitialize, a load) and way out. The queue alone writes the
// pictures and texts: in order, at once with "eachpage" on, else once
// PRINTER_KEPT_AT_ONCE pages wait, and at every printout end and way out.
// When a saving fails, the reason is said once and every page left waits,
// kept at once for the next start in a file of its own (printer_page_keep),
// which goes when its page is saved; the queue tries again at the next page
// end (after a failure: once as many more wait), printout end or way out.
// What is saved while the guest prints is named on the console and the
// status line, and what fails too and in the port's next answer: never in
// a window.
constexpr std::size_t PRINTER_KEPT_AT_ONCE = 64;
// The pages of `unit` in the queue, in order: how many, their numbers, the
// printouts they were printed in, and page `i` whole (the last for tests,
// which read what waits).
std::size_t printer_kept_count(int unit);
std::vector<u32> printer_kept_numbers(int unit);
std::vector<u32> printer_kept_printouts(int unit);
PrinterPage printer_kept_page(int unit, std::size_t i);
// Puts `page` of `unit` at the end of the queue.
void printer_keep_page(int unit, const PrinterPage& page);
// A page an earlier start kept (in `file`, of its printout's `token`) or an
// earlier version (in `origin`, which goes once all its pages are saved or
// kept in files of their own) put at the end of the queue; `packed`, when
// given, its dots as printer_pack_dots packed them (`page` holds none then).
void printer_queue_take_up(int unit, const PrinterPage& page, u64 token, const std::string& file,
                           const std::string& origin, std::vector<u8> packed = {});
// The files the queued pages are kept in (for tests, which check each page
// is kept once), and how many pages no file keeps.
std::vector<std::string> printer_kept_files();
std::size_t printer_unkept_count();
// Keeps every queued page no file keeps yet (a way out).
void printer_keep_unkept();
// Where the queued pages are kept, as printer_kept_pattern names each place.
std::vector<std::string> printer_pages_kept_where();
// Test support: forgets the queue, as a fresh process starts (the tests
// reset the printers between cases; the program never drops a page).
void printer_kept_clear();

// A byte from the guest: seven_bit 0 = EA printer, 1 = 7-bit printer.
void printer_write_byte(u8 byte, int seven_bit);
// Feeds the current unit (twin_printerunit) by one line.
void printer_line_feed();
// Eject: the sheet of `unit` into the queue, which saves, and fresh paper.
void printer_new_page(int unit);
// Saves a copy of the page of `unit` as it stands (with "eachpage" on a page
// begun, whatever it holds; else printing in no page yet), the sheet staying
// on the paper ("eachpage" switched off): a saving of it later takes its
// place.
void printer_flush(int unit);
// Whether unit `unit` has a page in the queue, or printing on its sheet.
bool printer_page_pending(int unit);
// Whether the sheet of `unit` itself holds what leaving the paper queues.
bool printer_sheet_pending(int unit);
// After a failed saving, what the queue holds, each printout's pages
// counted apart, in the order printed ("Printed pages not saved: pages 1 to
// 3 of the printer (printout \"Printer\"), page 1 of printer unit 1"); ""
// when nothing waits after a failure. `which`: every page waiting, only
// those a file keeps for the next start, or only those none keeps.
enum class PagesKept { any, kept, unkept };
std::string printer_pages_unsaved(PagesKept which = PagesKept::any);
// The sheets into the queue (each page saved as ejected: the next line
// starts the next page number), which saves when it holds a page it has not
// tried yet; a failure is said once, with why and what waits. Before a
// printout ends (a load, a set-up) and as the machine goes.
void printer_finish_pages();
// The same on a way out (the held things' "printer pages", finished first):
// the queue is tried again whatever it holds, and the way out says what is
// kept.
// `at_once`: a way out that cannot wait (a signal) while the pages a start
// took up are still being saved (printer_pages_saving_later): those and the
// pages behind them are left kept for the next start.
void printer_finish_all(bool at_once = false);
// The queue saved now: the console names where; what fails, why and what
// waits, "" when all is saved.
std::string printer_pages_save_now();
// At a start, what an earlier one kept: its first PRINTER_KEPT_AT_ONCE pages
// saved now as printer_pages_save_now saves them, and the rest, with what is
// queued behind them, later, a slice between two frames
// (printer_pages_save_slice, PRINTER_SLICE long and a page at least), each
// page at the same cost however many wait; every saving of the queue until
// then (a page end, a printout end) saves a slice. What a slice cannot save
// is said as a saving while the guest prints, and waits as such pages do.
// The console names where they went once all are saved.
std::string printer_pages_save_first();
bool printer_pages_saving_later();
void printer_pages_save_slice();
constexpr std::chrono::milliseconds PRINTER_SLICE{8};
// Where the pages the last finishing saved went, one clause
// ("page 1 of the printer saved as \"/…/Printer-1.ilbm\" and \"/…/Printer.txt\""),
// "" when it saved none.
const std::string& printer_pages_finished();
// Ends the printout on both units: their sheets into the queue under the
// printout they belong to, then fresh paper from page 1, a new printout
// named after what runs now. Every set-up of the paper and every load that
// finishes the pages (the loader) begins one.
void printer_begin_printout();
// The paper of the attached machine on both units, with a new printout.
void printer_setup_geometry();
// Stores a colour index in the page (dots outside the page are ignored).
void printer_plot_dot(int unit, u32 x, u32 y, u8 colour);
// Prints the TWIN line buffer of the current unit.
void twin_print_line();
// The "Demonstrate" button: a test line on the 7-bit printer, or a test page
// through the TWIN line printer.
void printer_test_line();
void printer_test_page();
// The TWIN's tractor-feed marks on the fresh paper row.
void twin_paper_marks(int unit);
// The EA paper's perforation on the last line.
void printer_end_marks();

// The glyph of code $20-$5F in the TWIN's 9 x 7 pica font: one word per row,
// bit 8 the leftmost dot.
const u16* printer_pica_glyph(u8 code);
