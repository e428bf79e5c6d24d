#include "peripherals/disk_files.h"

#include "peripherals/disk_lineage.h"
#include "peripherals/floppy.h"
#include "platform/file_identity.h"
#include "platform/paths.h"

namespace {

// The disk in `drive` against its file: the file taken into the drive where
// it is newer; what is said (`at_start`: by the start, else by an OPEN of the
// file). "" where nothing is said: the same, or the file older.
std::string against_file(int drive, bool at_start, bool* taken) {
    *taken = false;
    FloppyDrive& d = drives[drive];
    if (!drive_has_disk(drive) || drive >= floppy_drive_count() || !d.file_name[0]) return "";
    const std::string name = d.file_name, host = path_to_host(name), n = std::to_string(drive);
    const std::string disk = "The disk in drive " + n;
    std::vector<u8> file;
    std::string why;
    if (!floppy_file_image(drive, &file, &why)) {
        // Said where the file is no longer the one the disk took or saved.
        int error = 0;
        if (why.empty() || file_identity_fate(host, d.file_identity, true, &error) == FileFate::same)
            return "";
        return disk + " stays as it is: its file \"" + host + "\" is no disk the drive takes now (" +
               why + ").";
    }
    const u32 bytes = floppy_geometry().image_bytes;
    const DiskCopy here = disk_lineage_copy(drive, d.image, bytes);
    switch (disk_file_order(drive, d.image, bytes, file)) {
    case CopyOrder::first_newer: {
        DiskCopy there = disk_copy_noted(file.data(), file.size());
        const bool saved_from = disk_copies_order(there, here) == CopyOrder::first_newer;
        there.noted = true; // taken from its file: made from what this run knows
        floppy_take_image(drive, file.data(), name.c_str());
        disk_lineage_took_copy(drive, there, true);
        *taken = true;
        const std::string from = at_start ? "the copy this start brought back" : "the one it held";
        return disk + " is the one its file \"" + host + "\" holds now: " +
               (saved_from ? "it was saved there after " + from +
                                 " was kept, and holds that copy's changes and more."
                           : "another program wrote the file after the drive took the disk from "
                             "it or saved it there, and " + from + " had no change of its own.");
    }
    case CopyOrder::neither:
        return "The file \"" + host + "\" of the disk in drive " + n +
               " now holds another version of it (another program wrote it, and the disk in the "
               "drive holds a change of its own: neither is made from the other). The one in drive " +
               n + " stays, changed: UPDATEDISK " + n +
               " <file> saves it under another name (Update disk... asks for one); EJECTDISK " + n +
               " drops its changes, and opening \"" + host + "\" then takes the file's version.";
    default:
        return "";
    }
}

} // namespace

std::vector<std::string> disk_files_at_start() {
    std::vector<std::string> said;
    for (int d = 0; d < floppy_drive_count(); d++) {
        bool taken = false;
        if (std::string text = against_file(d, true, &taken); !text.empty())
            said.push_back(std::move(text));
    }
    return said;
}

std::string disk_file_opened_again(int drive, bool* taken) {
    return against_file(drive, false, taken);
}
