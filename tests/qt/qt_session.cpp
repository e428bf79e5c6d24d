/*
 * Runs one offscreen Qt session for a whole test suite, in a fresh temporary home, with the main
 * window open, and gives tests helpers to run port commands, pump events and find gadget widgets.
 * SetUpTestSuite builds the session once, SetUp brings peripherals, settings and machine back to
 * their defaults before each test, and TearDownTestSuite closes the window and deletes the home.
 * The break poll is shared state: it normally answers true, so any requester closes at once, and
 * qt_as_the_user swaps in a deadline while a scripted user acts.
 */
#include "tests/qt/qt_session.h"

#include "app/startup.h"
#include "commands/arexx.h"
#include "core/filekinds.h"
#include "core/machine.h"
#include "core/user_prefs.h"
#include "core/machine_table.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/settings_vars.h"
#include "core/ui_host.h"
#include "gui/dialogs.h"
#include "gui/main_window.h"
#include "gui/ui_pass.h"
#include "peripherals/floppy.h"
#include "peripherals/mdcr.h"
#include "peripherals/papertape.h"
#include "platform/gui.h"
#include "platform/paths.h"
#include "platform/qt/gui_qt.h"
#include "tests/support/hang_deadline.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// Set by SetUpTestSuite, and removed with all it holds by TearDownTestSuite.
std::filesystem::path session_home;
char program_name[] = "brindlemox";
// A null-terminated argv holding one writable name, passed with a count of 1 to gui_host_init.
char* program_argv[] = {program_name, nullptr};

} // namespace

void QtSession::SetUpTestSuite() {
    // These are set before gui_host_init, so the host starts with no display and no sound device.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // mkdtemp replaces the six X's in place, so the buffer then names the created directory, which
    // serves as both home and runtime dir.
    char pattern[] = "/tmp/brindlemox-qt-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    session_home = pattern;
    setenv("BRINDLEMOX_HOME", pattern, 1);
    setenv("XDG_RUNTIME_DIR", pattern, 1);
    gui_install_ui_host();
    path_fix_progdir();
    emu_reset_all();
    ASSERT_TRUE(path_make_progdir());
    for (const char* drawer : {"PROGDIR:Configs", "PROGDIR:Games", "PROGDIR:Screenshots"})
        path_make_dirs(path_to_host(drawer));
    // Relative paths in the tests then resolve inside the temporary program directory.
    ASSERT_EQ(chdir(path_progdir().c_str()), 0);
    ASSERT_TRUE(gui_host_init(1, program_argv));
    file_kinds_load_titles(); // the catalog's texts that live in tables, as start-up takes them
    // Nobody answers a requester here: one that opens is closed at once, as a
    // break closes it, rather than waiting.
    gui_host_set_break_poll([] { return true; });
    app_acquired.host_gui = true;
    ui_host.load_images();
    // The machine of the default memory map is switched in before the main window opens.
    machine_switch(memmap_table[settings_memmap].machine, static_cast<int>(settings_memmap), true,
                   true, true);
    ui_host.open_main_window(0);
    ASSERT_TRUE(ui_host.main_window_open());
    event_pass();
}

void QtSession::SetUp() {
    floppy_reset();
    mdcr_reset();
    papertape_reset();
    // Reading the default settings text back undoes any settings an earlier test changed.
    ini_read_text(ini_default_text());
    prefs_forget_stretches(); // as the start-up's reset: the defaults choose no stretch
    machine_switch(memmap_table[settings_memmap].machine, static_cast<int>(settings_memmap), true,
                   true, true);
    event_pass();
}

void QtSession::TearDownTestSuite() {
    gui_close_main_window();
    gui_host_pump();
    // Errors go into ec, so teardown does not throw if removal fails.
    std::error_code ec;
    std::filesystem::remove_all(session_home, ec);
}

// Returns the port's return code. A null result gets a local buffer, so the executor always has
// somewhere to write.
int QtSession::command(const std::string& line, std::string* result) {
    std::string out;
    // As the port runs it: nobody waits at the screen for its dialogs.
    const int rc = ui_unattended_run(arexx_execute, line.c_str(), result ? result : &out);
    event_pass();
    return rc;
}

void QtSession::event_pass() {
    gui_host_pump();
    gui_dialogs_input();
    gui_main_window_events();
}

// A missing gadget fails the test without stopping it, and null is returned.
QWidget* QtSession::widget(int win, int gid) {
    QWidget* w = qt_gadget_widget(win, gid);
    EXPECT_NE(w, nullptr) << "window " << win << " gadget " << gid;
    return w;
}

// Meant to be called again on each tick. Each call does one step (focus, then text, then accept)
// and returns true only on the call that queues the accept. With no name field, the dialog is
// rejected.
bool qt_type_save_name(QFileDialog* dialog, const QString& name) {
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field) {
        dialog->reject();
        return false;
    }
    if (!field->hasFocus()) {
        dialog->activateWindow();
        field->setFocus(Qt::MouseFocusReason);
        return false;
    }
    if (field->text() != name) {
        field->setText(name);
        return false;
    }
    // The accept runs from the event loop after this tick has returned.
    QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
    return true;
}

// The user's end: past it, what waits for the user is closed as a break
// closes it, and the test fails, rather than waiting out the time limit.
static std::chrono::steady_clock::time_point user_gives_up;
// Latched: once the deadline passes, the poll keeps answering true until the next qt_as_the_user
// resets it.
static bool user_gave_up = false;

// Runs act with tick called every 20 ms while events are processed. Fails the test if the deadline
// closed a waiting requester.
void qt_as_the_user(const std::function<void()>& tick, const std::function<void()>& act) {
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, tick);
    user_gives_up = std::chrono::steady_clock::now() + std::chrono::seconds(TEST_HANG_SECONDS);
    user_gave_up = false;
    gui_host_set_break_poll([] {
        user_gave_up = user_gave_up || std::chrono::steady_clock::now() >= user_gives_up;
        return user_gave_up;
    });
    user.start(20);
    act();
    user.stop();
    // Back to closing any requester at once, as SetUpTestSuite set it.
    gui_host_set_break_poll([] { return true; });
    EXPECT_FALSE(user_gave_up) << "the user's steps did not finish what waited for them within "
                               << TEST_HANG_SECONDS << " s: it was closed as a break closes it";
}
