// The window layer kept in memory: what the Qt layer would draw is recorded,
// and events come only from gui_headless_post.
#include "platform/headless/gui_headless.h"

#include "platform/clock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <sys/stat.h>

namespace {

// The recorded state of one gadget, keyed by its gid in its window. record fills it from the
// GuiNode, layout gives it a rectangle, and the gui_set_* calls and test keys change it
// afterwards.
struct Gadget {
    GuiKind kind = GK_SPACE;
    std::string text;
    int value = 0;
    int min = 0, max = 0, visible = 0;
    bool disabled = false;
    bool selected = false;
    // Set only for GK_STRING by gui_select_text. Cleared by gui_set_text and by the first typed
    // character, which first empties the text.
    bool text_selected = false; // an entry's whole text, replaced by what is typed
    int image = 0;
    std::string hint;
    int background = -1;
    std::vector<std::string> items;
    std::vector<GuiBarButton> bar;
    std::vector<std::string> columns;
    std::vector<GuiListRow> rows;
    // Kept between 0 and the list length minus its page by list_set_top, so a list shorter than a
    // page always has top 0.
    int top = 0; // lists: first row in view
    // Rectangle from layout in window coordinates, right and bottom inclusive. gui_gadget_rect
    // returns it as it stands except for a display with a buffer attached.
    GuiRect rect;
    // display
    const std::uint8_t* pixels = nullptr;
    // Size and row stride of the attached buffer. The buffer itself stays the caller's and is only
    // read at refresh time.
    int width = 0, height = 0, stride = 0;
    // Points either at the caller's table from gui_display_attach or into own_table after
    // gui_display_set_colours.
    const std::uint32_t* table = nullptr;
    // Owns the copied colours, so the caller's array may go away after gui_display_set_colours
    // returns.
    std::vector<std::uint32_t> own_table; // a table given by gui_display_set_colours
    int colours = 0;
    // The pens and colours as last refreshed, turned into colours when read
    // (a refresh after every traced instruction stays a copy).
    std::vector<std::uint8_t> shown_pens;
    // Copied at each refresh so that gui_headless_display shows colours as of the last refresh,
    // even if the pens or table change later.
    std::vector<std::uint32_t> shown_table;
};

// One open window: its description, the live title and menus, its gadgets by gid, and the event
// queue that gui_headless_post and gui_headless_key fill and gui_window_next_event drains in
// order.
struct Window {
    // Kept whole; gui_window_move and gui_headless_move write their coordinates into its left and
    // top, which gui_window_position reports.
    GuiWindowDesc desc;
    std::string title;
    std::vector<GuiMenuItem> menus;
    std::map<int, Gadget> gadgets;
    std::deque<GuiEvent> queue;
    // Last kind given to gui_window_set_pointer; gui_headless_pointer reads it.
    int pointer = 0;
    int width = 0, height = 0;
    bool minimised = false;
    // Counts gui_window_to_back calls, for gui_headless_to_back_count.
    int to_back = 0;
    // -1 for none. gui_focused_gadget reports any value not above 0 as 0, while gui_headless_focus
    // returns it raw.
    int focus = -1; // the gadget with the keyboard
};

// Only what gui_image_load was given: no pixels are read, so gui_image_size returns the requested
// size whether or not the file exists.
struct Image {
    std::string path;
    int width = 0, height = 0;
};

// Ordered by handle. Handles only grow, so a reverse walk (gui_headless_find_window) meets the
// newest windows first.
std::map<int, Window> windows;
std::map<int, Image> images;
// Never reset, not even by gui_headless_reset, so a handle from a closed window is not handed out
// again.
int next_window = 1;
int next_image = 1;
// Counts calls of the setters that increment it, whether or not the window or gadget exists.
long setter_calls = 0;
// Answers for gui_host_requester, taken front first; an empty queue answers 0.
std::deque<int> answers;
std::vector<std::string> requesters;
std::vector<std::string> notices;
// Answers shared by the file and drawer requesters in call order; an empty queue answers 1, as
// cancelled.
std::deque<GuiFileAnswer> file_answers;
std::vector<std::string> file_requests;
// Only the most recently closed window is kept, replaced on each close, so its gadget values can
// still be read after gui_window_close.
Window last_closed;
bool fail_next_open = false;
bool have_last_closed = false;
int beeps = 0;
// Called by gui_host_wait_events so that a test can post events while the program blocks.
void (*wait_hook)() = nullptr;
// Called inside every requester and file requester before the break poll and the answer, standing
// for the time the user takes.
void (*requester_hook)() = nullptr;
bool (*break_poll)() = nullptr;
int wait_events_count = 0;
int active_window = 0;
// The pointer position that gui_window_confine_pointer clamps. Only gui_headless_move_pointer sets
// it.
int pointer_window = 0, pointer_x = 0, pointer_y = 0; // the host pointer
int wait_until_count = 0;

// Returns a pointer into the map. It stays valid until that window is erased, since map nodes do
// not move on insertion.
Window* find(int win) {
    auto it = windows.find(win);
    return it == windows.end() ? nullptr : &it->second;
}

// Null when either the window or the gid is unknown; every gadget call relies on this to ignore
// stale handles.
Gadget* gadget(int win, int gid) {
    Window* w = find(win);
    if (!w) return nullptr;
    auto it = w->gadgets.find(gid);
    return it == w->gadgets.end() ? nullptr : &it->second;
}

// Lays the tree out the simple way (groups stack their children) so that
// gadget rectangles are plausible; returns the node's size.
void layout(Window& w, const GuiNode& n, int x, int y, int* out_w, int* out_h) {
    // A node's own minimum size is its floor; a group grows past it to hold its children.
    int cw = n.min_w, ch = n.min_h;
    if (n.kind == GK_VGROUP || n.kind == GK_HGROUP) {
        // px and py advance through the children while sw and sh collect the group's size. A
        // vertical group sums heights and takes the widest child; a horizontal one does the
        // reverse.
        int px = x, py = y, sw = 0, sh = 0;
        for (const GuiNode& c : n.children) {
            int ew = 0, eh = 0;
            layout(w, c, px, py, &ew, &eh);
            if (n.kind == GK_VGROUP) {
                py += eh;
                sh += eh;
                if (ew > sw) sw = ew;
            } else {
                px += ew;
                sw += ew;
                if (eh > sh) sh = eh;
            }
        }
        if (sw > cw) cw = sw;
        if (sh > ch) ch = sh;
    } else {
        // A leaf with no minimum width is 8 pixels per character plus two characters. For example,
        // "OK" gives 8 * 4 = 32 wide, and with no minimum height 20 high.
        if (cw == 0) cw = 8 * static_cast<int>(n.text.size() + 2);
        if (ch == 0) ch = 20;
    }
    if (n.gid) {
        // operator[] creates the gadget if record did not. Gadgets with the same gid share one
        // entry, and the later one laid out wins the rectangle.
        Gadget& g = w.gadgets[n.gid];
        g.rect = GuiRect{x, y, x + cw - 1, y + ch - 1};
    }
    *out_w = cw;
    *out_h = ch;
}

// Walks the whole tree depth first, copying every node with a gid into its gadget. Groups with a
// gid are recorded too; nodes with gid 0 only pass on to their children.
void record(Window& w, const GuiNode& n) {
    if (n.gid) {
        Gadget& g = w.gadgets[n.gid];
        g.kind = n.kind;
        g.text = n.text;
        g.value = n.value;
        g.min = n.min;
        g.max = n.max;
        g.visible = n.visible;
        g.disabled = n.disabled;
        g.selected = n.selected;
        g.image = n.image;
        g.hint = n.hint;
        g.background = n.background;
        g.items = n.items;
        g.bar = n.bar;
        g.columns = n.columns;
        g.rows = n.rows;
        // A freshly opened list always starts at its first row, whatever value it was given.
        g.top = 0;
    }
    for (const GuiNode& c : n.children)
        record(w, c);
}

// Depth-first search through titles and sub-menus. The first item with the id wins, so duplicate
// ids change only the first one found.
GuiMenuItem* find_menu(std::vector<GuiMenuItem>& items, int id) {
    for (GuiMenuItem& m : items) {
        if (m.id == id) return &m;
        if (GuiMenuItem* s = find_menu(m.sub, id)) return s;
    }
    return nullptr;
}

// The highest top a scroller can have: the last lines fill its view.
int scroller_top_max(const Gadget& g) {
    // Example: max 100 lines with 10 visible gives tops 0 to 90. When visible is at least max, the
    // result is 0.
    return g.max - g.visible > 0 ? g.max - g.visible : 0;
}

// Keeps a ranged gadget's value inside its range, as the drawn gadgets do.
int clamped(const Gadget& g, int value) {
    // Sliders, gauges and integer entries use min and max as they stand. Scrollers and radios
    // replace the bounds below; every other kind is returned unchanged.
    int lo = g.min, hi = g.max;
    switch (g.kind) {
    case GK_SCROLLER:
        lo = 0;
        hi = scroller_top_max(g);
        break;
    case GK_RADIO:
        lo = 0;
        // With no items hi is -1. The upper clamp then gives -1 and the lower one lifts it to 0,
        // so an empty radio always holds 0.
        hi = static_cast<int>(g.items.size()) - 1;
        break;
    case GK_SLIDER:
    case GK_FUELGAUGE:
    case GK_INTEGER:
        break;
    default:
        return value;
    }
    // Upper bound first, then lower. When hi is below lo the result is lo.
    if (value > hi) value = hi;
    if (value < lo) value = lo;
    return value;
}

// Rows of a list in view at once (its `visible`, else ten).
int list_page(const Gadget& g) {
    // A visible of 0 or less falls back to 10 rows per page.
    return g.visible > 0 ? g.visible : 10;
}
int list_length(const Gadget& g) {
    // A list with columns counts its rows, one without counts its items.
    return static_cast<int>(g.columns.empty() ? g.items.size() : g.rows.size());
}
void list_set_top(Gadget& g, int top) {
    // last is negative when the list is shorter than a page. The lower clamp then wins, and top
    // becomes 0.
    const int last = list_length(g) - list_page(g);
    if (top > last) top = last;
    if (top < 0) top = 0;
    g.top = top;
}

} // namespace

