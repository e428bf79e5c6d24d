// What the guest disk systems' maps of a disk share: who holds each block
// (a BINBUG or CD2650 block, a TWIN cluster), read from the disk as it is,
// so that a command that writes can be checked against it. Each system
// fills its map from its own layout and phrases its own answers.
//
//   DosMap map(400);
//   map.claim(0, DosMap::FILE_LIST);
//   map.claim(12, 3);                       // entry 3's file
//   map.other(12, 3);                       // NOBODY: entry 3 holds it alone
#pragma once

#include <vector>

class DosMap {
  public:
    // Holders besides a file's directory entry (0 up).
    static constexpr int FILE_LIST = -1, FREE = -2, NOBODY = -3;

    explicit DosMap(int blocks) : holders_(static_cast<std::size_t>(blocks)) {}

    int blocks() const { return static_cast<int>(holders_.size()); }
    // `holder` holds `block` (a block off the disk is no block of it).
    void claim(int block, int holder) {
        if (block < 0 || block >= blocks()) return;
        for (int h : holders_[static_cast<std::size_t>(block)])
            if (h == holder) return;
        holders_[static_cast<std::size_t>(block)].push_back(holder);
    }
    const std::vector<int>& holders(int block) const {
        return holders_[static_cast<std::size_t>(block)];
    }
    // The first holder of `block` that is not `holder`; NOBODY when none is.
    int other(int block, int holder) const {
        for (int h : holders(block))
            if (h != holder) return h;
        return NOBODY;
    }
    // The first file (an entry, 0 up) other than entry `except` that holds
    // `block`; NOBODY when none does.
    int file_other_than(int block, int except) const {
        for (int h : holders(block))
            if (h >= 0 && h != except) return h;
        return NOBODY;
    }
    // Whether `holder` alone holds `block`.
    bool alone(int block, int holder) const {
        const std::vector<int>& h = holders(block);
        return h.size() == 1 && h[0] == holder;
    }

  private:
    std::vector<std::vector<int>> holders_;
};
