// Test support: whether the file at a name is still the one a test saw there.
// A file's number (its inode) goes to a new file once the old one is gone, so
// a number noted earlier may well be the number of the file that replaced it.
// A file held open keeps its number: while a HeldFile holds it, no other file
// on its filesystem can have it, and the comparison is certain.
//
//   const HeldFile was(path);
//   ... the program writes path ...
//   EXPECT_FALSE(was.at(path)) << "not written anew";
#pragma once

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

class HeldFile {
  public:
    HeldFile() = default;
    // Holds the file `path` names (through a link, the file it leads to);
    // holds nothing when there is none.
    explicit HeldFile(const std::filesystem::path& path)
        : fd_(open(path.c_str(), O_PATH | O_CLOEXEC)) {}
    HeldFile(HeldFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    HeldFile& operator=(HeldFile&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() {
        if (fd_ >= 0) close(fd_);
    }
    bool held() const { return fd_ >= 0; }
    // Whether `path` names the held file now (false when nothing is held, or
    // nothing is at `path`).
    bool at(const std::filesystem::path& path) const {
        struct stat mine {}, there {};
        return fd_ >= 0 && fstat(fd_, &mine) == 0 && stat(path.c_str(), &there) == 0 &&
               mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
    }

  private:
    int fd_ = -1;
};
