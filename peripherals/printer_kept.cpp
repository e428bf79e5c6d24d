#include "peripherals/printer_kept.h"

#include "peripherals/device_link.h"
#include "peripherals/printer.h"
#include "peripherals/printer_export.h"

#include "core/message.h"
#include "core/serial.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// The one file of kept pages of earlier versions ("AUTOSAVE.PAGES"): 1, one
// printout a unit, named; 2, each page with its printout, the printouts with
// their numbers and files; 3, as 2 after the file's generation.
constexpr char MAGIC[8] = {'B', 'M', 'X', 'P', 'A', 'G', 'E', 'S'};
constexpr u32 VERSION_RANKED = 3, VERSION_UNRANKED = 2, VERSION_ONE_PRINTOUT = 1;
// A page kept in a file of its own: its unit, its printout's token and
// record, the page.
constexpr char PAGE_MAGIC[8] = {'B', 'M', 'X', 'P', 'A', 'G', 'E', '1'};
constexpr u32 PAGE_VERSION = 1;
constexpr u32 MAX_NAME = 4096;
constexpr u32 MAX_PAGES = 1u << 20;

// The counters of a unit's sheet an earlier version wrote after it.
constexpr std::size_t SHEET_FIELDS = 7;

void put32(std::vector<u8>& o, u32 v) {
    for (int s = 24; s >= 0; s -= 8)
        o.push_back(static_cast<u8>(v >> s));
}
void put_bytes(std::vector<u8>& o, const void* data, std::size_t n) {
    put32(o, static_cast<u32>(n));
    const u8* b = static_cast<const u8*>(data);
    o.insert(o.end(), b, b + n);
}
void put_page(std::vector<u8>& o, const PrinterPage& page, const std::vector<u8>& packed) {
    put32(o, page.number);
    put32(o, page.width);
    put32(o, page.height);
    put32(o, page.line_printer ? 1 : 0);
    put_bytes(o, packed.data(), packed.size()); // none: read back as not whole
    put_bytes(o, page.text.data(), page.text.size());
}

void put64(std::vector<u8>& o, u64 v) {
    put32(o, static_cast<u32>(v >> 32));
    put32(o, static_cast<u32>(v));
}
void put_string(std::vector<u8>& o, const std::string& s) {
    put_bytes(o, s.data(), s.size());
}
void put_identity(std::vector<u8>& o, const PrintoutRecord::Identity& id) {
    for (const u64 v : {id.device, id.inode, id.size, id.written_ns})
        put64(o, v);
}
void put_printout(std::vector<u8>& o, const PrintoutRecord& r) {
    put_string(o, r.base);
    put32(o, r.units);
    put32(o, r.number);
    put_string(o, r.earlier);
    put_string(o, r.text_file);
    put32(o, r.text_check);
    put64(o, r.text_size);
    put_identity(o, r.text_identity);
    put32(o, r.text_page);
    put64(o, r.page_text_from);
    put_string(o, r.picture_file);
    put32(o, r.picture_page);
    put32(o, r.picture_kind);
    put_identity(o, r.picture_identity);
}

// Whether `packed` unpacks whole (its check included) into exactly `dots`'
// size. One unpacker for every page, set back for each: a start takes up
// thousands of pages, and a fresh one each would be made and freed again.
bool unpacked_whole(const std::string& packed, std::vector<u8>* dots) {
    struct Unpacker {
        z_stream z{};
        bool ready = inflateInit(&z) == Z_OK;
        ~Unpacker() {
            if (ready) inflateEnd(&z);
        }
    };
    thread_local Unpacker unpacker;
    if (!unpacker.ready || inflateReset(&unpacker.z) != Z_OK) return false;
    z_stream& z = unpacker.z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = dots->data();
    z.avail_out = static_cast<uInt>(dots->size());
    return inflate(&z, Z_FINISH) == Z_STREAM_END && z.total_out == dots->size();
}

