#include "core/own_outputs.h"

#include "core/filekinds.h"
#include "core/questions.h"
#include "core/serial.h"
#include "core/ui_host.h"
#include "platform/paths.h"

#include <algorithm>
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
#include <unordered_map>
#include <vector>

namespace {

// The record: a line an output, appended as it is written. It keeps one
// entry an output, the newest write of that file: whenever it has grown past
// twice what it keeps (and RECORD_SLACK lines more), it is written anew with
// those entries only, at most RECORD_KEEP outputs (within RECORD_KEEP_BYTES):
// those no longer at their place let go first, then those written longest
// ago. So one busy project never pushes the
// others out, however often it writes. Two runs may append at once, and one
// may write it anew over the other's last lines: an entry lost costs one
// backup, nothing more.
constexpr std::size_t RECORD_KEEP = 4000;
constexpr std::size_t RECORD_KEEP_BYTES = 1u << 20;
constexpr std::size_t RECORD_SLACK = 1000;
constexpr std::size_t RECORD_READ_MAX = 8u << 20; // a larger record is not read
constexpr std::size_t CHECKED_MAX = 256u << 20;   // a larger file is never ours

const char* const RECORD_HEAD =
    "# Files the program wrote at names it made (the assembler, DISGAME, the\n"
    "# debugger's savers, EXTRACT, a recording's generated outputs): device\n"
    "# inode size check @writer path, the writer with the device, inode and\n"
    "# place of what it wrote of. A file that holds what its writer wrote for\n"
    "# a thing of that name is its own wherever it is now; any other file at a\n"
    "# name the writer made is moved aside to a numbered backup first.\n";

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

std::string file_part(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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
    std::string path;     // its real place when written ("-" for a name a line cannot hold)
    std::string who;      // "" once a newer write of the same output took its place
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

// A number of a record's line and the blank after it.
bool take_number(const char*& at, const char* end, int base, std::uint64_t* value) {
    char* after = nullptr;
    if (at >= end || *at < '0' || *at > 'f') return false;
    errno = 0;
    *value = std::strtoull(at, &after, base);
    if (errno != 0 || after == at || after >= end || *after != ' ') return false;
    at = after + 1;
    return true;
}

// An entry of one line of the record (its line end aside): false for a line
// it cannot take (a comment, a line cut short, an entry of an older record
// without its writer).
bool parse_line(const char* at, const char* end, Entry* e) {
    if (at == end || *at == '#') return false;
    if (!take_number(at, end, 10, &e->device) || !take_number(at, end, 10, &e->inode) ||
        !take_number(at, end, 10, &e->size) || !take_number(at, end, 16, &e->check) || at >= end ||
        *at != '@')
        return false;
    at++;
    const char* blank = static_cast<const char*>(std::memchr(at, ' ', end - at));
    if (!blank) return false;
    const std::string who = unescaped(std::string(at, blank));
    e->path.assign(blank + 1, end);
    const std::size_t gap = who.find(' ');
    e->who = who.substr(0, gap);
    if (gap != std::string::npos) {
        e->of_some = true;
        const std::string of = who.substr(gap + 1);
        int used = 0;
        if (std::sscanf(of.c_str(), "%" SCNu64 ":%" SCNu64 " %n", &e->of_device, &e->of_inode,
                        &used) == 2 &&
            used > 0)
            e->of_where = of.substr(static_cast<std::size_t>(used));
        else
            e->of_where = of; // a thing named by its place only
    }
    return !e->who.empty();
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

// Which output an entry is of: its real place, or its device and inode where
// a line could not hold the place.
std::string output_key(const Entry& e) {
    if (e.path != "-") return e.path;
    return "-" + std::to_string(e.device) + ":" + std::to_string(e.inode);
}

// What a file is looked up by: its writer, size and check.
std::string content_key(const std::string& who, std::uint64_t size, std::uint64_t check) {
    return who + ' ' + std::to_string(size) + ' ' + std::to_string(check);
}
std::string size_key(const std::string& who, std::uint64_t size) {
    return who + ' ' + std::to_string(size);
}

// The record as this run knows it: one entry an output, the newest write of
// it, in the order written (an entry a newer one replaced stays in `entries`
// with its writer cleared until the record is next written anew), what the
// file held when last read or written, and what this run noted and could not
// write yet.
struct Record {
    std::string home; // the record's place these were read from
    Mark seen;
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> by_output;       // output_key -> entries
    std::unordered_multimap<std::string, std::size_t> by_content; // content_key -> entries
    std::unordered_map<std::string, std::size_t> sizes;           // size_key -> entries of it alive
    std::size_t alive = 0;
    std::size_t lines = 0; // entry lines the file holds
    std::vector<Entry> pending;

    void clear_entries() {
        entries.clear();
        by_output.clear();
        by_content.clear();
        sizes.clear();
        alive = 0;
        lines = 0;
    }
    // `e`, the newest write of its output.
    void add(Entry e) {
        const std::string key = output_key(e);
        if (const auto was = by_output.find(key); was != by_output.end()) {
            Entry& old = entries[was->second];
            if (const auto n = sizes.find(size_key(old.who, old.size));
                n != sizes.end() && !--n->second)
                sizes.erase(n);
            old.who.clear();
            alive--;
        }
        by_output[key] = entries.size();
        by_content.emplace(content_key(e.who, e.size, e.check), entries.size());
        sizes[size_key(e.who, e.size)]++;
        alive++;
        entries.push_back(std::move(e));
    }
    const Entry* of_output(const std::string& key) const {
        const auto at = by_output.find(key);
        return at == by_output.end() ? nullptr : &entries[at->second];
    }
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
    text->reserve(static_cast<std::size_t>(size) + 1);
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

// The entries of a record's text, the oldest first, one an output.
void take_text(Record& r, const std::string& text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const char* eol = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (!eol) eol = end;
        Entry e;
        if (parse_line(at, eol, &e)) {
            r.lines++;
            r.add(std::move(e));
        }
        at = eol + 1;
    }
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
    if (now.known && !read_lines(host, &text)) return r;
    r.clear_entries();
    take_text(r, text);
    for (const Entry& e : r.pending)
        r.add(e);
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

// Whether the output an entry is of is still at its place holding what the
// entry says, as far as its size tells.
bool still_there(const Entry& e) {
    if (e.path == "-") return true;
    struct stat st;
    return ::stat(e.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<std::uint64_t>(st.st_size) == e.size;
}

// The record written anew with one entry an output, the newest RECORD_KEEP
// within RECORD_KEEP_BYTES. An entry whose file is gone from its place, or
// holds another size there, is the first to go: its project may only have
// been moved or copied (where the output still vouches for itself), so it
// stays while there is room after the outputs still in place.
bool write_anew(Record& r) {
    std::vector<std::size_t> order, elsewhere; // newest first
    for (std::size_t i = r.entries.size(); i-- > 0;)
        if (!r.entries[i].who.empty()) (still_there(r.entries[i]) ? order : elsewhere).push_back(i);
    order.insert(order.end(), elsewhere.begin(), elsewhere.end());
    std::vector<std::pair<std::size_t, std::string>> kept; // its place in entries, its line
    std::size_t bytes = 0;
    for (const std::size_t i : order) {
        std::string line = entry_text(r.entries[i]);
        bytes += line.size();
        if (kept.size() == RECORD_KEEP || bytes > RECORD_KEEP_BYTES) break;
        kept.emplace_back(i, std::move(line));
    }
    std::sort(kept.begin(), kept.end()); // in the order written
    std::string whole = RECORD_HEAD;
    for (const auto& [i, line] : kept)
        whole += line;
    if (!file_write_replace(r.home, whole.data(), whole.size(), nullptr, false)) return false;
    std::vector<Entry> entries;
    entries.reserve(kept.size());
    for (const auto& [i, line] : kept)
        entries.push_back(std::move(r.entries[i]));
    r.clear_entries();
    for (Entry& e : entries)
        r.add(std::move(e));
    r.lines = r.alive;
    return true;
}

// Writes what this run noted and has not written yet: appended (a record made
// so if there is none: two runs making it at once each keep their lines), or,
// once the record holds more than twice the outputs it knows (or is too
// large to be read whole, as another version may leave it), written anew with
// one entry an output.
void flush(Record& r) {
    const std::string host = r.home;
    const Mark before = r.seen;
    bool written;
    std::size_t added = 0;
    if (before.known && (r.lines + r.pending.size() > 2 * r.alive + RECORD_SLACK ||
                         before.size > RECORD_READ_MAX / 2)) {
        written = write_anew(r);
    } else {
        std::string lines;
        for (const Entry& e : r.pending)
            lines += entry_text(e);
        written = append_to(host, lines, &added);
        if (written) r.lines += r.pending.size();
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

// Whether `e` is of the thing `w` writes of: a thing of the same name (a
// listing is the listing of the a.asm beside it, wherever the project went
// and whatever its editor did to the source's inode), or none for both.
bool same_thing(const Entry& e, const OwnWriter& w) {
    if (e.of_some != !w.of.empty()) return false;
    return !e.of_some || file_part(e.of_where) == file_part(real_name(w.of));
}

// Whether the name `host` itself is a symbolic link (links in its folders
// aside: a project reached through a linked folder is the same project).
bool name_is_link(const std::string& host) {
    struct stat st;
    return ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Where `path` lies within the folder of the file `beside` ("out/a.lst" for
// "/p/out/a.lst" beside "/p/a.asm"); "" where it lies outside that folder.
std::string place_beside(const std::string& path, const std::string& beside) {
    const std::size_t slash = beside.rfind('/');
    if (slash == std::string::npos || path.size() <= slash + 1 ||
        path.compare(0, slash + 1, beside, 0, slash + 1) != 0)
        return "";
    return path.substr(slash + 1);
}

// Whether `e`, an entry of the output the link at `host` leads to (`real`,
// `st`), vouches for it there. A link may lead anywhere, another project's
// listing included, so the file it leads to is judged where it is: it is the
// writer's own only as the very file the entry was written as (its place,
// or its device and inode), and, for an output of something, as an output
// of this very thing (its real place, or its device and inode), not of
// another of its name. A project moved or copied with a link inside it keeps
// its outputs all the same: a link that leads into the thing's own folder
// holds where the entry's output stood beside its thing.
bool vouches_through_link(const Entry& e, const std::string& real, const struct stat& st,
                          const OwnWriter& writer) {
    const bool same_file = e.path == real || (e.device == static_cast<std::uint64_t>(st.st_dev) &&
                                              e.inode == static_cast<std::uint64_t>(st.st_ino));
    if (!e.of_some) return same_file;
    const std::string thing = real_name(writer.of);
    struct stat of;
    const bool same_thing_file =
        e.of_where == thing ||
        (::stat(writer.of.c_str(), &of) == 0 && (e.of_device || e.of_inode) &&
         e.of_device == static_cast<std::uint64_t>(of.st_dev) &&
         e.of_inode == static_cast<std::uint64_t>(of.st_ino));
    if (same_file && same_thing_file) return true;
    const std::string within = place_beside(real, thing);
    return !within.empty() && e.path != "-" && within == place_beside(e.path, e.of_where);
}

// What the record says of the file at `real` (`st` its status, `data` what it
// holds, read here when the record has an entry it could be), reached through
// a symbolic link at its name where `linked`: whose output it is as far as the
// record knows.
enum class Known { own, other, unknown };
Known known_as(const std::string& real, const struct stat& st, const OwnWriter& writer, bool linked,
               std::string* data, bool* read) {
    const Record& r = load_record();
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // Anything the record knows at this place or of this file, if not its own.
    const Entry* here = r.of_output(real);
    if (!here)
        here = r.of_output("-" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino));
    const Known otherwise = here ? Known::other : Known::unknown;
    if (size > CHECKED_MAX || !r.sizes.count(size_key(writer.who, size))) return otherwise;
    if (!*read && !file_read_whole(real, data, CHECKED_MAX)) return otherwise;
    *read = true;
    // A file that holds what the writer wrote for a thing of this name, under
    // this file name, is its output wherever it is now; one a link at the
    // name leads to is judged where it is (vouches_through_link).
    const auto [from, to] = r.by_content.equal_range(
        content_key(writer.who, size, check_of(data->data(), data->size())));
    for (auto at = from; at != to; ++at) {
        const Entry& e = r.entries[at->second];
        if (e.who.empty() || !same_thing(e, writer)) continue;
        if (linked) {
            if (vouches_through_link(e, real, st, writer)) return Known::own;
        } else if (e.path == "-" ? e.device == static_cast<std::uint64_t>(st.st_dev) &&
                                       e.inode == static_cast<std::uint64_t>(st.st_ino)
                                 : file_part(e.path) == file_part(real))
            return Known::own;
    }
    return otherwise;
}

// The numbers of the numbered backups beside `real` ("a.lst.~3~": 3).
std::vector<unsigned> backup_numbers(const std::string& real) {
    const std::size_t slash = real.rfind('/');
    const std::string folder = slash == 0 ? "/" : real.substr(0, slash);
    const std::string lead = real.substr(slash + 1) + ".~";
    std::vector<unsigned> numbers;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* de = ::readdir(d)) {
            const char* name = de->d_name;
            if (std::strncmp(name, lead.c_str(), lead.size()) != 0) continue;
            char* end = nullptr;
            const unsigned long n = std::strtoul(name + lead.size(), &end, 10);
            if (end != name + lead.size() && std::strcmp(end, "~") == 0 && n > 0 &&
                n < 1000000000ul)
                numbers.push_back(static_cast<unsigned>(n));
        }
        ::closedir(d);
    }
    return numbers;
}

// The first numbered backup of `real` that no file has: one past the highest
// there ("a.lst.~3~" after "a.lst.~2~"), as GNU tools number them.
unsigned next_backup_number(const std::string& real) {
    unsigned highest = 0;
    for (const unsigned n : backup_numbers(real))
        highest = std::max(highest, n);
    return highest + 1;
}

// A numbered backup beside `real` that holds `data` already ("" none): what
// the file holds is kept there, and another backup of it would keep nothing
// more.
std::string backup_holding(const std::string& real, const std::string& data) {
    for (const unsigned n : backup_numbers(real)) {
        const std::string name = real + ".~" + std::to_string(n) + "~";
        struct stat st;
        std::string held;
        if (::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::uint64_t>(st.st_size) == data.size() &&
            file_read_whole(name, &held, CHECKED_MAX) && held == data)
            return name;
    }
    return "";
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
    if (!target_stat(host, &st)) return false;
    std::string data;
    bool read = false;
    return known_as(real_name(host), st, writer, name_is_link(host), &data, &read) == Known::own;
}

OutputPlace own_output_make_way(const std::string& host, const OwnWriter& writer) {
    OutputPlace place;
    std::string why;
    struct stat st;
    // What the write refuses on its own is left to it.
    if (!file_save_target(host, &place.target, &why) || !target_stat(host, &st)) return place;
    place.target = real_name(host);
    std::string data;
    bool read = false;
    const Known known = known_as(place.target, st, writer, name_is_link(host), &data, &read);
    // Its own output is replaced as it is; one with another name too (a
    // snapshot made with hard links) is first taken off this name, so that
    // the write makes a new file and the other name keeps what it holds.
    if (known == Known::own && st.st_nlink == 1) return place;
    place.own = known == Known::own;
    place.known = known == Known::other;
    if (!place.own && (read || file_read_whole(place.target, &data, CHECKED_MAX)))
        place.kept_in = backup_holding(place.target, data);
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
    // Moved aside only so that its other names keep it.
    if (place.own) {
        ::unlink(place.backup.c_str());
        return;
    }
    std::string was, is;
    if (file_read_whole(place.backup, &was, CHECKED_MAX) &&
        file_read_whole(place.target, &is, CHECKED_MAX) && (was == is || (same && same(was, is)))) {
        ::unlink(place.backup.c_str());
        return;
    }
    if (!place.kept_in.empty()) {
        ::unlink(place.backup.c_str());
        ui_report_note("Replaced " + place.target + ": what it held is kept already as " +
                       place.kept_in + ".");
        return;
    }
    ui_report_note("Kept " + place.target + " as " + place.backup + ": it is not " +
                   (place.known ? "" : "known as ") + what + ".");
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
    r.pending.push_back(added);
    r.add(std::move(added));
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
