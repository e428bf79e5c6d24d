// The file of a disk in a drive is one of the disk's copies, ordered by the
// one rule of copies (peripherals/disk_lineage.h): by what it holds against
// what the drive took from it or saved to it, never by its time. A file
// newer than the disk (saved from a copy made from it, or written by another
// program while the drive kept the disk as it was there) is taken into the
// drive; where both changed, neither is older: the disk stays, and the file's
// other version is named with the way on; a file the drive cannot take
// stays apart, said with why.
//
//   for (const std::string& line : disk_files_at_start()) say_at_start(line);
#pragma once

#include <string>
#include <vector>

// At the start, each disk in a drive against what its file holds now: what
// is said of each (none where the file holds the disk, or an older copy).
std::vector<std::string> disk_files_at_start();
// An OPEN of the file of the disk in `drive`: the file taken where it is
// newer (`*taken`), or what is said of a file that holds another version or
// no disk the drive takes; "" when the disk simply stays as it is.
std::string disk_file_opened_again(int drive, bool* taken);
