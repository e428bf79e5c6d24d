// The scripting port's file, as a script beside the program meets it.
#include "platform/rexx_port.h"
#include "tests/support/checkout_paths.h"
#include "tests/support/program_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class PortFileProgram : public ProgramTest {};

// A script that waits for the port's file and connects at once finds the port
// answering, however long the program takes to listen after making its socket.
TEST_F(PortFileProgram, AScriptThatWaitsForThePortsFileFindsItAnswering) {
    for (int run = 0; run < 2; run++) { // twice on one home
        {
            setenv("LD_PRELOAD", test_slow_listen(), 1);
            AddedAsanOptions asan("verify_asan_link_order=0");
            ASSERT_TRUE(start({"PORTNAME", "E2E"}));
            unsetenv("LD_PRELOAD");
        }
        const std::filesystem::path file = rexx_port_socket_path("E2E");
        ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(file); })) << log();
        const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        ASSERT_LT(file.string().size(), sizeof addr.sun_path);
        file.string().copy(addr.sun_path, sizeof addr.sun_path - 1);
        EXPECT_EQ(connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0)
            << "the port's file is there before the port answers";
        close(client);
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
            EXPECT_EQ(entry.path(), file) << "a file the port left beside its own";
        std::string said;
        ASSERT_TRUE(port_up()) << log(); // the test's own connection, afresh
        EXPECT_EQ(send("QUIT", &said), 0) << said;
        EXPECT_EQ(wait_exit(), 0) << log();
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

} // namespace
