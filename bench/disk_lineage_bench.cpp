// The note of what each disk copy was made from after a year of daily use
// with a save every three minutes, eight hours a day (58,400 copies of one
// disk, each made from the one before): what noting one more save costs, and
// what a start asks of it (the note read, then whether the newest copy was
// made from the first, a year of generations back). The note's size in bytes
// is a counter.
#include "peripherals/disk_lineage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int YEAR_OF_SAVES = 365 * 8 * 20;

// A home of its own whose note holds a year of saves.
fs::path year_old_home() {
    char name[] = "/tmp/bmx-bench-lineage-XXXXXX";
    if (!::mkdtemp(name)) return {};
    ::setenv("BRINDLEMOX_HOME", name, 1);
    fs::create_directories(fs::path(name) / "Configs");
    disk_lineage_reset();
    std::vector<DiskCopy> year;
    year.reserve(YEAR_OF_SAVES);
    for (int n = 1; n <= YEAR_OF_SAVES; n++)
        year.push_back({static_cast<DiskHash>(n), {static_cast<DiskHash>(n - 1)}, true});
    disk_lineage_note(year);
    return name;
}

void BM_NoteASaveAfterAYear(benchmark::State& state) {
    const fs::path home = year_old_home();
    DiskHash next = YEAR_OF_SAVES + 1;
    for (auto _ : state) {
        const std::string why = disk_lineage_note({{next, {next - 1}, true}});
        benchmark::DoNotOptimize(why.data());
        next++;
    }
    state.counters["note_bytes"] = static_cast<double>(fs::file_size(disk_lineage_path()));
    fs::remove_all(home);
}
BENCHMARK(BM_NoteASaveAfterAYear)->Unit(benchmark::kMillisecond);

void BM_AskAtAStartAfterAYear(benchmark::State& state) {
    const fs::path home = year_old_home();
    const DiskCopy newest{static_cast<DiskHash>(YEAR_OF_SAVES), {}, true},
                   first{1, {}, true};
    for (auto _ : state) {
        disk_lineage_reset(); // a start reads the note afresh
        benchmark::DoNotOptimize(disk_copies_order(newest, first));
    }
    state.counters["note_bytes"] = static_cast<double>(fs::file_size(disk_lineage_path()));
    fs::remove_all(home);
}
BENCHMARK(BM_AskAtAStartAfterAYear)->Unit(benchmark::kMillisecond);

} // namespace
