// The few things start-up, the main loop, exit and the loader need from the
// interface: questions about its windows, answers from the user (warnings,
// file requesters) and the main window's life. Everything else the emulation
// tells the interface by marking it (core/notify.h).
//
// The interface fills ui_host with its own functions (gui_install_ui_host)
// before app_main runs. Until then, and in batch runs, the defaults hold:
// no window is open, warnings go to standard error, a requester is answered
// as if cancelled, so a batch job never waits for a user.
#pragma once

#include "core/types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The name a saver writes for a path chosen in its requester.
using SaveName = std::function<std::string(const std::string& chosen)>;
// The other files an action writes beside the one named `written` (a
// recording's generated outputs).
using SaveAlso = std::function<std::vector<std::string>(const std::string& written)>;

// The flags of a file requester: a save requester; a load requester whose
// caller looks a typed name up itself (adding its suffixes), so that the name
// need not exist as typed. A load requester without it takes only a file that
// exists.
enum : int { FILE_REQUEST_SAVE = 1, FILE_REQUEST_LOOKUP = 2 };

struct UiHost {
    // Questions.
    bool (*main_window_open)();
    bool (*status_bar_shown)();
    bool (*tool_window_open)(int window);
    // The user: a warning to acknowledge, a beep, a file requester (0 when a
    // file was chosen, its path in `out`; `flags` as above), the load-address
    // prompt (0 cancelled).
    void (*warning)(const char* text);
    void (*beep)();
    int (*file_request)(const char* title, const char* pattern, int flags, const char* drawer,
                        const char* file, char* out);
    // The save requester of a caller that adds its suffix: `out` gets the name
    // `written` gives for the path chosen (the suffix added, "" when it does
    // not fit), and a file of that name is replaced only when the user says so.
    int (*save_request)(const char* title, const char* pattern, const char* drawer,
                        const char* file, const SaveName& written, char* out);
    int (*choose_load_address)();
    // The session: the main window, its event pass, the images, the tools.
    void (*open_main_window)(int reopen_tools);
    void (*close_main_window)();
    void (*close_tool_windows)();
    void (*forget_window_positions)();
    void (*events)();
    void (*load_images)();
    void (*free_images)();
    void (*tip_of_the_day)();
    void (*iconify)();
    void (*release_screen)();
    void (*browse_games)(int step); // -1 the game before the selected one, 1 the next
    // The "Really quit?" question: nonzero when the user confirms.
    int (*confirm_quit)();
    // Activates the main window with the input focus in the debugger's command line.
    void (*activate_command_line)();
    // Named actions of the interface's command table; nullptr in batch runs.
    // The current machine and memory map as a new game (Reinitialize).
    void (*reinitialize)();
    // The video region changed: menus, status bar, and the window's geometry.
    void (*region_changed)();
    // A key pressed with its HK_* qualifiers: true when a command took it.
    bool (*hotkey)(unsigned code, unsigned char qualifiers);
    // The clipboard: a picture as the bytes of an IFF form, and text (as
    // FTXT). Batch runs have none: both beep.
    void (*clip_iff)(const unsigned char* data, unsigned long size);
    void (*clip_text)(const char* text);
    // A short text for the status bar (a tool's hint); nullptr in batch runs.
    void (*status_text)(const char* text);
    // A message the status bar keeps until another replaces it ("" none):
    // the netplay peer's chat; nullptr in batch runs.
    void (*status_message)(const char* text);
    // Netplay's dialogs; nullptr in batch runs, where the prompt counts as
    // cancelled and the listening window as not opened. The host-name prompt
    // edits `host` (`size` bytes) in place: false when cancelled. The
    // "Listening..." window: open (false when it could not) showing `where`
    // (the lines that say where the server is), poll (true once the user gave
    // up), close.
    bool (*enter_hostname)(char* host, int size);
    bool (*listen_open)(const std::string& where);
    bool (*listen_poll)();
    void (*listen_close)();
    // A question with buttons "A|B|...": 1 for the first, 2 for the next,
    // 0 for the last; nullptr in batch runs (answered as the last). A "_"
    // marks a button's key ("_Replace|_Keep").
    int (*question)(const char* title, const char* text, const char* buttons, int preset);
    // On the way out, for a user who quit from a window: `text` (what could
    // not be finished) in a notice that waits for OK, nothing else left on
    // the screen meanwhile; nullptr in batch runs.
    void (*exit_notice)(const char* text);
    // save_request for an action that writes several files: each of `also`'s
    // files for the name chosen is asked about as that name is.
    int (*save_request_also)(const char* title, const char* pattern, const char* drawer,
                             const char* file, const SaveName& written, const SaveAlso& also,
                             char* out);
    // A note the status bar shows until it is next refreshed for something
    // else (what the program did on its own: a backup made, a failure while
    // the guest runs); nullptr in batch runs.
    void (*status_note)(const char* text);
};

