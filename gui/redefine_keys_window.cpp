/*
 * Builds and runs the Redefine Keys dialog: two player columns of direction, keypad and fire keys,
 * and a middle column of console keys, a Palladium layout switch and the machine picture. Every
 * key button's gadget id comes from redefine_gadget and its text from the pending copy
 * (redefine_pending). Key presses and gadget clicks go to redefine_on_key and redefine_on_gadget.
 * While they answer NONE, show redraws the window from the pending copy; any other reason closes
 * it, and OK also commits. gui_redefine_keys reopens the dialog after each layout toggle with keep
 * set, so the pending keys survive the rebuild.
 */
#include "gui/redefine_keys_window.h"

#include "core/emu.h"
#include "core/machine_table.h"
#include "core/settings_vars.h"
#include "display/host.h"
#include "gui/dialog_parts.h"
#include "gui/dialogs.h"
#include "gui/images.h"
#include "gui/main_window.h"
#include "gui/tool_windows.h"
#include "input/keys.h"
#include "input/redefine_keys.h"
#include "platform/catalog.h"
#include "platform/gui.h"

#include <initializer_list>
#include <string>

// Window handle, 0 while closed; gui_redefine_keys_window opens nothing while it is set.
int redefine_keys_window = 0;

namespace {

constexpr int KEY_WIDTH = 80; // "123456789"
// Set by handle as the window closes; read by closed() and by the opener after the run.
RedefineClose close_reason = RedefineClose::NONE;
constexpr int REDEFINE_KEYS_ITEM = 239; // Settings > Input > Redefine keys...
// The position saved at each close and given to the next opening; -1 until the window has closed
// once.
int last_left = -1, last_top = -1;

std::string key_name(u8 code) {
    // Codes at or beyond RAW_KEYS, and keys the table gives no name, show as "-".
    const char* name = code < RAW_KEYS ? key_table[code].name : nullptr;
    return name ? name : "-";
}

GuiNode key_button(int column, int key) {
    GuiNode b = gui_node(GK_BUTTON, redefine_gadget(column, key));
    b.text = key_name(redefine_pending(column, key));
    // Every cell has the same minimum width and weight, so the cells of a grid share the spare
    // width evenly and stay aligned.
    b.min_w = KEY_WIDTH;
    b.weight = 1;
    return b;
}
GuiNode empty_cell() {
    GuiNode g = gui_node(GK_SPACE);
    g.min_w = KEY_WIDTH;
    g.weight = 1;
    return g;
}
// A row of guest keys of `column`; -1 an empty cell.
GuiNode key_row(int column, std::initializer_list<int> keys) {
    GuiNode r = gui_group(GK_HGROUP);
    for (int k : keys)
        r.children.push_back(k < 0 ? empty_cell() : key_button(column, k));
    return r;
}

std::string with_colon(const char* text) {
    return std::string(text) + ":";
}

// Each label beside its button, the buttons lined up at the right.
GuiNode labelled(const std::string* labels, const GuiNode* buttons, int n) {
    GuiNode rows = gui_group(GK_VGROUP);
    for (int i = 0; i < n; i++) {
        GuiNode text = gui_label(labels[i]);
        text.weight = 1;
        GuiNode button = buttons[i];
        // The label takes all spare width and the button none, so the buttons end in one column at
        // the right.
        button.weight = 0;
        GuiNode r = gui_group(GK_HGROUP);
        r.children = {text, button};
        rows.children.push_back(r);
    }
    return rows;
}

GuiNode player_group(int column) {
    // Column 0 is the left player, any other column the right one.
    GuiNode g = gui_group(GK_VGROUP, column ? cat_str(281, "Right") : cat_str(280, "Left"));
    GuiNode dirs = gui_group(GK_VGROUP, " ");
    dirs.children = {key_row(column, {GK_UP_LEFT, GK_UP, GK_UP_RIGHT}),
                     key_row(column, {GK_LEFT, -1, GK_RIGHT}),
                     key_row(column, {GK_DOWN_LEFT, GK_DOWN, GK_DOWN_RIGHT})};
    GuiNode pad = gui_group(GK_VGROUP, " ");
    // With Palladium keys shown, three rows (key 2 alone, 13 to 15, then 1, 16 and 3) stand above
    // the rows of keys 4 to 12; otherwise a single row of keys 1 to 3 does.
    if (palladium_redefinekeys) {
        pad.children.push_back(key_row(column, {-1, 2, -1}));
        pad.children.push_back(key_row(column, {13, 14, 15}));
        pad.children.push_back(key_row(column, {1, 16, 3}));
    } else {
        pad.children.push_back(key_row(column, {1, 2, 3}));
    }
    pad.children.push_back(key_row(column, {4, 5, 6}));
    pad.children.push_back(key_row(column, {7, 8, 9}));
    pad.children.push_back(key_row(column, {10, 11, 12}));

    // Each fire key with the catalog number and English default of its label.
    static constexpr struct {
        int key, number;
        const char* english;
    } FIRE[4] = {{GK_FIRE1, 435, "1st button"},
                 {GK_FIRE2, 436, "2nd button"},
                 {GK_FIRE3, 437, "3rd button"},
                 {GK_FIRE4, 438, "4th button"}};
    std::string labels[4];
    GuiNode buttons[4];
    for (int i = 0; i < 4; i++) {
        labels[i] = with_colon(cat_str(FIRE[i].number, FIRE[i].english));
        buttons[i] = key_button(column, FIRE[i].key);
    }
    GuiNode fire = gui_group(GK_VGROUP, " ");
    fire.children.push_back(labelled(labels, buttons, 4));
    g.children = {dirs, pad, fire};
    g.weight = 1;
    return g;
}

GuiNode middle_column() {
    std::string labels[4];
    GuiNode buttons[4];
    for (int i = 0; i < 4; i++) {
        // Labels come from the live machine row; a console key without one is labelled "-:".
        const char* l = machine_live_row().console_labels[i];
        labels[i] = with_colon(l ? l : "-");
        buttons[i] = key_button(REDEFINE_CONSOLE, i);
    }
    GuiNode console = gui_group(GK_VGROUP, cat_str(653, "Console"));
    console.children.push_back(labelled(labels, buttons, 4));
    GuiNode box = gui_node(GK_CHECKBOX, GID_REDEF_PALLADIUM);
    box.text = cat_str(642, "Show Palladium keys?");
    box.value = palladium_redefinekeys ? 1 : 0;
    GuiNode picture = gui_node(GK_IMAGE);
    // The picture gets an image only when gui_machine_picture gives a row of 0 or more.
    const int row = gui_machine_picture(memmap);
    if (row >= 0) picture.image = gui_image(row);
    picture.centred = true;
    GuiNode c = gui_group(GK_VGROUP);
    c.children = {console, box, picture};
    return c;
}

GuiWindowDesc describe() {
    GuiWindowDesc d;
    d.title = cat_str(123, "Redefine Keys");
    // A key clicked waits for any key, letters too; R, O and C alone answer
    // as its buttons otherwise (redefine_on_key).
    d.letters_to_handler = true;
    // Reopens where it last was; a rebuild after a toggle keeps its place.
    d.left = last_left;
    d.top = last_top;
    d.root = gui_group(GK_VGROUP);
    GuiNode columns = gui_group(GK_HGROUP);
    columns.children = {player_group(0), middle_column(), player_group(1)};
    d.root.children = {columns,
                       gui_reset_ok_cancel(GID_REDEF_RESET, GID_REDEF_OK, GID_REDEF_CANCEL, true)};
    return d;
}

// Every shown button's text and pressed state from the pending copy, the
// fire buttons on their colours, and the reset rule.
void show() {
    const int win = redefine_keys_window;
    static constexpr int FIRE[4] = {GK_FIRE1, GK_FIRE2, GK_FIRE3, GK_FIRE4};
    for (int column = 0; column <= REDEFINE_CONSOLE; column++)
        for (int key = 0; key < (column == REDEFINE_CONSOLE ? 4 : KEYPAD_KEYS); key++) {
            const int gid = redefine_gadget(column, key);
            if (gid < 0) continue;
            gui_set_text(win, gid, key_name(redefine_pending(column, key)).c_str());
            const bool waiting = redefine_wait.column == column && redefine_wait.key == key;
            gui_set_selected(win, gid, waiting);
            int pen = -1;
            // pen is the fire key's index, only in the player columns; -1 for any other key.
            for (int f = 0; f < 4 && column != REDEFINE_CONSOLE; f++)
                if (key == FIRE[f]) pen = f;
            // The key waiting for a press takes extra pen 4, the fire keys pens 0 to 3 (GK_FIRE3
            // not waiting gets pen 2), any other key -1.
            const int rgb = waiting ? static_cast<int>(display_extra_pen_rgb(4))
                            : pen >= 0 ? static_cast<int>(display_extra_pen_rgb(pen))
                                       : -1;
            gui_set_background(win, gid, rgb);
        }
    // Reset is disabled while the keys are the defaults.
    gui_set_disabled(win, GID_REDEF_RESET, redefine_keys_are_defaults());
}

bool handle(const GuiEvent& e) {
    RedefineClose reason = RedefineClose::NONE;
    switch (e.type) {
    case GE_CLOSE:
        // The close gadget answers as OK does, so it commits the pending keys.
        reason = RedefineClose::OK;
        break;
    case GE_RAWKEY:
        reason = redefine_on_key(e.code);
        break;
    case GE_GADGET:
        reason = redefine_on_gadget(e.gid, e.code);
        break;
    default:
        return false;
    }
    // After every event that does not close, the whole window is redrawn from the pending copy.
    if (reason == RedefineClose::NONE) {
        show();
        return false;
    }
    close_reason = reason;
    // The position is read while the window still exists, for describe to reopen it there.
    gui_window_position(redefine_keys_window, &last_left, &last_top, nullptr, nullptr);
    // Only OK commits; any other reason leaves the committed keys as they were, the pending copy
    // included, for a reopen with keep.
    if (reason == RedefineClose::OK) redefine_keys_commit();
    return true;
}

// After the window closed: what OK and the toggle still do.
void closed() {
    redefine_keys_window = 0;
    redefine_wait = RedefineWait{};
    // Events queued for the main window meanwhile are discarded and the guest's key matrix
    // cleared, so no key held during the dialog stays down afterwards.
    gui_flush_main_port();
    input_clear_key_matrix();
    if (close_reason == RedefineClose::OK) {
        // Every window that shows key names shows the new ones.
        gui_close_all_subwindows();
        gui_reopen_subwindows();
    }
}

} // namespace

