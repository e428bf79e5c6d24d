// Test support: a TCP port of the test's own, for the program to listen on, or
// to find nobody listening on. A number asked of the system (a socket bound to
// port 0, closed, its number handed on) is free only at that moment: the system
// hands the same number to the next socket bound to port 0 and to the next
// outgoing connection, here or in a test running beside this one. A reserved
// port is taken from outside the range the system hands out
// (/proc/sys/net/ipv4/ip_local_port_range), is held against the other tests
// on this computer by a file lock for as long as the object lives, and had
// nothing bound to it when it was taken.
//
//   ReservedPort port;
//   ASSERT_NE(port.number(), 0);
//   net_port = port.number();
#pragma once

#include <cstdint>

class ReservedPort {
  public:
    ReservedPort();
    ~ReservedPort();
    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;
    // The port, 0 when none could be taken.
    std::uint16_t number() const { return number_; }

  private:
    int lock_ = -1;
    std::uint16_t number_ = 0;
};
