// Test support: a client of the scripting port that gives up at a deadline, so
// that a port that never answers fails the test instead of holding it.
#pragma once

#include "tests/support/hang_deadline.h"

#include <string>
#include <utility>
#include <vector>

// rexx_port_send (see platform/rexx_port.h) that also gives up, returning -1,
// when no reply has come `seconds` after the call.
int test_port_send(const char* name, const std::string& line, std::string* result, int* fd_io,
                   int seconds = TEST_HANG_SECONDS);

// The requests `lines` sent at once over the connection at `*fd_io` (made
// when it is -1, as test_port_send does), as a script that does not wait
// between them: each reply's code and text, in order; fewer when no reply
// came within `seconds` of the last one.
std::vector<std::pair<int, std::string>> test_port_send_lines(const char* name,
                                                              const std::vector<std::string>& lines,
                                                              int* fd_io,
                                                              int seconds = TEST_HANG_SECONDS);

// One request to the port's socket at `socket` from a client run as the
// ordinary user `nobody` (the port answers its own user only): the reply's
// code, its text in `said`; -1 when no whole reply came.
int test_port_send_as_nobody(const std::string& socket, const std::string& line,
                             std::string* said);

// The requests `lines`, one after the other, from one such client: each
// reply's code and text, in order (fewer when the port stopped answering).
std::vector<std::pair<int, std::string>>
test_port_send_all_as_nobody(const std::string& socket, const std::vector<std::string>& lines);

// Waits until the port's socket at `socket` takes a connection from a client
// run as `nobody` (up to TEST_HANG_SECONDS): whether it did. The client
// sends nothing, so the next request still gets the first answer.
bool test_port_listens_as_nobody(const std::string& socket);
