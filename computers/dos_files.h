// What the host sides of the guest disk systems share: host file names made
// from directory entries, today's date, and reading a host file to put on a
// disk.
#pragma once

#include "core/types.h"

#include <string>
#include <vector>

// A character of a disk's name as the host sees it: control characters,
// Delete and the bytes from 128 up become "_", so that no name steers a
// terminal or breaks a line of text.
char dos_safe_char(char c);
// A directory entry's name or a disk's identity as the listings print it,
// each character made safe as on extraction.
std::string dos_shown_name(std::string text);
// "name.ext" (or "name" without an extension) as a safe file name in the
// current drawer: path separators, colons and unsafe characters become
// "_", and so does a leading ".", so that a directory entry can name no
// other drawer and no hidden file.
std::string dos_host_name(const char* name, const char* ext);
// What every disk system says of a disk that holds no file list of its own
// (never formatted: all $E5, or another system's): its listing shows no
// file and nothing is put on it.
constexpr const char* DOS_NONE = "Disk holds no DOS!";
// Today: day 1-31, month 1-12, year modulo 100.
void dos_today(int* day, int* month, int* year);
// Reads host file `path` whole (at most `limit` bytes); false when it cannot
// be opened or read, or is larger.
bool dos_read_host_file(const char* path, std::vector<u8>* out, u32 limit);
// The file part of a host path.
std::string dos_file_part(const char* path);
// Refuses a put or rename: the reason (without the blank line that follows a
// message) into `why` for the caller to give, or printed when `why` is
// nullptr. Returns false.
bool dos_refuse(std::string* why, const char* format, ...) __attribute__((format(printf, 2, 3)));
// What a refusal over a damaged disk ends with: the way on, which writes
// nothing more on that disk.
constexpr const char* DOS_DAMAGED_WAY_ON =
    "Copy the disk's files off with EXTRACT, then INJECT them onto a new disk (Create disk in "
    "the floppy window, Peripherals > Floppy disk drive(s)...).";
// Refuses a command over a damaged disk, as dos_refuse does: the reason
// `format` gives, "!", then DOS_DAMAGED_WAY_ON.
bool dos_refuse_damaged(std::string* why, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Refuses `name` for a disk of `system` ("BINBUG"), as dos_refuse does:
// "Can't name a file "name" on a BINBUG disk: reason!", the name's control
// characters shown as "\x01".
bool dos_refuse_name(std::string* why, const char* system, const std::string& name,
                     const std::string& reason);
// What no disk system stores in a name, whatever its own rules: control
// characters and Delete (shown and extracted as "_"), bytes from 128 up (no
// ASCII: a BINBUG entry whose name starts with one is free, a TWIN's reads as
// a damaged file list, and the listings show them as "_"), blanks (the
// listings pad names with them, the TWIN's list too) and double quotes (the
// debugger's line reads a name in quotes without them: such a name could not
// be typed back). False after the refusal of `name` on a disk of `system`.
bool dos_name_chars_ok(const char* system, const std::string& name, std::string* why);
