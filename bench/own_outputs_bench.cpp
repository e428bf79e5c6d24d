// The record of the program's own outputs after long use, and what one
// assembly asks of it then: whether the listing and the object file at their
// names are the assembler's own, and the notes of the two new ones. Long use
// is 100,000 saves into one folder (a thousand names saved again and again),
// 1,000 projects assembled once each, or both: those projects, then one
// busy project written 100,000 times. The record's size is a counter, and
// so is whether the first project, left alone since, is still known.
#include "core/own_outputs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void put(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A home of its own, filled as argument 0 says: 0 the saves, 1 the projects,
// 2 the projects and the busy one.
fs::path long_used_home(int kind) {
    char name[] = "/tmp/bmx-bench-outputs-XXXXXX";
    if (!::mkdtemp(name)) return {};
    const fs::path home = name;
    ::setenv("BRINDLEMOX_HOME", name, 1);
    fs::create_directories(home / "Configs");
    if (kind == 0) {
        const fs::path folder = home / "Projects" / "saves";
        fs::create_directories(folder);
        const OwnWriter saver{"SAVEBIN", ""};
        for (int i = 0; i < 100000; i++) {
            const fs::path file = folder / ("s" + std::to_string(i % 1000) + ".bin");
            const std::string data = "save " + std::to_string(i);
            put(file, data);
            own_output_note(file, data.data(), data.size(), saver);
        }
    } else {
        for (int i = 0; i < 1000; i++) {
            const fs::path dir = home / "Projects" / ("p" + std::to_string(i));
            fs::create_directories(dir);
            put(dir / "a.asm", "\tORG $900\n");
            const OwnWriter assembler{"ASM", (dir / "a.asm").string()};
            for (const char* suffix : {".lst", ".bin"}) {
                const std::string data = std::string("output of ") + std::to_string(i) + suffix;
                put(dir / (std::string("a") + suffix), data);
                own_output_note(dir / (std::string("a") + suffix), data.data(), data.size(),
                                assembler);
            }
        }
    }
    if (kind == 2) {
        const fs::path dir = home / "Projects" / "busy";
        fs::create_directories(dir);
        put(dir / "a.asm", "\tORG $900\n");
        const OwnWriter assembler{"ASM", (dir / "a.asm").string()};
        for (int i = 0; i < 100000; i++) {
            const fs::path out = dir / (i % 2 ? "a.lst" : "a.bin");
            const std::string data = "busy " + std::to_string(i);
            put(out, data);
            own_output_note(out, data.data(), data.size(), assembler);
        }
    }
    return home;
}

void BM_AssemblyAfterLongUse(benchmark::State& state) {
    const fs::path home = long_used_home(static_cast<int>(state.range(0)));
    const fs::path dir = home / "Projects" / "new";
    fs::create_directories(dir);
    put(dir / "a.asm", "\tORG $900\n");
    const OwnWriter assembler{"ASM", (dir / "a.asm").string()};
    int run = 0;
    for (auto _ : state) {
        for (const char* suffix : {".lst", ".bin"}) {
            const fs::path out = dir / (std::string("a") + suffix);
            benchmark::DoNotOptimize(own_output_is(out, assembler));
            const std::string data = "run " + std::to_string(run) + suffix;
            put(out, data);
            own_output_note(out, data.data(), data.size(), assembler);
        }
        run++;
    }
    state.counters["record_bytes"] =
        static_cast<double>(fs::file_size(home / "Configs" / "OwnOutputs.txt"));
    if (state.range(0) != 0) {
        const fs::path first = home / "Projects" / "p0";
        state.counters["first_project_known"] =
            own_output_is(first / "a.lst", OwnWriter{"ASM", (first / "a.asm").string()});
    }
    std::error_code ec;
    fs::remove_all(home, ec);
}
BENCHMARK(BM_AssemblyAfterLongUse)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
