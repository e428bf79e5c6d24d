#include "core/ui_host.h"

#include "core/emu.h"
#include "core/machine.h"
#include "core/message.h"
#include "core/session.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <memory>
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

namespace {
// One report held for an answer, and what kind of report it is: a report of
// a kind takes the place of the one of its kind held before it (the pages
// that wait, said anew with each saving that fails, counted afresh).
struct Report {
    std::string text;
    std::string kind;
};
// What is held for an answer: the reports (each once), how many of their
// lines were let go to keep it small, and the notes.
struct Held {
    std::vector<Report> reported;
    std::size_t dropped = 0;        // lines let go after the first report
    std::vector<std::string> noted; // notes for the answer (ui_report_note)
    bool has_reports() const { return !reported.empty() || dropped > 0; }
    bool empty() const { return !has_reports() && noted.empty(); }
};
constexpr std::size_t HELD_MAX = 65536; // bytes of reports held for one answer

std::size_t size_of(const Held& held) {
    std::size_t size = 0;
    for (const Report& r : held.reported)
        size += r.text.size();
    return size;
}

std::size_t lines_of(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The report held after the first one (its cause) let go, counted: bytes freed.
std::size_t drop_after_first(Held& held) {
    const std::size_t freed = held.reported[1].text.size();
    held.dropped += lines_of(held.reported[1].text);
    held.reported.erase(held.reported.begin() + 1);
    return freed;
}

// The report `said` held in `held` for an answer: once, however often it is
// said before the answer (a loop's seam failing alike each pass), whatever
// was said in between; one of a kind in place of the one of that kind held
// before. Over HELD_MAX the first report (the cause) stays and the oldest
// of the rest go, counted.
void hold_report(Held& held, const std::string& said, const std::string& kind = "") {
    if (said.empty()) return;
    for (const Report& r : held.reported)
        for (std::size_t at = r.text.find(said); at != std::string::npos;
             at = r.text.find(said, at + 1))
            if (at == 0 || r.text[at - 1] == '\n') return;
    if (!kind.empty())
        std::erase_if(held.reported, [&](const Report& r) { return r.kind == kind; });
    held.reported.push_back({said, kind});
    for (std::size_t size = size_of(held); size > HELD_MAX && held.reported.size() > 1;)
        size -= drop_after_first(held);
}

// The note `said` kept for an answer; a take that runs on with no command
// asked keeps only the newest few.
void hold_note(std::vector<std::string>& noted, const std::string& said) {
    noted.push_back(said);
    for (std::size_t size = 0, i = noted.size(); i-- > 0;)
        if ((size += noted[i].size()) > 16384) {
            noted.erase(noted.begin(), noted.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            break;
        }
}

// All of `from` held in `to` too, after what `to` holds.
void hold_all(Held& to, const Held& from) {
    for (const Report& r : from.reported)
        hold_report(to, r.text, r.kind);
    to.dropped += from.dropped;
    for (const std::string& note : from.noted)
        hold_note(to.noted, note);
}

// What the reports held say in an answer: the first, what was let go
// after it, the rest.
std::string said_of(const Held& held) {
    std::string said;
    for (std::size_t i = 0; i < held.reported.size(); i++) {
        said += held.reported[i].text;
        if (i == 0 && held.dropped > 0)
            said += "(" + std::to_string(held.dropped) + " more line" +
                    (held.dropped == 1 ? "" : "s") +
                    " reported after this one left out here; the console shows them.)\n";
    }
    return said;
}
} // namespace

// Each connection of the port while what it began can report: what is held
// for its next answer, and, once it closed, the number of the last
// connection made then (those made after may hear what it is owed).
struct UiPortConnection {
    u64 id = 0;
    bool ours = false; // a script this program runs
    bool gone = false;
    u64 gone_after = 0;
    Held held;
};
// The connections open, by number: made when one connects (or one of its
// commands runs), let go when it closes (its things keep what they need).
static std::map<u64, std::shared_ptr<UiPortConnection>> open_clients;
// What connections that closed were owed when they closed, and what their
// things report since, by the number of the last connection made when each
// closed: nobody is left to hear it on its own connection (a client that
// connects anew for each command), so it goes to the next answer on a
// connection made after; never to one open then (another script, whose own
// commands began none of it), nor to a script this program runs.
static std::map<u64, Held> owed;
static u64 clients_made = 0; // the number of the last connection made

static void tell_beginner_too(const std::string& text);

static std::shared_ptr<UiPortConnection> connection_of(u64 client) {
    std::shared_ptr<UiPortConnection>& c = open_clients[client];
    if (!c) {
        c = std::make_shared<UiPortConnection>();
        c->id = client;
    }
    return c;
}

void ui_warning(const char* text) {
    if (warnings_to) {
        warnings_to->sink_(text ? text : "");
        return;
    }
    tell_beginner_too(text ? text : "");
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
static Held answer;               // what the running command's answer carries
static std::string exit_reported; // what the requesters said on the way out
static int program_ends = 0;      // UiAnswerEndsProgram alive

// On the way out nobody is asked either: the exit path must end the program
// however it is left (a signal, a logout, QUIT from a script).
bool ui_nobody_to_ask() {
    return ui_unattended || app_exiting;
}

static bool owned_elsewhere();
static Held* held_for_actor();
static bool port_command_running();

// `said` (its lines ending in LF) where nobody is asked: on the console,
// and held for the answer of the command running and for whoever began
// what says it (hold_report's `kind`).
static void report_unattended(const std::string& said, const std::string& kind) {
    con_printf("%s", said.c_str());
    if (app_exiting) exit_reported += said;
    const bool elsewhere = owned_elsewhere();
    // Its beginner's to hear (where the user is, when the window began it),
    // never the answer of the command that ended it; but a command that ends
    // the program carries it too, as no later answer can.
    if (elsewhere || !port_command_running())
        if (Held* held = held_for_actor()) hold_report(*held, said, kind);
    if (elsewhere) ui_status_note(said.substr(0, said.find('\n')).c_str());
    if (!elsewhere || program_ends > 0) hold_report(answer, said, kind);
}

bool ui_unattended_report(const char* text, const char* answer_text) {
    if (!ui_nobody_to_ask()) return false;
    std::string said = text ? text : "";
    if (said.empty() || said.back() != '\n') said += '\n';
    if (answer_text)
        said += "Answered \"" + std::string(answer_text) + "\" without asking: " +
                (app_exiting ? "the program is quitting" : "a script command is running") + ".\n";
    report_unattended(said, "");
    return true;
}

void ui_report_failure(const std::string& text) {
    if (!ui_unattended_report(text.c_str(), nullptr)) con_printf("%s", text.c_str());
}

static void forget_held() {
    open_clients.clear();
    owed.clear();
    clients_made = 0;
    answer = Held{};
    program_ends = 0;
}

static u64 port_command = 0; // the client whose command of the port runs, 0 none
static int guest_runs = 0;   // UiRunReports alive
static UiRunOwner* run_owner = nullptr;

static bool port_command_running() {
    return port_command != 0;
}

UiActor ui_actor() {
    // What a thing does and what its end reports are its beginner's,
    // whoever ended it.
    if (run_owner && (guest_runs > 0 || ui_nobody_to_ask())) return run_owner->owner_;
    if (port_command) return UiActor{port_command, connection_of(port_command)};
    return UiActor{};
}

// Whether the connection that began what `actor` names closed, and
// `client`'s was made after that: then what that one is owed is `client`'s
// to hear, unless a script of this program made it.
static bool heard_by_next(const UiActor& actor, u64 client) {
    if (!actor.connection || !actor.connection->gone || client <= actor.connection->gone_after)
        return false;
    const auto it = open_clients.find(client);
    return it == open_clients.end() || !it->second->ours;
}

bool ui_answer_hears(const UiActor& actor) {
    if (!port_command || !actor.is_port()) return false;
    return actor.port_client == port_command || heard_by_next(actor, port_command);
}

// Within a command of the port, what is said now belongs to another than the
// client whose command runs: the work or the end of a thing another began
// (a playback the command's load stops), unless that one closed before
// this client connected: then this answer is the one it is owed.
static bool owned_elsewhere() {
    return port_command && !ui_answer_hears(ui_actor());
}

// What connections that closed after connection `after` was made are owed,
// within HELD_MAX in all: where none is made for long (the scripts connected
// stay), the oldest reports after each first are let go, counted; then the
// oldest owed (the console said it).
static Held& owed_after(u64 after) {
    Held& held = owed[after];
    std::size_t size = 0;
    for (const auto& [made, o] : owed)
        size += size_of(o);
    for (auto& [made, o] : owed)
        while (size > HELD_MAX && o.reported.size() > 1)
            size -= drop_after_first(o);
    while (size > HELD_MAX && owed.size() > 1 && owed.begin()->first != after) {
        size -= size_of(owed.begin()->second);
        owed.erase(owed.begin());
    }
    return held;
}

// What is held for the client of the port that owns what is said now
// (ui_actor): nullptr when the window owns it; what is owed to the next
// connection once that client's connection closed.
static Held* held_for(const UiActor& actor) {
    if (!actor.is_port()) return nullptr;
    if (!actor.connection) return &connection_of(actor.port_client)->held;
    if (actor.connection->gone) return &owed_after(actor.connection->gone_after);
    return &actor.connection->held;
}
static Held* held_for_actor() {
    return held_for(ui_actor());
}

static void tell_beginner_too(const std::string& text) {
    // In the window, ending what a client of the port began (its Stop, a
    // switch): the user sees it there, and the client hears it too.
    if (!run_owner || guest_runs > 0 || ui_nobody_to_ask() || !run_owner->owner().is_port()) return;
    std::string said = text;
    if (said.empty() || said.back() != '\n') said += '\n';
    if (Held* held = held_for(run_owner->owner())) hold_report(*held, said);
}

void ui_port_client_came(u64 client, bool ours) {
    if (client > clients_made) clients_made = client;
    connection_of(client)->ours = ours;
}

void ui_port_client_gone(u64 client) {
    const auto it = open_clients.find(client);
    if (it == open_clients.end()) return;
    UiPortConnection& c = *it->second;
    c.gone = true;
    c.gone_after = clients_made;
    if (!c.held.empty()) hold_all(owed_after(c.gone_after), c.held);
    c.held = Held{};
    open_clients.erase(it);
}

// What is owed to `client` (connections that closed before it was made left
// it): its reports into `to`, or else its notes; taken.
static void take_owed(u64 client, Held& to, bool reports) {
    if (const auto it = open_clients.find(client); it != open_clients.end() && it->second->ours)
        return;
    for (auto& [after, o] : owed) {
        if (after >= client) break;
        if (reports) {
            for (const Report& r : o.reported)
                hold_report(to, r.text, r.kind);
            to.dropped += o.dropped;
            o.reported.clear();
            o.dropped = 0;
        } else {
            for (const std::string& note : o.noted)
                hold_note(to.noted, note);
            o.noted.clear();
        }
    }
    std::erase_if(owed, [](const auto& o) { return o.second.empty(); });
}

UiRunOwner::UiRunOwner(UiActor owner) : outer_(run_owner), owner_(std::move(owner)) {
    run_owner = this;
}
UiRunOwner::~UiRunOwner() {
    run_owner = outer_;
}

// The reports said anew as they change (the printer's pages that wait) are
// out of date once the way out says what becomes of what they speak of: no
// answer carries them from here on.
static void forget_said_anew(Held& held) {
    std::erase_if(held.reported, [](const Report& r) { return !r.kind.empty(); });
}

UiAnswerEndsProgram::UiAnswerEndsProgram() {
    program_ends++;
    forget_said_anew(answer);
    for (auto& [client, c] : open_clients)
        forget_said_anew(c->held);
    for (auto& [after, o] : owed)
        forget_said_anew(o);
}
UiAnswerEndsProgram::~UiAnswerEndsProgram() {
    program_ends--;
}

UiRunReports::UiRunReports() : UiWarningsTo([](const std::string& text) { ui_report_in_run(text); }) {
    guest_runs++;
}
UiRunReports::~UiRunReports() {
    guest_runs--;
}

void ui_report_in_run(const std::string& text, const char* kind) {
    std::string said = text;
    if (said.empty() || said.back() != '\n') said += '\n';
    if (ui_nobody_to_ask()) {
        report_unattended(said, kind ? kind : "");
    } else {
        con_printf("%s", said.c_str());
        if (Held* held = held_for_actor()) hold_report(*held, said, kind ? kind : "");
    }
    // The status line has one line: every line of the report goes on it, so
    // that each file it names is named there too.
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
    if (owned_elsewhere() || !port_command_running()) {
        if (Held* held = held_for_actor()) hold_note(held->noted, said);
    } else if (port_command) {
        hold_note(connection_of(port_command)->held.noted, said);
    }
    ui_status_note(said.substr(0, said.find('\n')).c_str());
}

void ui_report_own_failure(const std::string& text) {
    std::string said = text;
    if (said.empty() || said.back() != '\n') said += '\n';
    con_print_leading(said); // as it leads the answer
    if (port_command) hold_note(connection_of(port_command)->held.noted, said);
}

int ui_unattended_run(int (*command)(const char* line, std::string* result), const char* line,
                      std::string* result, u64 client) {
    if (client == 0) client = 1;
    // What the client's things reported since its last answer leads this
    // one, and what those of clients gone did.
    if (client > clients_made) clients_made = client; // it holds a connection
    answer = Held{};
    take_owed(client, answer, true);
    const std::shared_ptr<UiPortConnection> own = connection_of(client);
    for (const Report& r : own->held.reported)
        hold_report(answer, r.text, r.kind);
    answer.dropped += own->held.dropped;
    own->held.reported.clear();
    own->held.dropped = 0;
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
    Held owed_notes;
    take_owed(client, owed_notes, false);
    std::vector<std::string> noted = std::move(owed_notes.noted);
    noted.insert(noted.end(), own->held.noted.begin(), own->held.noted.end());
    own->held.noted.clear();
    const std::string reported = said_of(answer);
    std::string notes;
    for (const std::string& note : noted) {
        if (const std::size_t at = result->find(note); at != std::string::npos)
            result->erase(at, note.size());
        if (reported.find(note) == std::string::npos) notes += note;
    }
    *result = notes + *result;
    if (answer.has_reports()) {
        if (result->find(reported) == std::string::npos) *result = reported + *result;
        if (rc < 5) rc = 5;
    }
    answer = Held{};
    return rc;
}
