// The program's requesters drawn by Qt, as a user meets them: a question's
// buttons and a dialog's answer to their underlined letter, with Alt or alone,
// and each Create button of the device windows opens a file requester titled
// by what it makes.
#include "tests/qt/qt_session.h"

#include "commands/command_table.h"
#include "commands/dispatch.h"
#include "computers/phunsy.h"
#include "core/loader.h"
#include "core/settings_vars.h"
#include "core/notify.h"
#include "core/user_prefs.h"
#include "gui/adjust_sound.h"
#include "gui/gamepad_buttons.h"
#include "devicewindows/papertape_window.h"
#include "devicewindows/tape_deck_window.h"
#include "gui/choose_paths.h"
#include "gui/main_window.h"
#include "gui/requesters.h"
#include "gui/sensitivity.h"
#include "gui/tool_windows.h"
#include "peripherals/mdcr.h"
#include "peripherals/tape.h"
#include "platform/gui.h"
#include "platform/paths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class RequesterKeysQt : public QtSession {
  protected:
    static void click(int win, int gid) {
        qobject_cast<QAbstractButton*>(widget(win, gid))->click();
        event_pass();
    }
};

// The user at the screen: a question is answered with `key` (with Alt, or
// alone), a file requester is put away, or given the name `save_as` if there
// is one; what each said is kept (the question's text, the file requester's
// title).
struct User {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers with = Qt::AltModifier;
    std::string save_as;
    std::vector<std::string> asked, titles;
    QPointer<QMessageBox> pressed;
    int waited = 0;

    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (!save_as.empty()) {
                if (qt_type_save_name(dialog, QString::fromStdString(save_as))) save_as.clear();
                return;
            }
            titles.push_back(dialog->windowTitle().toStdString());
            dialog->reject();
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return;
        if (box == pressed) {
            // The key left it open: its last button goes on with the test.
            if (++waited == 25) box->buttons().back()->click();
            return;
        }
        // A key reaches a button's mnemonic only once the box is the active window.
        if (!box->isActiveWindow()) {
            box->activateWindow();
            return;
        }
        asked.push_back(box->text().toStdString());
        pressed = box;
        waited = 0;
        // Typed where the box has the keys, and Return right after it, at
        // once, into the same place (the answer may have hidden the box by
        // then): the key's answer is taken first.
        QWidget* keys = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(keys, key, with);
        QTest::keyClick(keys, Qt::Key_Return);
    }
};

std::string contents(const fs::path& path) {
    std::ostringstream out;
    out << std::ifstream(path, std::ios::binary).rdbuf();
    return out.str();
}

} // namespace

// Each question answered with the key of a button that neither Return nor
// Escape chooses, with Alt and alone, Return typed at once after it: Drop for
// a changed MDCR tape on a switch to another machine (Settings > Machine),
// Replace for the user's file at a name typed on the debugger's line, Yes for
// the user's file at the name typed into a save requester.
TEST_F(RequesterKeysQt, AQuestionsButtonsAnswerToTheirKeys) {
    const fs::path home = path_progdir();
    char saved[513] = "";
    struct Row {
        const char* what;
        Qt::Key key;
        std::function<void()> set_up, act;
        std::function<bool()> answered;
        std::string save_as;
    };
    const Row rows[] = {
        {"a changed MDCR tape", Qt::Key_D,
         [&] {
             std::ofstream(home / "t.mdcr", std::ios::binary) << std::string(256, '\1');
             command("SETMACHINE PHUNSY"); // warns of its missing monitor images
             ASSERT_EQ(command("OPEN " + (home / "t.mdcr").string()), 0);
             ASSERT_EQ(command("DEBUGGER \"WRITEPORT DATA 60\""), 0); // forward, writing
             for (int i = 0; i < 4; i++)
                 phunsy_run_frame();
             ASSERT_TRUE(mdcr_changed);
         },
         [] { cmd_run(*cmd_named("SETTINGS.MACHINE.ARCADIA"), {CmdFrom::MENU}); },
         [] { return !mdcr_changed && !mdcr_file_name[0]; },
         ""},
        {"a file at a name typed whole on the debugger's line", Qt::Key_R,
         [&] {
             command("SETMACHINE ARCADIA");
             std::ofstream(home / "keys.asm") << "the user's source";
         },
         [&] { gui_run_command(("DISGAME 0 8 " + (home / "keys.asm").string()).c_str()); },
         [&] { return contents(home / "keys.asm") != "the user's source"; }, ""},
        {"a file at the name a save requester is given", Qt::Key_Y,
         [&] { std::ofstream(home / "taken.txt") << "the user's"; },
         [&] {
             saved[0] = 0;
             gui_file_request("Save", "#?", FILE_REQUEST_SAVE, home.c_str(), "", saved);
         },
         [&] { return fs::path(saved) == home / "taken.txt"; }, (home / "taken.txt").string()},
    };
    for (const Row& row : rows)
        for (const Qt::KeyboardModifiers with : {Qt::AltModifier, Qt::NoModifier}) {
            SCOPED_TRACE(std::string(row.what) + (with ? ", with Alt" : ", alone"));
            ASSERT_NO_FATAL_FAILURE(row.set_up());
            User user;
            user.key = row.key;
            user.with = with;
            user.save_as = row.save_as;
            qt_as_the_user([&] { user.tick(); }, row.act);
            EXPECT_EQ(user.asked.size(), 1u);
            EXPECT_TRUE(row.answered());
        }
    command("SETMACHINE ARCADIA");
}

