#include "core/ui_host.h"

#include "core/emu.h"
#include "core/machine.h"
#include "core/message.h"
#include "core/session.h"

#include <cstddef>
#include <cstdio>
#include <map>
#include <vector>

static bool none_open() {
    return false;
}
static bool no_tool_open(int) {
    return false;
}
static void warn_on_stderr(const char* text) {
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
}
static void nothing() {}
static void nothing_int(int) {}
static int cancelled_request(const char*, const char*, int, const char*, const char*, char*) {
    return 1;
}
static int cancelled_save(const char*, const char*, const char*, const char*, const SaveName&,
                          char*) {
    return 1;
}
static int cancelled_save_also(const char*, const char*, const char*, const char*,
                               const SaveName&, const SaveAlso&, char*) {
    return 1;
}
static int cancelled_prompt() {
    return 0;
}
static int not_confirmed() {
    return 0;
}

static void no_clip_iff(const unsigned char*, unsigned long) {
    ui_beep();
}
static void no_clip_text(const char*) {
    ui_beep();
}

static const UiHost batch_host = {
    none_open,      none_open,        no_tool_open, warn_on_stderr, nothing, cancelled_request,
    cancelled_save, cancelled_prompt, nothing_int,  nothing,        nothing, nothing,
    nothing,        nothing,          nothing,      nothing,        nothing, nothing,
    nothing_int,    not_confirmed,    nothing,      nullptr,        nullptr, nullptr,
    no_clip_iff,    no_clip_text,     nullptr,      nullptr,        nullptr, nullptr,
    nullptr,        nullptr,          nullptr,      nullptr,        cancelled_save_also,
    nullptr,
};

UiHost ui_host = batch_host;

static void forget_held();

void ui_host_defaults() {
    ui_host = batch_host;
    forget_held();
}

static UiWarningsTo* warnings_to = nullptr; // the last made of those alive
// What is held for each client of the port, by its connection: made when
// it connects (or one of its commands runs), gone with the connection.
struct HeldForClient {
    std::string reported;           // what its things reported since its last answer
    std::vector<std::string> noted; // notes for its answer (ui_report_note)
    bool ours = false;              // a script this program runs
};
static std::map<u64, HeldForClient> held_for;
// What was held for clients whose connection closed, and what their things
// report since: nobody is left to hear it on its own connection (a client
// that connects anew for each command), so it is owed to the next connection
// made after it was owed; never to one open then (another script, whose own
// commands began none of it), nor to a script this program runs.
struct Owed {
    u64 made_by; // the number of the last connection made when it was owed
    HeldForClient held;
};
static std::vector<Owed> owed;
static u64 clients_made = 0; // the number of the last connection made

void ui_warning(const char* text) {
    if (warnings_to) {
        warnings_to->sink_(text ? text : "");
        return;
    }
    ui_host.warning(text);
}

UiWarningsTo::UiWarningsTo(std::function<void(const std::string&)> sink)
    : sink_(std::move(sink)), outer_(warnings_to) {
    warnings_to = this;
}
UiWarningsTo::~UiWarningsTo() {
    end();
}
void UiWarningsTo::end() {
    if (ended_) return;
    ended_ = true;
    warnings_to = outer_;
}

UiWarningsGathered::UiWarningsGathered()
    : UiWarningsTo([this](const std::string& text) {
          said_ += text;
          if (said_.empty() || said_.back() != '\n') said_ += '\n';
      }) {}
UiWarningsGathered::~UiWarningsGathered() {
    end();
    // What nobody took is said all the same.
    if (said_.empty()) return;
    if (said_.back() == '\n') said_.pop_back();
    ui_warning(said_.c_str());
}
std::string UiWarningsGathered::take() {
    std::string said;
    said.swap(said_);
    return said;
}

void ui_status_text(const char* text) {
    if (ui_host.status_text) ui_host.status_text(text);
}

void ui_status_note(const char* text) {
    if (ui_host.status_note)
        ui_host.status_note(text);
    else
        ui_status_text(text);
}

void ui_beep() {
    ui_host.beep();
}

void ui_reinitialize() {
    if (ui_host.reinitialize)
        ui_host.reinitialize();
    else
        machine_switch(static_cast<int>(machine), static_cast<int>(memmap), true, false, false);
}

