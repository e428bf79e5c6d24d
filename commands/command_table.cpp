/*
 * Builds the table of every menu command: one CmdRow per Cmd, holding a plain or check menu id,
 * flags, an availability question, a tick function, a handler and an argument, all made by the
 * small builder functions. The questions and ticks read the live machine, recorder and display
 * settings each time they are called, so one table serves every machine. Lookups turn plain and
 * check ids, script names, hotkeys and toolbar buttons into rows, using an index of the two id
 * spaces built on the first lookup. cmd_refusal decides whether a row may run now, in three steps:
 * cmd_built, the CF_FRAME between-frames rule, then the row's usable question, and it returns a
 * reason text or nullptr. cmd_debugger_wording turns those reason pointers into debugger messages,
 * and actions report failures into one slot that cmd_take_failure empties.
 */
#include "commands/command_table.h"

#include "commands/command_actions.h"
#include "commands/dispatch.h"
#include "commands/help_links.h"
#include "commands/menu_table.h"
#include "commands/menus.h"
#include "commands/recorder_commands.h"
#include "core/emu.h"
#include "core/filekinds.h"
#include "core/frame.h"
#include "core/gamesdb.h"
#include "core/loader.h"
#include "core/machine_debug.h"
#include "core/machine_ops.h"
#include "core/machine_table.h"
#include "core/machine_view.h"
#include "core/message.h"
#include "core/notify.h"
#include "core/recording.h"
#include "app/rexx_host.h"
#include "core/seams_services.h"
#include "core/settings_vars.h"
#include "cpu/dbg_hooks.h"
#include "cpu/debug_state.h"
#include "cpu/disasm.h"
#include "debugger/commands.h"
#include "debugger/watch.h"
#include "display/host.h"
#include "gui/clipboard.h"
#include "gui/iconify.h"
#include "gui/main_window.h"
#include "gui/tool_windows.h"
#include "gui/update_check.h"
#include "input/host_pad_labels.h"
#include "input/joysticks.h"
#include "input/keys.h"
#include "input/netplay.h"
#include "inspect/video_monitor_window.h"
#include "peripherals/floppy.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

// Returned by cmd_refusal for a CF_FRAME row while the emulator is paused in the middle of a
// frame; it has external linkage so other files can hand the same pointer on.
const char* const cmd_between_frames_text = "You can only do this between frames!";