// Reads what put32 and put_bytes wrote; `ok` falls at the first short read.
struct Reader {
    const u8* at;
    const u8* end;
    bool ok = true;
    u32 get32() {
        if (end - at < 4) ok = false;
        if (!ok) return 0;
        const u32 v = static_cast<u32>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3];
        at += 4;
        return v;
    }
    std::string bytes(u32 limit) {
        const u32 n = get32();
        if (!ok || n > limit || static_cast<std::size_t>(end - at) < n) {
            ok = false;
            return "";
        }
        std::string s(reinterpret_cast<const char*>(at), n);
        at += n;
        return s;
    }
    u64 get64() {
        const u64 high = get32();
        return high << 32 | get32();
    }
    void identity(PrintoutRecord::Identity* id) {
        id->device = get64();
        id->inode = get64();
        id->size = get64();
        id->written_ns = get64();
    }
    PrintoutRecord printout() {
        PrintoutRecord r;
        r.base = bytes(MAX_NAME);
        r.units = get32();
        r.number = get32();
        r.earlier = bytes(MAX_NAME);
        r.text_file = bytes(MAX_NAME);
        r.text_check = get32();
        r.text_size = get64();
        identity(&r.text_identity);
        r.text_page = get32();
        r.page_text_from = get64();
        r.picture_file = bytes(MAX_NAME);
        r.picture_page = get32();
        r.picture_kind = get32();
        identity(&r.picture_identity);
        if (r.units < 1 || r.units > PRINTER_UNITS) ok = false;
        return r;
    }
    // The page, its dots unpacked; with `packed`, left packed there (as
    // they are in the file), unpacked only to check they are whole.
    bool page(PrinterPage* page, std::vector<u8>* packed_dots = nullptr) {
        page->number = get32();
        page->width = get32();
        page->height = get32();
        const u32 line_printer = get32();
        if (!ok || page->width == 0 || page->height == 0 || page->width > PRINTER_MAX_WIDTH ||
            page->height > PRINTER_MAX_HEIGHT || line_printer > 1)
            return ok = false;
        page->line_printer = line_printer != 0;
        const std::size_t area = static_cast<std::size_t>(page->width) * page->height;
        const std::string packed = bytes(static_cast<u32>(compressBound(area)));
        // One room for the pages checked: a fresh one each would be cleared
        // and mapped in again every time.
        thread_local std::vector<u8> room;
        std::vector<u8>& dots = packed_dots ? room : page->dots;
        dots.resize(area);
        if (ok && !unpacked_whole(packed, &dots)) ok = false;
        if (ok && packed_dots) packed_dots->assign(packed.begin(), packed.end());
        page->text = bytes(PRINTER_TEXT_LINES * PRINTER_TEXT_WIDTH);
        return ok;
    }
};

// What one unit brings back from an earlier version's file: its printouts
// (one, named, from the first version) and its pages, the sheet last, each
// with the index of its printout.
struct UnitKept {
    int unit = -1;
    std::string base;
    std::vector<PrintoutRecord> printouts;
    std::vector<u32> page_printout;
    std::vector<PrinterPage> pages;
};

