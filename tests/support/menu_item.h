// Test support: a menu's item by its id, found through every submenu.
#pragma once

#include "platform/gui.h"

#include <vector>

inline const GuiMenuItem* menu_item(const std::vector<GuiMenuItem>& items, int id) {
    for (const GuiMenuItem& m : items) {
        if (m.id == id) return &m;
        if (const GuiMenuItem* s = menu_item(m.sub, id)) return s;
    }
    return nullptr;
}