namespace {

// cmd_debugger_wording tells these reasons apart by address, not by their words, so a caller must
// pass back the very pointer that cmd_refusal returned; a copy with the same letters gets the
// generic wording.
const char* const not_built_text = "function is not available yet";
const char* const wrong_machine_text = "wrong guest machine";
const char* const not_now_text = "command is unavailable now";
const char* const no_disk_text = "no disk is inserted";
const char* const no_drive_text = "invalid drive number";
const char* const draw_range_text = "drawing mode out of range";

// ---- the questions of the rows ----------------------------------------------------------

const MachineDesc& row_of_machine() {
    return machine_desc();
}
const MachineTraits& traits() {
    return machine_traits();
}
const MemmapTraits& map_traits() {
    return memmap_desc().traits;
}
// A machine option that holds with the current settings; false without one.
bool holds(bool (*option)()) {
    return option && option();
}
// Both ends are inclusive: with first 55 and last 56, the values 55 and 56 hold and 57 does not.
// When last is below first, no value holds, which is how a machine without a BIOS, DOS or VDU
// range says so.
bool within(int value, i32 first, i32 last) {
    return value >= first && value <= last;
}
bool has_cpu() {
    return !traits().no_processor;
}
// Reads the live row rather than the machine's fixed traits, so on a coin-op board the answer can
// change when the loaded game changes.
bool pvis() {
    return machine_live_row().pvi_count > 0;
}
// True when the debugger has an object file format for this machine; it gates the DEBUG_SAVEAOF
// item.
bool object_files() {
    return dbg_object_format() != nullptr;
}
bool has_drives() {
    return row_of_machine().drives > 0;
}
// A UVI or PVIs (a coin-op board's PVIs depend on its game).
bool video_chip() {
    return traits().uvi || pvis();
}
// A display drawn by a video chip or timed along a raster: the
// Sprites/characters window, the beam marker.
bool has_glyphs() {
    // True when the machine's debug description supplies glyph data; the Sprites/characters tool
    // window (EDIT_SPRITES) is usable only then.
    return machine_debug().glyphs != nullptr;
}
// Gates the GR debugger line: a machine qualifies through a UVI, at least one PVI, or raster
// timing in its traits.
bool raster_display() {
    return video_chip() || traits().raster_timed;
}
// Used by the four left and right autofire and require-button toggles: a machine with PVIs always
// qualifies, others only when their memory map's traits allow autofire.
bool autofire() {
    return pvis() || map_traits().autofire;
}
bool sprites() {
    return pvis() || traits().sprites;
}
// Idle means the recorder is neither recording nor playing back; the animation, sound-file and
// generate toggles and the BIOS radios depend on it.
bool idle() {
    return rec_state == REC_IDLE;
}
// Gates the bars, the sidebar, the built-in games list, the narrow option and the window sizes; it
// is false whenever fullscreen holds any non-zero value.
bool windowed() {
    return fullscreen == 0;
}
// The empty-map test comes first, so the sound count is only asked of a loaded map; a map with no
// sounds ghosts the 8SVX, AIFF, SMUS, MIDI and WAV toggles even while idle.
bool sound_files() {
    return idle() && !memmap_is_empty(memmap) && memmap_sound_count(memmap) > 0;
}
// The PSG and YM file toggles need the memory map's PSG trait as well as an idle recorder.
bool psg_files() {
    return idle() && map_traits().psg;
}
bool jump_to_bios() { return traits().jump_to_bios; }
bool file_to_revert() { return file_revert_path() != nullptr; }
bool screen_text() { return traits().screen_text; }
bool console_screen() { return traits().console_screen; }
// Iconifying is offered only in display mode 0; in any other mode the row's CF_STATE flag makes
// the refusal "command is unavailable now".
bool can_iconify() { return display_mode == 0; }
// Gates Uniconify, so that item is usable only while the window is iconified.
bool is_iconified() { return gui_iconified != 0; }
bool screen_editing() { return traits().screen_editing; }
// Pasting needs a text screen, a clipboard whose text the guest can take, and no macro playback in
// progress; recording does not block it.
bool pasting() {
    return traits().text_screen && clip_guest_takes_text() && rec_state != REC_PLAYBACK;
}
// A negative first high-score row means the machine has no high-score table, which ghosts View
// high scores.
bool hiscores() { return row_of_machine().first_hiscore_row >= 0; }
// Start recording stays usable during playback; only a recording already in progress ghosts it.
bool not_recording() { return rec_state != REC_RECORDING; }
bool playing_back() { return rec_state == REC_PLAYBACK; }
// The exact opposite of idle(): Stop is usable while either recording or playing back.
bool recorder_busy() { return !idle(); }
// Repeat script is usable once any script path has been stored; only its first character is
// tested.
bool script_named() { return rexx_script_path[0] != 0; }
bool netplay_on() { return net_connected(); }
bool update_server_known() { return update_check_available(); }
// Speech counts as on only while sound output is enabled as well.
bool speech_on() { return snd_enabled && speech; }
bool tvc_files() { return traits().tvc_files; }
// has_drives() runs first, so drive_has_disk is never asked on a machine without drives, and the &
// 3 keeps the drive index within 0..3: a debugger_drive of 5 would ask about drive 1.
bool drive_ready() { return has_drives() && drive_has_disk(debugger_drive & 3); }
// ERROR: the disk system in use has error texts (the CD2650's DOS, not its monitor).
bool dos_errors() {
    // The machine may provide no error-text question at all; a null function means no error texts,
    // and the function is only called when present.
    const auto errors = machine_debug().dos_errors;
    return errors && errors();
}
bool basic_view() { return traits().basic_view; }
bool bios_view() { return holds(machine_debug().bios_view); }
bool psg_view() { return map_traits().psg_view; }
bool screen_view() { return traits().screen_view; }
bool udg_view() { return video_chip() || traits().udg_characters; }
bool bios_log() { return traits().bios_log; }
bool interrupts() { return pvis() || traits().raise_interrupt; }
// R I: the PVIs or the board interrupt the processor.
bool interrupt_target() { return pvis() || traits().board_interrupt; }
// R R: the debugger follows a raster line on this machine.
bool raster_target() { return has_cpu() && dbg_machine_has_raster(); }
// view_debugger holds one flag per display mode, so the debugger can be shown in one mode and
// hidden in another; the Debug menu and DEBUG_DEBUGGER both use this flag.
bool debugger_shown() { return view_debugger[display_mode] != 0; }
bool cpu_monitor() { return traits().cpu_monitor; }
bool psg() { return map_traits().psg; }
bool video_monitor() { return mon_video_available(); }
// Beyond a video chip or a musical keyboard, the music window is also offered for one specific
// known game id, whatever the machine.
bool music() { return video_chip() || traits().musical_keyboard || known_game_id == 616; }
bool netplay() { return traits().netplay; }
bool controls_window() { return traits().controls_window; }
bool dip_switches() { return map_traits().dip_switches; }
bool force_feedback() { return map_traits().force_feedback; }
bool cassette() { return traits().cassette; }
bool instruments() { return traits().instruments; }
bool papertape() { return traits().has_papertape; }
bool printer() { return traits().has_printer; }
bool cartridge_console() { return traits().cartridge_console; }
bool pvi_console() { return traits().pvi_console; }
bool uvi() { return traits().uvi; }
bool text_screen() { return traits().text_screen; }
bool echo_console() { return traits().echo_console; }
// The self-test option is a function that may be null; holds() treats a null function as false, so
// the POST toggle is ghosted on such machines.
bool self_test() { return holds(machine_row().self_test); }
bool randomize_memory() { return traits().randomize_memory; }
// All three must hold: the machine draws scanlines in some style, a display filter is selected,
// and the picture is not at scale 1.
bool scanline_filter() {
    return traits().scanlines != ScanlineStyle::NONE && display_filter != 0 &&
           display_picture_scale() != 1;
}
bool blanking_areas() { return holds(machine_view().blanking_areas); }
bool blinking_cursor() { return traits().blinking_cursor; }
bool fill_intersections() { return traits().fill_intersections; }
bool udg_characters() { return traits().udg_characters; }
// Rotation is offered only with a memory map loaded whose description allows it; with an empty map
// the description is not read.
bool may_rotate() { return !memmap_is_empty(memmap) && memmap_desc().may_rotate; }
bool unlit_leds() { return traits().unlit_leds; }
bool show_leds() { return traits().show_leds; }
bool analog_guest() { return traits().analog_guest; }
bool show_positions() { return traits().show_positions; }
// Paddles alone are not enough: the "Analog for guest?" setting must also be on. This is why
// state_reasons can give its own reason for this question.
bool analog_paddles() { return traits().paddles && analog; }
bool swappable() { return row_of_machine().swappable; }
bool redefine_keys() { return traits().redefine_keys; }
bool lowercase_input() { return holds(machine_row().lowercase_input); }
// Controller value 1 is the mouse, as the LEFT_MOUSE and RIGHT_MOUSE radio rows show, so pointer
// confinement is offered when either side uses it.
bool mouse_controller() { return controller_left == 1 || controller_right == 1; }
bool erase_deleted() { return holds(machine_view().erase_deleted); }
bool coinop() { return row_of_machine().coinop; }
bool queue_keystrokes() { return traits().queue_keystrokes; }
bool ambient_sounds() { return traits().ambient_sounds; }
bool retune_voices() { return video_chip() || traits().retune; }
bool lives_trainer() { return traits().trainer_lives; }
bool time_trainer() { return traits().trainer_time; }
bool skip_level() { return map_traits().skip_level; }
// The game information window is ghosted only when no game is known (a negative id) and the first
// information field starts with '-'; either a known game or other field text keeps it usable.
bool game_info() { return !(known_game_id < 0 && game_info_fields[0][0] == '-'); }
bool debug_graphics() { return traits().debug_graphics; }
bool draw_tables() { return traits().draw_tables; }
// The ranges hold check ids of the radio rows: a machine whose BIOS range is 55..56 shows the
// submenu, while one whose last is below its first shows none.
bool bios_choice() { return traits().bios_last >= traits().bios_first; }
bool dos_choice() { return traits().dos_last >= traits().dos_first; }
bool vdu_choice() { return traits().vdu_last >= traits().vdu_first; }
// By the picture's scale: a zoomed machine is magnified at scale 1 too.
bool scaled() { return display_picture_scale() > 1; }
// The scale-2x filter radio needs a picture scale from 2 to 4 inclusive; at 1 or 5 and above it is
// ghosted with "not now", because that row carries CF_STATE.
bool filters() { return display_picture_scale() >= 2 && display_picture_scale() <= 4; }
bool keyboard_layouts() { return traits().keyboard_layouts; }
// The NTSC and PAL choice needs the machine's trait and an idle recorder, so a recording in
// progress freezes the region.
bool region_choice() { return traits().region_choice && idle(); }
bool pixel_based() { return traits().pixel_based; }
bool second_joystick() { return map_traits().second_joystick; }
bool pads() { return pvis() || traits().pad_controllers; }
// The analogue joystick and both analogue gamepads: on every machine whose
// players have controllers (the bats and the coin-op boards' paddles follow a
// stick too), while the host's controller layer reads analogue sticks.
bool analog_joystick() { return pads() && input_analog_host(); }
// The colour-set radios are ghosted while the palette tool window is open.
bool palette_closed() { return !gui_tool_window_open(TW_PALETTE); }
// Given to the radio rows that have no handler, so those rows always fail their question as well
// as being marked unbuilt.
bool never() { return false; }

// Rows ghosted by a state of the machine that has their feature: the reason
// names that state.
struct StateReason {
    // The row's question, matched by address against row.usable in cmd_refusal; the reason applies
    // only to rows using this very function.
    bool (*usable)();
    bool (*feature)(); // the machine has what the row works on; nullptr: every machine
    // The reason returned instead of the generic texts when the question fails on a machine that
    // has the feature.
    const char* text;
};
// The feature side of the analog reason: the machine has paddles at all, with no regard to the
// analog setting.
bool paddles() { return traits().paddles; }
// Tried in order inside cmd_refusal after the drive and drawing cases, and the first match wins.
// For example, the Springs toggle on a machine with paddles and analog off returns "\"Analog for
// guest?\" is off"; on a machine without paddles, feature() fails and the row falls through to the
// generic wrong-machine text.
constexpr StateReason state_reasons[] = {
    {file_to_revert, nullptr, "nothing to revert to"},
    {analog_paddles, paddles, "\"Analog for guest?\" is off"},
};

// Radio items whose value is one of the machine's ranges (BIOS, DOS, VDU).
bool in_bios(int c) { return within(c, traits().bios_first, traits().bios_last) && idle(); }
bool in_dos(int c) { return within(c, traits().dos_first, traits().dos_last); }
bool in_vdu(int c) { return within(c, traits().vdu_first, traits().vdu_last); }
// Each instantiation is its own function with its own address, which is what lets cmd_refusal
// recognise drive_at<1>, drive_at<2> and drive_at<3> by comparing pointers.
template <int C> bool bios_at() { return in_bios(C); }
template <int C> bool dos_at() { return in_dos(C); }
template <int C> bool vdu_at() { return in_vdu(C); }
// True when the machine has more than N drives: with 2 drives, drive_at<0> and drive_at<1> hold
// and drive_at<2> does not, so the DRIVE 2 radio is refused with "invalid drive number".
template <int N> bool drive_at() { return row_of_machine().drives > N; }
// A recent-file slot is usable only while the recent list holds more than K entries: with 3
// entries, slots 0..2 work and slot 3 is ghosted.
template <int K> bool recent_at() { return K < recent_count; }

// ---- the ticks --------------------------------------------------------------------------

template <auto* Option> int tick_of(const CmdRow&) {
    return *Option != 0;
}
// toggle() stores the option's address in row.arg, so this tick reads it through that pointer; it
// works only for rows whose arg points at a u32.
int tick_arg(const CmdRow& row) {
    return *static_cast<const u32*>(row.arg) != 0;
}
// view() stores an array of per-display-mode flags in row.arg, and this tick reads the slot of the
// current display_mode.
int tick_view(const CmdRow& row) {
    return static_cast<const u32*>(row.arg)[display_mode] != 0;
}
// Never ticked: used by the R lines and by the radio rows that have no handler.
int tick_off(const CmdRow&) {
    return 0;
}
int tick_server(const CmdRow&) { return net_mode == NET_SERVER; }
int tick_client(const CmdRow&) { return net_mode == NET_CLIENT; }
int tick_narrow(const CmdRow&) { return display_aspect == 1; }
int tick_lowercase(const CmdRow&) { return lowercase != 0; }
int tick_screen_edit(const CmdRow&) { return screen_edit_mode != 0; }
int tick_paused(const CmdRow&) { return emu_paused; }
// Radio items: ticked when the option holds the row's value.
template <auto* Option> int tick_value(const CmdRow& row) {
    return static_cast<long long>(*Option) == row.value;
}
int tick_draw(const CmdRow& row) { return draw_mode == row.value; }
int tick_sprite_mode(const CmdRow& row) { return sprite_mode == row.value; }
// Both sides are reduced to true or false, so any non-zero framebased ticks the frame-based row
// (value 1), and zero ticks the pixel-based row (value 0).
int tick_frame_based(const CmdRow& row) { return (framebased != 0) == (row.value != 0); }
// The loaded map's description names its machine by a check id: with menu_item 125 the Arcadia row
// is ticked. With no map loaded, no machine row is ticked.
int tick_machine(const CmdRow& row) {
    return !memmap_is_empty(memmap) && memmap_desc().menu_item == row.check;
}

// ---- row builders -----------------------------------------------------------------------

constexpr CmdRow item(Cmd c, int plain, CmdHandler run, bool (*usable)() = nullptr, u8 flags = 0) {
    return {c, static_cast<std::int16_t>(plain), -1, flags, usable, nullptr, run, nullptr, 0};
}
// The handler is left null and CF_UNBUILT is added to any flags given, so cmd_built refuses the
// row before its question is ever asked.
constexpr CmdRow unbuilt(Cmd c, int plain, bool (*usable)() = nullptr, u8 flags = 0) {
    return {c, static_cast<std::int16_t>(plain), -1, static_cast<u8>(flags | CF_UNBUILT), usable, nullptr,
            nullptr, nullptr, 0};
}
// Entries for menus and submenus: they have no handler, so their question only decides whether the
// whole menu is ghosted.
constexpr CmdRow menu(Cmd c, int plain, bool (*usable)() = nullptr, u8 flags = 0) {
    return {c, static_cast<std::int16_t>(plain), -1, flags, usable, nullptr, nullptr, nullptr, 0};
}
// The option's address goes into arg for tick_arg, and the handler defaults to act_toggle; the
// rows that need follow-up work pass an act_toggle_then<…> handler instead.
constexpr CmdRow toggle(Cmd c, int plain, u32* option, bool (*usable)() = nullptr,
                        CmdHandler run = act_toggle, u8 flags = 0) {
    return {c, static_cast<std::int16_t>(plain), -1, flags, usable, tick_arg, run, option, 0};
}
constexpr CmdRow ticked(Cmd c, int plain, CmdHandler run, int (*tick)(const CmdRow&),
                        bool (*usable)() = nullptr, u8 flags = 0) {
    return {c, static_cast<std::int16_t>(plain), -1, flags, usable, tick, run, nullptr, 0};
}
// The flags are always CF_STATE and CF_WINDOW, so a ghosted view row answers "not now" rather than
// "wrong guest machine".
constexpr CmdRow view(Cmd c, int plain, u32* views, CmdHandler run, bool (*usable)() = nullptr) {
    return {c, static_cast<std::int16_t>(plain), -1, CF_STATE | CF_WINDOW, usable, tick_view, run, views, 0};
}
// The question defaults to has_cpu, so a row passing nullptr explicitly (CLS, HELP, SYSTEM) is
// usable on every machine. The debugger text goes into arg and prefill becomes the value 0 or 1,
// and cmd_built accepts the row only when the text's first word is a known debugger command.
constexpr CmdRow line(Cmd c, int plain, const char* text, bool prefill,
                      bool (*usable)() = has_cpu, int (*tick)(const CmdRow&) = nullptr,
                      u8 flags = 0) {
    return {c, static_cast<std::int16_t>(plain), -1, flags, usable, tick, act_debug_line, text, prefill};
}
// The tool window is kept in value; window_of reads it back only because the handler is
// act_open_window.
constexpr CmdRow window(Cmd c, int plain, ToolWindow w, bool (*usable)() = nullptr, u8 flags = 0) {
    return {c, static_cast<std::int16_t>(plain), -1, flags, usable, nullptr, act_open_window, nullptr, w};
}
// Radio rows carry a check id and no plain id; for act_debug_radio rows, arg holds the debugger
// line that the radio stands for, such as "DRIVE 2".
constexpr CmdRow radio(Cmd c, int check, i32 value, CmdHandler run,
                       int (*tick)(const CmdRow&), bool (*usable)() = nullptr, u8 flags = 0,
                       const char* arg = nullptr) {
    return {c, -1, static_cast<std::int16_t>(check), flags, usable, tick, run, arg, value};
}
// There is no question, so every picture format is offered on every machine; the file kind is
// passed to act_save_picture in value.
constexpr CmdRow picture(Cmd c, int plain, int kind) {
    return {c, static_cast<std::int16_t>(plain), -1, 0, nullptr, nullptr, act_save_picture, nullptr, kind};
}
// Recent slot k takes plain id 19 + k, so slots 0..7 take ids 19..26, right before Iconify at 27;
// the slot number goes in value for act_recent.
constexpr CmdRow recent(Cmd c, int k, bool (*usable)()) {
    // A recent file loads as Open does: only between frames.
    return {c, static_cast<std::int16_t>(19 + k), -1, CF_FRAME | CF_STATE,
            usable, nullptr, act_recent, nullptr, k};
}

} // namespace

