/*
 * Test clients of the program's scripting port. test_port_send sends one request through
 * rexx_port_send, which stops waiting once past_deadline sees the thread-local deadline pass.
 * test_port_send_lines sends many lines over one connection, opening it first with a GETVERSION
 * request, then splits the "<rc> <size>\n<text>" replies itself. The as_nobody functions run a
 * Python client under setpriv as user nobody. That client checks how the port answers another
 * user.
 */
#include "tests/support/port_client.h"

#include "platform/rexx_port.h"
#include "tests/support/hang_deadline.h"
#include "tests/support/test_steps.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Each client thread waits against its own deadline.
thread_local std::chrono::steady_clock::time_point deadline;

// Handed to rexx_port_send as its give-up test. It reads the deadline that test_port_send set on
// this thread just before the call.
bool past_deadline() {
    return std::chrono::steady_clock::now() >= deadline;
}

} // namespace

int test_port_send(const char* name, const std::string& line, std::string* result, int* fd_io,
                   int seconds) {
    // Waiting for a port whose socket cannot exist would only time out.
    const std::string wanted = rexx_port_socket_path_wanted(name);
    if (wanted.size() > REXX_SOCKET_PATH_MAX) {
        static std::atomic<const testing::TestInfo*> told{nullptr}; // once a test is enough
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        // exchange stores this test and returns the one stored before it, so each test reports the
        // overlong path once, however often it calls.
        if (told.exchange(test) != test)
            ADD_FAILURE() << "port " << name << " has no socket: the path \"" << wanted << "\" is "
                          << wanted.size() << " bytes long, a Unix socket takes at most "
                          << REXX_SOCKET_PATH_MAX << " (is TMPDIR very long?)";
        if (result) *result = "no socket";
        return -1;
    }
    const TestStep step("the answer of port " + std::string(name) + " to \"" + line + "\"");
    // Set right before sending, so the given seconds count from this call.
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    return rexx_port_send(name, line, result, fd_io, past_deadline);
}