// A dialog's button pressed with its key, with Alt or alone, and Return
// typed right after it, before any timer could run: the button is pressed
// first. "Reset to defaults" in each dialog, typed where the window opens and
// with the keyboard on its slider or list: what the user chose goes back to
// the defaults, and Return closes the window with OK. On Pong, whose own
// sensitivity is 5, the user's 2 on the left gives way to the machine's value.
TEST_F(RequesterKeysQt, AButtonsKeyIsTakenBeforeTheKeysTypedAfterIt) {
    ASSERT_EQ(command("SETMACHINE PONG"), 0);
    struct Row {
        const char* what;
        std::function<void()> set_up;
        const char* open;
        int* win;
        int list; // a slider or list of the window
        std::function<bool()> reset;
    };
    const Row rows[] = {
        {"Sensitivity",
         [] {
             sensitivity_left = 2;
             prefs_user_chose(&sensitivity_left);
         },
         "MENU SETTINGS.INPUT.SENSITIVITY", &sensitivity_window, GID_SENS_LEFT_SLIDER,
         [] { return sensitivity_left == 5 && !prefs_is_chosen(&sensitivity_left); }},
        {"Adjust Sound", [] { snd_master_volume = 3; }, "MENU SETTINGS.SOUND.ADJUST",
         &sound_window, GID_SOUND_VOLUME,
         [] { return snd_master_volume == SoundDialogValues{}.volume; }},
        {"Rearrange Gamepad Buttons",
         [] { std::memcpy(leftbutton, gamepad_button_orders[5].buttons, 4); },
         "MENU SETTINGS.INPUT.REARRANGE", &gamepad_buttons_window, GID_PADS_FIRST,
         [] { return std::memcmp(leftbutton, gamepad_button_orders[0].buttons, 4) == 0; }},
    };
    for (const Row& row : rows)
        for (const Qt::KeyboardModifiers with : {Qt::AltModifier, Qt::NoModifier})
            for (const bool on_list : {false, true}) {
                SCOPED_TRACE(std::string(row.what) + (with ? ", Alt+R" : ", R") +
                             (on_list ? " on its slider or list" : " where it opens"));
                row.set_up();
                ASSERT_EQ(command(row.open), 0);
                QWidget* window = widget(*row.win, row.list)->window();
                window->activateWindow();
                QApplication::setActiveWindow(window);
                ASSERT_TRUE(window->isActiveWindow());
                if (on_list) widget(*row.win, row.list)->setFocus();
                QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
                QTest::keyClick(focus, Qt::Key_R, with);
                QTest::keyClick(focus, Qt::Key_Return);
                event_pass();
                EXPECT_EQ(*row.win, 0) << "Return did not close the window";
                EXPECT_TRUE(row.reset()) << "not reset";
                if (*row.win) gui_window_close(*row.win);
                event_pass();
            }
    command("SETMACHINE ARCADIA");
}