// clang-format off
const CmdRow cmd_rows[CMD_COUNT] = {
    item(Cmd::PROJECT_RESETTOGAME, 0, act_reset, nullptr, CF_FRAME),
    item(Cmd::PROJECT_JUMPTOBIOS, 1, act_jump_to_bios, jump_to_bios),
    item(Cmd::PROJECT_REINITIALIZE, 2, act_reinitialize, nullptr, CF_FRAME),
    item(Cmd::PROJECT_OPEN, 3, act_open, nullptr, CF_FRAME),
    item(Cmd::PROJECT_REVERT, 4, act_revert, file_to_revert, CF_FRAME | CF_STATE),
    item(Cmd::PROJECT_QUICKLOAD, 5, act_quickload, nullptr, CF_FRAME),
    item(Cmd::PROJECT_SAVECOS, 6, act_save_state_as, nullptr, CF_FRAME),
    picture(Cmd::PROJECT_SAVESCRN_ACBM, 7, KIND_ACBM),
    picture(Cmd::PROJECT_SAVESCRN_ILBM, 8, KIND_ILBM),
    picture(Cmd::PROJECT_SAVESCRN_BMP, 9, KIND_BMP),
    picture(Cmd::PROJECT_SAVESCRN_GIF, 10, KIND_GIF),
    picture(Cmd::PROJECT_SAVESCRN_PCX, 11, KIND_PCX),
    picture(Cmd::PROJECT_SAVESCRN_PNG, 12, KIND_PNG),
    picture(Cmd::PROJECT_SAVESCRN_TIFF, 13, KIND_TIFF),
    item(Cmd::PROJECT_SAVESCRN_ASCII, 14, act_export_screen_text, screen_text),
    item(Cmd::PROJECT_SAVESCRN_ASM, 15, act_save_screen_asm, console_screen),
    item(Cmd::PROJECT_QUICKSAVE, 16, act_quicksave, nullptr, CF_FRAME),
    item(Cmd::PROJECT_AUDIT, 17, act_audit),
    recent(Cmd::PROJECT_RECENT1, 0, recent_at<0>),
    recent(Cmd::PROJECT_RECENT2, 1, recent_at<1>),
    recent(Cmd::PROJECT_RECENT3, 2, recent_at<2>),
    recent(Cmd::PROJECT_RECENT4, 3, recent_at<3>),
    recent(Cmd::PROJECT_RECENT5, 4, recent_at<4>),
    recent(Cmd::PROJECT_RECENT6, 5, recent_at<5>),
    recent(Cmd::PROJECT_RECENT7, 6, recent_at<6>),
    recent(Cmd::PROJECT_RECENT8, 7, recent_at<7>),
    item(Cmd::PROJECT_ICONIFY, 27, act_iconify, can_iconify, CF_STATE | CF_WINDOW),
    item(Cmd::PROJECT_UNICONIFY, 28, act_uniconify, is_iconified, CF_STATE),
    item(Cmd::PROJECT_QUIT, 29, act_quit),
    window(Cmd::EDIT_MEMORY, 30, TW_MEMORY, has_cpu),
    window(Cmd::EDIT_PALETTE, 31, TW_PALETTE),
    ticked(Cmd::EDIT_SCREEN, 32, act_screen_edit, tick_screen_edit, screen_editing, CF_WINDOW),
    window(Cmd::EDIT_SPRITES, 33, TW_SPRITES, has_glyphs),
    item(Cmd::EDIT_COPYSCREEN, 34, act_copy_screenshot),
    item(Cmd::EDIT_COPYTEXT, 35, act_copy_text, screen_text),
    item(Cmd::EDIT_PASTETEXT, 36, act_paste_text, pasting, CF_STATE),
    item(Cmd::EDIT_EMPTYCLIPBOARD, 37, act_empty_clipboard),
    item(Cmd::VIEW_HIGHSCORES, 38, act_high_scores, hiscores),
    view(Cmd::VIEW_DEBUGGER, 39, view_debugger, act_view_then<after_view_debugger>, windowed),
    unbuilt(Cmd::VIEW_MENUBAR, 40),
    view(Cmd::VIEW_POINTER, 41, view_pointer, act_view_then<after_view_pointer>),
    view(Cmd::VIEW_SIDEBAR, 42, view_gamelist, act_view_then<after_view_sidebar>, windowed),
    view(Cmd::VIEW_STATUSBAR, 43, view_statusbar, act_view_then<after_view_bars>, windowed),
    view(Cmd::VIEW_TITLEBAR, 44, view_titlebar, act_view_then<after_view_bars>, windowed),
    view(Cmd::VIEW_TOOLBAR, 45, view_toolbar, act_view_then<after_view_bars>, windowed),
    toggle(Cmd::VIEW_BUILTINGAMES, 46, &viewbuiltin, windowed, act_builtin_games, CF_STATE),
    item(Cmd::MACRO_STARTRECORDING, 47, act_start_recording, not_recording, CF_FRAME | CF_STATE),
    item(Cmd::MACRO_RESTARTPLAYBACK, 48, act_restart_playback, playing_back, CF_FRAME | CF_STATE),
    item(Cmd::MACRO_STOP, 49, act_stop_recorders, recorder_busy, CF_FRAME | CF_STATE),
    toggle(Cmd::MACRO_LOOP, 50, &loop),
    toggle(Cmd::MACRO_ANIMS_ANIM, 51, &generateanim, idle, act_toggle, CF_STATE),
    toggle(Cmd::MACRO_ANIMS_GIF, 52, &generategif, idle, act_toggle, CF_STATE),
    toggle(Cmd::MACRO_ANIMS_MNG, 53, &generatemng, idle, act_toggle, CF_STATE),
    toggle(Cmd::MACRO_ANIMS_APNG, 54, &generatepng, idle, act_toggle, CF_STATE),
    toggle(Cmd::MACRO_SOUNDS_8SVX, 55, &generate8svx, sound_files),
    toggle(Cmd::MACRO_SOUNDS_AIFF, 56, &generateaiff, sound_files),
    toggle(Cmd::MACRO_SOUNDS_SMUS, 57, &generatesmus, sound_files),
    toggle(Cmd::MACRO_SOUNDS_MIDI, 58, &generatemidi, sound_files),
    toggle(Cmd::MACRO_SOUNDS_PSG, 59, &generatepsg, psg_files),
    toggle(Cmd::MACRO_SOUNDS_WAV, 60, &generatewav, sound_files),
    toggle(Cmd::MACRO_SOUNDS_YM, 61, &generateym, psg_files),
    toggle(Cmd::MACRO_GENERATE, 62, &generate, idle, act_toggle, CF_STATE),
    item(Cmd::MACRO_RUNREXX, 63, act_run_script),
    item(Cmd::MACRO_REPEATREXX, 64, act_repeat_script, script_named, CF_STATE),
    line(Cmd::DEBUG_MESSAGE, 65, "\"", true, netplay_on, nullptr, CF_STATE),
    line(Cmd::DEBUG_CLEARCOV, 66, "CLEARCOV", false),
    line(Cmd::DEBUG_CLS, 67, "CLS", false, nullptr),
    line(Cmd::DEBUG_HELP, 68, "HELP ", true, nullptr),
    // The host has no speech facility.
    line(Cmd::DEBUG_SPEAK, 69, "SAY ", true, speech_on, nullptr, CF_UNBUILT),
    line(Cmd::DEBUG_SYSTEM, 70, "SYSTEM", true, nullptr),
    line(Cmd::DEBUG_SHELL, 71, "*", true, nullptr),
    line(Cmd::DEBUG_ASM, 72, "ASM ", true),
    line(Cmd::DEBUG_DISGAME, 73, "DISGAME ", true),
    line(Cmd::DEBUG_EDIT, 74, "EDIT ", true, nullptr),
    line(Cmd::DEBUG_LOADBIN, 75, "LOADBIN ", true),
    item(Cmd::DEBUG_SAVEAOF, 76, act_object_save, object_files),
    line(Cmd::DEBUG_SAVEBIN, 77, "SAVEBIN ", true),
    line(Cmd::DEBUG_SAVEBPNF, 78, "SAVEBPNF ", true),
    item(Cmd::DEBUG_SAVEIMAG, 79, act_disk_save, has_drives),
    line(Cmd::DEBUG_SAVEHEX, 80, "SAVEHEX ", true),
    line(Cmd::DEBUG_SAVESMS, 81, "SAVESMS ", true),
    line(Cmd::DEBUG_SAVETVC, 82, "SAVETVC ", true, tvc_files),
    line(Cmd::DEBUG_DELETE, 83, "DELETE ", true, drive_ready),
    line(Cmd::DEBUG_LDIR, 84, "DIR", false, drive_ready),
    line(Cmd::DEBUG_EXTRACT, 85, "EXTRACT ", true, drive_ready),
    line(Cmd::DEBUG_INJECT, 86, "INJECT ", true, drive_ready),
    line(Cmd::DEBUG_RENAME, 87, "RENAME ", true, drive_ready),
    line(Cmd::DEBUG_DOKE, 89, "DOKE ", true),
    line(Cmd::DEBUG_POKE, 90, "POKE ", true),
    line(Cmd::DEBUG_FPOKE, 91, "FPOKE ", true, drive_ready),
    line(Cmd::DEBUG_WRITEPORT, 92, "WRITEPORT ", true),
    line(Cmd::DEBUG_LABELS, 93, "= ", true),
    line(Cmd::DEBUG_COVER, 94, "COVER ", true),
    line(Cmd::DEBUG_PEEK, 95, "PEEK ", true),
    line(Cmd::DEBUG_DIS, 96, "DIS ", true),
    line(Cmd::DEBUG_ERROR, 97, "ERROR ", true, dos_errors),
    line(Cmd::DEBUG_FPEEK, 98, "FPEEK ", true, drive_ready),
    line(Cmd::DEBUG_HISTORY, 99, "HISTORY", false, nullptr),
    line(Cmd::DEBUG_IM, 100, "IM ", true),
    line(Cmd::DEBUG_READPORT, 101, "READPORT ", true),
    line(Cmd::DEBUG_VIEW_BASIC, 102, "VIEW BASIC", false, basic_view),
    line(Cmd::DEBUG_VIEW_BIOS, 103, "VIEW BIOS", false, bios_view),
    line(Cmd::DEBUG_VIEW_CPU, 104, "VIEW CPU", false),
    line(Cmd::DEBUG_VIEW_PSG, 105, "VIEW PSG", false, psg_view),
    line(Cmd::DEBUG_VIEW_RAM, 106, "VIEW RAM", false),
    line(Cmd::DEBUG_VIEW_SCRN, 107, "VIEW SCRN", false, screen_view),
    line(Cmd::DEBUG_VIEW_UDG, 108, "VIEW UDG", false, udg_view),
    line(Cmd::DEBUG_VIEW_XVI, 109, "VIEW XVI", false, video_chip),
    line(Cmd::DEBUG_L_A, 110, "L A", false, has_cpu, tick_of<&logreadwrites>),
    line(Cmd::DEBUG_L_B, 111, "L B", false, bios_log, tick_of<&logbios>),
    line(Cmd::DEBUG_L_C, 112, "L C", false, has_cpu, tick_of<&loginefficient>),
    line(Cmd::DEBUG_L_I, 113, "L I", false, has_cpu, tick_of<&logillegal>),
    line(Cmd::DEBUG_L_N, 114, "L N", false, has_cpu, tick_of<&loginterrupts>),
    line(Cmd::DEBUG_L_S, 115, "L S", false, has_cpu, tick_of<&logsubroutines>),
    line(Cmd::DEBUG_PL, 116, "PL", false, has_cpu, tick_of<&pauselog>),
    line(Cmd::DEBUG_T, 117, "T", false, has_cpu, tick_of<&cpu_tracing>),
    item(Cmd::DEBUG_G, 118, act_go),
    line(Cmd::DEBUG_GI, 119, "GI", false, interrupts),
    line(Cmd::DEBUG_I, 120, "I", false),
    line(Cmd::DEBUG_JUMP, 121, "JUMP ", true),
    line(Cmd::DEBUG_O, 122, "O", false),
    line(Cmd::DEBUG_S, 123, "S", false),
    line(Cmd::DEBUG_R, 124, "R ", true, has_cpu, tick_off),
    line(Cmd::DEBUG_R_F, 125, "R F", false, nullptr, tick_off),
    line(Cmd::DEBUG_R_I, 126, "R I", false, interrupt_target, tick_off),
    line(Cmd::DEBUG_R_L, 127, "R L", false, has_cpu, tick_off),
    line(Cmd::DEBUG_R_R, 128, "R R", false, raster_target, tick_off),
    line(Cmd::DEBUG_R_S, 129, "R S", false, has_cpu, tick_off),
    line(Cmd::DEBUG_BP, 130, "BP ", true),
    line(Cmd::DEBUG_BC, 131, "BC ", true),
    line(Cmd::DEBUG_BL, 132, "BL", false),
    line(Cmd::DEBUG_FP, 133, "FP ", true, has_drives),
    line(Cmd::DEBUG_FC, 134, "FC ", true, has_drives),
    line(Cmd::DEBUG_FL, 135, "FL", false, has_drives),
    line(Cmd::DEBUG_IP, 136, "IP ", true),
    line(Cmd::DEBUG_IC, 137, "IC ", true),
    line(Cmd::DEBUG_IL, 138, "IL", false),
    line(Cmd::DEBUG_WP, 139, "WP ", true),
    line(Cmd::DEBUG_WC, 140, "WC ", true),
    line(Cmd::DEBUG_WL, 141, "WL", false),
    line(Cmd::DEBUG_PB, 142, "PB", false, has_cpu, tick_of<&pausebreak>),
    line(Cmd::DEBUG_WR, 143, "WR", false, has_cpu, tick_of<&watchreads>),
    line(Cmd::DEBUG_CLEARSYM, 145, "CLEARSYM ", true),
    line(Cmd::DEBUG_DEFSYM, 146, "DEFSYM ", true),
    line(Cmd::DEBUG_LOADSYM, 147, "LOADSYM ", true),
    line(Cmd::DEBUG_SAVESYM, 148, "SAVESYM ", true),
    line(Cmd::DEBUG_COMP, 149, "COMP ", true),
    line(Cmd::DEBUG_COPY, 150, "COPY ", true),
    line(Cmd::DEBUG_FILL, 151, "FILL ", true),
    line(Cmd::DEBUG_FIND, 152, "FIND ", true),
    line(Cmd::DEBUG_REL, 153, "REL ", true),
    line(Cmd::DEBUG_SWAP, 154, "SWAP ", true),
    line(Cmd::DEBUG_TRAIN, 155, "TRAIN ", true),
    line(Cmd::DEBUG_GR, 161, "GR", false, raster_display, tick_of<&guidepixel>),
    line(Cmd::DEBUG_WARN, 162, "WARN", false, has_cpu, tick_of<&warn>),
    item(Cmd::DEBUG_DEBUGGER, 165, act_activate_debugger, debugger_shown, CF_STATE | CF_WINDOW),
    window(Cmd::TOOLS_CPU, 166, TW_CPU, cpu_monitor),
    window(Cmd::TOOLS_PSG, 167, TW_PSG, psg),
    window(Cmd::TOOLS_XVI, 168, TW_VIDEO_CHIP, video_monitor),
    window(Cmd::TOOLS_MUSIC, 169, TW_MUSIC, music),
    {Cmd::TOOLS_SERVER, 170, -1, CF_FRAME | CF_LINK, netplay, tick_server, act_netplay, nullptr, NET_SERVER},
    {Cmd::TOOLS_CLIENT, 171, -1, CF_FRAME | CF_LINK, netplay, tick_client, act_netplay, nullptr, NET_CLIENT},
    unbuilt(Cmd::TOOLS_RETROACHIEVEMENTS, 172),
    window(Cmd::PERIPHERALS_CONTROLS, 173, TW_CONTROLS, controls_window),
    window(Cmd::PERIPHERALS_DIPSWITCHES, 174, TW_DIPS, dip_switches),
    toggle(Cmd::PERIPHERALS_LEFT_AUTOFIRE, 176, &autofire_left, autofire, act_toggle_then<after_autofire_left>),
    toggle(Cmd::PERIPHERALS_LEFT_REQUIREBUTTON, 177, &requirebutton_left, autofire),
    toggle(Cmd::PERIPHERALS_LEFT_FORCEFEEDBACK, 178, &forcefeedback_left, force_feedback, act_force_feedback),
    toggle(Cmd::PERIPHERALS_RIGHT_AUTOFIRE, 180, &autofire_right, autofire, act_toggle_then<after_autofire_right>),
    toggle(Cmd::PERIPHERALS_RIGHT_REQUIREBUTTON, 181, &requirebutton_right, autofire),
    toggle(Cmd::PERIPHERALS_RIGHT_FORCEFEEDBACK, 182, &forcefeedback_right, force_feedback, act_force_feedback),
    window(Cmd::PERIPHERALS_TAPEDECK, 183, TW_TAPE, cassette),
    window(Cmd::PERIPHERALS_FLOPPYDRIVE, 184, TW_FLOPPY, has_drives),
    window(Cmd::PERIPHERALS_INDUSTRIAL, 185, TW_INSTRUMENTS, instruments),
    window(Cmd::PERIPHERALS_PAPERTAPE, 186, TW_PAPERTAPE, papertape),
    window(Cmd::PERIPHERALS_PRINTER, 187, TW_PRINTER, printer),
    toggle(Cmd::SETTINGS_COLOURS_ARTEFACTS, 194, &artefacts, cartridge_console),
    toggle(Cmd::SETTINGS_COLOURS_DARKENBG, 195, &darkenbg, pvi_console),
    toggle(Cmd::SETTINGS_COLOURS_FLAGLINE, 196, &flagline, uvi),
    toggle(Cmd::SETTINGS_COLOURS_INVERSE, 197, &inversevideo, text_screen, act_toggle_then<after_inverse_video>),
    toggle(Cmd::SETTINGS_EMULATOR_AUTOSAVE, 202, &autosave),
    toggle(Cmd::SETTINGS_EMULATOR_UPDATES, 203, &startupupdates),
    toggle(Cmd::SETTINGS_EMULATOR_CONFIRMQUIT, 204, &confirmquit),
    toggle(Cmd::SETTINGS_EMULATOR_ICONS, 205, &createicons),
    toggle(Cmd::SETTINGS_EMULATOR_CONSOLE, 206, &echoconsole, echo_console),
    toggle(Cmd::SETTINGS_EMULATOR_IDENTIFY, 207, &identifyemulator, has_cpu),
    toggle(Cmd::SETTINGS_EMULATOR_POST, 208, &post, self_test, act_toggle_then<after_self_test>),
    toggle(Cmd::SETTINGS_EMULATOR_RANDOMIZE, 209, &randomizememory, randomize_memory),
    toggle(Cmd::SETTINGS_EMULATOR_SENSEGAME, 210, &sensegame),
    toggle(Cmd::SETTINGS_EMULATOR_SHOWTIPS, 211, &show_tips),
    toggle(Cmd::SETTINGS_EMULATOR_STUBS, 212, &stubprograms, cartridge_console),
    item(Cmd::SETTINGS_EMULATOR_PATHS, 215, act_choose_paths),
    toggle(Cmd::SETTINGS_FILTERS_SCANLINES, 217, &scanlines, scanline_filter, act_toggle_then<after_scanlines>),
    unbuilt(Cmd::SETTINGS_FILTERS_STRETCHWINDOWED, 218),
    unbuilt(Cmd::SETTINGS_GRAPHICS_BEZEL, 221),
    toggle(Cmd::SETTINGS_GRAPHICS_BLANKING, 222, &blankingareas, blanking_areas, act_toggle_then<after_blanking>, CF_FRAME),
    toggle(Cmd::SETTINGS_GRAPHICS_BLINK, 223, &pipbug_blink, blinking_cursor),
    toggle(Cmd::SETTINGS_GRAPHICS_DEJITTER, 224, &dejitter, console_screen),
    unbuilt(Cmd::SETTINGS_GRAPHICS_SKIES, 225),
    toggle(Cmd::SETTINGS_GRAPHICS_INTERSECTIONS, 226, &drawcorners, fill_intersections),
    toggle(Cmd::SETTINGS_GRAPHICS_FULLSCREEN, 227, &fullscreen, nullptr, act_toggle_then<after_full_screen>),
    toggle(Cmd::SETTINGS_GRAPHICS_INVERTFLASHED, 228, &invertflashed, udg_characters),
    ticked(Cmd::SETTINGS_GRAPHICS_NARROW, 229, act_narrow, tick_narrow, windowed, CF_STATE),
    toggle(Cmd::SETTINGS_GRAPHICS_ROTATE, 230, &rotatescreen, may_rotate, act_toggle_then<after_rotation>),
    toggle(Cmd::SETTINGS_GRAPHICS_UNLIT, 231, &drawunlit, unlit_leds),
    toggle(Cmd::SETTINGS_GRAPHICS_SHOWLEDS, 232, &showleds, show_leds, act_toggle_then<after_show_leds>),
    toggle(Cmd::SETTINGS_INPUT_ANALOG, 233, &analog, analog_guest, act_toggle_then<after_analog>),
    toggle(Cmd::SETTINGS_INPUT_POSITIONS, 234, &showpositions, show_positions),
    toggle(Cmd::SETTINGS_INPUT_SPRINGS, 235, &springloaded, analog_paddles),
    toggle(Cmd::SETTINGS_INPUT_SWAPPED, 236, &swapped, swappable, act_toggle_then<after_swapped>),
    unbuilt(Cmd::SETTINGS_INPUT_CALIBRATE, 237),
    item(Cmd::SETTINGS_INPUT_REARRANGE, 238, act_gamepad_buttons, swappable),
    item(Cmd::SETTINGS_INPUT_REDEFINE, 239, act_redefine_keys, redefine_keys),
    item(Cmd::SETTINGS_INPUT_SENSITIVITY, 240, act_sensitivity, analog_paddles),
    ticked(Cmd::SETTINGS_INPUT_LOWERCASE, 241, act_lowercase, tick_lowercase, lowercase_input),
    toggle(Cmd::SETTINGS_INPUT_CONFINE, 242, &confinepointer, mouse_controller, act_toggle_then<after_confine>, CF_STATE),
    toggle(Cmd::SETTINGS_INPUT_ERASEDELETED, 243, &erasedeleted, erase_deleted),
    toggle(Cmd::SETTINGS_INPUT_AUTOCOIN, 244, &autocoin, coinop),
    toggle(Cmd::SETTINGS_INPUT_GUESTRMB, 245, &guestrmb, nullptr, act_toggle_then<after_guestrmb>),
    toggle(Cmd::SETTINGS_INPUT_QUEUEKEYSTROKES, 246, &queuekeystrokes, queue_keystrokes),
    toggle(Cmd::SETTINGS_SOUND_ENABLED, 250, &snd_enabled, nullptr, act_toggle_then<after_sound>),
    item(Cmd::SETTINGS_SOUND_ADJUST, 251, act_adjust_sound),
    toggle(Cmd::SETTINGS_SOUND_AMBIENT, 252, &teletypesounds, ambient_sounds, act_ambient_sounds),
    toggle(Cmd::SETTINGS_SOUND_FILTERED, 253, &led_filter),
    toggle(Cmd::SETTINGS_SOUND_RETUNE, 254, &retune, retune_voices),
    unbuilt(Cmd::SETTINGS_SOUND_OUTPUT, 255),
    window(Cmd::SETTINGS_SPEED_ADJUST, 256, TW_SPEED),
    ticked(Cmd::SETTINGS_SPEED_PAUSED, 257, act_pause, tick_paused),
    toggle(Cmd::SETTINGS_SPEED_AUTOPAUSE, 258, &autopause),
    toggle(Cmd::SETTINGS_SPEED_EXACT, 259, &exactspeed, nullptr, act_toggle_then<after_exact_speed>),
    toggle(Cmd::SETTINGS_SPEED_LIMITREFRESHES, 260, &limitrefreshes),
    toggle(Cmd::SETTINGS_SPEED_TURBO, 261, &turbo, nullptr, act_toggle_then<after_turbo>),
    toggle(Cmd::SETTINGS_SPRITES_COLLISIONS, 264, &collisions, sprites, act_toggle_then<after_collisions>),
    toggle(Cmd::SETTINGS_TRAINERS_CHEATLIVES, 266, &trainer_lives, lives_trainer, act_toggle_then<after_trainer>),
    toggle(Cmd::SETTINGS_TRAINERS_CHEATTIME, 267, &trainer_time, time_trainer, act_toggle_then<after_trainer>),
    toggle(Cmd::SETTINGS_TRAINERS_INVINCIBILITY, 268, &trainer_invincibility, lives_trainer, act_toggle_then<after_trainer>),
    item(Cmd::SETTINGS_TRAINERS_SKIPLEVEL, 269, act_skip_level, skip_level, CF_FRAME),
    window(Cmd::HELP_GAMEINFO, 272, TW_GAMEINFO, game_info, CF_STATE), // no game known: not now
    window(Cmd::HELP_HOSTPADS, 273, TW_HOST_PADS, host_pads_available), // the video-game machines
    window(Cmd::HELP_HOSTKYBD, 274, TW_HOST_KEYBOARD),
    window(Cmd::HELP_OPCODES, 275, TW_OPCODES, has_cpu),
    item(Cmd::HELP_CODINGGUIDE, 276, act_coding_guide),
    item(Cmd::HELP_GAMINGGUIDE, 277, act_gaming_guide),
    item(Cmd::HELP_MANUAL, 278, act_manual),
    item(Cmd::HELP_UPDATE, 279, act_check_updates, update_server_known, CF_STATE),
    item(Cmd::HELP_REACTION, 280, act_about_toolkit),
    item(Cmd::HELP_ABOUT, 281, act_about),
    menu(Cmd::MENU_PROJECT, 283),
    menu(Cmd::MENU_EDIT, 284),
    menu(Cmd::MENU_VIEW, 285),
    menu(Cmd::MENU_MACROS, 286),
    menu(Cmd::MENU_DEBUG, 287, debugger_shown, CF_STATE),
    menu(Cmd::MENU_TOOLS, 288),
    menu(Cmd::MENU_PERIPHERALS, 289),
    menu(Cmd::MENU_SETTINGS, 290),
    menu(Cmd::MENU_HELP, 291),
    menu(Cmd::SUBMENU_GENERATE_ANIMATIONS, 294),
    menu(Cmd::SUBMENU_GENERATE_SOUND_FILES, 295),
    menu(Cmd::SUBMENU_DEBUG_GENERAL, 296),
    menu(Cmd::SUBMENU_DEBUG_PROJECT, 297),
    menu(Cmd::SUBMENU_DEBUG_DISK, 298, has_drives),
    menu(Cmd::SUBMENU_DEBUG_EDIT, 299, has_cpu),
    menu(Cmd::SUBMENU_DEBUG_VIEW, 300),
    menu(Cmd::SUBMENU_DEBUG_LOG, 301, has_cpu),
    menu(Cmd::SUBMENU_DEBUG_RUN, 302),
    menu(Cmd::SUBMENU_DEBUG_BREAKPOINTS, 303, has_cpu),
    menu(Cmd::SUBMENU_DEBUG_SYMBOLS, 304, has_cpu),
    menu(Cmd::SUBMENU_DEBUG_TOOLS, 305, has_cpu),
    menu(Cmd::SUBMENU_DEBUG_SETTINGS, 306, has_cpu),
    menu(Cmd::SUBMENU_DEBUG_GRAPHICS, 307, debug_graphics),
    menu(Cmd::SUBMENU_LEFT_CONTROLLER, 308, swappable),
    menu(Cmd::SUBMENU_RIGHT_CONTROLLER, 309, swappable),
    menu(Cmd::SUBMENU_BIOS, 310, bios_choice),
    menu(Cmd::SUBMENU_DOS, 311, dos_choice),
    menu(Cmd::SUBMENU_FILTERS, 312, scaled, CF_STATE),
    menu(Cmd::SUBMENU_MACHINE, 313, nullptr, CF_FRAME),
    menu(Cmd::SUBMENU_SPRITES, 314, sprites),
    menu(Cmd::SUBMENU_TRAINERS, 315, time_trainer),
    menu(Cmd::SUBMENU_VDU, 316, vdu_choice),
    radio(Cmd::VIEW_SORTBY_NAME, 0, 0, act_sort_by, tick_value<&games_sort_by>),
    radio(Cmd::VIEW_SORTBY_MACHINE, 1, 1, act_sort_by, tick_value<&games_sort_by>),
    radio(Cmd::VIEW_INDICATOR_FPS, 2, 0, act_speed_as, tick_value<&viewspeedas>),
    radio(Cmd::VIEW_INDICATOR_KHZ, 3, 2, act_speed_as, tick_value<&viewspeedas>),
    radio(Cmd::VIEW_INDICATOR_PERCENTAGE, 4, 1, act_speed_as, tick_value<&viewspeedas>),
    radio(Cmd::DEBUG_DRIVE_0, 5, 0, act_debug_radio, tick_value<&debugger_drive>, drive_at<0>, 0, "DRIVE 0"),
    radio(Cmd::DEBUG_DRIVE_1, 6, 1, act_debug_radio, tick_value<&debugger_drive>, drive_at<1>, 0, "DRIVE 1"),
    radio(Cmd::DEBUG_DRIVE_2, 7, 2, act_debug_radio, tick_value<&debugger_drive>, drive_at<2>, 0, "DRIVE 2"),
    radio(Cmd::DEBUG_DRIVE_3, 8, 3, act_debug_radio, tick_value<&debugger_drive>, drive_at<3>, 0, "DRIVE 3"),
    radio(Cmd::DEBUG_WW_NONE, 9, 0, act_debug_radio, tick_value<&watchwrites>, has_cpu, 0, "WW NONE"),
    radio(Cmd::DEBUG_WW_SOME, 10, 1, act_debug_radio, tick_value<&watchwrites>, has_cpu, 0, "WW SOME"),
    radio(Cmd::DEBUG_WW_ALL, 11, 2, act_debug_radio, tick_value<&watchwrites>, has_cpu, 0, "WW ALL"),
    radio(Cmd::DEBUG_BASE_2, 12, 0, act_debug_radio, tick_value<&dbg_base>, has_cpu, 0, "BASE 2"),
    radio(Cmd::DEBUG_BASE_8, 13, 1, act_debug_radio, tick_value<&dbg_base>, has_cpu, 0, "BASE 8"),
    radio(Cmd::DEBUG_BASE_10, 14, 2, act_debug_radio, tick_value<&dbg_base>, has_cpu, 0, "BASE 10"),
    radio(Cmd::DEBUG_BASE_16, 15, 3, act_debug_radio, tick_value<&dbg_base>, has_cpu, 0, "BASE 16"),
    radio(Cmd::DEBUG_CPU_0, 16, 0, act_debug_radio, tick_value<&cpu_type>, has_cpu, 0, "CPU 0"),
    radio(Cmd::DEBUG_CPU_1, 17, 1, act_debug_radio, tick_value<&cpu_type>, has_cpu, 0, "CPU 1"),
    radio(Cmd::DEBUG_N_0, 18, 0, act_debug_radio, tick_value<&dis_notation>, has_cpu, 0, "N 0"),
    radio(Cmd::DEBUG_N_1, 19, 1, act_debug_radio, tick_value<&dis_notation>, has_cpu, 0, "N 1"),
    radio(Cmd::DEBUG_N_2, 20, 2, act_debug_radio, tick_value<&dis_notation>, has_cpu, 0, "N 2"),
    radio(Cmd::DEBUG_N_3, 21, 3, act_debug_radio, tick_value<&dis_notation>, has_cpu, 0, "N 3"),
    radio(Cmd::DEBUG_N_4, 22, 4, act_debug_radio, tick_value<&dis_notation>, has_cpu, 0, "N 4"),
    radio(Cmd::DEBUG_TU_0, 23, 0, act_debug_radio, tick_value<&dbg_time_unit>, has_cpu, 0, "TU 0"),
    radio(Cmd::DEBUG_TU_1, 24, 1, act_debug_radio, tick_value<&dbg_time_unit>, has_cpu, 0, "TU 1"),
    radio(Cmd::DEBUG_TU_2, 25, 2, act_debug_radio, tick_value<&dbg_time_unit>, has_cpu, 0, "TU 2"),
    radio(Cmd::DEBUG_VERBOSE_0, 26, 0, act_debug_radio, tick_value<&verbosity>, has_cpu, 0, "VERBOSE 0"),
    radio(Cmd::DEBUG_VERBOSE_1, 27, 1, act_debug_radio, tick_value<&verbosity>, has_cpu, 0, "VERBOSE 1"),
    radio(Cmd::DEBUG_VERBOSE_2, 28, 2, act_debug_radio, tick_value<&verbosity>, has_cpu, 0, "VERBOSE 2"),
    radio(Cmd::DEBUG_DRAW_0, 29, 0, act_debug_radio, tick_draw, debug_graphics, 0, "DRAW 0"),
    radio(Cmd::DEBUG_DRAW_1, 30, 1, act_debug_radio, tick_draw, debug_graphics, 0, "DRAW 1"),
    radio(Cmd::DEBUG_DRAW_2, 31, 2, act_debug_radio, tick_draw, draw_tables, 0, "DRAW 2"),
    radio(Cmd::DEBUG_DRAW_3, 32, 3, act_debug_radio, tick_draw, draw_tables, 0, "DRAW 3"),
    radio(Cmd::DEBUG_DRAW_4, 33, 4, act_debug_radio, tick_draw, pvi_console, 0, "DRAW 4"),
    radio(Cmd::DEBUG_SPR_INVISIBLE, 34, 0, act_debug_radio, tick_sprite_mode, sprites, 0, "SPR 0"),
    radio(Cmd::DEBUG_SPR_VISIBLE, 35, 2, act_debug_radio, tick_sprite_mode, sprites, 0, "SPR 2"),
    radio(Cmd::DEBUG_SPR_NUMBERED, 36, 1, act_debug_radio, tick_sprite_mode, sprites, 0, "SPR 1"),
    radio(Cmd::PERIPHERALS_LEFT_MOUSE, 37, 1, act_controller_left, tick_value<&controller_left>, pads),
    radio(Cmd::PERIPHERALS_LEFT_KEYBOARD, 38, 0, act_controller_left, tick_value<&controller_left>, pads),
    radio(Cmd::PERIPHERALS_LEFT_1STDJOY, 39, 2, act_controller_left, tick_value<&controller_left>, pads),
    radio(Cmd::PERIPHERALS_LEFT_2NDDJOY, 40, 3, act_controller_left, tick_value<&controller_left>, pads),
    radio(Cmd::PERIPHERALS_LEFT_2NDAJOY, 41, 4, act_controller_left, tick_value<&controller_left>, analog_joystick),
    radio(Cmd::PERIPHERALS_LEFT_1STDPAD, 42, 5, act_controller_left, tick_value<&controller_left>),
    radio(Cmd::PERIPHERALS_LEFT_2NDDPAD, 43, 6, act_controller_left, tick_value<&controller_left>),
    radio(Cmd::PERIPHERALS_LEFT_1STAPAD, 44, 7, act_controller_left, tick_value<&controller_left>, analog_joystick),
    radio(Cmd::PERIPHERALS_LEFT_2NDAPAD, 45, 8, act_controller_left, tick_value<&controller_left>, analog_joystick),
    radio(Cmd::PERIPHERALS_RIGHT_MOUSE, 46, 1, act_controller_right, tick_value<&controller_right>, pads),
    radio(Cmd::PERIPHERALS_RIGHT_KEYBOARD, 47, 0, act_controller_right, tick_value<&controller_right>, pads),
    radio(Cmd::PERIPHERALS_RIGHT_1STDJOY, 48, 2, act_controller_right, tick_value<&controller_right>, pads),
    radio(Cmd::PERIPHERALS_RIGHT_2NDDJOY, 49, 3, act_controller_right, tick_value<&controller_right>, second_joystick),
    radio(Cmd::PERIPHERALS_RIGHT_2NDAJOY, 50, 4, act_controller_right, tick_value<&controller_right>, analog_joystick),
    radio(Cmd::PERIPHERALS_RIGHT_1STDPAD, 51, 5, act_controller_right, tick_value<&controller_right>),
    radio(Cmd::PERIPHERALS_RIGHT_2NDDPAD, 52, 6, act_controller_right, tick_value<&controller_right>),
    radio(Cmd::PERIPHERALS_RIGHT_1STAPAD, 53, 7, act_controller_right, tick_value<&controller_right>, analog_joystick),
    radio(Cmd::PERIPHERALS_RIGHT_2NDAPAD, 54, 8, act_controller_right, tick_value<&controller_right>, analog_joystick),
    radio(Cmd::SETTINGS_BIOS_PHILIPS, 55, 0, act_elektor_bios, tick_value<&elektor_biosversion>, bios_at<55>, CF_STATE),
    radio(Cmd::SETTINGS_BIOS_HOBBYMODULE, 56, 1, act_elektor_bios, tick_value<&elektor_biosversion>, bios_at<56>, CF_STATE),
    radio(Cmd::SETTINGS_BIOS_ARTEMIS, 57, 0, act_machine_choice<&pipbug_bios>, tick_value<&pipbug_bios>, bios_at<57>),
    radio(Cmd::SETTINGS_BIOS_HYBUG, 58, 1, act_machine_choice<&pipbug_bios>, tick_value<&pipbug_bios>, bios_at<58>),
    radio(Cmd::SETTINGS_BIOS_PIPBUG1, 59, 2, act_machine_choice<&pipbug_bios>, tick_value<&pipbug_bios>, bios_at<59>),
    radio(Cmd::SETTINGS_BIOS_PIPBUG2, 60, 3, act_machine_choice<&pipbug_bios>, tick_value<&pipbug_bios>, bios_at<60>),
    radio(Cmd::SETTINGS_BIOS_BINBUG35, 61, 0, act_binbug_bios, tick_value<&binbug_biosversion>, bios_at<61>, CF_STATE),
    radio(Cmd::SETTINGS_BIOS_BINBUG36, 62, 1, act_binbug_bios, tick_value<&binbug_biosversion>, bios_at<62>, CF_STATE),
    radio(Cmd::SETTINGS_BIOS_BINBUG61, 63, 2, act_binbug_bios, tick_value<&binbug_biosversion>, bios_at<63>, CF_STATE),
    radio(Cmd::SETTINGS_BIOS_GBUG, 64, 3, act_binbug_bios, tick_value<&binbug_biosversion>, bios_at<64>, CF_STATE),
    radio(Cmd::SETTINGS_BIOS_MIKEBUG, 65, 4, act_binbug_bios, tick_value<&binbug_biosversion>, bios_at<65>, CF_STATE),
    radio(Cmd::SETTINGS_BIOS_MYBUG, 66, 5, act_binbug_bios, tick_value<&binbug_biosversion>, bios_at<66>, CF_STATE),
    radio(Cmd::SETTINGS_BIOS_IPL, 67, 0, act_cd2650_bios, tick_value<&cd2650_biosversion>, bios_at<67>, CF_STATE),
    radio(Cmd::SETTINGS_BIOS_POPMON, 68, 1, act_cd2650_bios, tick_value<&cd2650_biosversion>, bios_at<68>, CF_STATE),
    radio(Cmd::SETTINGS_BIOS_SUPERVISOR, 69, 2, act_cd2650_bios, tick_value<&cd2650_biosversion>, bios_at<69>, CF_STATE),
    radio(Cmd::SETTINGS_BIOS_MINIMONITOR, 70, 0, act_phunsy_bios, tick_value<&phunsy_biosversion>, bios_at<70>, CF_STATE),
    radio(Cmd::SETTINGS_BIOS_PHUNSY, 71, 1, act_phunsy_bios, tick_value<&phunsy_biosversion>, bios_at<71>, CF_STATE),
    radio(Cmd::SETTINGS_BIOS_SELBSTNONE, 72, 0, act_selbst_bios, tick_value<&selbst_biosversion>, bios_at<72>, CF_STATE),
    radio(Cmd::SETTINGS_BIOS_SELBST09, 73, 1, act_selbst_bios, tick_value<&selbst_biosversion>, bios_at<73>, CF_STATE),
    radio(Cmd::SETTINGS_BIOS_SELBST10, 74, 2, act_selbst_bios, tick_value<&selbst_biosversion>, bios_at<74>, CF_STATE),
    radio(Cmd::SETTINGS_BIOS_SELBST20, 75, 3, act_selbst_bios, tick_value<&selbst_biosversion>, bios_at<75>, CF_STATE),
    radio(Cmd::SETTINGS_COLOURS_AMBER, 76, 0, act_colour_set, tick_value<&colourset>, palette_closed, CF_STATE),
    radio(Cmd::SETTINGS_COLOURS_GREEN, 77, 1, act_colour_set, tick_value<&colourset>, palette_closed, CF_STATE),
    radio(Cmd::SETTINGS_COLOURS_GREY, 78, 2, act_colour_set, tick_value<&colourset>, palette_closed, CF_STATE),
    radio(Cmd::SETTINGS_COLOURS_PURE, 79, 3, act_colour_set, tick_value<&colourset>, palette_closed, CF_STATE),
    radio(Cmd::SETTINGS_COLOURS_PVI, 80, 4, act_colour_set, tick_value<&colourset>, palette_closed, CF_STATE),
    radio(Cmd::SETTINGS_COLOURS_UVI, 81, 5, act_colour_set, tick_value<&colourset>, palette_closed, CF_STATE),
    radio(Cmd::SETTINGS_DOS_MICRODOS, 82, 0, act_binbug_dos, tick_value<&binbug_dosversion>, dos_at<82>, CF_STATE),
    radio(Cmd::SETTINGS_DOS_VHSDOS, 83, 1, act_binbug_dos, tick_value<&binbug_dosversion>, dos_at<83>, CF_STATE),
    radio(Cmd::SETTINGS_DOS_NOBINBUGDOS, 84, 2, act_binbug_dos, tick_value<&binbug_dosversion>, dos_at<84>, CF_STATE),
    radio(Cmd::SETTINGS_DOS_EXOS, 85, 0, act_twin_dos, tick_value<&twin_dosversion>, dos_at<85>, CF_STATE),
    radio(Cmd::SETTINGS_DOS_SDOS20, 86, 1, act_twin_dos, tick_value<&twin_dosversion>, dos_at<86>, CF_STATE),
    radio(Cmd::SETTINGS_DOS_SDOS40, 87, 2, act_twin_dos, tick_value<&twin_dosversion>, dos_at<87>, CF_STATE),
    radio(Cmd::SETTINGS_DOS_SDOS42, 88, 3, act_twin_dos, tick_value<&twin_dosversion>, dos_at<88>, CF_STATE),
    radio(Cmd::SETTINGS_DOS_TOS, 89, 4, act_twin_dos, tick_value<&twin_dosversion>, dos_at<89>, CF_STATE),
    radio(Cmd::SETTINGS_DOS_UDOS, 90, 5, act_twin_dos, tick_value<&twin_dosversion>, dos_at<90>, CF_STATE),
    radio(Cmd::SETTINGS_DOS_NOTWINDOS, 91, 6, act_twin_dos, tick_value<&twin_dosversion>, dos_at<91>, CF_STATE),
    radio(Cmd::SETTINGS_DOS_CDDOS, 92, 0, act_cd2650_dos, tick_value<&cd2650_dosversion>, dos_at<92>, CF_STATE),
    radio(Cmd::SETTINGS_DOS_P1DOS, 93, 1, act_cd2650_dos, tick_value<&cd2650_dosversion>, dos_at<93>, CF_STATE),
    radio(Cmd::SETTINGS_DOS_NOCD2650DOS, 94, 2, act_cd2650_dos, tick_value<&cd2650_dosversion>, dos_at<94>, CF_STATE),
    radio(Cmd::SETTINGS_EMULATOR_FRAMEBASED, 95, 1, act_frame_based, tick_frame_based, pixel_based),
    radio(Cmd::SETTINGS_EMULATOR_PIXELBASED, 96, 0, act_frame_based, tick_frame_based, pixel_based),
    radio(Cmd::SETTINGS_EMULATOR_APPENDLOG, 97, 0, act_log_mode, tick_value<&log_mode>),
    radio(Cmd::SETTINGS_EMULATOR_IGNORELOG, 98, 1, act_log_mode, tick_value<&log_mode>),
    radio(Cmd::SETTINGS_EMULATOR_REPLACELOG, 99, 2, act_log_mode, tick_value<&log_mode>),
    radio(Cmd::SETTINGS_FILTERS_3D, 100, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_FILTERS_HQX, 101, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_FILTERS_SCALE2X, 102, 2, act_filter, tick_value<&display_filter>, filters, CF_STATE),
    radio(Cmd::SETTINGS_FILTERS_NONE, 103, 3, act_filter, tick_value<&display_filter>),
    radio(Cmd::SETTINGS_FILTERS_UNSTRETCHED, 104, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_FILTERS_STRETCH43, 105, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_FILTERS_STRETCHTOFIT, 106, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_GRAPHICS_1XSIZE, 107, 1, act_scale, tick_value<&display_scale>, windowed, CF_STATE),
    radio(Cmd::SETTINGS_GRAPHICS_2XSIZE, 108, 2, act_scale, tick_value<&display_scale>, windowed, CF_STATE),
    radio(Cmd::SETTINGS_GRAPHICS_3XSIZE, 109, 3, act_scale, tick_value<&display_scale>, windowed, CF_STATE),
    radio(Cmd::SETTINGS_GRAPHICS_4XSIZE, 110, 4, act_scale, tick_value<&display_scale>, windowed, CF_STATE),
    radio(Cmd::SETTINGS_GRAPHICS_5XSIZE, 111, 5, act_scale, tick_value<&display_scale>, windowed, CF_STATE),
    radio(Cmd::SETTINGS_GRAPHICS_6XSIZE, 112, 6, act_scale, tick_value<&display_scale>, windowed, CF_STATE),
    radio(Cmd::SETTINGS_INPUT_HOST, 113, 0, act_keymap, tick_value<&keymap>, keyboard_layouts),
    radio(Cmd::SETTINGS_INPUT_EA78UT4, 114, 1, act_keymap, tick_value<&keymap>, keyboard_layouts),
    radio(Cmd::SETTINGS_INPUT_TELETYPE, 115, 2, act_keymap, tick_value<&keymap>, keyboard_layouts),
    radio(Cmd::SETTINGS_LANGUAGE_ENG, 116, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_LANGUAGE_HOL, 117, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_LANGUAGE_FRA, 118, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_LANGUAGE_GER, 119, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_LANGUAGE_GRE, 120, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_LANGUAGE_ITA, 121, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_LANGUAGE_POL, 122, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_LANGUAGE_RUS, 123, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_LANGUAGE_SPA, 124, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_MACHINE_ARCADIA, 125, 6, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_INTERTON, 126, 3, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_ELEKTOR, 127, 5, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_PIPBUG, 128, 9, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_BINBUG, 129, 11, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_INSTRUCTOR, 130, 15, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_TWIN, 131, 12, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_CD2650, 132, 16, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_PHUNSY, 133, 19, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_SELBST, 134, 20, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_MIKIT, 135, 21, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_ASTROWARS, 136, 22, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_GALAXIA, 137, 23, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_LASERBATTLE, 138, 24, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_LAZARIAN, 139, 25, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_MALZAK1, 140, 26, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_MALZAK2, 141, 27, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_8550, 142, 28, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_8600, 143, 29, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_MACHINE_TYPERIGHT, 144, 30, act_machine, tick_machine, nullptr, CF_FRAME),
    radio(Cmd::SETTINGS_SOUND_AHI, 145, 0, act_sound_output, tick_value<&snd_output_mode>),
    radio(Cmd::SETTINGS_SOUND_PAULA, 146, 1, act_sound_output, tick_value<&snd_output_mode>),
    radio(Cmd::SETTINGS_SPEED_NTSC, 147, 0, act_region, tick_value<&emu_region>, region_choice, CF_STATE),
    radio(Cmd::SETTINGS_SPEED_PAL, 148, 1, act_region, tick_value<&emu_region>, region_choice, CF_STATE),
    radio(Cmd::SETTINGS_SPEED_HIGH, 149, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_SPEED_NORMAL, 150, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_SPEED_LOW, 151, 0, nullptr, tick_off, never, CF_UNBUILT),
    radio(Cmd::SETTINGS_SPRITES_MULTIPLEX, 152, 0, act_demultiplex, tick_value<&demultiplex>, console_screen),
    radio(Cmd::SETTINGS_SPRITES_TRANSPARENT, 153, 1, nullptr, tick_value<&demultiplex>, console_screen, CF_UNBUILT),
    radio(Cmd::SETTINGS_SPRITES_OPAQUE, 154, 2, act_demultiplex, tick_value<&demultiplex>, console_screen),
    radio(Cmd::SETTINGS_VDU_ELEKTERMINAL, 155, 0, act_machine_choice<&pipbug_vdu>, tick_value<&pipbug_vdu>, vdu_at<155>),
    radio(Cmd::SETTINGS_VDU_NARROW, 156, 1, act_machine_choice<&pipbug_vdu>, tick_value<&pipbug_vdu>, vdu_at<156>),
    radio(Cmd::SETTINGS_VDU_WIDE, 157, 2, act_machine_choice<&pipbug_vdu>, tick_value<&pipbug_vdu>, vdu_at<157>),
    radio(Cmd::SETTINGS_VDU_RADIOBULLETIN, 158, 3, act_machine_choice<&pipbug_vdu>, tick_value<&pipbug_vdu>, vdu_at<158>),
    radio(Cmd::SETTINGS_VDU_SVT100, 159, 4, act_machine_choice<&pipbug_vdu>, tick_value<&pipbug_vdu>, vdu_at<159>),
    radio(Cmd::SETTINGS_VDU_VT100, 160, 5, act_machine_choice<&pipbug_vdu>, tick_value<&pipbug_vdu>, vdu_at<160>),
    radio(Cmd::SETTINGS_VDU_ASCII, 161, 0, act_cd2650_vdu, tick_value<&cd2650_vdu>, vdu_at<161>, CF_STATE),
    radio(Cmd::SETTINGS_VDU_CHESSMEN, 162, 1, act_cd2650_vdu, tick_value<&cd2650_vdu>, vdu_at<162>, CF_STATE),
    radio(Cmd::SETTINGS_VDU_LOWERCASE, 163, 2, act_cd2650_vdu, tick_value<&cd2650_vdu>, vdu_at<163>, CF_STATE),
};
// clang-format on

