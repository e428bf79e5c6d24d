#include "core/own_outputs.h"

#include "core/filekinds.h"
#include "core/questions.h"
#include "core/serial.h"
#include "core/ui_host.h"
#include "platform/paths.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The record: one line an output, appended as it is written. Past
// RECORD_LIMIT it is written anew with the newest entries within
// RECORD_ROOM. Two runs may append at once, and one may write it anew over
// the other's last lines: an entry lost costs one backup, nothing more.
constexpr std::size_t RECORD_LIMIT = 512u << 10;
constexpr std::size_t RECORD_ROOM = 256u << 10;
constexpr std::size_t RECORD_READ_MAX = 8u << 20; // a larger record is not read
constexpr std::size_t CHECKED_MAX = 256u << 20;   // a larger file is never ours

const char* const RECORD_HEAD =
    "# Files the program wrote at names it made (the assembler, DISGAME, the\n"
    "# debugger's savers, EXTRACT, a recording's generated outputs): device\n"
    "# inode size check @writer path, the writer with the device, inode and\n"
    "# place of what it wrote of. Only the newest entries are kept: a file the\n"
    "# record does not know is moved aside to a numbered backup before a write.\n";

// Where a file is, whatever way its name was spelled: every link on the way
// followed, "./" and ".." gone. A name not (or no longer) there keeps the
// part that is not, after its real drawer.
std::string real_name(const std::string& host) {
    std::error_code ec;
    // Not lexically first: "link/.." is where the link leads, then up.
    std::filesystem::path whole = std::filesystem::absolute(host, ec);
    if (!ec) whole = std::filesystem::weakly_canonical(whole, ec);
    return ec ? path_absolute(host) : whole.string();
}

// FNV-1a over the contents.
std::uint64_t check_of(const void* data, std::size_t size) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; i++)
        h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

struct Entry {
    std::uint64_t device = 0, inode = 0, size = 0, check = 0;
    std::string path; // its real place when written ("-" for a name a line cannot hold)
    std::string who;
    bool of_some = false; // written of something (a source, a recording)
    std::uint64_t of_device = 0, of_inode = 0;
    std::string of_where; // real place of that thing
};

// Line ends, blanks, other control bytes and '%' of a word of a record's line
// as %XX, and back.
std::string escaped(const std::string& plain) {
    std::string word;
    for (const unsigned char c : plain) {
        if (c > ' ' && c != '%' && c != 0x7F) {
            word += static_cast<char>(c);
            continue;
        }
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        word += hex;
    }
    return word;
}

std::string unescaped(const std::string& word) {
    std::string plain;
    for (std::size_t i = 0; i < word.size(); i++) {
        unsigned code;
        if (word[i] == '%' && i + 2 < word.size() &&
            std::sscanf(word.substr(i + 1, 2).c_str(), "%2x", &code) == 1) {
            plain += static_cast<char>(code);
            i += 2;
        } else {
            plain += word[i];
        }
    }
    return plain;
}

// A line of the record: "device inode size check @writer path", the writer
// one word with, for a writer of something, that thing's device, inode and
// place ("ASM 2049:131 /home/u/Projects/p.asm", escaped).
std::string entry_text(const Entry& e) {
    std::string who = e.who;
    if (e.of_some) {
        char id[48];
        std::snprintf(id, sizeof id, " %" PRIu64 ":%" PRIu64 " ", e.of_device, e.of_inode);
        who += id + e.of_where;
    }
    char head[96];
    std::snprintf(head, sizeof head, "%" PRIu64 " %" PRIu64 " %" PRIu64 " %016" PRIx64 " @",
                  e.device, e.inode, e.size, e.check);
    return head + escaped(who) + " " + e.path + "\n";
}

// The entries of a record's text, the oldest first. Lines it cannot take
// (comments, a line cut short, an entry of an older record without its
// writer) are passed over.
std::vector<Entry> parse_text(const std::string& text) {
    std::vector<Entry> entries;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        Entry e;
        int used = 0;
        if (line.empty() || line[0] == '#' ||
            std::sscanf(line.c_str(), "%" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNx64 " @%n",
                        &e.device, &e.inode, &e.size, &e.check, &used) != 4 ||
            used <= 0)
            continue;
        const std::string rest = line.substr(static_cast<std::size_t>(used));
        const std::size_t blank = rest.find(' ');
        if (blank == std::string::npos) continue;
        const std::string who = unescaped(rest.substr(0, blank));
        e.path = rest.substr(blank + 1);
        const std::size_t gap = who.find(' ');
        e.who = who.substr(0, gap);
        if (gap != std::string::npos) {
            e.of_some = true;
            const std::string of = who.substr(gap + 1);
            int at = 0;
            if (std::sscanf(of.c_str(), "%" SCNu64 ":%" SCNu64 " %n", &e.of_device, &e.of_inode,
                            &at) == 2 &&
                at > 0)
                e.of_where = of.substr(static_cast<std::size_t>(at));
            else
                e.of_where = of; // a thing named by its place only
        }
        if (!e.who.empty()) entries.push_back(std::move(e));
    }
    return entries;
}

