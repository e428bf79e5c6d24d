// Test support: a process of its own that holds a file open until the test
// ends, however it ends (another run of the program, say, that records on
// with its own voice files).
//
//   const HeldOpen other(path, O_RDONLY);
//   ASSERT_TRUE(other.opened());
//   ... other.pid() ...
#pragma once

#include "tests/support/test_steps.h"

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class HeldOpen {
  public:
    // `path` opened with `flags` by a child that then waits to be killed.
    HeldOpen(const std::string& path, int flags) {
        const TestStep step("a process of its own to open " + path);
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) { // system calls only, between fork and exit
            const char c = open(path.c_str(), flags) >= 0 ? 'y' : 'n';
            if (write(ready[1], &c, 1) != 1) _exit(1);
            pause();
            _exit(0);
        }
        char opened = 0;
        opened_ = pid_ > 0 && read(ready[0], &opened, 1) == 1 && opened == 'y';
        close(ready[0]);
        close(ready[1]);
    }
    ~HeldOpen() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

    pid_t pid() const { return pid_; }
    // Whether the child opened the file and waits holding it.
    bool opened() const { return opened_; }

  private:
    pid_t pid_ = -1;
    bool opened_ = false;
};