extern UiHost ui_host;

// The batch-safe defaults for everything (what the tests' fresh state starts
// from before the interface installs itself); nothing is held for the port.
void ui_host_defaults();

// Shorthands for the calls through ui_host.
void ui_warning(const char* text);
void ui_status_text(const char* text);
void ui_status_note(const char* text);
void ui_beep();
// Questions are asked through ui_ask with their row (core/questions.h).
// Reinitialize through the interface; without one, the current machine and
// memory map are switched to as a new game.
void ui_reinitialize();

// While a command of the scripting port runs, nobody is asked: the warnings
// and requesters the program raises on its own are not shown. Their text goes
// to the message channel and into the command's reply; a question takes its
// default answer and says so. Requesters a command shows on purpose lift it.
// The same holds on the way out (app_exiting): what the exit path cannot
// finish is said on the console, and nothing waits for an answer.
extern bool ui_unattended;
// True while nobody may be asked: a command of the port runs, or the program
// is on its way out.
bool ui_nobody_to_ask();
// Called by the requester road before it shows anything: false while someone
// may be asked (no port command runs and the program is not on its way out);
// else reports `text` (and `answer`, the default answer of a question, or
// nullptr) and returns true: into the running command's answer, or, where
// what is said is another's (UiRunOwner), held for that one.
bool ui_unattended_report(const char* text, const char* answer);
// A failure nobody is asked about (a file the exit path could not write):
// said on the console, and on the way out kept for the notice that a Quit
// from the window shows.
void ui_report_failure(const std::string& text);
// What was reported on the way out so far (every report of the exit path),
// forgotten once taken.
std::string ui_take_exit_reports();
// Who a report is for. What the user does in the window (a command typed on
// the debugger's line, the game list, a menu, a hotkey, a switch, a load) is
// told where the user is, and never reaches a script; what a command of the
// scripting port does is told in its own answer. What fails later in a thing
// a command of the port started (a take or a playback it began, a page it
// printed) leads the next answer on the connection that command came on,
// also where another client's command ended it. Once that connection closed
// (a client may connect anew for each command) it is owed from that moment
// to the connections made after: the first answer on one of them carries it,
// the answer of the command that ended the thing where that command came on
// one; never a connection open when it closed, nor a script this program
// runs. A command that ends the program (UiAnswerEndsProgram) carries it too.
// What fails in a thing the window started, or the guest began on its own,
// is told where the user is alone; what the window ends of a thing the port
// began is told there and to its beginner.
struct UiPortConnection; // what a connection is owed, and when it closed (core/ui_host.cpp)
struct UiActor {
    // The port's connection whose command acts (a number the port gives each
    // connection once in a run), 0 for the window.
    u64 port_client = 0;
    // That connection, for as long as what it began can report: once it
    // closed, what it is owed goes to the connections made after.
    std::shared_ptr<UiPortConnection> connection;
    bool is_port() const { return port_client != 0; }
};
// Within a command of the port: whether its answer is where what `actor`
// began is told: `actor` sent it, or `actor`'s connection closed before
// this one was made (and a script of this program did not make this one).
bool ui_answer_hears(const UiActor& actor);
// Who acts now: while the guest runs (UiRunReports) or a command of the port
// runs, whoever started the thing the innermost UiRunOwner names; else the
// port's client whose command runs; else the window.
UiActor ui_actor();
// While one lives, what is reported while the guest runs, or within a command
// of the port, belongs to `owner`, the one that started the thing now doing
// its work or ending (a recorder's take, a printed page): a playback that
// another client's OPEN stops reports to whoever began it. Outside both it
// changes nothing: then the user in the window owns what is said.
class UiRunOwner {
  public:
    explicit UiRunOwner(UiActor owner);
    ~UiRunOwner();
    UiRunOwner(const UiRunOwner&) = delete;
    UiRunOwner& operator=(const UiRunOwner&) = delete;
    const UiActor& owner() const { return owner_; }