int gui_redefine_keys_window(int keep) {
    // Returns 0 and opens nothing when the dialog is already open or cannot be used.
    if (redefine_keys_window || !redefine_keys_available()) return 0;
    const bool modal = gui_dialog_begin();
    // keep 0 loads the pending copy afresh; keep 1 leaves the user's pending edits for the rebuilt
    // layout.
    if (!keep) redefine_keys_load();
    redefine_wait = RedefineWait{};
    close_reason = RedefineClose::NONE;
    gui_load_image(37, 39, 0); // ok, cancel, reset
    redefine_keys_window = gui_dialog_window_open(describe());
    if (!redefine_keys_window) {
        gui_dialog_abandon(modal);
        return 0;
    }
    // Key gadgets are enabled for the current memory map before the first drawing.
    gui_key_gadgets_for_map();
    show();
    // Open modeless, a switch rebuilds it for the new machine, with the keys
    // the user has pending.
    gui_dialog_run(
        modal, redefine_keys_window, handle,
        [modal] {
            closed();
            // Without the modal loop (a command of the scripting port) the
            // dialog reopens itself in the other layout.
            if (!modal && close_reason == RedefineClose::TOGGLE) gui_redefine_keys_window(1);
        },
        {REDEFINE_KEYS_ITEM, [] { gui_redefine_keys_window(1); }});
    // 1 only after a modal run closed by the toggle: gui_redefine_keys then opens the dialog again
    // with keep set.
    return modal && close_reason == RedefineClose::TOGGLE ? 1 : 0;
}

