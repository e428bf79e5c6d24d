/*
 * Keeps the tool windows: a table ranks each one for the event, reopen and refresh passes, and
 * each window's code registers its open, close, release, refresh, input and is_open operations in
 * gui_subwin_ops. gui_open_subwindow opens a window through the host, records which window owns
 * each gadget id and updates its menu item; gui_close_subwindow saves its position and whether it
 * was minimised. gui_close_all_subwindows marks every open window for reopening, and
 * gui_reopen_subwindows brings them back in reopen order as rebuilds, without activation and
 * minimised as they were left. The setters reach a gadget only while its window has a handle.
 */
#include "gui/tool_windows.h"

#include "commands/help_links.h"
#include "commands/menu_state.h"
#include "core/frame.h"
#include "core/machine.h"
#include "gui/dialogs.h"
#include "gui/iconify.h"
#include "gui/main_window.h"
#include "gui/requesters.h"
#include "gui/ui_pass.h"
#include "input/key_events.h"
#include "input/keys.h"
#include "platform/catalog.h"

// clang-format off
const ToolWindowRow tool_window_table[TOOL_WINDOWS] = {
    {TW_CONTROLS,      "guest controls",          0,  0,  0},
    {TW_DIPS,          "DIP switches",            1,  1,  9},
    {TW_GAMEINFO,      "game information",        3,  3, 11},
    {TW_MEMORY,        "memory editor",           4,  4,  2},
    {TW_CPU,           "CPU monitor",             5,  5,  5},
    {TW_OPCODES,       "opcodes",                 8,  6, 12},
    {TW_PALETTE,       "palette editor",          9,  7, 13},
    {TW_TAPE,          "tape deck",              14, 11,  4},
    {TW_SPRITES,       "sprite editor",          13,  9,  1},
    {TW_SPEED,         "speed",                  12, 10, 16},
    {TW_HOST_KEYBOARD, "host keyboard",          15, 12, 17},
    {TW_HOST_PADS,     "host gamepads",          16, 13, 18},
    {TW_VIDEO_CHIP,    "video chip monitor",      7, 15,  7},
    {TW_PSG,           "PSG monitor",             6, 14,  6},
    {TW_MUSIC,         "musical keyboard",       17, 16,  3},
    {TW_NONE,          "",                       -1, -1, -1},
    {TW_PRINTER,       "printer",                11,  8, 15},
    {TW_FLOPPY,        "floppy drives",           2,  2, 10},
    {TW_PAPERTAPE,     "papertape",              10, 17, 14},
    {TW_INSTRUMENTS,   "laboratory instruments", 18, 18,  8},
};
// clang-format on

static ToolWindowOrder order_by(int ToolWindowRow::*rank) {
    // Each row whose rank lies in 0 to TOOL_WINDOWS_USED - 1 is placed at that index; the -1 ranks
    // of TW_NONE leave it out. For example TW_TAPE's event rank 14 puts it at slot 14 of the event
    // order.
    ToolWindowOrder order{};
    for (const ToolWindowRow& row : tool_window_table)
        if (row.*rank >= 0 && row.*rank < TOOL_WINDOWS_USED) order[row.*rank] = row.id;
    return order;
}

// Built from the table during static initialisation.
const ToolWindowOrder tool_window_event_order = order_by(&ToolWindowRow::event_rank);
const ToolWindowOrder tool_window_reopen_order = order_by(&ToolWindowRow::reopen_rank);
const ToolWindowOrder tool_window_refresh_order = order_by(&ToolWindowRow::refresh_rank);

// The menu item of each window, indexed by window id; -1 for the slot with no window.
const i32 gui_subwin_menu_id[TOOL_WINDOWS] = {173, 174, 272, 30,  166, 275, 31,  183, 33,  256,
                                              274, 273, 168, 167, 169, -1,  187, 184, 186, 185};

