// Test support: the program (ProgramTest) holding a changed medium, made
// through its port as a user's guest would: a BINBUG disk with a file
// injected, the PHUNSY's MDCR tape written on by the guest. Shared by the
// tests of refusals, ways out and what the next start brings back.
#pragma once

#include "tests/support/blank_disks.h"
#include "tests/support/program_test.h"

#include <filesystem>
#include <string>
#include <unistd.h>

class ChangedMediaTest : public ProgramTest {
  protected:
    // The program started again on the same home, on a new connection.
    void restart() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        ASSERT_TRUE(start({"PORTNAME", "E2E"}));
        ASSERT_TRUE(port_up()) << log();
    }
    // A request the program takes, answering at most with a warning (5).
    void fine(const std::string& line) {
        std::string said;
        EXPECT_LE(send(line, &said), 5) << line << ": " << said;
    }
    std::string at(const char* name) const { return (home.path() / name).string(); }
    // The BINBUG with the blank disk `disk` (made in the home) in `drive`,
    // a note injected on it: changed.
    void changed_disk(const char* disk, int drive = 0) {
        test_write_file(home.path() / "Projects" / "note.txt", "a note\n");
        test_write_file(home.path() / disk, test_blank_binbug_disk());
        fine("SETMACHINE BINBUG");
        fine(std::string("OPEN ") + at(disk));
        fine("DEBUGGER \"DRIVE " + std::to_string(drive) + "\"");
        fine("DEBUGGER \"INJECT note.txt\"");
    }
    // The PHUNSY looping at $0900, t.mdcr (1024 bytes of 1) on its deck,
    // written on by the guest: the tape runs forward with writing on until
    // the guest has run past its end. u.mdcr (512 bytes of 2) beside it.
    void changed_tape() {
        test_write_file(home.path() / "t.mdcr", std::string(1024, '\1'));
        test_write_file(home.path() / "u.mdcr", std::string(512, '\2'));
        fine("SETMACHINE PHUNSY");
        for (const char* line :
             {"DEBUGGER \"POKE 900 1B\"", "DEBUGGER \"POKE 901 7E\"", "DEBUGGER \"JUMP 900\""})
            fine(line);
        fine("OPEN " + at("t.mdcr"));
        fine("DEBUGGER \"WRITEPORT DATA $60\"");
        EXPECT_TRUE(guest_ran(1500000)) << log();
        fine("DEBUGGER \"WRITEPORT DATA 0\"");
    }
    // The tape back on the deck is the changed one kept: ejecting it drops its
    // changes, and the way out after it leaves no kept file `kept` behind.
    void kept_tape_dropped(const std::filesystem::path& kept) {
        std::string said;
        EXPECT_EQ(send("EJECTMDCR", &said), 5) << said;
        EXPECT_NE(said.find("was changed and not saved: its changes are dropped"),
                  std::string::npos)
            << said;
        EXPECT_EQ(send("QUIT", &said), 0) << said;
        EXPECT_EQ(wait_exit(), 0);
        EXPECT_FALSE(std::filesystem::exists(kept));
    }
};