namespace {

// The two menu-id spaces and the script names, indexed once.
struct Index {
    // Maps each plain menu id to its row's position in cmd_rows; -1 marks an id that no row uses.
    std::array<std::int16_t, MENU_PLAIN_IDS> plain{};
    std::array<std::int16_t, MENU_CHECK_IDS> check{};
    // Every id in the table must be below MENU_PLAIN_IDS or MENU_CHECK_IDS, since the index writes
    // at that position without a bound test. If two rows shared an id, the later row would win.
    Index() {
        plain.fill(-1);
        check.fill(-1);
        for (std::size_t r = 0; r < CMD_COUNT; r++) {
            // The index stores positions r in cmd_rows; these equal the Cmd values only because
            // the table follows the order of the Cmd enumeration, which cmd_row also depends on.
            if (cmd_rows[r].plain >= 0) plain[static_cast<std::size_t>(cmd_rows[r].plain)] = static_cast<std::int16_t>(r);
            if (cmd_rows[r].check >= 0) check[static_cast<std::size_t>(cmd_rows[r].check)] = static_cast<std::int16_t>(r);
        }
    }
};
// Built on the first lookup that needs it and kept for the rest of the run; later lookups reuse
// the same arrays.
const Index& index() {
    static const Index built;
    return built;
}

// The toolbars' buttons, counted from 1.
constexpr Cmd bar1[8] = {Cmd::PROJECT_RESETTOGAME,  Cmd::PROJECT_OPEN,      Cmd::PROJECT_SAVECOS,
                         Cmd::PROJECT_SAVESCRN_ILBM, Cmd::EDIT_COPYSCREEN, Cmd::MACRO_RUNREXX,
                         Cmd::PROJECT_QUICKLOAD,    Cmd::PROJECT_QUICKSAVE};
constexpr Cmd bar2[10] = {Cmd::PERIPHERALS_LEFT_AUTOFIRE, Cmd::PERIPHERALS_RIGHT_AUTOFIRE,
                          Cmd::SETTINGS_INPUT_SWAPPED,    Cmd::SETTINGS_SOUND_ENABLED,
                          Cmd::SETTINGS_SPEED_PAUSED,     Cmd::SETTINGS_SPEED_TURBO,
                          Cmd::SETTINGS_SPRITES_COLLISIONS, Cmd::MACRO_STARTRECORDING,
                          Cmd::MACRO_RESTARTPLAYBACK,     Cmd::MACRO_STOP};

// The debugger command word a Debug item's line starts with ("" for lines the
// debugger takes whole).
bool debugger_knows(const char* line) {
    // A null line is unknown. A line starting with '"' (a message) or '*' (a shell line) is
    // accepted whole without any lookup.
    if (!line || line[0] == '"' || line[0] == '*') return line != nullptr;
    // The word is copied up to the first space, with at most 15 characters kept: "VIEW BASIC"
    // gives "VIEW", "SAVEBIN " gives "SAVEBIN", and a longer word is cut to its first 15 letters.
    char word[16];
    std::size_t n = 0;
    while (line[n] && line[n] != ' ' && n + 1 < sizeof word) {
        word[n] = line[n];
        n++;
    }
    word[n] = '\0';
    // "= " is the labels line, and '=' is accepted without asking the debugger; any other word
    // must be one dbg_command_known recognises.
    return word[0] == '=' || dbg_command_known(word);
}

// Only rows whose handler is act_open_window keep a window in value; on other rows value holds
// drive numbers, machine ids or file kinds, so those rows answer TW_NONE.
ToolWindow window_of(const CmdRow& row) {
    return row.run == act_open_window ? static_cast<ToolWindow>(row.value) : TW_NONE;
}

} // namespace

