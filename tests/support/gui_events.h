// Test support: the host events a user's acts reach a window as (a key with
// its qualifiers, a gadget with its code, the close gadget).
#pragma once

#include "platform/gui.h"

#include <cstdint>

inline GuiEvent key(int code, std::uint16_t qualifier = 0) {
    return {GE_RAWKEY, 0, code, qualifier, 0, 0, {}};
}
inline GuiEvent gadget(int gid, int code = 0) {
    return {GE_GADGET, gid, code, 0, 0, 0, {}};
}
inline GuiEvent close_event() {
    return {GE_CLOSE, 0, 0, 0, 0, 0, {}};
}