// Filled in by each window's code; gui_tool_windows_reset clears every entry.
SubwindowOps gui_subwin_ops[TOOL_WINDOWS];
// Set by gui_close_all_subwindows, read by gui_reopen_subwindows, which then clears every flag.
u8 gui_subwin_reopen[TOOL_WINDOWS];
// Host handle of each window opened through gui_open_subwindow, 0 while closed; a window opened
// otherwise reports through its is_open operation.
int gui_subwin_window[TOOL_WINDOWS];
// Saved left and top of each window; -1 means none saved, and the description's own placement is
// used.
std::int16_t gui_subwin_pos[TOOL_WINDOWS][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
                                                {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
                                                {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
                                                {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
// The window owning each gadget id; 0 makes gui_point_in_gadget look in the main window.
int gui_gadgets[GUI_GADGETS];
// Text for the shared setters, which ignore their value argument and show this buffer.
char gui_text_buffer[GUI_TEXT_BUFFER];

// Inside gui_reopen_subwindows.
static bool reopening = false;
// Inside a rebuild of the program's own (gui_reopen_subwindows,
// gui_rebuild_subwindow): a window comes back minimised when it was closed so.
static int rebuilding = 0;
// Whether each window was minimised when it last closed.
static bool closed_minimised[TOOL_WINDOWS];

// Runs `open` as a rebuild of the program's own.
template <class Open> static void as_rebuilt(const Open& open) {
    // A count rather than a flag, so a rebuild started inside another one leaves the outer one
    // still marked when it ends.
    ++rebuilding;
    open();
    --rebuilding;
}

static bool valid(int w) {
    return w >= 0 && w < TOOL_WINDOWS;
}

bool gui_tool_window_open(ToolWindow w) {
    if (!valid(w)) return false;
    if (gui_subwin_window[w]) return true;
    // Open with a handle, or when its is_open operation says so.
    return gui_subwin_ops[w].is_open && gui_subwin_ops[w].is_open();
}

bool gui_tool_window_shown(ToolWindow w) {
    // A window without a handle counts as shown whenever it is open, since only handles can be
    // asked whether they are minimised.
    return gui_tool_window_open(w) && !(gui_subwin_window[w] && gui_window_minimised(gui_subwin_window[w]));
}

static void open_or_raise(ToolWindow w, void (*raise)(int)) {
    if (!valid(w)) return;
    if (gui_tool_window_open(w)) {
        // Only a window with a handle is raised: shown again by gui_open_tool_window, activated by
        // gui_offer_tool_window.
        if (gui_subwin_window[w]) raise(gui_subwin_window[w]);
        return;
    }
    // A window with no open operation stays closed.
    if (gui_subwin_ops[w].open) gui_subwin_ops[w].open();
}

void gui_open_tool_window(ToolWindow w) {
    open_or_raise(w, gui_window_show_again);
}

void gui_offer_tool_window(ToolWindow w) {
    open_or_raise(w, gui_window_activate);
}

// Closes one window the way it closes itself.
static void close_one(ToolWindow w) {
    if (gui_subwin_ops[w].close) gui_subwin_ops[w].close();
    gui_close_subwindow(w); // nothing when its own close did it
}

void gui_close_all_subwindows() {
    for (const ToolWindowRow& row : tool_window_table) {
        // Windows with a negative reopen rank, and closed ones, are skipped; each one closed here
        // is marked to come back.
        if (row.reopen_rank < 0 || !gui_tool_window_open(row.id)) continue;
        close_one(row.id);
        gui_subwin_reopen[row.id] = 1;
    }
    // The dialogs of the machine that runs go with them.
    gui_dialogs_close_for_rebuild();
}

static void enter_gadgets(const GuiNode& n, int win) {
    // Ids 0 and out of range are not recorded; an id already held by another window is taken over
    // by this one.
    if (n.gid > 0 && n.gid < GUI_GADGETS) gui_gadgets[n.gid] = win;
    for (const GuiNode& c : n.children)
        enter_gadgets(c, win);
}

int gui_open_subwindow(ToolWindow id, GuiWindowDesc desc) {
    if (!valid(id)) return 0;
    // Already open: returns 1 without changing it.
    if (gui_subwin_window[id]) return 1;
    // The help node defaults to one chosen by the window id and the current machine.
    if (desc.help_node.empty()) desc.help_node = help_window_node(id, static_cast<int>(machine));
    // Reopened, it takes no activation: the keys stay with the main window
    // (a window manager would give them to the last window it mapped).
    if (reopening) desc.activate = false;
    // Rebuilt, it comes back as the user left it, minimised included; the
    // user's own request opens it on the desktop.
    desc.minimised = rebuilding > 0 && closed_minimised[id];
    // A saved position overrides the description's placement.
    if (gui_subwin_pos[id][0] != -1) {
        desc.left = gui_subwin_pos[id][0];
        desc.top = gui_subwin_pos[id][1];
    }
    const int win = gui_window_open(desc);
    if (!win) {
        // On failure the user is warned, 0 is returned, and the handle stays 0.
        gui_warning(cat_str(156, "Can't open window!"));
        return 0;
    }
    gui_subwin_window[id] = win;
    enter_gadgets(desc.root, win);
    gui_update_menu_item(gui_subwin_menu_id[id]);
    return 1;
}

void gui_close_subwindow(ToolWindow id) {
    if (!valid(id) || !gui_subwin_window[id]) return;
    const int win = gui_subwin_window[id];
    int left = -1, top = -1;
    // Read before the window is closed and stored as 16-bit values for the next opening.
    gui_window_position(win, &left, &top, nullptr, nullptr);
    gui_subwin_pos[id][0] = static_cast<std::int16_t>(left);
    gui_subwin_pos[id][1] = static_cast<std::int16_t>(top);
    // Kept so a rebuild brings the window back minimised when it was.
    closed_minimised[id] = gui_window_minimised(win);
    gui_window_close(win);
    gui_subwin_window[id] = 0;
    // release runs after the handle has been cleared, so the window already counts as closed for
    // it.
    if (gui_subwin_ops[id].release) gui_subwin_ops[id].release();
    if (id == TW_PALETTE) gui_refresh_menus(); // the colour sets come back
    gui_update_menu_item(gui_subwin_menu_id[id]);
}

void gui_activate_subwindow(ToolWindow id) {
    // Never during a reopen pass, so the keys stay with the main window.
    if (valid(id) && gui_subwin_window[id] && !reopening) gui_window_activate(gui_subwin_window[id]);
}

void gui_rebuild_subwindow(ToolWindow id) {
    if (!valid(id) || !gui_tool_window_open(id)) return;
    close_one(id);
    // Reopened as a rebuild, so it comes back minimised when it was closed so.
    as_rebuilt([id] { gui_open_tool_window(id); });
}

void gui_open_monitor(int id) {
    // Only the CPU, video chip and PSG monitors are opened; any other id is ignored.
    if (id == TW_CPU || id == TW_VIDEO_CHIP || id == TW_PSG)
        gui_open_tool_window(static_cast<ToolWindow>(id));
}

void gui_toggle_cpu_monitor() {
    // The opcodes are relabelled even when the CPU monitor is closed.
    gui_relabel_opcodes();
    if (!gui_tool_window_open(TW_CPU)) return;
    close_one(TW_CPU);
    as_rebuilt([] { gui_open_monitor(TW_CPU); });
}

int gui_point_in_gadget(int gid, int x, int y) {
    if (gid < 0 || gid >= GUI_GADGETS) return 0;
    // The rectangle is inclusive on all four sides; a window that is not open gives 0.
    const int win = gui_gadgets[gid] ? gui_gadgets[gid] : main_window;
    if (!win || !gui_window_is_open(win)) return 0;
    const GuiRect r = gui_gadget_rect(win, gid);
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

void gui_refresh_windows(int force) {
    // Only the low 8 bits of force reach the refresh operations.
    force &= 0xFF;
    for (ToolWindow w : tool_window_refresh_order)
        if (gui_subwin_ops[w].refresh && gui_tool_window_open(w)) gui_subwin_ops[w].refresh(force);
}

void gui_forget_subwindow_positions() {
    for (auto& p : gui_subwin_pos)
        p[0] = p[1] = -1;
}

// ---- setters -------------------------------------------------------------------------
static int open_window(ToolWindow w) {
    return valid(w) ? gui_subwin_window[w] : 0;
}
static bool flag16(u32 flag) {
    // Only the low 16 bits count: 0x10000 gives false, 0x0001 true.
    return (flag & 0xFFFFu) != 0;
}
static void set_value(ToolWindow w, int gid, u32 value) {
    if (const int win = open_window(w)) gui_set_value(win, gid, static_cast<int>(value));
}
static void set_text(ToolWindow w, int gid, const char* text) {
    if (const int win = open_window(w)) gui_set_text(win, gid, text ? text : "");
}
static void set_disabled(ToolWindow w, int gid, bool disabled) {
    if (const int win = open_window(w)) gui_set_disabled(win, gid, disabled);
}
static void set_selected(ToolWindow w, int gid, bool selected) {
    if (const int win = open_window(w)) gui_set_selected(win, gid, selected);
}

void gui_set_selected_refresh(ToolWindow w, int gid, u32 flag) {
    set_selected(w, gid, flag16(flag));
}
void gui_set_selected(ToolWindow w, int gid, u32 flag) {
    set_selected(w, gid, flag16(flag));
}
// Despite the name, a zero value disables the gadget and any other value enables it.
void gui_set_disabled_refresh(ToolWindow w, int gid, u32 enabled) {
    set_disabled(w, gid, enabled == 0);
}
void gui_set_enabled_refresh(ToolWindow w, int gid, u32 enabled) {
    set_disabled(w, gid, enabled == 0);
}
void gui_set_enabled(ToolWindow w, int gid, u32 enabled) {
    set_disabled(w, gid, enabled == 0);
}
// Disabled when the low 16 bits of flag are nonzero.
void gui_set_disabled(ToolWindow w, int gid, u32 flag) {
    set_disabled(w, gid, flag16(flag));
}
void gui_set_chooser(ToolWindow w, int gid, u32 value) {
    set_value(w, gid, value);
}
void gui_set_chooser_b(ToolWindow w, int gid, u32 value) {
    set_value(w, gid, value);
}
void gui_set_slider(ToolWindow w, int gid, u32 value) {
    set_value(w, gid, value);
}
void gui_set_radio_refresh(ToolWindow w, int gid, u32 value) {
    set_value(w, gid, value);
}
void gui_set_string(ToolWindow w, int gid, const char* text) {
    set_text(w, gid, text);
}
void gui_set_text(ToolWindow w, int gid, const char* text) {
    set_text(w, gid, text);
}
void gui_set_string_shared(ToolWindow w, int gid, u32) {
    set_text(w, gid, gui_text_buffer);
}
void gui_set_text_shared(ToolWindow w, int gid, u32) {
    set_text(w, gid, gui_text_buffer);
}
void gui_nop_gadget(ToolWindow, int, u32) {}

void gui_reopen_subwindows() {
    // While the main window is iconified its tool windows stay closed: they
    // come back with it (gui_uniconify).
    if (!gui_main_window_is_open() || gui_iconified) return;
    bool reopened = false;
    reopening = true;
    for (ToolWindow w : tool_window_reopen_order)
        if (gui_subwin_reopen[w] && gui_subwin_ops[w].open) {
            as_rebuilt(gui_subwin_ops[w].open);
            reopened = true;
        }
    reopening = false;
    // Every flag is cleared, including those of windows with no open operation.
    for (u8& f : gui_subwin_reopen)
        f = 0;
    gui_dialogs_rebuild();
    // The main window gets back what the reopened windows took; with none
    // reopened it stays as it is, under a requester or tip opened over it.
    if (reopened) gui_activate_window();
}

// Whether each window was minimised at the last pass, for its menu item.
static bool minimised_at_pass[TOOL_WINDOWS];

void gui_subwindows_input() {
    for (ToolWindow w : tool_window_event_order) {
        // A window's menu item is updated only when its minimised state differs from the last
        // pass.
        const bool minimised = gui_tool_window_open(w) && !gui_tool_window_shown(w);
        if (minimised == minimised_at_pass[w]) continue;
        minimised_at_pass[w] = minimised;
        gui_update_menu_item(gui_subwin_menu_id[w]);
    }
    // Then each open window with an input operation gets it, in event order.
    for (ToolWindow w : tool_window_event_order)
        if (gui_subwin_ops[w].input && gui_tool_window_open(w)) gui_subwin_ops[w].input();
}

void gui_tool_windows_reset() {
    for (int w = 0; w < TOOL_WINDOWS; w++) {
        // Forgets registrations, reopen flags, handles, minimised states, positions, gadget owners
        // and the shared text; it closes no host window.
        gui_subwin_ops[w] = SubwindowOps{};
        gui_subwin_reopen[w] = 0;
        gui_subwin_window[w] = 0;
        closed_minimised[w] = false;
    }
    gui_forget_subwindow_positions();
    for (int& g : gui_gadgets)
        g = 0;
    gui_text_buffer[0] = 0;
}

bool gui_tool_window_events(ToolWindow id, bool (*handle)(const GuiEvent& e)) {
    const int win = gui_subwin_window[id];
    if (!win) return false;
    bool close = false;
    GuiEvent e;
    // GE_CLOSE and a handler answering true mark the window to close; GE_MOVED restarts emulation
    // timing and is not passed to the handler.
    while (gui_window_next_event(win, &e)) {
        if (e.type == GE_CLOSE)
            close = true;
        else if (e.type == GE_MOVED)
            emu_restart_timing();
        else if (handle(e))
            close = true;
        // When the handler closed or replaced the window, the pass stops and returns false without
        // touching the new state.
        if (gui_subwin_window[id] != win) return false;
    }
    // Closed only after the queue is drained, so events still queued reach the handler first.
    if (close) gui_close_subwindow(id);
    return close;
}

void gui_forward_raw_key(int code) {
    if (code < 0) return;
    // Codes below RAWKEY_UP are presses; any other code is a release of the key in its low 7 bits.
    if (code < RAWKEY_UP)
        input_host_key_event(static_cast<u32>(code));
    else
        input_host_key_release(static_cast<u32>(code & 0x7F));
}

bool gui_closing_key(int code) {
    // Enter, Return and Escape.
    return code == RAW_ENTER || code == RAW_RETURN || code == RAW_ESC;
}