// Every Create button of the device windows asks for the new file's name in
// a requester that says what it creates.
TEST_F(RequesterKeysQt, EachCreateRequesterIsTitledByWhatItMakes) {
    struct Row {
        const char* machine;
        ToolWindow window;
        void (*open)();
        int gid;
        const char* title;
    };
    const Row rows[] = {
        {"PIPBUG", TW_PAPERTAPE, gui_open_papertape_window, GID_PAP_CREATE, "Create Papertape"},
        {"PHUNSY", TW_TAPE, gui_open_tape_deck_window, GID_MDCR_CREATE, "Create MDCR Tape"},
        {"ELEKTOR", TW_TAPE, gui_open_tape_deck_window, GID_TAPE_CREATE_WAV, "Create WAV Tape"},
        {"ELEKTOR", TW_TAPE, gui_open_tape_deck_window, GID_TAPE_CREATE_8SVX,
         "Create IFF 8SVX Tape"},
        {"ELEKTOR", TW_TAPE, gui_open_tape_deck_window, GID_TAPE_CREATE_AIFF,
         "Create IFF AIFF Tape"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        command(std::string("SETMACHINE ") + row.machine); // may warn of missing ROM images
        tape_close_sample_file(); // an empty deck, which offers Create
        row.open();
        event_pass();
        ASSERT_NE(gui_subwin_window[row.window], 0);
        User user;
        qt_as_the_user([&] { user.tick(); }, [&] { click(gui_subwin_window[row.window], row.gid); });
        EXPECT_EQ(user.titles, std::vector<std::string>{row.title});
        gui_close_subwindow(row.window);
        event_pass();
    }
    command("SETMACHINE ARCADIA");
}

// A file or drawer named in Latin-1 (no UTF-8), which Qt's own listing leaves
// out: the Open requester and the Choose Paths drawer requester list it, shown
// with its letters as the game list shows it, and the one picked by the user
// (double-clicked; clicked and Return; clicked and the requester's button;
// typed as shown and Return) is answered in its own bytes: the game loads, the drawer is the games drawer.
// A drawer the Open requester lists, which Qt cannot enter, says so when
// picked, naming the ways in (the game list, Choose Paths), and loads nothing.
TEST_F(RequesterKeysQt, TheRequestersListAndTakeNamesInLatin1) {
    const fs::path home = path_progdir(), games = path_to_host("PROGDIR:Games");
    command("SETMACHINE ARCADIA");
    ASSERT_EQ(command("SAVEAS " + (games / "made.cos").string()), 0);
    fs::copy_file(games / "made.cos", games / "\xC4pfel.cos");
    fs::create_directories(home / "\xC4rger");
    fs::create_directories(games / "\xC4lter");
    // What a box the requester put up said; the user reads it and puts it away.
    std::string said;
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&said] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->buttons().isEmpty()) return;
        said = box->text().toStdString();
        box->buttons().front()->click();
    });
    boxes.start(20);
    const std::string kept_games = games_path;
    enum Pick { DOUBLE_CLICK, RETURN, BUTTON, TYPED };
    struct Row {
        const char* what;
        Pick pick;
        fs::path in;
        const char* shown;
        std::function<void()> act;
        std::function<bool()> taken;
    };
    const auto open = [] { cmd_run(*cmd_named("PROJECT.OPEN"), {CmdFrom::MENU}); };
    const auto loaded = [] {
        const char* running = file_running_name();
        return running && std::string(running) == "\xC4pfel.cos";
    };
    const auto choose = [] {
        ASSERT_EQ(command("MENU SETTINGS.EMULATOR.PATHS"), 0);
        qobject_cast<QAbstractButton*>(widget(paths_window, GID_PATHS_DRAWER + 1))->click();
        event_pass();
    };
    const auto chosen = [&home] {
        qobject_cast<QAbstractButton*>(widget(paths_window, GID_PATHS_OK))->click();
        event_pass();
        return std::string(games_path) == (home / "\xC4rger").string();
    };
    const auto told = [&said] {
        const char* running = file_running_name();
        EXPECT_EQ(std::string(running ? running : ""), "made.cos");
        return said.starts_with("\"\xC3\x84lter\" is a drawer whose name is not UTF-8") &&
               said.find("cannot enter it") != std::string::npos &&
               said.find("The game list (View > Sidebar?) enters it") != std::string::npos &&
               said.find("Settings > Emulator > Paths... (Choose Paths)") != std::string::npos;
    };
    const Row rows[] = {
        {"Open, double-clicked", DOUBLE_CLICK, games, "\xC3\x84pfel.cos", open, loaded},
        {"Open, Return", RETURN, games, "\xC3\x84pfel.cos", open, loaded},
        {"Open, its button", BUTTON, games, "\xC3\x84pfel.cos", open, loaded},
        {"Open, typed", TYPED, games, "\xC3\x84pfel.cos", open, loaded},
        {"Open, a drawer double-clicked", DOUBLE_CLICK, games, "\xC3\x84lter", open, told},
        {"Open, a drawer and Return", RETURN, games, "\xC3\x84lter", open, told},
        {"Open, a drawer and its button", BUTTON, games, "\xC3\x84lter", open, told},
        {"Open, a drawer typed", TYPED, games, "\xC3\x84lter", open, told},
        {"Choose Path, double-clicked", DOUBLE_CLICK, home, "\xC3\x84rger", choose, chosen},
        {"Choose Path, its button", BUTTON, home, "\xC3\x84rger", choose, chosen},
        {"Choose Path, typed", TYPED, home, "\xC3\x84rger", choose, chosen},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(command("OPEN " + (games / "made.cos").string()), 0);
        std::snprintf(games_path, sizeof games_path, "%s", kept_games.c_str());
        const QString shown = QString::fromUtf8(row.shown);
        said.clear();
        bool listed = false, picked = false;
        int ticks = 0;
        qt_as_the_user(
            [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog) return;
                if (++ticks > 500 || picked) return dialog->reject(); // not listed in ten seconds
                // The user goes to the folder, then finds the name in the list.
                const QString in = QString::fromStdString(row.in.string());
                if (dialog->directory().absolutePath() != in) return dialog->setDirectory(in);
                QAbstractItemView* view = nullptr;
                for (const char* name : {"listView", "treeView"}) // the list, as detail or icons
                    if (auto* v = dialog->findChild<QAbstractItemView*>(QLatin1String(name)))
                        if (v->isVisible()) view = v;
                if (!view) return;
                QModelIndex at;
                for (int r = 0; r < view->model()->rowCount(view->rootIndex()); r++) {
                    const QModelIndex i = view->model()->index(r, 0, view->rootIndex());
                    if (i.data().toString() == shown) at = i;
                }
                if (!at.isValid()) return;
                listed = true;
                view->scrollTo(at);
                const QPoint middle = view->visualRect(at).center();
                if (row.pick == TYPED) {
                    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    ASSERT_NE(field, nullptr);
                    // The name typed is taken over the file selected in the
                    // list while the field has the focus, as the user's click
                    // into it gives it.
                    if (!field->hasFocus()) {
                        dialog->activateWindow();
                        field->setFocus(Qt::MouseFocusReason);
                        return;
                    }
                    field->selectAll(); // the name offered, typed over
                    QTest::keyClicks(field, shown);
                    EXPECT_EQ(field->text(), shown);
                    QTest::keyClick(field, Qt::Key_Return);
                } else if (row.pick == DOUBLE_CLICK) {
                    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, middle);
                } else {
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, middle);
                    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    EXPECT_EQ(field ? field->text() : QString(), shown);
                    if (row.pick == RETURN) {
                        QTest::keyClick(view, Qt::Key_Return);
                    } else {
                        auto* box =
                            dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                        QPushButton* button = box ? box->button(QDialogButtonBox::Open) : nullptr;
                        ASSERT_NE(button, nullptr);
                        EXPECT_TRUE(button->isEnabled());
                        button->click();
                    }
                }
                picked = true;
            },
            row.act);
        event_pass();
        EXPECT_TRUE(listed) << shown.toStdString() << " is not listed";
        EXPECT_TRUE(row.taken());
    }
    // The games drawer one named in Latin-1 (the game list entered it): the
    // Open requester opens above it, where it is listed.
    std::snprintf(games_path, sizeof games_path, "%s", (games / "\xC4lter").c_str());
    QString opened;
    qt_as_the_user(
        [&opened] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            opened = dialog->directory().absolutePath();
            dialog->reject();
        },
        open);
    EXPECT_EQ(opened.toStdString(), games.string());
    std::snprintf(games_path, sizeof games_path, "%s", kept_games.c_str());
}
