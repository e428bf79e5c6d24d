// The help viewer (our HTML document in a text browser), the script console
// (what scripts write, with a Stop button) and the message console, drawn
// with Qt Widgets.
#include "platform/gui.h"
#include "platform/qt/gui_qt.h"
#include "platform/qt/qt_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <deque>
#include <string>

namespace {

// --- help -------------------------------------------------------------------
void (*help_handler)(const char*) = nullptr;
// Help nodes from Help key presses, in press order, kept until qt_help_keys_run passes them to the
// handler at the end of the host pump.
std::deque<std::string> help_keys;

class HelpWindow : public QWidget {
  public:
    HelpWindow() {
        setWindowTitle(QStringLiteral("Brindlemox Help"));
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(4, 4, 4, 4);
        auto* bar = new QHBoxLayout;
        back_ = new QPushButton(QStringLiteral("Back"));
        forward_ = new QPushButton(QStringLiteral("Forward"));
        auto* contents = new QPushButton(QStringLiteral("Contents"));
        auto* close = new QPushButton(QStringLiteral("Close"));
        for (QPushButton* b : {back_, forward_, contents})
            bar->addWidget(b);
        bar->addStretch(1);
        bar->addWidget(close);
        lay->addLayout(bar);
        browser_ = new QTextBrowser;
        browser_->setOpenExternalLinks(true);
        lay->addWidget(browser_, 1);
        back_->setEnabled(false);
        forward_->setEnabled(false);
        connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
        connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
        connect(contents, &QPushButton::clicked, [this] { show_node("MAIN"); });
        connect(close, &QPushButton::clicked, this, &QWidget::hide);
        // Back and Forward start disabled and follow the browser's history from here on.
        connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
        connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
        resize(720, 560);
    }
    bool show_file(const QString& file, const QString& node) {
        // An unreadable file leaves the window, its current page and file_ unchanged.
        if (!QFileInfo(file).isReadable()) return false;
        file_ = file;
        QUrl url = QUrl::fromLocalFile(file);
        if (!node.isEmpty()) url.setFragment(node);
        // For the page already shown, the anchor is scrolled to at once; after setSource it is
        // scrolled to again so a freshly loaded page also lands on the node.
        if (browser_->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment))
            browser_->scrollToAnchor(node);
        browser_->setSource(url);
        if (!node.isEmpty()) browser_->scrollToAnchor(node);
        show();
        raise();
        activateWindow();
        return true;
    }
    // Reloads the last file shown, which the Contents button uses to jump to its MAIN node.
    void show_node(const QString& node) { show_file(file_, node); }

  private:
    QTextBrowser* browser_;
    QPushButton* back_;
    QPushButton* forward_;
    QString file_;
};

// Created on first use; Close only hides it, so later calls reuse it until gui_help_close deletes
// it.
HelpWindow* help_window = nullptr;

