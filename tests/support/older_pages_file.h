// Test support: the one file of kept printer pages ("AUTOSAVE.PAGES") as the
// earlier versions wrote it, version 1 (each unit's printout by its name,
// its pages, then its sheet with the unit's counters and text lines), for
// the tests of what this version does with what they leave.
#pragma once

#include "peripherals/printer.h"

#include <string>
#include <vector>
#include <zlib.h>

struct OlderUnitPages {
    int unit = 0;
    std::string base;               // the printout's name, "Printer"
    std::vector<PrinterPage> pages; // the pages that filled
    bool sheet = false;             // the last page is the sheet
};

inline std::string test_older_pages_file(const std::vector<OlderUnitPages>& units,
                                         unsigned version = 1) {
    std::string o = "BMXPAGES";
    const auto put32 = [&](unsigned v) {
        for (int s = 24; s >= 0; s -= 8)
            o += static_cast<char>(v >> s);
    };
    const auto put_bytes = [&](const std::string& b) {
        put32(static_cast<unsigned>(b.size()));
        o += b;
    };
    const auto put_page = [&](const PrinterPage& page) {
        put32(page.number);
        put32(page.width);
        put32(page.height);
        put32(page.line_printer ? 1 : 0);
        uLongf size = compressBound(static_cast<uLong>(page.dots.size()));
        std::string packed(size, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size, page.dots.data(),
                  static_cast<uLong>(page.dots.size()), Z_BEST_SPEED);
        packed.resize(size);
        put_bytes(packed);
        put_bytes(page.text);
    };
    put32(version);
    for (const OlderUnitPages& u : units) {
        put32(static_cast<unsigned>(u.unit));
        put_bytes(u.base);
        const std::size_t filled = u.pages.size() - (u.sheet ? 1 : 0);
        put32(static_cast<unsigned>(filled));
        for (std::size_t i = 0; i < filled; i++)
            put_page(u.pages[i]);
        put32(u.sheet ? 1 : 0);
        if (!u.sheet) continue;
        put_page(u.pages.back());
        // Its counters: the page number first, the rest as a fresh page's.
        put32(u.pages.back().number);
        for (int f = 1; f < 7; f++)
            put32(0);
        put_bytes(std::string(sizeof printer_units[0].text, 0));
    }
    return o;
}

// A page of the EA and 7-bit printers' paper holding `text` (its lines), as
// a unit's saving takes it.
inline PrinterPage test_older_page(unsigned number, const std::string& text) {
    PrinterPage page;
    page.number = number;
    page.width = 228;
    page.height = 384;
    page.dots.assign(228 * 384, PRINTER_PAPER);
    page.text = text;
    return page;
}
