// What a held file's identity says became of it, when the number the
// filesystem gave the file is handed to another file after it is removed. An
// identity taken in this run knows the file's birth time; one read back from
// a state does not, and is told apart by when that state was written, or,
// where that is unknown too, by the time the file was written.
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
    // `id` as a state keeps it: no birth time, and read back from a state
    // written by `taken_by_ns` (0: unknown).
    static FileIdentity as_recorded(FileIdentity id, std::int64_t taken_by_ns = 0) {
        id.born_ns = 0;
        id.taken_by_ns = taken_by_ns;
        return id;
    }
    static std::int64_t now_ns() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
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
    const std::int64_t state_written = now_ns();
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
    // Read back from a state written before this file was made: another
    // file, whatever it holds, as it is on a filesystem that hands out a
    // fresh number.
    for (const char* bytes : {"disk two, longer", "disk one"}) {
        write(bytes);
        FileIdentity held_then = same_number;
        held_then.size = file_identity_at(file).size;
        held_then.written_ns = file_identity_at(file).written_ns;
        for (const FileIdentity& id : {same_number, held_then}) {
            EXPECT_FALSE(file_identity_same(as_recorded(id, state_written), now));
            EXPECT_EQ(fate(as_recorded(id, state_written)), FileFate::replaced);
            EXPECT_EQ(fate(as_recorded(id, state_written), false), FileFate::replaced);
        }
    }
    write("disk two, longer");
    EXPECT_EQ(file_identity_change(file, as_recorded(same_number, state_written), true),
              "was replaced by another file since it went in");
    // Read back from a state of unknown time: its file was last written
    // before this one was made, as the held file copied with its times kept
    // and written since would be. What the name holds changed, whichever it
    // is; a check of the file alone takes it for another.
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
    // A state written after it was made holds the copy.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const FileIdentity in_state = as_recorded(held, now_ns());
    for (const FileIdentity& id : {held, as_recorded(held), in_state}) {
        EXPECT_TRUE(file_identity_same(id, file_identity_at(file)));
        EXPECT_EQ(fate(id), FileFate::same);
    }
    // Only touched, or written in place, while its time of writing is still
    // the kept one: the same file, changed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fs::last_write_time(file, fs::file_time_type::clock::now());
    for (const FileIdentity& id : {held, as_recorded(held), in_state}) {
        EXPECT_EQ(fate(id), FileFate::changed);
        EXPECT_EQ(file_identity_change(file, id, true), "was changed since it went in");
    }

    // Written in place at a time after its birth: the same file, changed.
    write("disk one");
    const FileIdentity recent = file_identity_at(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    write(" and more", std::ios::app);
    for (const FileIdentity& id : {recent, as_recorded(recent), as_recorded(recent, now_ns())}) {
        EXPECT_TRUE(file_identity_same(id, file_identity_at(file)));
        EXPECT_EQ(fate(id), FileFate::changed);
        EXPECT_EQ(fate(id, false), FileFate::same);
    }
}

} // namespace