// --- consoles ---------------------------------------------------------------
// The script console (with Stop) and the message console (without).
class ConsoleWindow : public QWidget {
  public:
    // The script console opens at the top left of the screen, the message
    // console below it; the message console keeps its lines (disassembly,
    // dumps) unwrapped and is wide enough for them.
    ConsoleWindow(const char* title, bool with_stop) {
        setWindowTitle(qt_text(title));
        // A console that appears because of a write does not take the focus from the window in
        // use.
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(4, 4, 4, 4);
        text_ = new QPlainTextEdit;
        text_->setReadOnly(true);
        text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // Keeps at most 5000 lines; the oldest go first.
        text_->setMaximumBlockCount(5000);
        if (!with_stop) text_->setLineWrapMode(QPlainTextEdit::NoWrap);
        lay->addWidget(text_, 1);
        auto* bar = new QHBoxLayout;
        stop_ = new QPushButton(QStringLiteral("Stop"));
        stop_->setToolTip(QStringLiteral("Stop the running script"));
        stop_->setEnabled(false);
        auto* clear = new QPushButton(QStringLiteral("Clear"));
        stop_->setVisible(with_stop);
        bar->addWidget(stop_);
        bar->addWidget(clear);
        bar->addStretch(1);
        lay->addLayout(bar);
        // Only a flag: gui_console_take_stop reads and resets it when polled.
        connect(stop_, &QPushButton::clicked, [this] { stop_asked = true; });
        connect(clear, &QPushButton::clicked, text_, &QPlainTextEdit::clear);
        if (with_stop) {
            resize(500, 300);
            qt_place_on_screen(this, 20, 20);
        } else {
            // The width of 100 'M's in the fixed font gives room for 100 columns; with an 8-pixel
            // advance that is 800, plus 40 for margins and the scroll bar.
            const int columns = text_->fontMetrics().horizontalAdvance(QString(100, QLatin1Char('M')));
            resize(columns + 40, 300);
            // 20 + 300 + 60 puts its top 60 pixels below the script console's 300-pixel-high area.
            qt_place_on_screen(this, 20, 20 + 300 + 60);
        }
    }
    void write(const QString& text, bool show_it = true) {
        QScrollBar* bar = text_->verticalScrollBar();
        // Only a view already at the bottom follows new text; one the user scrolled up stays where
        // it is.
        const bool at_end = bar->value() == bar->maximum();
        text_->moveCursor(QTextCursor::End);
        text_->insertPlainText(text);
        if (at_end) bar->setValue(bar->maximum());
        // With show_it false, text collects in a window that stays hidden.
        if (show_it && !isVisible()) show();
    }
    void set_running(bool running) { stop_->setEnabled(running); }
    void clear() { text_->clear(); }
    bool stop_asked = false;

  private:
    QPlainTextEdit* text_;
    QPushButton* stop_;
};

ConsoleWindow* console = nullptr;
ConsoleWindow* messages = nullptr;

} // namespace

void qt_help_key(const std::string& node) {
    help_keys.push_back(node);
}

void qt_help_keys_run() {
    while (!help_keys.empty()) {
        // Copied before pop_front destroys it; keys queued by the handler itself are run by this
        // same loop.
        const std::string node = help_keys.front();
        help_keys.pop_front();
        if (help_handler) help_handler(node.c_str());
    }
}

void gui_host_set_help_handler(void (*show)(const char* node)) {
    help_handler = show;
}

bool gui_help_show(const char* file, const char* node) {
    // Without a QApplication or a file no window is made, and false tells the caller nothing was
    // shown.
    if (!qApp || !file) return false;
    if (!help_window) help_window = new HelpWindow;
    // A null node becomes empty, which adds no fragment and shows the file's top.
    return help_window->show_file(QFile::decodeName(file), qt_text(node ? node : ""));
}

void gui_help_close() {
    // Once the display is gone the window is left as it is, since no window is closed any more.
    if (qt_display_gone()) return;
    delete help_window;
    help_window = nullptr;
}

bool gui_help_is_open() {
    return help_window && help_window->isVisible();
}

void gui_console_write(const char* text) {
    if (!text || !*text) return;
    // Without a display, script output still reaches the user on standard output, while the
    // message console drops it.
    if (!qApp || qt_display_gone()) {
        std::fputs(text, stdout);
        return;
    }
    // Opened on first write; each write also shows it again if it was hidden.
    if (!console) console = new ConsoleWindow("Brindlemox ARexx Console", true);
    console->write(qt_text(text));
}

void gui_console_set_running(bool running) {
    if (console) console->set_running(running);
}

// True once per click of Stop, resetting the flag so the next script starts without a stop
// pending.
bool gui_console_take_stop() {
    if (!console || !console->stop_asked) return false;
    console->stop_asked = false;
    return true;
}

void gui_console_close() {
    if (qt_display_gone()) return;
    delete console;
    console = nullptr;
}

void gui_message_console_write(const char* text, bool show) {
    if (!text || !*text || !qApp || qt_display_gone()) return;
    if (!messages) messages = new ConsoleWindow("Brindlemox Console", false);
    messages->write(qt_text(text), show);
}

// A console hidden by the window manager counts as not open though the window still exists.
bool gui_message_console_is_open() {
    return messages && messages->isVisible();
}

void gui_message_console_close() {
    if (qt_display_gone()) return;
    delete messages;
    messages = nullptr;
}

// Empties the text but keeps the window, and does nothing before the first write.
void gui_message_console_clear() {
    if (messages) messages->clear();
}