void gui_redefine_keys() {
    // Open modeless (from the port) and minimised: the item shows it again,
    // as every opener does.
    if (redefine_keys_window && gui_window_is_open(redefine_keys_window)) {
        gui_window_show_again(redefine_keys_window);
        return;
    }
    int keep = 0;
    // Each layout toggle reopens the dialog, keeping the pending keys, until it closes another
    // way.
    while (gui_redefine_keys_window(keep))
        keep = 1;
}

void gui_key_gadgets_enable(int flag, bool enable) {
    if (redefine_keys_window) {
        // The gadget depends on the layout shown; a negative id means the flag has no gadget in
        // it.
        const int gid = redefine_flag_gadget(flag, palladium_redefinekeys != 0);
        if (gid >= 0) gui_set_disabled(redefine_keys_window, gid, !enable);
    }
    // The setter leaves a closed Game Information window alone.
    const int gid = gameinfo_flag_gadget(flag, palladium_gameinfo != 0);
    // Game Information is set through its tool-window setter, with its own Palladium layout flag.
    if (gid >= 0) gui_set_enabled(TW_GAMEINFO, gid, enable ? 1u : 0u);
}

void gui_key_gadgets_for_map() {
    const MemmapDesc& map = memmap_desc();
    // Each guest key's gadgets are enabled exactly when the memory map's keys entry for it is
    // nonzero.
    for (int i = 0; i < GUEST_KEYS; i++)
        gui_key_gadgets_enable(i, map.keys[i] != 0);
}
