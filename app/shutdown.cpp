#include "app/shutdown.h"
#include "peripherals/changed_media.h"
#include "peripherals/papertape.h"
#include "peripherals/tape.h"

#include "core/frame.h"
#include "core/serial.h"
#include "peripherals/printer.h"
#include "peripherals/printer_kept.h"
#include "core/held_things.h"
#include "core/hiscore.h"
#include "core/machine.h"
#include "app/mainloop.h"
#include "core/message.h"
#include "app/rexx_host.h"
#include "core/settings.h"
#include "core/savestate.h"
#include "core/settings_vars.h"
#include "core/seams_services.h"
#include "sound/effects.h"
#include "sound/sound_output.h"
#include "sound/voice_update.h"
#include "app/startup.h"
#include "core/ui_host.h"
#include "platform/catalog.h"
#include "input/joysticks.h"
#include "input/netplay.h"
#include "platform/gui.h"
#include "platform/file_identity.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sys/resource.h>
#include <unistd.h>

std::vector<std::string> app_exit_steps;
// What the port's QUIT may have done ahead of the exit path, each once.
static bool autosave_taken = false;
static bool windows_closed = false;
static bool files_taken = false;
static bool unwritten_said = false; // what a run on a shared home leaves was said
static bool outputs_finished = false;
// The autosave was due and could not be written: the way out keeps nothing in it.
static bool autosave_failed = false;
// Why the media the autosave keeps beside it could not be kept there ("" they were).
static std::string media_unkept;
// Why this start left the autosave there as it is ("" it writes its own),
// and that file as it was then.
static std::string autosave_kept_aside;
static FileIdentity kept_aside_file;
// The printers' unsaved pages could be kept nowhere on this way out.
static bool pages_unkept = false;
static bool pages_taken = false;
// True while the port's QUIT writes ahead: a display that goes away then
// starts the exit path afresh, which finishes what was not done.
static bool writing_ahead = false;
// The exit path runs in stages. Only the stages that show or close windows
// pass host events (and so may find that the display went away); the others
// never wait on the display.
static int exit_code = 0;
static bool exit_session = false;
static size_t exit_stage = 0;

static void end_process(int code) {
    std::fflush(stdout);
    std::exit(code);
}
void (*app_exit_process)(int code) = end_process;

void app_exit_reset() {
    session_exit_reset();
    app_exit_steps.clear();
    autosave_taken = windows_closed = files_taken = outputs_finished = writing_ahead =
        unwritten_said = autosave_failed = pages_unkept = pages_taken = false;
    autosave_kept_aside.clear();
    exit_stage = 0;
    ui_take_exit_reports();
}

void app_check_home_lock() {
    if (!app_acquired.home_locked || path_lock_holds()) return;
    app_acquired.home_locked = false;
    app_acquired.home_shared = true;
    con_printf("Brindlemox lost its lock on \"%s\" (its lock file was removed or replaced): "
               "this one will not save %s.\n",
               path_progdir().c_str(), app_session_files().c_str());
}

static void step(const char* name) {
    app_exit_steps.emplace_back(name);
}

// Whether this run writes the session's files at its end (its state,
// settings and high scores). A batch job leaves them alone, and so does a
// run on a home that another run holds, and a run that ends before its
// session has set its machine up (on a mistyped argument, with no display,
// on settings it could not read): that one leaves every file as it found it.
static bool session_writes() {
    app_check_home_lock();
    return !upgrade_mode && !startup_batch_job() && !app_acquired.home_shared &&
           app_acquired.machine_ready;
}

// The settings are written at exit unless LOCKCONFIG keeps them.
static bool settings_written() {
    return app_acquired.settings_read && !lock_config;
}

// The files a session writes at its end, by the tests the exit path makes
// for each: what a run on a home another run holds leaves unwritten.
std::string app_session_files() {
    std::vector<std::string> files;
    if (settings_written()) files.emplace_back("its settings");
    if (!startup_batch_job()) files.emplace_back("its high scores");
    if (autosave) files.emplace_back("its autosave");
    std::string text;
    for (std::size_t i = 0; i < files.size(); i++)
        text += (i == 0 ? "" : i + 1 == files.size() ? " or " : ", ") + files[i];
    return text.empty() ? "any file" : text;
}

// A run that writes nothing at its end because another run holds the home
// says so once on its way out: in the reply of the port's QUIT (rc 5), in
// the notice of a window's Quit and on the console.
static void say_unwritten() {
    if (unwritten_said || !app_acquired.home_shared || upgrade_mode || startup_batch_job() ||
        !app_acquired.machine_ready)
        return;
    unwritten_said = true;
    ui_report_failure("This one did not save " + app_session_files() +
                      ": another Brindlemox is using \"" + path_progdir() + "\".\n");
}