// ---- the hotkeys ------------------------------------------------------------------------

// Each key with the qualifiers it needs; qualifiers not named are free except
// where a second entry of the same key takes them.
const CmdHotkey cmd_hotkeys[] = {
    {17, HK_ALT, Cmd::SETTINGS_SPEED_TURBO},       // Alt-W
    {119, HK_NONE, Cmd::SETTINGS_SPEED_TURBO},     // fast-forward media key
    {19, HK_ALT, Cmd::PROJECT_RESETTOGAME},        // Alt-R
    {RAW_F1 + 4, HK_NONE, Cmd::PROJECT_RESETTOGAME}, // F5 (without Ctrl)
    {33, HK_ALT, Cmd::PROJECT_QUICKSAVE},          // Alt-S
    {40, HK_ALT, Cmd::PROJECT_QUICKLOAD},          // Alt-L
    {38, HK_ALT, Cmd::SETTINGS_INPUT_SWAPPED},     // Alt-J
    {75, HK_NONE, Cmd::SETTINGS_GRAPHICS_FULLSCREEN}, // F11 (without Ctrl and Shift)
    {RAW_F1 + 0, HK_CTRL | HK_SHIFT, Cmd::SETTINGS_MACHINE_MIKIT},
    {RAW_F1 + 1, HK_CTRL | HK_SHIFT, Cmd::SETTINGS_MACHINE_ASTROWARS},
    {RAW_F1 + 2, HK_CTRL | HK_SHIFT, Cmd::SETTINGS_MACHINE_GALAXIA},
    {RAW_F1 + 3, HK_CTRL | HK_SHIFT, Cmd::SETTINGS_MACHINE_LASERBATTLE},
    {RAW_F1 + 4, HK_CTRL | HK_SHIFT, Cmd::SETTINGS_MACHINE_LAZARIAN},
    {RAW_F1 + 5, HK_CTRL | HK_SHIFT, Cmd::SETTINGS_MACHINE_MALZAK1},
    {RAW_F1 + 6, HK_CTRL | HK_SHIFT, Cmd::SETTINGS_MACHINE_MALZAK2},
    {RAW_F1 + 7, HK_CTRL | HK_SHIFT, Cmd::SETTINGS_MACHINE_8550},
    {RAW_F1 + 8, HK_CTRL | HK_SHIFT, Cmd::SETTINGS_MACHINE_8600},
    {RAW_F1 + 9, HK_CTRL | HK_SHIFT, Cmd::SETTINGS_MACHINE_TYPERIGHT},
};
// The number of entries, taken from the array's size, so adding or removing a hotkey keeps it
// right.
const std::size_t cmd_hotkey_count = sizeof cmd_hotkeys / sizeof cmd_hotkeys[0];

