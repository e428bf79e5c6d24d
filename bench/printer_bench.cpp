// Cost of a printed page leaving the paper while its saving fails (a folder
// that cannot be written): the sheet goes into the queue of pages, the
// queue tries to save it and keeps it for the next start in a file of its
// own. The TWIN's line printer page is 982 x 1287 dots, the EA printer's
// 228 x 384; a page fills every 117 and 32 lines.
#include "core/machine.h"
#include "core/machine_table.h"
#include "core/settings_vars.h"
#include "peripherals/device_link.h"
#include "peripherals/printer.h"
#include "peripherals/printer_export.h"
#include "peripherals/printer_kept.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

static bool no_saving(int, const PrinterPage&) {
    return false;
}

// Its "pages/s" (and how many pages it runs) goes by the process's CPU time
// alone: each kept page's file is also synced to the disk before it is
// named, and that wait, which the guest's printing and the way out meet in
// the program, is only in the wall time per page (the "Time" column, several
// times the "CPU" one on a busy disk). A long print's whole keep is measured
// in the program itself.
static void BM_PageKeptWhileSavingFails(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("brindlemox-bench-pages-" +
                                                      std::to_string(::getpid()));
    fs::create_directories(dir);
    static std::string prefix;
    prefix = (dir / "AUTOSAVE.PAGE-").string();
    const PrinterPageOut savers = printer_page_out;
    const auto places = printer_keep_places;
    printer_page_out = {no_saving, no_saving};
    printer_keep_places = [] { return std::vector<std::string>{prefix}; };
    teletypesounds = 0;
    eachpage = 0;
    const int m = static_cast<int>(state.range(0));
    machine_switch(m, machine_table[m].default_memmap, true, true, false);
    for (auto _ : state) {
        // A page of the "Demonstrate" button's print on the paper.
        if (device_link.line_printer)
            printer_test_page();
        else
            printer_test_line();
        printer_new_page(0);
        state.PauseTiming();
        printer_kept_clear();
        for (const auto& e : fs::directory_iterator(dir))
            fs::remove(e.path());
        state.ResumeTiming();
    }
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    printer_page_out = savers;
    printer_keep_places = places;
    fs::remove_all(dir);
}
BENCHMARK(BM_PageKeptWhileSavingFails)->Arg(TWIN)->Arg(PIPBUG)->Unit(benchmark::kMillisecond);
