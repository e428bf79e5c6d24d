/*
 * Turns a menu item's label and shortcut into Qt's shortcut key sequence and the item text it
 * shows.
 */
#include "platform/qt/gui_qt_menu_keys.h"
#include "platform/qt/qt_text.h"

QKeySequence qt_menu_shortcut(const std::string& shortcut) {
    return QKeySequence(qt_text(shortcut), QKeySequence::PortableText);
}

QString qt_menu_item_text(const std::string& text, const std::string& shortcut) {
    // Doubled '&' shows as written instead of marking a mnemonic.
    QString shown = qt_text(text).replace(QLatin1Char('&'), QLatin1String("&&"));
    if (!shortcut.empty())
        shown += QLatin1Char('\t') +
                 qt_text(shortcut).replace(QLatin1Char('&'), QLatin1String("&&"));
    return shown;
}