// Why the autosave there stays as it is, judged by the file as it is at the
// way out: one another version wrote that this one cannot read (a newer one,
// or an earlier one whose states this one no longer takes) is left for it;
// the one this start left aside stays while it is still that file. "" when
// it is written as usual: a state of this version saved over it made it this
// version's autosave again.
static std::string autosave_aside() {
    const std::string path = autosave_path();
    if (const std::string other = state_file_other_version(path); !other.empty())
        return "it was made by " + state_version_words(other) + ", which this one cannot read";
    if (autosave_kept_aside.empty()) return "";
    int error = 0;
    return file_identity_fate(path_to_host(path), kept_aside_file, true, &error) == FileFate::same
               ? autosave_kept_aside
               : "";
}

bool app_exit_autosaves() {
    return autosave && !upgrade_mode && (!emu_paused_mid_frame || net_frame_end_kept()) &&
           session_writes() && !autosave_failed && autosave_aside().empty();
}

void app_autosave_keep_aside(const std::string& why) {
    autosave_kept_aside = why;
    kept_aside_file =
        why.empty() ? FileIdentity{} : file_identity_at(path_to_host(autosave_path()));
}

// The autosave the next start resumes in place of the one due now, which
// is not written (it failed, a frame is half run, or it stays aside): the
// file there when it is a state this version reads.
static std::string older_autosave() {
    if (!autosave || upgrade_mode || !session_writes()) return "";
    if (!autosave_failed && app_exit_autosaves()) return "";
    const std::string path = autosave_path_next_start();
    return state_file_reads(path) ? path : "";
}

bool app_printer_pages_kept() {
    return !pages_unkept && session_writes() && printer_unkept_count() == 0;
}

// The places' files, as autosave_pages_path names the earlier versions' one.
static std::vector<std::string> pages_files_named(const std::string& suffix) {
    const std::string older = path_to_host(autosave_pages_path());
    const std::string name = std::filesystem::path(older).filename().string();
    const std::string stem = name.substr(0, name.size() - 1); // "AUTOSAVE.PAGE"
    return {std::filesystem::path(older).replace_filename(stem + suffix).string(),
            path_to_host("PROGDIR:Configs/" + stem + suffix)};
}

std::vector<std::string> app_printer_pages_prefixes() {
    return pages_files_named("-");
}

std::vector<std::string> app_printer_pages_places() {
    if (!session_writes()) return {};
    return app_printer_pages_prefixes();
}

std::vector<std::string> app_printer_pages_older() {
    return pages_files_named("S");
}

std::string app_printer_pages_file() {
    std::string where;
    for (const std::string& place : printer_pages_kept_where())
        where += (where.empty() ? "" : "\" and \"") + place;
    return where.empty() ? pages_files_named("-").front() + "*" : where;
}

std::string app_printer_pages_place() {
    for (const std::string& prefix : app_printer_pages_places())
        if (path_unwritable_folder(prefix).empty()) return prefix + "*";
    return "";
}

// What the printers could not save is kept for the next start whatever
// becomes of the autosave (a way out stopped mid-frame, the autosave off or
// not written): each page is kept in a file of its own as soon as its
// saving fails; a page no place took then is tried again here. Once a way
// out.
static void keep_printer_pages() {
    if (pages_taken) return;
    pages_taken = true;
    printer_keep_unkept();
    if (printer_unkept_count() == 0) return;
    pages_unkept = true;
    ui_report_failure("Printed pages not kept: no file to keep them for the next start can be "
                      "written at \"" +
                      pages_files_named("-").front() + "*\" or \"" + pages_files_named("-").back() +
                      "*\".\n");
}

// With the autosave off, a medium that came back kept and was changed again
// is kept anew before the way out says what becomes of it.
static void keep_taken_anew() {
    if (!autosave && !upgrade_mode && session_writes()) media_keep_taken_anew();
}