  private:
    UiRunOwner* const outer_;
    const UiActor owner_;
    friend UiActor ui_actor();
};
// A failure met while the guest runs, with no action of the user's behind it
// (a printer page that could not be saved as it filled, a playback's outputs
// at its recording's end): said on the console and the status line (its lines
// on one); never in a window, which would hold a script. Within a command of
// the port it goes into that command's reply; else, when a client of the port
// owns it (ui_actor), it leads that client's next answer (its return code at
// least 5), once however often it was said meanwhile. A report of a `kind`
// (one said anew as it changes: the printed pages that wait) takes the
// place of the one of that kind held for the same answer.
void ui_report_in_run(const std::string& text, const char* kind = nullptr);
// While one lives, the command of the port that runs ends the program (QUIT,
// SYS): what the things others began report as they end goes into its
// answer too, as no later answer can carry it, besides being held for
// their beginners (who hear it in the answer to a command sent meanwhile).
// A report said anew as it changes, held for any answer, is dropped then:
// the way out says what becomes of what it spoke of, as it is now.
class UiAnswerEndsProgram {
  public:
    UiAnswerEndsProgram();
    ~UiAnswerEndsProgram();
    UiAnswerEndsProgram(const UiAnswerEndsProgram&) = delete;
    UiAnswerEndsProgram& operator=(const UiAnswerEndsProgram&) = delete;
};
// A note of what the program did on its own to keep a file of the user's (a
// file moved aside to a numbered backup before a write): said on the console
// and the status line, and, when a client of the port owns it (ui_actor),
// leading that client's answer to the command running now, or else to its
// next one, whose return code stays what it earned.
void ui_report_note(const std::string& text);
// A writer's own failure within a command (an output it could not write, or
// could not make way for): said on the console ahead of what the command
// holds back of its own work (con_hold_back: the assembler's summary, what
// the line said of a label), as a note is, and, within a command of the
// port, leading that command's answer as a note does, before what the
// command printed (the assembler's report, DISGAME's disassembly).
void ui_report_own_failure(const std::string& text);
// The port's connection `client` was made (`ours`: by a script this program
// runs): what is owed from now on by connections that closed may be its.
void ui_port_client_came(u64 client, bool ours);
// The port's connection `client` closed: what was held for its next answer,
// and what its things report from now on, goes to the first answer on a
// connection made after it closed (not one of this program's scripts).
void ui_port_client_gone(u64 client);
// While one lives, the warnings raised on the program's own (ui_warning) go
// to `sink` instead of a window; the one made last takes them.
class UiWarningsTo {
  public:
    explicit UiWarningsTo(std::function<void(const std::string&)> sink);
    ~UiWarningsTo();
    UiWarningsTo(const UiWarningsTo&) = delete;
    UiWarningsTo& operator=(const UiWarningsTo&) = delete;

  protected:
    // From here on the warnings go where they went before it was made.
    void end();

  private:
    friend void ui_warning(const char* text);
    const std::function<void(const std::string&)> sink_;
    UiWarningsTo* const outer_;
    bool ended_ = false;
};
// While one lives, the guest runs: those warnings are reported as
// ui_report_in_run reports them (emu_run_frame holds one over every frame the
// guest runs), and UiRunOwner says whose they are.
class UiRunReports : public UiWarningsTo {
  public:
    UiRunReports();
    ~UiRunReports();
};
// While one lives, the warnings raised are gathered, not said: whoever
// gathers them says them once, with what they come to ("Can't write to …!
// Printed pages not saved: …"), as one warning. What is left when it goes is
// said then.
class UiWarningsGathered : public UiWarningsTo {
  public:
    UiWarningsGathered();
    ~UiWarningsGathered();
    // What was gathered so far, each warning on a line of its own; forgotten.
    std::string take();

  private:
    std::string said_;
};
// Runs one command of the port unattended, sent on the port's connection
// `client` (not 0). What was reported meanwhile, and what the things that
// client's commands began reported since its last command (and what
// clients whose connection closed before it connected are owed, the ends
// this command brings about of their things included), leads its result
// (unless the result already holds it) and raises its return code to at
// least 5; the notes that client owns lead it too, moved to its head where
// the result holds them further on, the writers' own failures among them
// (each once: where the report holds one, the report says it).
int ui_unattended_run(int (*command)(const char* line, std::string* result), const char* line,
                      std::string* result, u64 client = 1);