// The pages of an earlier version's file, or false with `*why`.
bool read_older(const u8* data, std::size_t size, std::vector<UnitKept>* units, std::string* why) {
    Reader r{data, data + size};
    if (size < sizeof MAGIC + 4 || std::memcmp(data, MAGIC, sizeof MAGIC) != 0) {
        *why = "not a file of kept printer pages";
        return false;
    }
    r.at += sizeof MAGIC;
    const u32 version = r.get32();
    if (version != VERSION_RANKED && version != VERSION_UNRANKED &&
        version != VERSION_ONE_PRINTOUT) {
        *why = "made by another version of Brindlemox";
        return false;
    }
    if (version == VERSION_RANKED) r.get64(); // its generation
    while (r.ok && r.at < r.end) {
        UnitKept k;
        const u32 unit = r.get32();
        if (unit >= PRINTER_UNITS) r.ok = false;
        k.unit = static_cast<int>(unit);
        if (version == VERSION_ONE_PRINTOUT) {
            k.base = r.bytes(MAX_NAME);
        } else {
            const u32 printouts = r.get32();
            if (printouts > MAX_PAGES + 1) r.ok = false;
            for (u32 i = 0; r.ok && i < printouts; i++)
                k.printouts.push_back(r.printout());
        }
        // A page's printout is one of the unit's.
        const auto printout_index = [&] {
            if (version == VERSION_ONE_PRINTOUT) return 0u;
            const u32 index = r.get32();
            if (index >= k.printouts.size()) r.ok = false;
            return index;
        };
        const u32 count = r.get32();
        if (count > MAX_PAGES) r.ok = false;
        for (u32 i = 0; r.ok && i <= count; i++) {
            // The pages, then the sheet when there is one.
            if (i == count) {
                const u32 sheet = r.get32();
                if (sheet > 1) r.ok = false;
                if (!r.ok || sheet == 0) break;
            }
            const u32 index = printout_index();
            PrinterPage page;
            if (!r.page(&page)) break;
            k.pages.push_back(std::move(page));
            k.page_printout.push_back(index);
        }
        if (r.ok && k.pages.size() > count) {
            // The sheet's counters and lines as its unit held them.
            for (std::size_t f = 0; f < SHEET_FIELDS; f++)
                r.get32();
            if (r.bytes(sizeof printer_units[0].text).size() != sizeof printer_units[0].text)
                r.ok = false;
        }
        if (r.ok) units->push_back(std::move(k));
    }
    if (!r.ok) {
        *why = "it is not whole";
        return false;
    }
    return true;
}

std::size_t next_sequence = 1;
// What a kept page's file is called while it is written, before the
// sequence number the mkstemp letters stand for.
const std::string TEMPORARY = "tmp-";
constexpr int SEQUENCE_DIGITS = 8;

// The sequence number of a kept page's file named `name` at `prefix`, 0
// when it is not one.
std::size_t sequence_of(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + SEQUENCE_DIGITS || name.compare(0, prefix.size(), prefix))
        return 0;
    std::size_t n = 0;
    for (std::size_t i = prefix.size(); i < name.size(); i++) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + static_cast<std::size_t>(name[i] - '0');
    }
    return n;
}

std::string named(const std::string& prefix, std::size_t n) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%0*zu", SEQUENCE_DIGITS, n);
    return prefix + digits;
}

// `bytes` written whole under a temporary name beside `prefix`: its name,
// "" with `*why`.
std::string write_temporary(const std::string& prefix, const std::vector<u8>& bytes,
                            std::string* why) {
    std::string temp = prefix + TEMPORARY + "XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        *why = std::strerror(errno);
        return "";
    }
    fchmod(fd, 0644);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const int error = done < bytes.size() ? (errno ? errno : ENOSPC) : fsync(fd) ? errno : 0;
    if (::close(fd) != 0 || error) {
        *why = std::strerror(error ? error : errno);
        ::unlink(temp.c_str());
        return "";
    }
    return temp;
}

std::vector<std::string> no_places() {
    return {};
}

} // namespace

std::vector<std::string> (*printer_keep_places)() = no_places;

std::vector<u8> printer_pack_dots(const u8* dots, std::size_t size) {
    // One room as large as the largest page so far: a page is large (the
    // TWIN's 1.2 MB) and a fresh room for each would be cleared and mapped
    // in again every time.
    thread_local std::vector<u8> room;
    uLongf packed = compressBound(static_cast<uLong>(size));
    if (room.size() < packed) room.resize(packed);
    if (compress2(room.data(), &packed, dots, static_cast<uLong>(size), Z_BEST_SPEED) != Z_OK)
        return {};
    return std::vector<u8>(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(packed));
}

std::vector<u8> printer_page_file_bytes(int unit, const PrinterPage& page,
                                        const std::vector<u8>& packed, u64 token,
                                        const PrintoutRecord& record) {
    std::vector<u8> o(PAGE_MAGIC, PAGE_MAGIC + sizeof PAGE_MAGIC);
    put32(o, PAGE_VERSION);
    put32(o, static_cast<u32>(unit));
    put64(o, token);
    put_printout(o, record);
    put_page(o, page, packed);
    return o;
}

