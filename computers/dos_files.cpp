/*
 * Holds the host-side helpers that every guest disk system shares: making names safe to show or to
 * use as host files, today's date, whole-file reads, and refusals. Every refusal goes through
 * dos_refuse, which formats the text into a console-sized buffer and either hands it to the caller
 * through `why` or prints it. dos_refuse_damaged and dos_refuse_name build their own wording first
 * and then call it. dos_name_chars_ok checks the bytes in order and refuses at the first bad one.
 */
#include "computers/dos_files.h"

#include "core/serial.h"

#include "core/message.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

char dos_safe_char(char c) {
    const u8 u = static_cast<u8>(c);
    // As a u8, bytes 0-31 and 127-255 all become '_', so 0x0D and 0xE9 both give '_'.
    return u < 32 || u >= 127 ? '_' : c;
}

std::string dos_shown_name(std::string text) {
    for (char& c : text)
        c = dos_safe_char(c);
    return text;
}

std::string dos_host_name(const char* name, const char* ext) {
    std::string s = name;
    if (ext && ext[0]) s += std::string(".") + ext;
    for (char& c : s) {
        c = dos_safe_char(c);
        // Runs after dos_safe_char, so these three characters become '_' as well and an entry
        // cannot name a path or a drive prefix.
        if (c == '/' || c == '\\' || c == ':') c = '_';
    }
    // An empty name becomes "_", and ".hidden" becomes "_.hidden".
    if (s.empty() || s[0] == '.') s.insert(s.begin(), '_');
    return s;
}

void dos_today(int* day, int* month, int* year) {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    // tm_mon counts from 0 and tm_year from 1900, which is why one is added to the month and the
    // year is taken modulo 100.
    localtime_r(&now, &t);
    *day = t.tm_mday;
    *month = t.tm_mon + 1;
    *year = t.tm_year % 100;
}

bool dos_read_host_file(const char* path, std::vector<u8>* out, u32 limit) {
    std::string bytes;
    if (!file_read_whole(path, &bytes, limit)) return false;
    out->assign(bytes.begin(), bytes.end());
    return true;
}

std::string dos_file_part(const char* path) {
    const char* slash = std::strrchr(path, '/');
    // Only '/' counts as a separator, and a path without one comes back whole.
    return slash ? slash + 1 : path;
}

bool dos_refuse(std::string* why, const char* format, ...) {
    char text[CON_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    // Text longer than CON_BUFFER_SIZE - 1 characters is cut short.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (why)
        *why = text;
    else
        con_printf("%s\n\n", text);
    return false;
}

bool dos_refuse_damaged(std::string* why, const char* format, ...) {
    char text[CON_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The formatted reason is passed as a "%s" argument, so a '%' in it is never read again as a
    // format.
    return dos_refuse(why, "%s! %s", text, DOS_DAMAGED_WAY_ON);
}

namespace {

// A name as a refusal shows it: control characters and Delete as "\x01",
// every other byte as it is (the message reads a byte that is no UTF-8 as
// Latin-1).
std::string typed_name(const std::string& name) {
    std::string out;
    for (char c : name) {
        const u8 u = static_cast<u8>(c);
        if (u < 32 || u == 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// The character at `at` of `name`: a well-formed UTF-8 sequence whole, else the byte alone.
std::string char_at(const std::string& name, size_t at) {
    const u8 lead = static_cast<u8>(name[at]);
    // A lead byte of C2-DF gives 2 bytes, E0-EF gives 3 and F0-F4 gives 4, and each following byte
    // must be 10xxxxxx. For example, C3 A9 returns both bytes.
    const size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
    if (n == 1 || at + n > name.size()) return name.substr(at, 1);
    for (size_t i = 1; i < n; i++)
        if ((static_cast<u8>(name[at + i]) & 0xC0) != 0x80) return name.substr(at, 1);
    return name.substr(at, n);
}

} // namespace

bool dos_refuse_name(std::string* why, const char* system, const std::string& name,
                     const std::string& reason) {
    return dos_refuse(why, "Can't name a file \"%s\" on a %s disk: %s!", typed_name(name).c_str(),
                      system, reason.c_str());
}

bool dos_name_chars_ok(const char* system, const std::string& name, std::string* why) {
    for (size_t i = 0; i < name.size(); i++) {
        const u8 u = static_cast<u8>(name[i]);
        if (u < 32 || u == 127) {
            char reason[64];
            std::snprintf(reason, sizeof reason, "it stores no control character ($%02X) in a name",
                          u);
            return dos_refuse_name(why, system, name, reason);
        }
        if (u >= 128)
            return dos_refuse_name(why, system, name,
                                   "it stores no \"" + char_at(name, i) +
                                       "\" (its names hold ASCII characters only)");
        if (u == ' ')
            return dos_refuse_name(why, system, name,
                                   "it stores no blank in a name (its listing pads names with "
                                   "blanks)");
        if (u == '"')
            return dos_refuse_name(why, system, name,
                                   "it stores no quote in a name (a name typed in quotes is "
                                   "read without them)");
    }
    // An empty name passes here, and each disk system checks the length itself.
    return true;
}