// Entries are tried in table order and the first one that fits wins. F5 with Ctrl and Shift fails
// the plain F5 entry, because Ctrl is down, and then matches Lazarian; F5 with Ctrl alone fits
// neither entry and gives nullptr.
const CmdRow* cmd_of_hotkey(u32 code, u8 qualifiers) {
    for (const CmdHotkey& k : cmd_hotkeys) {
        if (k.code != code) continue;
        // Alt picks the Alt keys; Ctrl keeps F5 and F11 for the scales and the
        // Ctrl+Shift keys; F11 wants Shift up too.
        bool fits;
        // The branch order matters: Alt entries need only Alt and let any other qualifier through;
        // the Ctrl+Shift entries need both keys; plain F11 wants both up; plain F5 wants Ctrl up;
        // and any other plain key fits whatever is held.
        if (k.qualifiers & HK_ALT)
            fits = qualifiers & HK_ALT;
        else if (k.qualifiers == (HK_CTRL | HK_SHIFT))
            fits = (qualifiers & (HK_CTRL | HK_SHIFT)) == (HK_CTRL | HK_SHIFT);
        else if (code == 75)
            fits = !(qualifiers & (HK_CTRL | HK_SHIFT));
        else if (code == RAW_F1 + 4)
            fits = !(qualifiers & HK_CTRL);
        else
            fits = true;
        // Only the code and the qualifiers are compared; whether the command may run is left to
        // the caller, through cmd_refusal.
        if (fits) return &cmd_row(k.cmd);
    }
    return nullptr;
}

