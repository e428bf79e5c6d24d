// What a held file's identity says became of it, when the number the
// filesystem gave the file is handed to another file after it is removed. An
// identity taken in this run knows the file's birth time; one read back from
// a state or record does not, and is told apart by the time it was written.
#include "platform/file_identity.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

class FileIdentityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/bmx-identity-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        file = (dir / "a.raw").string();
        write("disk one");
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& bytes, std::ios::openmode mode = std::ios::trunc) {
        std::ofstream(file, std::ios::binary | mode) << bytes;
    }
    // `id` as a state or a record keeps it: no birth time.
    static FileIdentity as_recorded(FileIdentity id) {
        id.born_ns = 0;
        return id;
    }
    FileFate fate(const FileIdentity& held, bool compare_contents = true) const {
        int error = 0;
        return file_identity_fate(file, held, compare_contents, &error);
    }
    fs::path dir;
    std::string file;
};

TEST_F(FileIdentityTest, AFileMadeAtAFreedNumberIsAnotherFileHoweverTheIdentityWasKept) {
    const FileIdentity held = file_identity_at(file);
    ASSERT_TRUE(held.known);
    if (held.born_ns == 0) GTEST_SKIP() << dir << " keeps no birth times";
    // The file at the name now has the held number but was made after the
    // held file was last written: what a removed file's number given again
    // to the file that replaced it looks like, whichever number it gets.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fs::remove(file);
    write("disk two, longer");
    const FileIdentity now = file_identity_at(file);
    FileIdentity same_number = held;
    same_number.device = now.device;
    same_number.inode = now.inode;

    // Kept in this run: the birth times differ.
    EXPECT_FALSE(file_identity_same(same_number, now));
    EXPECT_EQ(fate(same_number), FileFate::replaced);
    EXPECT_EQ(fate(same_number, false), FileFate::replaced);
    // Read back from a state: its file was last written before this one was
    // made, as the held file copied with its times kept and written since
    // would be. What the name holds changed, whichever it is; a check of the
    // file alone takes it for another.
    EXPECT_EQ(fate(as_recorded(same_number)), FileFate::changed);
    EXPECT_EQ(fate(as_recorded(same_number), false), FileFate::replaced);
    EXPECT_EQ(file_identity_change(file, as_recorded(same_number), true),
              "was changed since it went in");
}

TEST_F(FileIdentityTest, TheHeldFileChangedInPlaceOrUntouchedIsStillItHoweverTheIdentityWasKept) {
    // Made with a time of writing before its birth, as an archive or a copy
    // that keeps times leaves it.
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(24 * 365));
    const FileIdentity held = file_identity_at(file);
    ASSERT_TRUE(held.known);
    for (const FileIdentity& id : {held, as_recorded(held)}) {
        EXPECT_TRUE(file_identity_same(id, file_identity_at(file)));
        EXPECT_EQ(fate(id), FileFate::same);
    }
    // Only touched, or written in place, while its time of writing is still
    // the kept one: the same file, changed.
    fs::last_write_time(file, fs::file_time_type::clock::now());
    for (const FileIdentity& id : {held, as_recorded(held)}) {
        EXPECT_EQ(fate(id), FileFate::changed);
        EXPECT_EQ(file_identity_change(file, id, true), "was changed since it went in");
    }

    // Written in place at a time after its birth: the same file, changed.
    write("disk one");
    const FileIdentity recent = file_identity_at(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    write(" and more", std::ios::app);
    for (const FileIdentity& id : {recent, as_recorded(recent)}) {
        EXPECT_TRUE(file_identity_same(id, file_identity_at(file)));
        EXPECT_EQ(fate(id), FileFate::changed);
        EXPECT_EQ(fate(id, false), FileFate::same);
    }
}

} // namespace