bool ui_unattended = false;
static std::string reported; // what the running command's requesters said
static std::string exit_reported; // what the requesters said on the way out

// On the way out nobody is asked either: the exit path must end the program
// however it is left (a signal, a logout, QUIT from a script).
bool ui_nobody_to_ask() {
    return ui_unattended || app_exiting;
}

static bool owned_elsewhere();
static HeldForClient* held_for_actor();
static void hold_report(std::string& held, const std::string& said);

bool ui_unattended_report(const char* text, const char* answer) {
    if (!ui_nobody_to_ask()) return false;
    std::string said = text ? text : "";
    if (said.empty() || said.back() != '\n') said += '\n';
    if (answer)
        said += "Answered \"" + std::string(answer) + "\" without asking: " +
                (app_exiting ? "the program is quitting" : "a script command is running") + ".\n";
    con_printf("%s", said.c_str());
    if (app_exiting) exit_reported += said;
    if (owned_elsewhere()) {
        // Its beginner's to hear (where the user is, when the window began
        // it), never the answer of the command that ended it.
        if (HeldForClient* held = held_for_actor()) hold_report(held->reported, said);
        ui_status_note(said.substr(0, said.find('\n')).c_str());
    } else {
        reported += said;
    }
    return true;
}

void ui_report_failure(const std::string& text) {
    if (!ui_unattended_report(text.c_str(), nullptr)) con_printf("%s", text.c_str());
}

static void forget_held() {
    held_for.clear();
    owed.clear();
    clients_made = 0;
    reported.clear();
}

static u64 port_command = 0; // the client whose command of the port runs, 0 none
static int guest_runs = 0;   // UiRunReports alive
static UiRunOwner* run_owner = nullptr;

UiActor ui_actor() {
    // What a thing does and what its end reports are its beginner's,
    // whoever ended it.
    if (run_owner && (guest_runs > 0 || port_command)) return run_owner->owner_;
    if (port_command) return UiActor{port_command};
    return UiActor{};
}

// Within a command of the port, what is said now belongs to another than the
// client whose command runs: the work or the end of a thing another began
// (a playback the command's load stops).
static bool owned_elsewhere() {
    return port_command && ui_actor().port_client != port_command;
}

// What is owed now to the next connection made. Where none is made for long
// (the scripts connected stay), the oldest is let go: the console said it.
static HeldForClient& owed_now() {
    if (owed.empty() || owed.back().made_by != clients_made) owed.push_back({clients_made, {}});
    std::size_t size = 0;
    for (const Owed& o : owed)
        size += o.held.reported.size();
    while (size > 65536 && owed.size() > 1) {
        size -= owed.front().held.reported.size();
        owed.erase(owed.begin());
    }
    std::string& last = owed.back().held.reported;
    if (last.size() > 65536) last.erase(0, last.find('\n', last.size() - 65536) + 1);
    return owed.back().held;
}

// What is held for the client of the port that owns what is said now
// (ui_actor): nullptr when the window owns it; what is owed to the next
// connection once that client's connection closed.
static HeldForClient* held_for_actor() {
    const UiActor actor = ui_actor();
    if (!actor.is_port()) return nullptr;
    const auto it = held_for.find(actor.port_client);
    return it == held_for.end() ? &owed_now() : &it->second;
}

// The report `said` held in `held` for an answer: once, however often it is
// said before the answer (a loop's seam failing alike each pass).
static void hold_report(std::string& held, const std::string& said) {
    for (std::size_t at = held.find(said); at != std::string::npos; at = held.find(said, at + 1))
        if (at == 0 || held[at - 1] == '\n') return;
    held += said;
}

