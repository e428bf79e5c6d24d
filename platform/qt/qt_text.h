// The one way a text of the program becomes a Qt string. The program's texts
// are bytes: UTF-8, and file names (and the titles, notes and questions made
// of them) where a name written in Latin-1 is no UTF-8. Each is read as the
// program reads a name (platform/name_chars.h), so that "\xC4pfel.cos" shows
// as "Äpfel.cos" everywhere and never as a replacement character.
#pragma once

#include "platform/name_chars.h"

#include <QString>

#include <cstring>
#include <string>

// `text` holds `size` bytes and a terminator after them.
inline QString qt_text(const char* text, std::size_t size) {
    const std::string utf8 = text_as_utf8(text, size);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline QString qt_text(const std::string& text) {
    return qt_text(text.c_str(), text.size());
}
inline QString qt_text(const char* text) {
    return text ? qt_text(text, std::strlen(text)) : QString();
}
