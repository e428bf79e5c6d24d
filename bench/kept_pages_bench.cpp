// How fast a start saves the printed pages an earlier one kept, a slice at a
// time between frames, at 1,000 and at 20,000 kept pages of one printout of
// the PIPBUG's printer (its files as a run that could not save them left
// them, taken up as a start takes them): pages per second over all of them,
// and over the first and the last thousand, which stay alike however many
// were saved before (nothing a page costs grows with the printout: its text
// file, the folder of its pictures), by the process's CPU time.
#include "core/machine.h"
#include "core/machine_table.h"
#include "core/settings_vars.h"
#include "peripherals/printer.h"
#include "peripherals/printer_export.h"
#include "peripherals/printer_kept.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;
// The process's CPU time: the wall time of each kept file's sync to the
// disk, which a busy disk makes several times the rest, is in the "Time"
// column alone.
struct Clock {
    using time_point = double;
    static double now() {
        timespec t;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
};

double seconds(double d) {
    return d;
}

void BM_KeptPagesSavedAfterAStart(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() /
                         ("brindlemox-bench-kept-" + std::to_string(::getpid()));
    static std::string prefix;
    prefix = (dir / "Games" / "AUTOSAVE.PAGE-").string();
    const auto places = printer_keep_places;
    printer_keep_places = [] { return std::vector<std::string>{prefix}; };
    teletypesounds = 0;
    eachpage = 0;
    machine_switch(PIPBUG, machine_table[PIPBUG].default_memmap, true, true, false);
    const std::size_t pages = static_cast<std::size_t>(state.range(0));
    const std::size_t edge = std::min<std::size_t>(1000, pages);
    double all = 0, first = 0, last = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        for (const char* sub : {"Games", "Screenshots", "Projects"})
            fs::create_directories(dir / sub);
        std::snprintf(screenshots_path, sizeof screenshots_path, "%s",
                      (dir / "Screenshots").c_str());
        std::snprintf(projects_path, sizeof projects_path, "%s", (dir / "Projects").c_str());
        printer_kept_clear();
        // A page of the "Demonstrate" button's line, kept a file each under
        // its own number, as a run whose pictures folder could not be written
        // kept them.
        printer_test_line();
        PrinterPage page = printer_sheet_page(0, 1);
        const std::vector<u8> packed = printer_pack_dots(page.dots.data(), page.dots.size());
        const PrintoutRecord record = printout_record(0, page.printout);
        for (std::size_t n = 1; n <= pages; n++) {
            page.number = static_cast<u32>(n);
            const std::vector<u8> bytes = printer_page_file_bytes(0, page, packed, 12345, record);
            char name[32];
            std::snprintf(name, sizeof name, "%08zu", n);
            std::ofstream(prefix + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        printer_kept_clear();
        printer_units[0].unsaved = 0; // the line went into the kept pages alone
        printer_begin_printout();
        printer_kept_take_up({prefix}, {});
        state.ResumeTiming();
        const Clock::time_point began = Clock::now();
        Clock::time_point first_done = began, last_began = began;
        printer_pages_save_first();
        while (printer_pages_saving_later()) {
            const std::size_t left = printer_kept_count(0);
            if (left > pages - edge) first_done = Clock::now();
            if (left > edge) last_began = Clock::now();
            printer_pages_save_slice();
        }
        const Clock::time_point ended = Clock::now();
        if (pages <= edge) first_done = ended, last_began = began;
        all += seconds(ended - began);
        first += seconds(first_done - began);
        last += seconds(ended - last_began);
        if (printer_kept_count(0) != 0) state.SkipWithError("pages were left unsaved");
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["pages/s"] = static_cast<double>(pages) * runs / all;
    state.counters["first 1000 pages/s"] = static_cast<double>(edge) * runs / first;
    state.counters["last 1000 pages/s"] = static_cast<double>(edge) * runs / last;
    printer_kept_clear();
    printer_keep_places = places;
    fs::remove_all(dir);
}
} // namespace

BENCHMARK(BM_KeptPagesSavedAfterAStart)
    ->Arg(1000)
    ->Arg(20000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