// A file as it was seen: a write by anyone since shows in one of these.
struct Mark {
    bool known = false;
    std::uint64_t device = 0, inode = 0, size = 0, sec = 0, nsec = 0;
    bool operator==(const Mark&) const = default;
};

// Anything but a regular file at the record's place is no record.
Mark mark_of(const std::string& host) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {true,
            static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::uint64_t>(st.st_mtim.tv_sec),
            static_cast<std::uint64_t>(st.st_mtim.tv_nsec)};
}

// The record as this run knows it: what the file held when last read or
// written, and what this run noted and could not write yet.
struct Record {
    std::string home; // the record's place these were read from
    Mark seen;
    std::vector<Entry> entries;
    std::vector<Entry> pending;
};

Record& record_state() {
    static Record record;
    return record;
}

std::string record_path() {
    return path_to_host("PROGDIR:Configs/OwnOutputs.txt");
}

// The record's whole lines, read as far as it reaches while another run may
// be appending to it: a line that run has not finished yet is left for the
// next reading. False when it cannot be read.
bool read_lines(const std::string& host, std::string* text) {
    unsigned long long size = 0;
    const int fd = path_open_regular(host, &size);
    if (fd < 0) return false;
    text->clear();
    if (size > RECORD_READ_MAX) { // nothing of it is taken: the next note writes it anew
        ::close(fd);
        return true;
    }
    char buffer[65536];
    bool ok = true;
    while (text->size() < RECORD_READ_MAX) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        text->append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    text->resize(text->rfind('\n') + 1); // npos + 1: nothing whole
    return ok;
}

// The record's entries, read again when another run wrote it since. A record
// that cannot be read just now leaves what this run knew of it, to be read
// again at the next question.
Record& load_record() {
    Record& r = record_state();
    const std::string host = record_path();
    if (r.home != host) { // another home (a test's)
        r = Record{};
        r.home = host;
    }
    const Mark now = mark_of(host);
    if (r.seen.known && now == r.seen) return r;
    std::string text;
    if (!now.known) {
        r.entries = r.pending;
    } else if (read_lines(host, &text)) {
        r.entries = parse_text(text);
        r.entries.insert(r.entries.end(), r.pending.begin(), r.pending.end());
    } else {
        return r;
    }
    r.seen = now;
    return r;
}

// Appends `text` after a line end of its own (a line cut short by a run that
// ended during its write stays a line apart); a record made by this append
// begins with its head.
bool append_to(const std::string& host, const std::string& text, std::size_t* added_size) {
    path_make_dirs(std::filesystem::path(host).parent_path().string());
    const int out = path_open_regular_write(host, true);
    if (out < 0) return false;
    char last = '\n';
    struct stat st;
    const bool begun = ::fstat(out, &st) == 0 && st.st_size > 0;
    if (begun) {
        if (const int in = ::open(host.c_str(), O_RDONLY | O_CLOEXEC); in >= 0) {
            if (::pread(in, &last, 1, st.st_size - 1) != 1) last = 0;
            ::close(in);
        }
    }
    const std::string added =
        (begun ? "" : RECORD_HEAD) + std::string(last == '\n' ? "" : "\n") + text;
    const bool wrote =
        ::write(out, added.data(), added.size()) == static_cast<ssize_t>(added.size());
    *added_size = added.size();
    return ::close(out) == 0 && wrote;
}

