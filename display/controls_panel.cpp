// The controls window's LED panel patches and the per-frame recording step.
#include "display/controls_panel.h"

#include "display/host.h"
#include "display/led.h"

#include "core/frame.h"
#include "core/machine_table.h"
#include "core/savestate_seams.h"
#include "core/notify.h"
#include "core/recording.h"
#include "core/seams_services.h"
#include "core/settings_vars.h"
#include "core/ui_host.h"
#include "record/recorder.h"

#include <cstdint>

// Count of separate digit panels; any value above zero makes display_panel_patches build one patch
// per digit instead of the single panel patch.
int led_digit_panels;
// Left edge of each digit panel, and the one top edge that all of them share.
i32 led_digit_panel_left[PANEL_PATCHES], led_digit_panel_top;

namespace {

// The buffer that display_panel_patches hands out: the pointer stays the same and its contents are
// rewritten on every call.
PanelPatch patches[PANEL_PATCHES];

// Limits v to 0..limit, so that -3 gives 0.
i32 clamp(i32 v, i32 limit) {
    return v < 0 ? 0 : v > limit ? limit : v;
}

// Pens of the w x h cells from cell column `column` on.
void fill(PanelPatch& p, i32 column) {
    // The cells are stored column after column (column * LED_PANEL_ROWS + y) while pens is
    // row-major, width wide. The caller must keep width * height within pens, and column + width
    // within the cell columns.
    for (i32 y = 0; y < p.height; y++)
        for (i32 x = 0; x < p.width; x++)
            p.pens[y * p.width + x] = pen_byte[led_panel_cells[(column + x) * LED_PANEL_ROWS + y]];
}

// A host without the tool_window_open callback counts as having the window closed.
bool controls_open() {
    return ui_host.tool_window_open && ui_host.tool_window_open(TW_CONTROLS);
}

// Starts at -1 so that frame 0 is not taken for a frame already recorded.
std::int64_t last_counter = -1;

} // namespace

// Returns how many patches in *out are filled. Digit d starts at cell column 18 * d, so digit 2
// starts at column 36. More digits than PANEL_PATCHES are cut to PANEL_PATCHES.
int display_panel_patches(const PanelPatch** out) {
    *out = patches;
    if (led_digit_panels > 0) {
        // Six digits of 12 x 18 pixels: the first 12 of each digit's 18 cell columns.
        const int n = led_digit_panels < PANEL_PATCHES ? led_digit_panels : PANEL_PATCHES;
        for (int d = 0; d < n; d++) {
            PanelPatch& p = patches[d];
            p.left = led_digit_panel_left[d];
            p.top = led_digit_panel_top;
            p.width = 12;
            p.height = LED_PANEL_ROWS;
            fill(p, 18 * d);
        }
        return n;
    }
    if (led_panel_width <= 0 || led_panel_rows <= 0) return 0;
    PanelPatch& p = patches[0];
    p.left = led_panel_left;
    p.top = led_panel_top;
    // Clamping keeps fill inside the patch's pens.
    p.width = clamp(led_panel_width, PANEL_PATCH_MAX_WIDTH);
    p.height = clamp(led_panel_rows, PANEL_PATCH_MAX_HEIGHT);
    fill(p, 0);
    return 1;
}

void display_panel_copy() {
    if (!controls_open()) return;
    const PanelPatch* p;
    // Only the count is used here; the controls panel is marked for redraw just when at least one
    // patch exists.
    if (display_panel_patches(&p) > 0) ui_mark(UI_CONTROLS_PANEL);
}

int led_digit_count() {
    const i32 n = machine_desc().led_digits;
    // The machine's digit count is held to 0..13, so 20 gives 13.
    return n < 0 ? 0 : n > 13 ? 13 : n;
}

u8 display_led_background() {
    return drawunlit ? 14 : 7;
}

void display_monitor_leds() {
    if (!ui_host.tool_window_open || !ui_host.tool_window_open(TW_CPU)) return;
    if (led_digit_count() > 0) ui_mark(UI_MONITOR_LEDS);
}

FrameRecorders frame_recorders = {rec_png_frame, rec_anim_frame, rec_gif_frame,
                                  rec_mng_frame, psg_log_frame,  ym_write_frame};

void display_recording_hooks() {
    if (rec_state != REC_RECORDING && rec_state != REC_PLAYBACK) return;
    // Runs at most once per frame counter value. A second call in the same frame records nothing.
    if (last_counter == static_cast<std::int64_t>(frame_counter)) return;
    last_counter = frame_counter;
    // What fails in them is said to whoever began the take.
    const UiRunOwner owner(rec_take_owner());
    if (generatepng) frame_recorders.png();
    if (generateanim) frame_recorders.anim();
    if (generategif) frame_recorders.gif();
    if (generatemng) frame_recorders.mng();
    // Each of these does nothing while its recording is not open.
    frame_recorders.psg_log();
    frame_recorders.ym_frame();
}

void display_recording_hooks_reset() {
    // After this, the next call records even if frame_counter has not moved since the last one.
    last_counter = -1;
}
