/*
 * Builds the GuiNode trees that the dialogs are made of, and turns raw key codes into dialog
 * actions. The title and text builders all start from the base gui_node, which sets only the kind
 * and id. Legends are built and painted in two steps that are tied by ids: gui_legend gives row i
 * the id GID_LEGEND_FIRST + i, and gui_legend_paint colours those same ids later. gui_fit_text
 * first shortens long quoted paths and then wraps each line at spaces.
 */
#include "gui/dialog_parts.h"

#include <algorithm>

#include "display/host.h"
#include "gui/images.h"
#include "input/keys.h"
#include "platform/catalog.h"

namespace {
// Interface image numbers passed to gui_image for the OK, Cancel and Reset buttons.
constexpr int IMAGE_OK = 37, IMAGE_CANCEL = 38, IMAGE_RESET = 39;
// Raw key codes checked for the R, O and C letters.
constexpr int RAW_R = 0x13, RAW_O = 0x18, RAW_C = 0x33;
} // namespace

GuiNode gui_node(GuiKind kind, int gid) {
    GuiNode n;
    n.kind = kind;
    n.gid = gid;
    return n;
}

GuiNode gui_label(const std::string& text) {
    GuiNode n = gui_node(GK_LABEL);
    n.text = text;
    return n;
}

GuiNode gui_group(GuiKind kind, const std::string& title) {
    GuiNode n = gui_node(kind);
    n.text = title;
    n.framed = !title.empty();
    return n;
}

GuiNode gui_node(GuiKind kind, int gid, std::string text) {
    GuiNode n = gui_node(kind, gid);
    n.text = std::move(text);
    return n;
}

GuiNode gui_group(GuiKind kind, std::vector<GuiNode> children, const char* frame) {
    // A null frame becomes an empty title, which leaves the group unframed.
    GuiNode g = gui_group(kind, frame ? frame : "");
    g.children = std::move(children);
    return g;
}

GuiNode gui_text_button(int gid, int number, const char* english, int image) {
    GuiNode b = gui_node(GK_BUTTON, gid);
    // An image of 0 puts no image on the button.
    b.text = cat_str(number, english);
    if (image) b.image = gui_image(image);
    b.weight = 1;
    return b;
}

// Three shapes: reset_gid 0 gives just OK and Cancel; reset_alone false gives Reset, OK and Cancel
// in one row; true gives a vertical group with Reset above the OK/Cancel row.
GuiNode gui_reset_ok_cancel(int reset_gid, int ok_gid, int cancel_gid, bool reset_alone) {
    GuiNode ok_cancel = gui_group(GK_HGROUP);
    ok_cancel.children = {gui_text_button(ok_gid, 765, "_OK", IMAGE_OK),
                          gui_text_button(cancel_gid, 136, "_Cancel", IMAGE_CANCEL)};
    if (!reset_gid) return ok_cancel;
    GuiNode reset = gui_text_button(reset_gid, 148, "_Reset to defaults", IMAGE_RESET);
    if (!reset_alone) {
        ok_cancel.children.insert(ok_cancel.children.begin(), reset);
        return ok_cancel;
    }
    GuiNode rows = gui_group(GK_VGROUP);
    rows.children = {reset, ok_cancel};
    return rows;
}

DialogKey gui_dialog_key(int code, bool letters) {
    switch (code) {
    case RAW_ENTER:
    case RAW_RETURN:
        return DialogKey::OK;
    case RAW_ESC:
        return DialogKey::CANCEL;
    case RAW_R:
        return letters ? DialogKey::RESET : DialogKey::NONE;
    case RAW_O:
        return letters ? DialogKey::OK : DialogKey::NONE;
    case RAW_C:
        return letters ? DialogKey::CANCEL : DialogKey::NONE;
    default:
        return DialogKey::NONE;
    }
}

// Row 2 gets id 4002. The trailing space of weight 1 comes last in the group.
GuiNode gui_legend(const std::vector<LegendRow>& rows) {
    GuiNode g = gui_group(GK_VGROUP, cat_str(633, "Legend"));
    for (std::size_t i = 0; i < rows.size(); i++) {
        GuiNode b = gui_node(GK_STRING, GID_LEGEND_FIRST + static_cast<int>(i));
        b.readonly = true;
        b.text = rows[i].text;
        g.children.push_back(b);
    }
    GuiNode rest = gui_node(GK_SPACE);
    rest.weight = 1;
    g.children.push_back(rest);
    return g;
}

// win must hold the fields of a gui_legend built from the same rows in the same order, or other
// ids get coloured.
void gui_legend_paint(int win, const std::vector<LegendRow>& rows) {
    for (std::size_t i = 0; i < rows.size(); i++)
        gui_set_background(win, GID_LEGEND_FIRST + static_cast<int>(i),
                           static_cast<int>(display_extra_pen_rgb(rows[i].pen)));
}

std::string gui_fit_text(const std::string& text, std::size_t columns) {
    // The quoted paths shortened in the middle; "…" is one character shown.
    const std::size_t longest = std::max<std::size_t>(columns / 2, 8);
    std::string shortened;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('"', at);
        const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
        // A line with no opening quote, or one whose quote is never closed, is copied unchanged
        // from `at` to the end.
        if (close == std::string::npos) {
            shortened += text.substr(at);
            break;
        }
        std::string quoted = text.substr(open + 1, close - open - 1);
        if (quoted.size() > longest && quoted.find('/') != std::string::npos) {
            // For longest 60: head 20 and tail 39, plus the ellipsis, makes 60 shown characters.
            const std::size_t head = longest / 3, tail = longest - head - 1;
            quoted = quoted.substr(0, head) + "\u2026" + quoted.substr(quoted.size() - tail);
        }
        shortened += text.substr(at, open - at) + "\"" + quoted + "\"";
        at = close + 1;
    }
    // Each line broken at its last space that keeps it within `columns`
    // (counted in bytes: the shown characters are fewer).
    std::string fitted, line;
    const auto flush = [&](bool last) {
        while (line.size() > columns) {
            // Cuts at the last space at index ≤ columns. With columns 10, "aaaa bbbbbb cc" cuts at
            // 4, leaving "bbbbbb cc". With no such space, it cuts at the first space beyond
            // columns. With no space at all, the line stays over-long.
            std::size_t cut = line.rfind(' ', columns);
            if (cut == std::string::npos || cut == 0) cut = line.find(' ', columns);
            if (cut == std::string::npos) break;
            fitted += line.substr(0, cut) + "\n";
            // The space at the cut is dropped.
            line.erase(0, cut + 1);
        }
        // Only the last line gets no newline, so input ending in '\n' keeps its final newline.
        fitted += line + (last ? "" : "\n");
        line.clear();
    };
    for (const char c : shortened) {
        if (c == '\n') {
            flush(false);
            continue;
        }
        line += c;
    }
    flush(true);
    return fitted;
}