// ---- lookups ----------------------------------------------------------------------------

const CmdRow& cmd_row(Cmd cmd) {
    // Indexes the table directly by the Cmd value, so the rows must stay in Cmd order; a value of
    // CMD_COUNT or more falls outside the table.
    return cmd_rows[static_cast<std::size_t>(cmd)];
}

// Ids outside 0..MENU_PLAIN_IDS-1 and ids no row uses both give nullptr.
const CmdRow* cmd_of_plain(int id) {
    if (id < 0 || id >= MENU_PLAIN_IDS) return nullptr;
    const std::int16_t r = index().plain[static_cast<std::size_t>(id)];
    return r < 0 ? nullptr : &cmd_rows[r];
}

// The same as cmd_of_plain for the check id space: the DEBUG_DRIVE_0 row is check id 5.
const CmdRow* cmd_of_check(int id) {
    if (id < 0 || id >= MENU_CHECK_IDS) return nullptr;
    const std::int16_t r = index().check[static_cast<std::size_t>(id)];
    return r < 0 ? nullptr : &cmd_rows[r];
}

// Item ids at or above MENU_CHECK_BASE are check ids shifted by that base: MENU_CHECK_BASE + 5
// finds DEBUG_DRIVE_0, while a smaller id is read as a plain id.
const CmdRow* cmd_of_item(int item_id) {
    return item_id >= MENU_CHECK_BASE ? cmd_of_check(item_id - MENU_CHECK_BASE)
                                      : cmd_of_plain(item_id);
}