// The autosave written once; false when it was due and could not be, said
// on the console and in the reply with the reason and what the next start
// resumes instead (in `*why` too). What a way out said it keeps is named as
// dropped with it, unless `name_kept` is false (the way out names it next).
static bool write_autosave(bool name_kept = true, std::string* why = nullptr) {
    // Whether the printers' pages are lost or kept is known once their
    // saving was tried.
    held_finish_first();
    if (autosave_taken) return !autosave_failed;
    autosave_taken = true;
    keep_taken_anew();
    const bool named = name_kept && !held_kept().empty();
    const std::string aside = autosave ? autosave_aside() : "";
    // A frame held by a wait for the netplay peer is given up for the
    // machine as the last frame left it, which a state holds.
    if (autosave && !upgrade_mode && aside.empty()) net_back_to_frame_end();
    std::string unsaved = autosave_on_exit(aside);
    keep_printer_pages();
    // What a state does not hold goes beside it; what could not is lost.
    if (unsaved.empty() && autosave && !upgrade_mode && aside.empty()) {
        media_unkept = media_keep_beside(path_to_host(autosave_media_path()));
        if (!media_unkept.empty()) ui_report_failure(media_unkept + "\n");
    }
    if (unsaved.empty()) return true;
    autosave_failed = aside.empty();
    // The autosave due and not written: what it would keep (the changed
    // disks, but for those the older autosave brings back) and what it keeps
    // beside it are kept apart from it, in Configs where the games drawer
    // cannot be written.
    if (autosave && !upgrade_mode && aside.empty())
        media_keep_apart(path_to_host(autosave_media_path()));
    if (why) *why = unsaved;
    if (named) unsaved += " " + held_unkept_text();
    ui_report_failure(unsaved + "\n");
    return false;
}

// A way out says the autosave keeps something only once it is written, and
// the printers' pages (kept whatever becomes of the autosave) once they are.
// Written as the exit path writes them (a playback under way goes on).
static std::string keep_held() {
    const bool exiting = app_exiting, ahead = writing_ahead;
    app_exiting = writing_ahead = true;
    held_finish_first();
    keep_taken_anew();
    if (session_writes()) keep_printer_pages();
    std::string why = pages_unkept ? "Printed pages not kept: no file to keep them for the next "
                                     "start can be written."
                                   : "";
    // What the autosave due and not written cannot keep (a frame half run)
    // is kept apart from it all the same: said so only once that is done.
    const bool kept_apart_due =
        autosave && session_writes() && !app_exit_autosaves() && autosave_aside().empty() &&
        (!media_lost_at_end().empty() || !papertapes_lost_at_end().empty());
    if (!held_kept().empty() || kept_apart_due) {
        std::string unwritten;
        write_autosave(false, &unwritten);
        if (unwritten.empty()) unwritten = media_unkept;
        if (!unwritten.empty()) why = unwritten + (why.empty() ? "" : " " + why);
    }
    app_exiting = exiting;
    writing_ahead = ahead;
    return why;
}

// The way out was not taken after all (the user stayed): the next one
// writes the autosave afresh, and says afresh what it could not finish.
static void forget_kept() {
    if (app_exiting) return;
    autosave_taken = autosave_failed = pages_taken = pages_unkept = false;
    media_unkept.clear();
    media_keep_forget();
    ui_take_exit_reports();
}

void app_install_keeper() {
    held_set_autosave_check(app_exit_autosaves);
    held_set_older_autosave(older_autosave);
    held_set_keeper(keep_held, forget_kept);
    printer_keep_places = app_printer_pages_places;
}

// Closing the windows keeps their places for the settings; on a display
// that went away they stay where the settings last had them.
static void exit_windows() {
    if (windows_closed || app_display_gone) return;
    windows_closed = true;
    if (ui_host.main_window_open()) step("main window");
    ui_host.close_tool_windows();
    ui_host.close_main_window();
}

static void write_settings_and_scores() {
    if (files_taken) return;
    files_taken = true;
    if (settings_written()) {
        step("settings");
        ini_save_at_exit();
    }
    if (app_acquired.hiscores_read) {
        step("high scores");
        hiscore_save();
    }
}

// Every output in progress finished (core/held_things.h), once.
static void finish_outputs() {
    if (outputs_finished) return;
    outputs_finished = true;
    step("outputs");
    held_finish(HeldScope::program);
}

void app_exit_write_ahead() {
    // Written ahead it is the way out all the same: a playback under way is
    // not ended by the autosave but finished in the exit path's own step,
    // and nobody is asked. The outputs in progress are finished here too,
    // so that the reply names any that could not be.
    const bool exiting = app_exiting;
    app_exiting = writing_ahead = true;
    if (session_writes()) {
        step("autosave");
        write_autosave();
        if (settings_written()) exit_windows();
        write_settings_and_scores();
    } else {
        say_unwritten();
    }
    finish_outputs();
    app_exiting = exiting;
    writing_ahead = false;
}