std::string printer_page_keep(int unit, const PrinterPage& page, const std::vector<u8>& packed,
                              u64 token, const PrintoutRecord& record, const std::string& file,
                              std::string* why) {
    const std::vector<u8> bytes = printer_page_file_bytes(unit, page, packed, token, record);
    if (!file.empty()) {
        // Kept again as its printout's files are now: in place of itself.
        const std::string prefix = file.substr(0, file.size() - SEQUENCE_DIGITS);
        const std::string temp = write_temporary(prefix, bytes, why);
        if (!temp.empty() && std::rename(temp.c_str(), file.c_str()) == 0) return file;
        if (!temp.empty()) ::unlink(temp.c_str());
        return file; // the file as it was still keeps the page
    }
    for (const std::string& prefix : printer_keep_places()) {
        const std::string temp = write_temporary(prefix, bytes, why);
        if (temp.empty()) continue;
        // A name nothing is at: never another file's.
        for (std::size_t n = next_sequence; n < next_sequence + 100000; n++) {
            const std::string path = named(prefix, n);
            if (::link(temp.c_str(), path.c_str()) == 0) {
                ::unlink(temp.c_str());
                next_sequence = n + 1;
                return path;
            }
            if (errno != EEXIST) {
                *why = std::strerror(errno);
                break;
            }
        }
        ::unlink(temp.c_str());
    }
    return "";
}

void printer_page_unkeep(const std::string& file) {
    if (::unlink(file.c_str()) == 0 || errno == ENOENT) return;
    // Its folder cannot be written: emptied, which the next start takes as
    // a page saved and removes.
    if (::truncate(file.c_str(), 0) != 0)
        con_printf("Can't remove \"%s\" (%s): the next start saves its page again.\n", file.c_str(),
                   std::strerror(errno));
}

void printer_older_file_taken(const std::string& file) {
    std::error_code error;
    if (!std::filesystem::remove(file, error) && error)
        con_printf("Can't remove \"%s\" (%s): its pages are saved or kept in files of their own, "
                   "and the next start takes them up again.\n",
                   file.c_str(), error.message().c_str());
}

std::string printer_kept_pattern(const std::string& file) {
    return file.size() > SEQUENCE_DIGITS ? file.substr(0, file.size() - SEQUENCE_DIGITS) + "*"
                                         : file;
}