// Plain names are looked up first, so a name present in both spaces resolves to the plain row; a
// name in neither gives nullptr.
const CmdRow* cmd_named(const char* name) {
    const int plain = menu_plain_id_named(name);
    if (plain >= 0) return cmd_of_plain(plain);
    const int check = menu_check_id_named(name);
    return check >= 0 ? cmd_of_check(check) : nullptr;
}

// Names are looked up by the row's own id in the plain names first; a row with neither id gets "".
const char* cmd_script_name(const CmdRow& row) {
    if (row.plain >= 0) return menu_plain_names[row.plain].name;
    return row.check >= 0 ? menu_check_names[row.check].name : "";
}

// Buttons count from 1, so button 0, an index beyond the bar, or a bar other than 1 or 2 gives
// nullptr.
const CmdRow* cmd_toolbar_row(int bar, int index) {
    if (bar == 1 && index >= 1 && index <= 8) return &cmd_row(bar1[index - 1]);
    if (bar == 2 && index >= 1 && index <= 10) return &cmd_row(bar2[index - 1]);
    return nullptr;
}

// ---- availability -----------------------------------------------------------------------

bool cmd_built(const CmdRow& row) {
    // A row marked unbuilt is refused first, before its window, its debugger text or its handler
    // is looked at.
    if (row.flags & CF_UNBUILT) return false;
    const ToolWindow w = window_of(row);
    // A tool window counts as built when its subwindow operations supply an open function.
    if (w != TW_NONE) return gui_subwin_ops[w].open != nullptr;
    // Debug lines and debug radios both keep their debugger text in arg, so both are built exactly
    // when that text's first word is known to the debugger.
    if (row.run == act_debug_line) return debugger_knows(static_cast<const char*>(row.arg));
    if (row.run == act_debug_radio) return debugger_knows(static_cast<const char*>(row.arg));
    // A null object-save command for the machine counts as unknown, so DEBUG_SAVEAOF is then not
    // built.
    if (row.cmd == Cmd::DEBUG_SAVEAOF) return debugger_knows(machine_debug().object_save_command);
    // Here a null disk-save command leaves the item built, and only a named command must be known
    // to the debugger.
    if (row.cmd == Cmd::DEBUG_SAVEIMAG) {
        const char* command = machine_debug().disk_save_command;
        return !command || debugger_knows(command);
    }
    // The guides are sections of the help document.
    if (row.cmd == Cmd::HELP_CODINGGUIDE)
        return help_available() && coding_guide_section(static_cast<int>(machine))[0] != '\0';
    if (row.cmd == Cmd::HELP_GAMINGGUIDE)
        return help_available() && gaming_guide_section(static_cast<int>(machine))[0] != '\0';
    if (row.cmd == Cmd::HELP_MANUAL) return help_available();
    // Every other row, including menus and plain items, counts as built.
    return true;
}

const char* const cmd_iconified_text = "command is unavailable while iconified";

namespace {
// Holds a single failure from an action until cmd_take_failure takes it; an empty what marks the
// slot as free.
CmdFailure last_failure;
} // namespace

// Only the first failure since the last take is kept, and later ones are dropped; a failure whose
// what is empty leaves the slot free, so the next report replaces it.
void cmd_action_failed(const char* what, const std::string& why, bool said) {
    if (last_failure.what.empty()) last_failure = {what, why, said};
}

// Swapping with a default-made failure returns what was stored and frees the slot in one step, so
// the next failure reported will be kept.
CmdFailure cmd_take_failure() {
    CmdFailure failure;
    std::swap(failure, last_failure);
    return failure;
}

// Maps a refusal reason to the debugger's wording by comparing pointers with the texts above; a
// null reason gives null.
const char* cmd_debugger_wording(const char* why) {
    if (!why) return nullptr;
    if (why == wrong_machine_text) return "Wrong guest machine!\n\n";
    if (why == no_disk_text) return "No disk is inserted!\n\n";
    if (why == no_drive_text) return "Invalid drive number!\n\n";
    // The top of the range is the highest value among the DRAW radio rows that cmd_refusal lets
    // through: a machine with debug graphics and drawing tables but no PVI console allows DRAW
    // 0..3, so the text reads "Allowable range is 0..3!". The static buffer is rewritten by each
    // such call.
    if (why == draw_range_text) { // the last DRAW item not ghosted
        static char text[48];
        int top = 0;
        for (const CmdRow& row : cmd_rows)
            if (row.run == act_debug_radio && row.tick == tick_draw && !cmd_refusal(row))
                top = std::max(top, static_cast<int>(row.value));
        std::snprintf(text, sizeof text, "Allowable range is 0..%d!\n\n", top);
        return text;
    }
    // Every other reason, such as not built, between frames, not now or a state reason, gets this
    // one general wording.
    return "Command is unavailable.\n\n";
}

// Answers nullptr when the row may run, or else one reason. The order of checks decides which
// reason wins: not built first, then the between-frames rule, then the row's question.
const char* cmd_refusal(const CmdRow& row) {
    if (!cmd_built(row)) return not_built_text;
    // CF_FRAME rows wait for the end of the frame while paused in the middle of one; CF_LINK rows
    // (netplay server and client) are exempt only while a network link is connected.
    if ((row.flags & CF_FRAME) && emu_paused_mid_frame && !((row.flags & CF_LINK) && net_connected()))
        return cmd_between_frames_text;
    // These special reasons are chosen only after the question has failed, by comparing the
    // question's address and the row's handler and tick with known ones.
    if (row.usable && !row.usable()) {
        // The disk commands of the debugger's drive: a machine with drives
        // and none in that drive.
        if (row.usable == drive_ready && has_drives()) return no_disk_text;
        // A drive past the machine's last.
        if ((row.usable == drive_at<1> || row.usable == drive_at<2> || row.usable == drive_at<3>) &&
            has_drives())
            return no_drive_text;
        // A drawing mode past the machine's last (the DRAW items; "Darken
        // background" shares one of their conditions).
        if (row.run == act_debug_radio && row.tick == tick_draw && debug_graphics())
            return draw_range_text;
        // A state reason applies when its question is this row's and its feature, if any, holds on
        // this machine.
        for (const StateReason& r : state_reasons)
            if (row.usable == r.usable && (!r.feature || r.feature())) return r.text;
        // The row's CF_STATE flag decides the generic text: a passing state of the machine gives
        // "not now", while a machine that lacks the feature gives "wrong guest machine".
        return row.flags & CF_STATE ? not_now_text : wrong_machine_text;
    }
    // The row is built, not blocked by a frame, and its question holds (or it has none).
    return nullptr;
}

// Rows that open no tool window are never reported as shown.
bool cmd_window_shown(const CmdRow& row) {
    const ToolWindow w = window_of(row);
    return w != TW_NONE && gui_tool_window_shown(w);
}

// Gives the row's tool window as a number, or TW_NONE for rows whose handler is not
// act_open_window.
int cmd_tool_window(const CmdRow& row) {
    return window_of(row);
}