// The note `said` kept for an answer; a take that runs on with no command
// asked keeps only the newest few.
static void hold_note(std::vector<std::string>& noted, const std::string& said) {
    noted.push_back(said);
    for (std::size_t size = 0, i = noted.size(); i-- > 0;)
        if ((size += noted[i].size()) > 16384) {
            noted.erase(noted.begin(), noted.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            break;
        }
}

void ui_port_client_came(u64 client, bool ours) {
    if (client > clients_made) clients_made = client;
    held_for[client].ours = ours;
}

void ui_port_client_gone(u64 client) {
    const auto it = held_for.find(client);
    if (it == held_for.end()) return;
    HeldForClient& to = owed_now();
    hold_report(to.reported, it->second.reported);
    for (const std::string& note : it->second.noted)
        hold_note(to.noted, note);
    held_for.erase(it);
}

// What is owed to `client` (connections that closed before it was made left
// it): what was reported into `said`, or else the notes into `noted`; taken.
static void take_owed(u64 client, std::string* said, std::vector<std::string>* noted) {
    if (const auto it = held_for.find(client); it != held_for.end() && it->second.ours) return;
    for (Owed& o : owed) {
        if (o.made_by >= client) break;
        if (said) {
            hold_report(*said, o.held.reported);
            o.held.reported.clear();
        } else {
            noted->insert(noted->end(), o.held.noted.begin(), o.held.noted.end());
            o.held.noted.clear();
        }
    }
    std::erase_if(owed, [](const Owed& o) { return o.held.reported.empty() && o.held.noted.empty(); });
}

UiRunOwner::UiRunOwner(UiActor owner) : outer_(run_owner), owner_(owner) {
    run_owner = this;
}
UiRunOwner::~UiRunOwner() {
    run_owner = outer_;
}

UiRunReports::UiRunReports() : UiWarningsTo(ui_report_in_run) {
    guest_runs++;
}
UiRunReports::~UiRunReports() {
    guest_runs--;
}

void ui_report_in_run(const std::string& text) {
    std::string said = text;
    if (said.empty() || said.back() != '\n') said += '\n';
    if (!ui_unattended_report(said.c_str(), nullptr)) {
        con_printf("%s", said.c_str());
        if (HeldForClient* held = held_for_actor()) hold_report(held->reported, said);
    }
    // The status line has one line: every line of the report goes on it, so
    // that each file a report names is named there too.
    std::string line = said.substr(0, said.size() - 1);
    for (std::size_t at; (at = line.find('\n')) != std::string::npos;)
        line.replace(at, 1, "  ");
    ui_status_note(line.c_str());
}

std::string ui_take_exit_reports() {
    std::string said;
    said.swap(exit_reported);
    return said;
}

void ui_report_note(const std::string& text) {
    std::string said = text;
    if (said.empty() || said.back() != '\n') said += '\n';
    con_print_leading(said); // as it leads the answer
    if (HeldForClient* held = held_for_actor()) hold_note(held->noted, said);
    ui_status_note(said.substr(0, said.find('\n')).c_str());
}

void ui_report_own_failure(const std::string& text) {
    std::string said = text;
    if (said.empty() || said.back() != '\n') said += '\n';
    con_print_leading(said); // as it leads the answer
    if (port_command) hold_note(held_for[port_command].noted, said);
}

int ui_unattended_run(int (*command)(const char* line, std::string* result), const char* line,
                      std::string* result, u64 client) {
    if (client == 0) client = 1;
    // What the client's things reported since its last answer leads this
    // one, and what those of clients gone did.
    if (client > clients_made) clients_made = client; // it holds a connection
    reported.clear();
    take_owed(client, &reported, nullptr);
    HeldForClient& own = held_for[client];
    hold_report(reported, own.reported);
    own.reported.clear();
    const bool was = ui_unattended;
    const u64 was_port = port_command;
    ui_unattended = true;
    port_command = client;
    int rc = command(line, result);
    ui_unattended = was;
    port_command = was_port;
    // Each note leads the answer, also where the command's own text holds it
    // further on (what it printed as it went, the note among it). (The
    // command may have closed the port, and the client's notes gone with it.)
    std::vector<std::string> noted;
    take_owed(client, nullptr, &noted);
    if (const auto held = held_for.find(client); held != held_for.end()) {
        noted.insert(noted.end(), held->second.noted.begin(), held->second.noted.end());
        held->second.noted.clear();
    }
    std::string notes;
    for (const std::string& note : noted) {
        if (const std::size_t at = result->find(note); at != std::string::npos)
            result->erase(at, note.size());
        if (reported.find(note) == std::string::npos) notes += note;
    }
    *result = notes + *result;
    if (!reported.empty()) {
        if (result->find(reported) == std::string::npos) *result = reported + *result;
        if (rc < 5) rc = 5;
        reported.clear();
    }
    return rc;
}
