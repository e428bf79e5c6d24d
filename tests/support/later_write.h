// Test support: a file written over in place as another program writes it
// later. A filesystem stamps a write with the time of its own clock, which
// may move in coarse steps (a tick of a few milliseconds, a second or two on
// some): a write within the same step as the one before leaves the file the
// same size and time, and a reader that tells a change by those sees none.
// This write is certain to leave another time than the file had.
#pragma once

#include "tests/support/fresh_state.h"
#include "tests/support/wait_until.h"

#include <filesystem>
#include <string>
#include <system_error>

// Writes `text` over the file `path` (in place: the same file), again until
// its time of writing differs from the one it had; false when it never did.
inline bool test_write_file_later(const std::filesystem::path& path, const std::string& text) {
    std::error_code error;
    const auto before = std::filesystem::last_write_time(path, error);
    test_write_file(path, text);
    if (error) return true; // a new file: no earlier time to differ from
    return wait_until(
        [&] {
            if (std::filesystem::last_write_time(path, error) != before) return true;
            test_write_file(path, text);
            return false;
        },
        TEST_HANG_SECONDS, 1);
}
