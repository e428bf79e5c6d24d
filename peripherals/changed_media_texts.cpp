// What is said of changed media: the ways on from a refusal, and the name
// of their kinds.
#include "peripherals/changed_media.h"

#include "peripherals/floppy.h"

namespace {
// One bit per medium: the drives' bits first, then the MDCR tape at bit FLOPPY_DRIVES
// (MEDIUM_MDCR).
constexpr int MEDIA = FLOPPY_DRIVES + 1;
} // namespace

std::string media_ways_out(u32 media, bool port) {
    // Counted first, so that each way can know whether it must name its medium.
    int count = 0;
    for (int m = 0; m < MEDIA; m++)
        count += media >> m & 1;
    std::string text;
    for (int m = 0; m < MEDIA; m++) {
        if (!(media >> m & 1)) continue;
        // Several: each way names its medium.
        const std::string it = count > 1 ? media_what(m) : "it", d = std::to_string(m);
        if (!text.empty()) text += "; ";
        // Only the MDCR tape's bit is at or past FLOPPY_DRIVES.
        if (m >= FLOPPY_DRIVES)
            text += port ? "UPDATEMDCR saves " + it + " first; EJECTMDCR drops its changes"
                         : "Update MDCR tape in the tape deck window (Peripherals > Cassette "
                           "tape deck(s)..., the port's UPDATEMDCR) saves " + it +
                               " first; Insert MDCR tape... there puts another tape in its "
                               "place and lets its changes go, as the port's EJECTMDCR drops "
                               "them";
        else if (port)
            text += "UPDATEDISK " + d + " saves " + it + " first; EJECTDISK " + d +
                    " drops its changes";
        else
            text += "Update disk... in the floppy window (the port's UPDATEDISK " + d + ") saves " +
                    it + " first; Eject disk (EJECTDISK " + d + ") drops its changes";
    }
    return text;
}

const char* media_kinds_name(int kinds) {
    // Any other value, 0 among them, names nothing ("").
    switch (kinds) {
    case MEDIA_DISKS:
        return "disks";
    case MEDIA_TAPES:
        return "tapes";
    case MEDIA_DISKS | MEDIA_TAPES:
        return "disks and tapes";
    default:
        return "";
    }
}