// Writes what this run noted and has not written yet: appended (a record made
// so if there is none: two runs making it at once each keep their lines), or,
// past RECORD_LIMIT, the record written anew with its newest entries within
// RECORD_ROOM.
void flush(Record& r) {
    const std::string host = r.home;
    std::string lines;
    for (const Entry& e : r.pending)
        lines += entry_text(e);
    bool written;
    const Mark before = r.seen;
    std::size_t added = 0;
    if (!before.known || before.size + lines.size() <= RECORD_LIMIT) {
        written = append_to(host, lines, &added);
    } else {
        std::vector<const Entry*> newest;
        std::size_t bytes = 0;
        for (auto e = r.entries.rbegin(); e != r.entries.rend(); ++e) {
            bytes += entry_text(*e).size();
            if (bytes > RECORD_ROOM) break;
            newest.push_back(&*e);
        }
        std::string whole = RECORD_HEAD;
        for (auto e = newest.rbegin(); e != newest.rend(); ++e)
            whole += entry_text(**e);
        written = file_write_replace(host, whole.data(), whole.size(), nullptr, false);
        if (written) r.entries.erase(r.entries.begin(), r.entries.end() - newest.size());
    }
    if (written) r.pending.clear();
    r.seen = mark_of(host);
    // Another run's lines appended meanwhile are read at the next question.
    if (added && (!before.known || r.seen.size != before.size + added)) r.seen = {};
}

// The file a write of `host` lands on: its links followed.
bool target_stat(const std::string& host, struct stat* st) {
    return ::stat(host.c_str(), st) == 0 && S_ISREG(st->st_mode);
}

bool same_thing(const Entry& e, const OwnWriter& w) {
    if (e.of_some != !w.of.empty()) return false;
    if (!e.of_some) return true;
    struct stat st;
    if ((e.of_device || e.of_inode) && ::stat(w.of.c_str(), &st) == 0 &&
        static_cast<std::uint64_t>(st.st_dev) == e.of_device &&
        static_cast<std::uint64_t>(st.st_ino) == e.of_inode)
        return true;
    return e.of_where == real_name(w.of);
}

// The first numbered backup of `real` that no file has: one past the highest
// there ("a.lst.~3~" after "a.lst.~2~"), as GNU tools number them.
unsigned next_backup_number(const std::string& real) {
    const std::size_t slash = real.rfind('/');
    const std::string folder = slash == 0 ? "/" : real.substr(0, slash);
    const std::string lead = real.substr(slash + 1) + ".~";
    unsigned highest = 0;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* de = ::readdir(d)) {
            const char* name = de->d_name;
            if (std::strncmp(name, lead.c_str(), lead.size()) != 0) continue;
            char* end = nullptr;
            const unsigned long n = std::strtoul(name + lead.size(), &end, 10);
            if (end != name + lead.size() && std::strcmp(end, "~") == 0 && n > highest &&
                n < 1000000000ul)
                highest = static_cast<unsigned>(n);
        }
        ::closedir(d);
    }
    return highest + 1;
}

// Moves `real` to its next numbered backup, never over a file: false with
// the system's reason where it cannot.
bool move_to_backup(const std::string& real, std::string* backup, std::string* why) {
    for (unsigned n = next_backup_number(real), tries = 0; tries < 100; n++, tries++) {
        *backup = real + ".~" + std::to_string(n) + "~";
        if (::renameat2(AT_FDCWD, real.c_str(), AT_FDCWD, backup->c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) break;
        // A filesystem without the exclusive rename: a second name made
        // exclusively, then the first taken away.
        if (::link(real.c_str(), backup->c_str()) == 0) {
            if (::unlink(real.c_str()) == 0) return true;
            const int error = errno;
            ::unlink(backup->c_str());
            errno = error;
            break;
        }
        if (errno != EEXIST) break;
    }
    *why = std::strerror(errno);
    backup->clear();
    return false;
}

} // namespace

bool own_output_is(const std::string& host, const OwnWriter& writer) {
    struct stat st;
    if (!target_stat(host, &st) || st.st_nlink > 1 ||
        static_cast<std::uint64_t>(st.st_size) > CHECKED_MAX)
        return false;
    const std::string real = real_name(host);
    const std::vector<Entry>& record = load_record().entries;
    std::string data;
    bool read = false;
    for (auto e = record.rbegin(); e != record.rend(); ++e) {
        if (e->who != writer.who || e->size != static_cast<std::uint64_t>(st.st_size)) continue;
        const bool same_file = e->device == static_cast<std::uint64_t>(st.st_dev) &&
                               e->inode == static_cast<std::uint64_t>(st.st_ino);
        if (!same_file && e->path != real) continue;
        if (!same_thing(*e, writer)) continue;
        if (!read && !file_read_whole(host, &data, CHECKED_MAX)) return false;
        read = true;
        if (check_of(data.data(), data.size()) == e->check) return true;
    }
    return false;
}