static void exit_begin() {
    // From here on nobody is asked (ui_unattended_report): what cannot be
    // finished is said on the console, with the file's name and the reason,
    // and shown at the end to a user who quit from a window.
    if (con_output_seen) {
        step("quitting");
        con_printf("%s.\n", cat_str(147, "Quitting"));
    }
    if (!app_display_gone) ui_host.release_screen();
    // A running script is told to stop, and a reply kept back for the
    // netplay link says the program ends, before the link goes; the port
    // itself closes once the outputs are finished.
    if (app_acquired.rexx_port) {
        rexx_stop_script();
        rexx_end_kept_reply();
    }
    step("netplay");
    net_command(0);
    if (asm_output_file) {
        step("disassembly file");
        std::fclose(asm_output_file);
        asm_output_file = nullptr;
    }
    // What must survive the run is written before the recorders and tapes
    // finish their files, so that one that cannot (a full disk) costs none
    // of it.
    exit_session = session_writes();
    if (!exit_session) say_unwritten();
    held_finish_first();
    if (exit_session && !autosave_taken) {
        step("autosave");
        write_autosave();
    }
    // What a finishing after the question could not save is named.
    held_report_unnamed_lost("they are dropped");
}

// No request is served from here on. Closed once the outputs are
// finished: a client that sent a command meanwhile hears in its answer what
// the things it began reported as they ended (no later answer can carry it).
static void close_port() {
    if (!app_acquired.rexx_port) return;
    step("scripting port");
    rexx_close_port();
    app_acquired.rexx_port = false;
}

static void exit_files() {
    if (exit_session) write_settings_and_scores();
    finish_outputs();
    close_port();
    if (session_remove_temporary_files()) step("temporary files");
    if (log_file) {
        step("log file");
        log_file_close();
    }
    // What is said after this (a display that goes away) reaches the console
    // alone: a log opened again would replace the one just closed.
    log_mode = LOG_OFF;
    if (app_acquired.images_loaded && !app_display_gone) {
        step("images");
        ui_host.free_images();
        app_acquired.images_loaded = false;
    }
    if (app_acquired.host_gui) {
        step("sound");
        snd_close(0);
    }
}

// Whoever quit from a window is shown, in one notice, what could not be
// finished (a recorder's file on a full disk, a tape whose file went);
// a signal, a logout, a display that went away or QUIT from a script leaves
// without waiting.
static void exit_notice() {
    const std::string unfinished = ui_take_exit_reports();
    if (!unfinished.empty() && app_quit_attended && app_acquired.host_gui && ui_host.exit_notice &&
        !app_break_pending() && !app_display_gone) {
        step("notice");
        const std::string text =
            "Not everything could be finished on the way out:\n\n" + unfinished;
        ui_host.exit_notice(text.c_str());
    }
}

static void exit_release() {
    if (app_acquired.audio_device) {
        step("audio device");
        snd_release_device();
        app_acquired.audio_device = false;
    }
    if (app_acquired.pads) {
        step("pads");
        input_pads_close();
        app_acquired.pads = false;
    }
    snd_free_samples();
    // The windows of a display that went away are left to the end of the
    // process: nothing is sent to it.
    if (app_acquired.host_gui && !app_display_gone) {
        step("display");
        gui_host_shutdown();
        app_acquired.host_gui = false;
    }
    if (app_acquired.priority_set) {
        step("priority");
        setpriority(PRIO_PROCESS, 0, task_priority_at_start);
        app_acquired.priority_set = false;
    }
    if (app_acquired.progdir_entered) {
        step("directory");
        if (startup_dir[0] && chdir(startup_dir) != 0) {
            // Nothing more can be done about it at this point.
        }
        app_acquired.progdir_entered = false;
    }
    if (app_acquired.home_locked) {
        step("home lock");
        path_unlock_file();
        app_acquired.home_locked = false;
    }
}

static void (*const exit_stages[])() = {exit_begin, exit_windows, exit_files, exit_notice,
                                        exit_release};

[[noreturn]] static void run_exit_stages() {
    for (; exit_stage < std::size(exit_stages); exit_stage++)
        exit_stages[exit_stage]();
    step("end");
    app_exit_process(exit_code);
    std::abort(); // app_exit_process never returns in the program
}

void app_exit_path(int code) {
    if (app_exiting && !writing_ahead) {
        // The display went away while a stage showed or closed windows: the
        // stages after it run from here, touching no window, and the run
        // ends with the code it was ending with.
        if (app_display_gone && exit_stage < std::size(exit_stages)) {
            exit_stage++;
            run_exit_stages();
        }
        // Entered again from a step below (a fatal error while closing): end now.
        session_remove_temporary_files();
        step("end");
        app_exit_process(code);
        std::abort();
    }
    writing_ahead = false;
    app_exiting = true;
    exit_code = code;
    exit_stage = 0;
    run_exit_stages();
}
