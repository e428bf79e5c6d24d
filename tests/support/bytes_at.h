// Test support: numbers read out of a file's bytes (chunk lengths, frame
// counts); 0 where the file is too short to hold one.
#pragma once

#include "core/types.h"

#include <cstddef>
#include <vector>

inline u32 be32_at(const std::vector<u8>& b, std::size_t at) {
    return at + 4 <= b.size() ? u32(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3] : 0;
}

inline u32 le32_at(const std::vector<u8>& b, std::size_t at) {
    return at + 4 <= b.size() ? b[at] | b[at + 1] << 8 | b[at + 2] << 16 | u32(b[at + 3]) << 24 : 0;
}