OutputPlace own_output_make_way(const std::string& host, const OwnWriter& writer) {
    OutputPlace place;
    std::string why;
    struct stat st;
    // What the write refuses on its own is left to it.
    if (!file_save_target(host, &place.target, &why) || !target_stat(host, &st)) return place;
    place.target = real_name(host);
    if (own_output_is(host, writer)) return place;
    if (move_to_backup(place.target, &place.backup, &why)) return place;
    place.clear = false;
    place.why = "Can't move " + place.target + " aside to a backup (" + why +
                "): nothing is written there, and the file stays as it is.";
    return place;
}

void own_output_put_back(const OutputPlace& place) {
    if (place.backup.empty()) return;
    ::renameat2(AT_FDCWD, place.backup.c_str(), AT_FDCWD, place.target.c_str(), RENAME_NOREPLACE);
}

OutputSame own_output_same_apart_from(const char* stamp) {
    const std::string lead = stamp;
    return [lead](const std::string& was, const std::string& is) {
        std::istringstream a(was), b(is);
        std::string x, y;
        for (;;) {
            bool more_a, more_b;
            while ((more_a = static_cast<bool>(std::getline(a, x))) && x.rfind(lead, 0) == 0) {
            }
            while ((more_b = static_cast<bool>(std::getline(b, y))) && y.rfind(lead, 0) == 0) {
            }
            if (more_a != more_b || (more_a && x != y)) return false;
            if (!more_a) return true;
        }
    };
}

void own_output_written(const OutputPlace& place, const std::string& what, const OutputSame& same) {
    if (place.backup.empty()) return;
    std::string was, is;
    if (file_read_whole(place.backup, &was, CHECKED_MAX) &&
        file_read_whole(place.target, &is, CHECKED_MAX) && (was == is || (same && same(was, is)))) {
        ::unlink(place.backup.c_str());
        return;
    }
    ui_report_note("Kept " + place.target + " as " + place.backup + ": it is not " + what + ".");
}

void own_output_note(const std::string& host, const void* data, std::size_t size,
                     const OwnWriter& writer) {
    struct stat st;
    if (!target_stat(host, &st)) return;
    Entry added;
    added.device = static_cast<std::uint64_t>(st.st_dev);
    added.inode = static_cast<std::uint64_t>(st.st_ino);
    added.size = size;
    added.check = check_of(data, size);
    added.path = real_name(host);
    if (added.path.front() != '/' || added.path.find_first_of("\r\n") != std::string::npos)
        added.path = "-";
    added.who = writer.who;
    if (!writer.of.empty()) {
        added.of_some = true;
        added.of_where = real_name(writer.of);
        struct stat of;
        if (::stat(writer.of.c_str(), &of) == 0) {
            added.of_device = static_cast<std::uint64_t>(of.st_dev);
            added.of_inode = static_cast<std::uint64_t>(of.st_ino);
        }
    }
    Record& r = load_record();
    r.entries.push_back(added);
    r.pending.push_back(added);
    flush(r);
}

void own_output_note_file(const std::string& host, const OwnWriter& writer) {
    std::string data;
    if (file_read_whole(host, &data, CHECKED_MAX))
        own_output_note(host, data.data(), data.size(), writer);
}

bool own_output_typed_may_go(const std::string& host, const OwnWriter& writer,
                             const std::string& question) {
    struct stat st;
    if (ui_nobody_to_ask() || !ui_host.question || ::stat(host.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode) || own_output_is(host, writer))
        return true;
    return ui_ask(Question::replace_file, question) == 1;
}

std::string own_output_name_refusal(const char* given) {
    const char* slash = std::strrchr(given, '/');
    const char* part = slash ? slash + 1 : given;
    if (!given[0] || (part[0] && part[0] != '.')) return "";
    return std::string(given) + " names no file: type " +
           (part[0] ? "a file name that does not start with a dot."
                    : "a file name after the drawer.");
}

bool own_output_name_made(const char* given, const std::string& written) {
    if (!given || !given[0]) return true;
    const char* slash = std::strrchr(given, '/');
    const char* dot = std::strrchr(given, '.');
    const bool typed_suffix = dot && (!slash || dot > slash) && dot[1];
    if (!typed_suffix) return true; // the command put its suffix on
    const std::size_t at = written.find_last_of('.');
    return at == std::string::npos || strcasecmp(written.c_str() + at, dot) != 0;
}

std::string own_output_name(const std::string& base, const char* suffix, const char* infix) {
    std::string name(base.size() + std::strlen(infix) + std::strlen(suffix) + 1, '\0');
    std::memcpy(name.data(), base.c_str(), base.size() + 1);
    file_set_extension(suffix, name.data(), name.size(), 1, infix);
    name.resize(std::strlen(name.c_str()));
    return name;
}