std::vector<std::string> printer_kept_take_up(const std::vector<std::string>& prefixes,
                                              const std::vector<std::string>& older) {
    std::vector<std::string> said;
    // The pages kept a file each, in the order they were kept.
    struct Found {
        std::size_t sequence;
        std::string path;
    };
    std::vector<Found> found;
    namespace fs = std::filesystem;
    for (const std::string& prefix : prefixes) {
        const fs::path folder = fs::path(prefix).parent_path();
        const std::string stem = fs::path(prefix).filename().string();
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            // A page's file half made by a run killed while it kept it: the
            // page is in its own file still (kept again) or was the run's alone.
            if (name.size() == stem.size() + TEMPORARY.size() + 6 &&
                name.compare(0, stem.size() + TEMPORARY.size(), stem + TEMPORARY) == 0) {
                std::filesystem::remove(it->path(), error);
                error.clear();
                continue;
            }
            const std::size_t n = sequence_of(name, stem);
            if (n == 0) continue;
            found.push_back({n, it->path().string()});
            next_sequence = std::max(next_sequence, n + 1);
        }
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.sequence != b.sequence ? a.sequence < b.sequence : a.path < b.path;
    });
    // The pages of one printout come back to one printout, its record as
    // its earliest page kept it (kept again as each page before it was
    // saved, and before its first file was written).
    std::map<std::pair<u32, u64>, u32> printouts;
    std::size_t back = 0;
    for (const Found& f : found) {
        std::string data;
        if (!file_read_whole(f.path, &data, std::size_t{1} << 26)) {
            said.push_back("The printed page kept in \"" + f.path +
                           "\" is not back (it cannot be read): the file stays as it is.");
            continue;
        }
        if (data.empty()) { // its page was saved; its folder could not be written then
            printer_page_unkeep(f.path);
            continue;
        }
        Reader r{reinterpret_cast<const u8*>(data.data()),
                 reinterpret_cast<const u8*>(data.data()) + data.size()};
        std::string why;
        if (data.size() < sizeof PAGE_MAGIC + 4 ||
            std::memcmp(data.data(), PAGE_MAGIC, sizeof PAGE_MAGIC) != 0)
            why = "not a file of a kept printer page";
        r.at += sizeof PAGE_MAGIC;
        if (why.empty() && r.get32() != PAGE_VERSION) why = "made by another version of Brindlemox";
        const u32 unit = why.empty() ? r.get32() : 0;
        const u64 token = r.get64();
        const PrintoutRecord record = why.empty() ? r.printout() : PrintoutRecord{};
        PrinterPage page;
        std::vector<u8> packed;
        if (why.empty() && (!r.page(&page, &packed) || unit >= PRINTER_UNITS || r.at != r.end))
            why = "it is not whole";
        if (!why.empty()) {
            said.push_back("The printed page kept in \"" + f.path + "\" is not back (" + why +
                           "): the file stays as it is.");
            continue;
        }
        const auto key = std::make_pair(unit, token);
        auto at = printouts.find(key);
        if (at == printouts.end()) {
            at = printouts.emplace(key, printout_restore(static_cast<int>(unit), record, false))
                     .first;
            // A start killed while it saved the printout's pages may have
            // saved this one before its file went: it is not saved twice.
            page.printout = at->second;
            PrinterPage whole = page;
            whole.dots.assign(static_cast<std::size_t>(page.width) * page.height, PRINTER_PAPER);
            uLongf size = static_cast<uLongf>(whole.dots.size());
            uncompress(whole.dots.data(), &size, packed.data(), static_cast<uLong>(packed.size()));
            if (printout_page_saved_already(static_cast<int>(unit), at->second, record, whole)) {
                printer_page_unkeep(f.path);
                continue;
            }
        }
        page.printout = at->second;
        printer_queue_take_up(static_cast<int>(unit), page, token, f.path, "", std::move(packed));
        back++;
    }
    if (back > 0)
        said.push_back("The printed pages kept for this start are back (" + std::to_string(back) +
                       (back == 1 ? " page" : " pages") + ").");
    // An earlier version's one file: taken up once, and removed only once
    // its pages are saved or kept in files of their own.
    for (const std::string& path : older) {
        std::error_code error;
        if (!fs::exists(fs::symlink_status(path, error))) continue;
        std::string data, why;
        std::vector<UnitKept> units;
        if (!file_read_whole(path, &data, std::size_t{1} << 30))
            why = "it cannot be read";
        else if (!read_older(reinterpret_cast<const u8*>(data.data()), data.size(), &units, &why) &&
                 why.empty())
            why = "it is not whole";
        if (!why.empty()) {
            said.push_back("The printed pages kept in \"" + path + "\" are not back (" + why +
                           "): the file stays as it is.");
            continue;
        }
        std::size_t pages = 0;
        for (UnitKept& k : units) {
            std::vector<u32> ids;
            if (k.printouts.empty()) {
                PrintoutRecord r;
                r.base = k.base;
                k.printouts.push_back(r);
            }
            for (const PrintoutRecord& r : k.printouts)
                ids.push_back(printout_restore(k.unit, r, false));
            for (std::size_t i = 0; i < k.pages.size(); i++) {
                k.pages[i].printout = ids[k.page_printout[i]];
                printer_queue_take_up(k.unit, k.pages[i], 0, "", path);
                pages++;
            }
        }
        if (pages == 0) printer_older_file_taken(path);
        said.push_back("The printed pages an earlier version kept in \"" + path + "\" are back (" +
                       std::to_string(pages) + (pages == 1 ? " page" : " pages") + ").");
    }
    return said;
}