// --- host -------------------------------------------------------------------
bool gui_host_init(int, char**) {
    // Always succeeds: there is no display to connect to.
    return true;
}
void gui_host_shutdown() {
    // Drops every window and its queue. Images, requester queues and counters stay, for
    // gui_headless_reset to clear.
    windows.clear();
}
// Help and the script console.
namespace {
// Set by gui_host_set_help_handler and not cleared by gui_headless_reset.
void (*help_handler)(const char*) = nullptr;
std::vector<std::string> help_shown;
bool help_open = false;
// Filled by gui_headless_press_help and drained only by gui_host_pump. Help nodes thus reach the
// program from inside the main loop, as the Qt layer's do.
std::deque<std::string> help_keys; // nodes of Help keys pressed since the last pump
std::string console_text;
bool console_open = false, console_running = false, console_stop = false;
std::string message_console_text;
bool message_console_open = false;
} // namespace

// Delivers each queued help node to the handler in order. Queued nodes are still dropped when no
// handler is set.
void gui_host_pump() {
    while (!help_keys.empty()) {
        // Copied before pop_front, because popping destroys the string that front refers to.
        const std::string node = help_keys.front();
        help_keys.pop_front();
        if (help_handler) help_handler(node.c_str());
    }
}
bool gui_help_show(const char* file, const char* node) {
    struct stat st;
    // Only an existing regular file is shown. A null file, a missing path or a directory returns
    // false and records nothing.
    if (!file || ::stat(file, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Recorded as "file#node", with an empty node when none is given.
    help_shown.push_back(std::string(file) + "#" + (node ? node : ""));
    help_open = true;
    return true;
}
void gui_help_close() {
    help_open = false;
}
bool gui_help_is_open() {
    return help_open;
}
void gui_host_set_help_handler(void (*show)(const char* node)) {
    help_handler = show;
}
const std::vector<std::string>& gui_headless_help_shown() {
    return help_shown;
}
// A window that names a help node queues it for the next pump. Otherwise the key goes to the
// window as a raw key press with code 0x5F, like any other key.
void gui_headless_press_help(int win) {
    const GuiWindowDesc* d = gui_headless_desc(win);
    if (!d) return;
    if (!d->help_node.empty()) {
        help_keys.push_back(d->help_node);
        return;
    }
    GuiEvent e;
    e.type = GE_RAWKEY;
    e.code = 0x5F;
    gui_headless_post(win, e);
}
void gui_console_write(const char* text) {
    // Null or empty text does nothing, so it neither opens the console nor writes to standard
    // output.
    if (!text || !*text) return;
    console_open = true;
    console_text += text;
    // Echoed and flushed at once, as the header promises for runs without a display.
    std::fputs(text, stdout);
    std::fflush(stdout);
}
void gui_console_set_running(bool running) {
    console_running = running;
}
// Reading clears the flag, so each stop is reported to exactly one call.
bool gui_console_take_stop() {
    const bool stop = console_stop;
    console_stop = false;
    return stop;
}
void gui_console_close() {
    // Closing also ends the running state, so a later gui_headless_console_stop does nothing until
    // gui_console_set_running is called again.
    console_open = false;
    console_running = false;
}
void gui_message_console_write(const char* text, bool show) {
    if (!text || !*text) return;
    // Text is kept even while the console is closed; only show opens it.
    message_console_text += text;
    if (show) message_console_open = true;
}
bool gui_message_console_is_open() {
    return message_console_open;
}
void gui_message_console_close() {
    message_console_open = false;
}
void gui_message_console_clear() {
    message_console_text.clear();
}
const std::string& gui_headless_message_console_text() {
    return message_console_text;
}
const std::string& gui_headless_console_text() {
    return console_text;
}
bool gui_headless_console_open() {
    return console_open;
}
bool gui_headless_console_running() {
    return console_running;
}
void gui_headless_console_stop() {
    // A stop is only taken while the console is open and a script runs, matching the Stop control
    // being usable only then.
    if (console_open && console_running) console_stop = true;
}
void gui_host_wait_until(std::uint32_t due) {
    ++wait_until_count;
    // The real clock wait, without taking in events: no host events exist here.
    clock_wait_until(due);
}
void gui_host_wait_events(int) {
    ++wait_events_count;
    // Returns at once after the hook; the timeout is not waited out.
    if (wait_hook) wait_hook();
}
void gui_host_beep() {
    ++beeps;
}
bool gui_host_can_iconify() {
    // Always true: a minimised window here is just a flag.
    return true;
}
int gui_host_requester(const char* title, const char* body, const char* buttons, int, int, int) {
    // Recorded as "title|body|buttons" for tests to check.
    requesters.push_back(std::string(title) + "|" + body + "|" + buttons);
    // The time the user takes to answer; a break meanwhile closes the
    // requester before the user's answer is taken.
    if (requester_hook) requester_hook();
    // The break poll runs after the hook, so a hook can raise the break. A break answers 0 and
    // leaves the queued answer for the next requester.
    if (break_poll && break_poll()) return 0;
    if (answers.empty()) return 0;
    int a = answers.front();
    answers.pop_front();
    return a;
}
// Nothing waits and nothing closes it: the notice is only recorded as "title|body|button".
void gui_host_notice(const char* title, const char* body, const char* button, int, int) {
    notices.push_back(std::string(title) + "|" + body + "|" + button);
}
// The headless requester asks nothing: the answers given are taken as they stand.
int gui_host_file_request(const char* title, const char* pattern, FileRequestMode mode,
                          const char* drawer, const char* file, std::string* chosen_drawer,
                          std::string* chosen_file,
                          const SaveChecks&) {
    // The three modes are recorded as "save", "lookup" or "load".
    const char* kind = mode == FileRequestMode::save     ? "save"
                       : mode == FileRequestMode::lookup ? "lookup"
                                                         : "load";
    file_requests.push_back(std::string(title) + "|" + pattern + "|" + kind + "|" + drawer + "|" +
                            file);
    if (requester_hook) requester_hook();
    // A break or an empty answer queue both give 1, which the header defines as cancelled.
    if (break_poll && break_poll()) return 1;
    if (file_answers.empty()) return 1;
    GuiFileAnswer a = file_answers.front();
    file_answers.pop_front();
    // The chosen drawer and file are written only for an answer of 0. For 1 or -1 they stay as the
    // caller left them.
    if (a.result == 0) {
        *chosen_drawer = a.drawer;
        *chosen_file = a.file;
    }
    return a.result;
}
int gui_host_drawer_request(const char* title, const char* drawer, std::string* chosen) {
    // Recorded with "drawers" in the pattern's place, so these entries can be told from file
    // requests in the same list.
    file_requests.push_back(std::string(title) + "|drawers|" + drawer);
    if (requester_hook) requester_hook();
    if (break_poll && break_poll()) return 1;
    if (file_answers.empty()) return 1;
    GuiFileAnswer a = file_answers.front();
    file_answers.pop_front();
    // Only the answer's drawer is used; its file part is ignored here.
    if (a.result == 0) *chosen = a.drawer;
    return a.result;
}
void gui_host_set_break_poll(bool (*pending)()) {
    break_poll = pending;
}
void gui_host_set_display_lost(void (*)()) {} // a display kept in memory never goes away
void gui_host_modal_over(int) {} // windows kept in memory never hide one another
// Defaults restored by gui_headless_reset; gui_headless_set_screen_size changes them.
static int screen_width = 1280, screen_height = 1024;
void gui_host_screen_size(int* width, int* height) {
    *width = screen_width;
    *height = screen_height;
}
void gui_headless_set_screen_size(int width, int height) {
    screen_width = width;
    screen_height = height;
}

static int toolkit_version = 0, toolkit_revision = 0;
static std::vector<std::string> opened_urls;
// True by default. A test turns it off with gui_headless_set_url_handler to act as a desktop
// without a handler.
static bool url_handler = true;
bool gui_host_url_handler() {
    return url_handler;
}
void gui_headless_set_url_handler(bool present) {
    url_handler = present;
}
void gui_host_toolkit_version(int* version, int* revision) {
    *version = toolkit_version;
    *revision = toolkit_revision;
}
int gui_host_double_click_ms() {
    // Fixed at 500 ms, whatever the desktop's setting.
    return 500;
}

bool gui_host_open_url(const char* address) {
    if (!url_handler) return false; // as a desktop without a browser
    // Recorded as given, with a null address recorded as an empty string.
    opened_urls.push_back(address ? address : "");
    return true;
}
void gui_headless_set_toolkit_version(int version, int revision) {
    toolkit_version = version;
    toolkit_revision = revision;
}
const std::vector<std::string>& gui_headless_opened_urls() {
    return opened_urls;
}

// --- images -----------------------------------------------------------------
int gui_image_load(const char* path, int width, int height, bool* missing) {
    struct stat st;
    // Only decides *missing. A handle is made either way, with the requested size.
    bool there = ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
    if (missing) *missing = !there;
    // Handles start at 1 and only grow, so every returned handle is above 0 as the header
    // requires.
    int h = next_image++;
    images[h] = Image{path, width, height};
    return h;
}
void gui_image_free(int image) {
    images.erase(image);
}
bool gui_image_pixels(int, std::vector<std::uint32_t>*, int*, int*) {
    return false; // pictures are not decoded without a display
}
void gui_image_size(int image, int* width, int* height) {
    // An unknown or freed handle reports 0 by 0.
    auto it = images.find(image);
    *width = it == images.end() ? 0 : it->second.width;
    *height = it == images.end() ? 0 : it->second.height;
}

// --- windows ----------------------------------------------------------------
// The first gadget of the tree that takes typed text, -1 none.
static int first_entry(const GuiNode& n) {
    // Only an editable, enabled string or integer entry with a gid counts. Returns the first such
    // gadget in depth-first order.
    if ((n.kind == GK_STRING || n.kind == GK_INTEGER) && !n.readonly && !n.disabled && n.gid)
        return n.gid;
    for (const GuiNode& c : n.children)
        if (int gid = first_entry(c); gid >= 0) return gid;
    return -1;
}

int gui_window_open(const GuiWindowDesc& desc) {
    // One failure only: the flag is cleared, so the next open succeeds.
    if (fail_next_open) {
        fail_next_open = false;
        return 0;
    }
    int h = next_window++;
    Window& w = windows[h];
    w.desc = desc;
    w.title = desc.title;
    w.minimised = desc.minimised;
    // record must run before layout, so that layout fills in the rectangles of gadgets record has
    // already made. w.width and w.height become the root's laid-out size.
    record(w, desc.root);
    layout(w, desc.root, 0, 0, &w.width, &w.height);
    // gid order: when there are several displays, the one with the highest gid takes the keyboard.
    for (const auto& [gid, g] : w.gadgets)
        if (g.kind == GK_DISPLAY) w.focus = gid;
    // As on the desktop, a window without a display opens with the keyboard
    // in its first entry, unless it keeps the keyboard for itself.
    if (w.focus < 0 && !desc.keys_to_window) w.focus = first_entry(desc.root);
    return h;
}
void gui_window_close(int win) {
    auto it = windows.find(win);
    if (it == windows.end()) return;
    // Moved rather than copied, since the map entry is erased next.
    last_closed = std::move(it->second);
    have_last_closed = true;
    windows.erase(it);
}
bool gui_window_is_open(int win) {
    return find(win) != nullptr;
}
// No shortcuts here: a letter typed goes to the window's handler as a raw key.
void gui_letters_press_buttons(int) {}
void gui_window_set_title(int win, const char* title) {
    // Changes only the live title; desc.title keeps the one the window opened with.
    if (Window* w = find(win)) w->title = title;
}
void gui_window_set_menus(int win, const std::vector<GuiMenuItem>& strip) {
    if (Window* w = find(win)) w->menus = strip;
}
void gui_menu_set_state(int win, int id, bool enabled, bool checked) {
    Window* w = find(win);
    if (!w) return;
    if (GuiMenuItem* m = find_menu(w->menus, id)) {
        // Applies to titles and sub-menus too, since find_menu searches them. An unknown id is
        // ignored.
        m->disabled = !enabled;
        m->checked = checked;
    }
}
void gui_menu_set_enabled(int win, int id, bool enabled) {
    Window* w = find(win);
    if (!w) return;
    if (GuiMenuItem* m = find_menu(w->menus, id)) m->disabled = !enabled;
}
void gui_window_activate(int win) {
    // A minimised window is never made active, as the header says of the program's own moves.
    if (Window* w = find(win); w && !w->minimised) active_window = win;
}
void gui_window_show_again(int win) {
    // Un-minimise first, so that the activate call that follows takes effect.
    if (Window* w = find(win)) w->minimised = false;
    gui_window_activate(win);
}
void gui_window_minimise(int win, bool minimised) {
    if (Window* w = find(win)) w->minimised = minimised;
}
bool gui_window_minimised(int win) {
    Window* w = find(win);
    return w && w->minimised;
}
int gui_host_active_window() {
    // A closed window is reported as 0, as a window of another program would be.
    return find(active_window) ? active_window : 0;
}
void gui_window_position(int win, int* left, int* top, int* width, int* height) {
    Window* w = find(win);
    // Each output is optional. An unknown window reports 0 for all of them.
    if (left) *left = w ? w->desc.left : 0;
    if (top) *top = w ? w->desc.top : 0;
    if (width) *width = w ? w->width : 0;
    if (height) *height = w ? w->height : 0;
}
void gui_window_outer_size(int win, int* width, int* height) {
    // There is no window-manager frame here, so the outer size is the window's own size.
    gui_window_position(win, nullptr, nullptr, width, height);
}
void gui_window_move(int win, int left, int top) {
    if (Window* w = find(win)) {
        // -1, or any negative value, keeps that coordinate.
        if (left >= 0) w->desc.left = left;
        if (top >= 0) w->desc.top = top;
    }
}
void gui_window_to_back(int win) {
    if (Window* w = find(win)) ++w->to_back;
}
int gui_headless_to_back_count(int win) {
    Window* w = find(win);
    return w ? w->to_back : 0;
}
void gui_window_resize(int win, int width, int height) {
    if (Window* w = find(win)) {
        // Taken as given, even below the laid-out size. Gadget rectangles are not laid out again.
        w->width = width;
        w->height = height;
    }
}
void gui_window_set_pointer(int win, int kind) {
    if (Window* w = find(win)) w->pointer = kind;
}
void gui_window_confine_pointer(int win, const GuiRect& r) {
    Window* w = find(win);
    // Does nothing unless the window is open, not minimised and active, and the rectangle is not
    // empty.
    if (!w || w->minimised || active_window != win || r.right < r.left || r.bottom < r.top) return;
    // The pointer is only moved while it is over this window. A pointer in another window is left
    // where it is.
    if (pointer_window != win) return;
    // Moved to the nearest point inside: with r 10..99 by 10..49, a pointer at (150, 5) becomes
    // (99, 10).
    pointer_x = std::clamp(pointer_x, r.left, r.right);
    pointer_y = std::clamp(pointer_y, r.top, r.bottom);
}
bool gui_window_next_event(int win, GuiEvent* event) {
    Window* w = find(win);
    if (!w || w->queue.empty()) return false;
    *event = w->queue.front();
    w->queue.pop_front();
    return true;
}
void gui_window_flush_events(int win) {
    if (Window* w = find(win)) w->queue.clear();
}

// --- gadgets ----------------------------------------------------------------
void gui_set_text(int win, int gid, const char* text) {
    ++setter_calls;
    if (Gadget* g = gadget(win, gid)) {
        // A new text also ends any whole-text selection, so the next typed character appends to
        // it.
        g->text = text;
        g->text_selected = false;
    }
}
std::string gui_get_text(int win, int gid) {
    Gadget* g = gadget(win, gid);
    return g ? g->text : std::string();
}
void gui_set_value(int win, int gid, int value) {
    ++setter_calls;
    Gadget* g = gadget(win, gid);
    if (!g) return;
    // Clamped per kind. Lists, choosers and check boxes store the value as given, including -1.
    g->value = clamped(*g, value);
    // The unclamped value is tested. With a page of 10 and top 0, selecting row 15 moves top to 6,
    // so rows 6 to 15 are in view.
    if (g->kind == GK_LIST && value >= 0) { // scrolled into view
        if (value < g->top) list_set_top(*g, value);
        if (value >= g->top + list_page(*g)) list_set_top(*g, value - list_page(*g) + 1);
    }
}
int gui_get_value(int win, int gid) {
    Gadget* g = gadget(win, gid);
    return g ? g->value : 0;
}
void gui_set_disabled(int win, int gid, bool disabled) {
    ++setter_calls;
    if (Gadget* g = gadget(win, gid)) g->disabled = disabled;
}
bool gui_get_disabled(int win, int gid) {
    Gadget* g = gadget(win, gid);
    return g && g->disabled;
}
void gui_set_selected(int win, int gid, bool selected) {
    ++setter_calls;
    if (Gadget* g = gadget(win, gid)) g->selected = selected;
}
bool gui_get_selected(int win, int gid) {
    Gadget* g = gadget(win, gid);
    return g && g->selected;
}
void gui_set_items(int win, int gid, const std::vector<std::string>& items) {
    // The value is kept as it is, even if it now lies past the new items.
    if (Gadget* g = gadget(win, gid)) g->items = items;
}
void gui_set_range(int win, int gid, int min, int max, int visible) {
    Gadget* g = gadget(win, gid);
    if (!g) return;
    g->min = min;
    // A max below min is raised to min, so the range is never inverted.
    g->max = max < min ? min : max;
    g->visible = visible < 0 ? 0 : visible;
    // The current value is clamped again to the new range. For example, a slider at 80 given the
    // range 0 to 50 drops to 50.
    g->value = clamped(*g, g->value);
}
void gui_set_image(int win, int gid, int image) {
    ++setter_calls;
    if (Gadget* g = gadget(win, gid)) g->image = image;
}
// Nothing is drawn here: every text is whole in the field.
void gui_show_whole_text(int, int, bool) {}
void gui_set_hint(int win, int gid, const char* text) {
    ++setter_calls;
    if (Gadget* g = gadget(win, gid)) g->hint = text;
}
void gui_set_background(int win, int gid, int rgb) {
    ++setter_calls;
    if (Gadget* g = gadget(win, gid)) g->background = rgb;
}
std::string gui_headless_hint(int win, int gid) {
    Gadget* g = gadget(win, gid);
    return g ? g->hint : std::string();
}
int gui_headless_background(int win, int gid) {
    Gadget* g = gadget(win, gid);
    return g ? g->background : -1;
}
long gui_headless_setter_calls() {
    return setter_calls;
}
int gui_headless_image(int win, int gid) {
    Gadget* g = gadget(win, gid);
    return g ? g->image : 0;
}
const std::vector<GuiBarButton>* gui_headless_bar(int win, int gid) {
    Gadget* g = gadget(win, gid);
    // Null for any gadget that is not a speedbar, so a test cannot read another kind's bar list.
    return g && g->kind == GK_SPEEDBAR ? &g->bar : nullptr;
}
void gui_set_rows(int win, int gid, const std::vector<GuiListRow>& rows) {
    Gadget* g = gadget(win, gid);
    if (!g) return;
    g->rows = rows;
    // A new row set always clears the selection and scrolls back to the first row.
    g->value = -1;
    g->top = 0;
}
void gui_list_scroll(int win, int gid, int command) {
    Gadget* g = gadget(win, gid);
    if (!g) return;
    // The page is the list's visible, else 10.
    const int page = list_page(*g);
    switch (command) {
    case 1: list_set_top(*g, g->top - 1); break;
    case 2: list_set_top(*g, g->top + 1); break;
    case 3: list_set_top(*g, g->top - page); break;
    case 4: list_set_top(*g, g->top + page); break;
    case 5: list_set_top(*g, 0); break;
    // Asks for a top past the end; list_set_top clamps it to the last full page.
    case 6: list_set_top(*g, list_length(*g)); break;
    default: break;
    }
}
int gui_list_top(int win, int gid) {
    Gadget* g = gadget(win, gid);
    return g ? g->top : 0;
}
void gui_activate_gadget(int win, int gid) {
    // Only gadgets that exist take the keyboard; the window exists once gadget finds one. Any gid
    // counts, even one that takes no typed text.
    if (gadget(win, gid)) windows[win].focus = gid;
}
int gui_focused_gadget(int win) {
    const Window* w = find(win);
    return w && w->focus > 0 ? w->focus : 0;
}
void gui_select_text(int win, int gid) {
    Gadget* g = gadget(win, gid);
    // Only string entries keep a selection; the call is ignored for every other kind.
    if (g && g->kind == GK_STRING) g->text_selected = true;
}
int gui_headless_focus(int win) {
    Window* w = find(win);
    return w ? w->focus : -1;
}
// Test input of one key. It goes to the focused gadget if that is a string or integer entry, and
// otherwise to the window's queue as a raw key.
void gui_headless_key(int win, int raw, char ch, bool up, std::uint16_t qualifier) {
    Window* w = find(win);
    if (!w) return;
    auto g = w->gadgets.find(w->focus);
    if (g != w->gadgets.end() && g->second.kind == GK_STRING) {
        // Key releases are swallowed by a string entry.
        if (up) return;
        // As an entry of the host's: Return, Enter, Tab and Esc end the edit
        // with their code; cursor up and down go to the window's owner.
        const int end = raw == 0x44 || raw == 0x43 ? 13 : raw == 0x42 ? 9 : raw == 0x45 ? 69 : -1;
        // Cursor up and down (0x4C, 0x4D) are passed on as GE_EDITKEY with the raw code, and the
        // text is left unchanged.
        if (end >= 0 || raw == 0x4C || raw == 0x4D) {
            GuiEvent e;
            e.type = end >= 0 ? GE_GADGET : GE_EDITKEY;
            e.gid = w->focus;
            e.code = end >= 0 ? end : raw;
            e.qualifier = qualifier;
            w->queue.push_back(e);
            return;
        }
        // A selected text is replaced: with "abc" selected, typing x leaves "x".
        if (g->second.text_selected) g->second.text.clear();
        g->second.text_selected = false;
        // Each other key appends ch and posts GE_EDITED, whatever the raw code.
        g->second.text += ch;
        GuiEvent e;
        e.type = GE_EDITED;
        e.gid = w->focus;
        w->queue.push_back(e);
        return;
    }
    if (g != w->gadgets.end() && g->second.kind == GK_INTEGER) {
        if (!up && ch >= '0' && ch <= '9') {
            // Digits are appended in decimal. A value of 12 followed by '3' becomes 123, posted as
            // GE_GADGET with code 123. There is no clamp to the entry's range here.
            g->second.value = g->second.value * 10 + (ch - '0');
            GuiEvent e;
            e.type = GE_GADGET;
            e.gid = w->focus;
            e.code = g->second.value;
            w->queue.push_back(e);
        }
        return; // the field takes every key
    }
    GuiEvent e;
    e.type = GE_RAWKEY;
    // Releases carry code + RAWKEY_UP, as the header describes for GE_RAWKEY.
    e.code = up ? raw + RAWKEY_UP : raw;
    e.qualifier = qualifier;
    w->queue.push_back(e);
}
void gui_bar_set(int win, int gid, int index, bool enabled, bool selected) {
    Gadget* g = gadget(win, gid);
    // Index counts from 1. An index of 0 or past the last button is ignored.
    if (!g || index < 1 || index > static_cast<int>(g->bar.size())) return;
    g->bar[index - 1].disabled = !enabled;
    g->bar[index - 1].selected = selected;
}
bool gui_bar_selected(int win, int gid, int index) {
    Gadget* g = gadget(win, gid);
    return g && index >= 1 && index <= static_cast<int>(g->bar.size()) &&
           g->bar[index - 1].selected;
}
void gui_bar_set_face(int win, int gid, int index, int image, const std::string& hint) {
    Gadget* g = gadget(win, gid);
    if (!g || index < 1 || index > static_cast<int>(g->bar.size())) return;
    g->bar[index - 1].image = image;
    g->bar[index - 1].hint = hint;
}
bool gui_bar_enabled(int win, int gid, int index) {
    Gadget* g = gadget(win, gid);
    return g && index >= 1 && index <= static_cast<int>(g->bar.size()) &&
           !g->bar[index - 1].disabled;
}
GuiRect gui_gadget_rect(int win, int gid) {
    Gadget* g = gadget(win, gid);
    if (!g) return GuiRect{};
    // Every gadget other than a display, or a display with no buffer attached, reports its
    // laid-out rectangle.
    if (g->kind != GK_DISPLAY || !g->pixels) return g->rect;
    // As on the desktop: a display's rectangle is the picture attached last,
    // centred in the gadget, which grows to hold it.
    const GuiRect& box = g->rect;
    // The box grows to the picture. Example: a 100 by 50 box at (0,0) with a 60 by 40 picture
    // gives left 20 and top 5, so the rectangle is 20..79 by 5..44. A 320 by 200 picture gives
    // 0..319 by 0..199.
    const int bw = std::max(box.right - box.left + 1, g->width);
    const int bh = std::max(box.bottom - box.top + 1, g->height);
    const int left = box.left + (bw - g->width) / 2, top = box.top + (bh - g->height) / 2;
    return GuiRect{left, top, left + g->width - 1, top + g->height - 1};
}
void gui_display_attach(int win, int gid, const std::uint8_t* pixels, int width, int height,
                        int stride, const std::uint32_t* table, int colours) {
    Gadget* g = gadget(win, gid);
    if (!g) return;
    // Nothing is copied here; the picture is only taken at the next refresh.
    g->pixels = pixels;
    g->width = width;
    g->height = height;
    g->stride = stride;
    g->table = table;
    // Stays as the caller's pointer until gui_display_set_colours switches to own_table. Attaching
    // again switches back to the caller's table.
    g->colours = colours;
}
void gui_display_set_colours(int win, int gid, const std::uint32_t* table, int colours) {
    Gadget* g = gadget(win, gid);
    // A null table or a count of 0 or less leaves the colours as they were.
    if (!g || !table || colours <= 0) return;
    g->own_table.assign(table, table + colours);
    g->table = g->own_table.data();
    g->colours = colours;
}
void gui_display_refresh_rows(int win, int gid, int first, int count) {
    Gadget* g = gadget(win, gid);
    // Does nothing until a buffer is attached.
    if (!g || !g->pixels) return;
    const std::size_t w = static_cast<std::size_t>(g->width);
    const std::size_t size = w * static_cast<std::size_t>(g->height);
    // A picture of another size is taken whole.
    if (g->shown_pens.size() != size) {
        g->shown_pens.resize(size);
        first = 0;
        count = g->height;
    }
    const int from = first < 0 ? 0 : first;
    // Stops at the last row. With height 10, first 5 and count 3, rows 5 to 7 are copied; a count
    // past the end copies up to row 9.
    const int to = count > g->height - from ? g->height : from + count;
    for (int y = from; y < to; ++y)
        std::memcpy(&g->shown_pens[y * w], g->pixels + static_cast<std::size_t>(y) * g->stride, w);
    // The colour table is taken again on every refresh, even one that copies no rows.
    if (g->table) g->shown_table.assign(g->table, g->table + g->colours);
}
void gui_display_refresh(int win, int gid) {
    Gadget* g = gadget(win, gid);
    // Refreshes all rows. A gadget without a buffer returns early inside refresh_rows.
    if (g) gui_display_refresh_rows(win, gid, 0, g->height);
}

// --- test access ------------------------------------------------------------
void gui_headless_reset() {
    // Clears the clipboard first, then every other recorded state. The window and image handle
    // counters, setter_calls, the break poll, the help handler and the host pointer carry on
    // across resets.
    gui_headless_clip_reset();
    screen_width = 1280;
    screen_height = 1024;
    windows.clear();
    images.clear();
    answers.clear();
    requesters.clear();
    notices.clear();
    file_answers.clear();
    file_requests.clear();
    last_closed = Window{};
    have_last_closed = false;
    fail_next_open = false;
    beeps = 0;
    wait_hook = nullptr;
    requester_hook = nullptr;
    wait_events_count = 0;
    wait_until_count = 0;
    active_window = 0;
    toolkit_version = toolkit_revision = 0;
    opened_urls.clear();
    url_handler = true;
    help_shown.clear();
    help_keys.clear();
    help_open = false;
    console_text.clear();
    console_open = console_running = console_stop = false;
    message_console_text.clear();
    message_console_open = false;
}
void gui_headless_post(int win, const GuiEvent& event) {
    // An event for an unknown window is dropped.
    if (Window* w = find(win)) w->queue.push_back(event);
}
int gui_headless_find_window(const char* prefix) {
    std::string p = prefix;
    // Newest window first. The first whose live title starts with the prefix wins; an empty prefix
    // matches the newest window.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (it->second.title.compare(0, p.size(), p) == 0) return it->first;
    return 0;
}
int gui_headless_open_count() {
    return static_cast<int>(windows.size());
}
const GuiWindowDesc* gui_headless_desc(int win) {
    Window* w = find(win);
    return w ? &w->desc : nullptr;
}
std::string gui_headless_title(int win) {
    Window* w = find(win);
    return w ? w->title : std::string();
}
int gui_headless_pointer(int win) {
    Window* w = find(win);
    return w ? w->pointer : -1;
}
const std::vector<GuiMenuItem>* gui_headless_menus(int win) {
    Window* w = find(win);
    return w ? &w->menus : nullptr;
}
void gui_headless_answer_requesters(const std::vector<int>& a) {
    // Replaces, not appends to, any answers still queued.
    answers.assign(a.begin(), a.end());
}
int gui_headless_answers_left() {
    return static_cast<int>(answers.size());
}
const std::vector<std::string>& gui_headless_requesters() {
    return requesters;
}
void gui_headless_fail_next_open() {
    fail_next_open = true;
}
void gui_headless_move(int win, int left, int top) {
    if (Window* w = find(win)) {
        w->desc.left = left;
        w->desc.top = top;
    }
}
void gui_headless_answer_file_requests(const std::vector<GuiFileAnswer>& a) {
    file_answers.assign(a.begin(), a.end());
}
const std::vector<std::string>& gui_headless_file_requests() {
    return file_requests;
}
const GuiWindowDesc* gui_headless_last_closed_desc() {
    // Null until a window has been closed since the last reset.
    return have_last_closed ? &last_closed.desc : nullptr;
}
int gui_headless_last_closed_value(int gid) {
    auto it = last_closed.gadgets.find(gid);
    // A gid unknown to the last closed window, or no window closed yet, reads 0.
    return it == last_closed.gadgets.end() ? 0 : it->second.value;
}
void gui_headless_range(int win, int gid, int* min, int* max, int* visible) {
    Gadget* g = gadget(win, gid);
    if (min) *min = g ? g->min : 0;
    if (max) *max = g ? g->max : 0;
    if (visible) *visible = g ? g->visible : 0;
}
const std::vector<std::string>& gui_headless_notices() {
    return notices;
}
int gui_headless_beeps() {
    return beeps;
}
void gui_headless_on_wait_events(void (*hook)()) {
    wait_hook = hook;
}
void gui_headless_on_requester(void (*hook)()) {
    requester_hook = hook;
}
int gui_headless_wait_events_count() {
    return wait_events_count;
}
int gui_headless_wait_until_count() {
    return wait_until_count;
}
std::vector<std::uint32_t> gui_headless_display(int win, int gid, int* width, int* height) {
    Gadget* g = gadget(win, gid);
    if (width) *width = g ? g->width : 0;
    if (height) *height = g ? g->height : 0;
    std::vector<std::uint32_t> shown;
    if (!g) return shown;
    shown.reserve(g->shown_pens.size());
    for (std::uint8_t c : g->shown_pens)
        shown.push_back(c < g->shown_table.size() ? g->shown_table[c] : 0);
    return shown;
}
std::string gui_headless_image_path(int image) {
    auto it = images.find(image);
    return it == images.end() ? std::string() : it->second.path;
}
int gui_headless_image_count() {
    return static_cast<int>(images.size());
}
const std::vector<GuiListRow>* gui_headless_rows(int win, int gid) {
    Gadget* g = gadget(win, gid);
    return g ? &g->rows : nullptr;
}
void gui_headless_set_active(int win) {
    // Sets the active window directly, even a minimised or unknown one. gui_host_active_window
    // reports 0 while it is not open.
    active_window = win;
}
void gui_headless_move_pointer(int win, int x, int y) {
    // Puts the host pointer over a window so that gui_window_confine_pointer can act on it.
    pointer_window = win;
    pointer_x = x;
    pointer_y = y;
}
void gui_headless_pointer_at(int* x, int* y) {
    *x = pointer_x;
    *y = pointer_y;
}