std::vector<std::pair<int, std::string>> test_port_send_lines(const char* name,
                                                              const std::vector<std::string>& lines,
                                                              int* fd_io, int seconds) {
    std::vector<std::pair<int, std::string>> replies;
    // With no lines, no connection is made and the result is empty.
    if (lines.empty()) return replies;
    const TestStep step("the answers of port " + std::string(name) + " to " +
                        std::to_string(lines.size()) + " lines from \"" + lines.front() + "\" on");
    if (*fd_io < 0) {
        // The connection test_port_send makes, made by a request of its own
        // whose reply is read whole before the lines go.
        std::string version;
        if (test_port_send(name, "GETVERSION", &version, fd_io, seconds) < 0) return replies;
    }
    std::string request;
    for (const std::string& line : lines)
        request += line + "\n";
    // send may take only part of the buffer, so the loop resumes where it stopped and retries on
    // EINTR. An error or a zero send ends it with no replies. MSG_NOSIGNAL makes a closed peer an
    // error rather than SIGPIPE.
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = send(*fd_io, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return replies;
        sent += static_cast<std::size_t>(n);
    }
    // The replies, each "<rc> <size>\n<text>".
    std::string got;
    // Renewed after each complete reply, so `seconds` bounds the wait between replies, not the
    // whole exchange.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (replies.size() < lines.size()) {
        const std::size_t lf = got.find('\n');
        if (lf != std::string::npos) {
            char* end = nullptr;
            const long code = std::strtol(got.c_str(), &end, 10);
            const std::size_t size = std::strtoul(end, nullptr, 10);
            // For got = "0 5\nhello…", strtol reads 0 and strtoul reads 5 after the space; lf is
            // 3, so 3+1+5 = 9 bytes must be present. With fewer bytes, the loop reads more.
            if (got.size() >= lf + 1 + size) {
                replies.emplace_back(static_cast<int>(code), got.substr(lf + 1, size));
                got.erase(0, lf + 1 + size);
                until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
                continue;
            }
        }
        pollfd p = {*fd_io, POLLIN, 0};
        // poll waits at most 100 ms, so the deadline is checked at least that often. A poll error
        // or the deadline ends the loop with the replies gathered so far.
        if (std::chrono::steady_clock::now() >= until || poll(&p, 1, 100) < 0) break;
        // A hang-up goes on to recv too, whose 0 then ends the loop.
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        char buffer[4096];
        const ssize_t n = recv(*fd_io, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    // Fewer replies than lines means a failed send, a closed peer or a wait that ran out.
    return replies;
}

// A Python script (the text after it, in single quotes) run as `nobody`, the
// system's own Python, as an ordinary user's client would be.
constexpr const char* AS_NOBODY_PYTHON =
    "setpriv --reuid=nobody --regid=nogroup --clear-groups /usr/bin/python3 -c '";

std::vector<std::pair<int, std::string>>
test_port_send_all_as_nobody(const std::string& socket, const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines)
        joined += line + "\n";
    setenv("PORT_LINES", joined.c_str(), 1); // as they stand, past the shell's quoting
    // A client that gets no answer would wait for good: ended after the hang
    // deadline of each line.
    const TestStep step("the answers to " + std::to_string(lines.size()) +
                        " lines as another user, from \"" + (lines.empty() ? "" : lines.front()) +
                        "\" on");
    // Each reply comes back as "<rc> <size>\n<text>".
    const std::string command =
        "timeout -k 5 " + std::to_string(TEST_HANG_SECONDS * lines.size()) + " " +
        AS_NOBODY_PYTHON +
        "import os, socket, sys\n"
        "for line in os.environ[\"PORT_LINES\"].splitlines():\n"
        "    s = socket.socket(socket.AF_UNIX)\n"
        "    s.connect(sys.argv[1])\n"
        "    s.sendall(line.encode() + b\"\\n\")\n"
        "    got = b\"\"\n"
        "    while b\"\\n\" not in got: got += s.recv(4096)\n"
        "    head, _, rest = got.partition(b\"\\n\")\n"
        "    rc, size = head.split()[:2]\n"
        "    while len(rest) < int(size): rest += s.recv(4096)\n"
        "    s.close()\n"
        "    sys.stdout.buffer.write(rc + b\" \" + str(len(rest)).encode() + b\"\\n\" + rest)\n"
        "    sys.stdout.flush()' '" +
        socket + "' 2>/dev/null";
    // The shell runs the client under timeout: it gets TEST_HANG_SECONDS for each line and is
    // killed 5 s after that. Its whole output is read until end of file.
    FILE* client = popen(command.c_str(), "r");
    std::string got;
    char buffer[4096];
    for (std::size_t k; client && (k = std::fread(buffer, 1, sizeof buffer, client)) > 0;)
        got.append(buffer, k);
    if (client) pclose(client);
    std::vector<std::pair<int, std::string>> replies;
    // Each reply's rc is read with atoi from its start, and its size after the first space. For "2
    // 3\nabc", the space is at 1 and the header at 3, giving reply "abc"; the next reply starts at
    // 7.
    for (std::size_t at = 0; at < got.size();) {
        const std::size_t header = got.find('\n', at);
        if (header == std::string::npos) break;
        const int rc = std::atoi(got.c_str() + at);
        const std::size_t space = got.find(' ', at);
        const std::size_t size = std::strtoul(got.c_str() + space + 1, nullptr, 10);
        // A space beyond the header line, or text cut short by a killed client, ends parsing;
        // earlier replies are kept.
        if (space > header || header + 1 + size > got.size()) break;
        replies.emplace_back(rc, got.substr(header + 1, size));
        at = header + 1 + size;
    }
    return replies;
}

int test_port_send_as_nobody(const std::string& socket, const std::string& line,
                             std::string* said) {
    said->clear();
    // One line through the many-line client; the result is -1, with said left empty, when nothing
    // came back.
    const auto replies = test_port_send_all_as_nobody(socket, {line});
    if (replies.empty()) return -1;
    *said = replies.front().second;
    return replies.front().first;
}

bool test_port_listens_as_nobody(const std::string& socket) {
    const TestStep step("the port " + socket + " to take another user's connection");
    setenv("PORT_SOCKET", socket.c_str(), 1); // as it stands, past the shell's quoting
    const std::string command =
        std::string(AS_NOBODY_PYTHON) +
        "import os, socket, sys, time\n"
        "end = time.monotonic() + float(sys.argv[1])\n"
        "while True:\n"
        "    s = socket.socket(socket.AF_UNIX)\n"
        "    try:\n"
        "        s.connect(os.environ[\"PORT_SOCKET\"])\n"
        "        sys.exit(0)\n"
        "    except OSError:\n"
        "        if time.monotonic() > end: sys.exit(1)\n"
        "        time.sleep(0.02)\n"
        "    finally:\n"
        "        s.close()' " +
        std::to_string(TEST_HANG_SECONDS) + " 2>/dev/null";
    // The Python loop tries to connect every 20 ms until TEST_HANG_SECONDS have passed. It exits 0
    // on the first accepted connection, which system reports as 0.
    return std::system(command.c_str()) == 0;
}
