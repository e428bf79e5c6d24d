/*
 * Small conversions between numbers and text (hex, binary, octal, decimal, digit-grouped), reading
 * regular host files whole or by their head, normalising line ends, listing items in prose and
 * ordering names as a file manager does. Each function stands alone and keeps no state between
 * calls. The file readers open through path_open_regular and retry reads interrupted by a signal.
 */
#include "core/helpers.h"
#include "core/settings_vars.h"
#include "core/session.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

static const char HEX_DIGITS[] = "0123456789ABCDEF";

void hex_byte_to_text(char* text, u32 value) {
    text[0] = HEX_DIGITS[(value >> 4) & 15];
    text[1] = HEX_DIGITS[value & 15];
    text[2] = '\0';
}

// The top nibble goes first: 0x1A2B gives "1A2B".
void hex_word_to_text(char* text, u32 value) {
    for (int i = 0; i < 4; i++)
        text[i] = HEX_DIGITS[(value >> (12 - 4 * i)) & 15];
}

int format_long(char* text, long value) {
    return std::snprintf(text, FORMAT_LONG_SIZE, "%ld", value);
}

int num_scan_long(const char* text, long* value) {
    char* end;
    errno = 0;
    // strtol clamps an out-of-range number to LONG_MAX or LONG_MIN, which gives the saturation;
    // only an empty parse fails.
    long v = std::strtol(text, &end, 10);
    if (end == text) return 0;
    *value = v;
    return 1;
}

int hex_parse(const char* text, u32* value) {
    const char* p = text;
    // strtoull itself skips whitespace and takes a sign, so the sign is found here on a private
    // pointer, while the count returned still includes the skipped blanks.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        p++;
    bool negative = *p == '-';
    char* end;
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, 16);
    if (end == text) {
        *value = 0;
        return 0;
    }
    if (negative) v = 0ULL - v; // strtoull negated the magnitude; undo it
    if (errno == ERANGE || v > 0xFFFFFFFFULL)
        *value = 0xFFFFFFFFu;
    else
        *value = negative ? 0u - static_cast<u32>(v) : static_cast<u32>(v);
    return static_cast<int>(end - text);
}

i32 num_bin_value(const char* text, int length) {
    u32 result = 0;
    bool negative = false;
    // Reads right to left so that pos is the bit number; digits past bit 31 are accepted but add
    // nothing. "-101" gives 5, then -5.
    for (int i = length - 1, pos = 0; i >= 0; i--, pos++) {
        char c = text[i];
        // A "-" anywhere but first falls through to the invalid branch.
        if (c == '-' && i == 0) {
            negative = true;
        } else if (c == '1' || c == '#') {
            if (pos < 32) result |= 1u << pos;
        } else if (c != '0' && c != '.') {
            return NUM_INVALID;
        }
    }
    return static_cast<i32>(negative ? 0u - result : result);
}

i32 num_oct_value(const char* text) {
    int length = static_cast<int>(std::strlen(text));
    u32 result = 0;
    bool negative = false;
    for (int i = length - 1, shift = 0; i >= 0; i--, shift += 3) {
        char c = text[i];
        if (c == '-') {
            if (i != 0) return NUM_INVALID;
            negative = true;
        } else if (shift < 32) {
            // Each character adds its value times 8 to the power of its place: "-17" is 7 + 1·8 =
            // 15, then -15.
            result += static_cast<u32>(c - '0') << shift;
        }
    }
    return static_cast<i32>(negative ? 0u - result : result);
}

void format_number_grouped(u64 value, char* text) {
    // Ten digit places, a separator before the last nine, six and three.
    u64 place = 1000000000;
    bool started = false;
    int out = 0;
    // Only the ten lowest decimal digits appear. 1234567 gives "    1,234,567": the first digit is
    // '1' at digit 3, so the separators before digits 4 and 7 print and the earlier ones stay
    // blank.
    for (int digit = 0; digit < 10; digit++, place /= 10) {
        if (digit == 1 || digit == 4 || digit == 7)
            text[out++] = started ? locale_group_separator : ' ';
        const u64 d = (value / place) % 10;
        if (d != 0 || digit == 9) started = true;
        text[out++] = started ? static_cast<char>('0' + d) : ' ';
    }
}

int key_shift_remap(int raw_key, bool shift, bool ctrl, bool lowercase_on) {
    // Raw keys 75..80 become 91..96, adding 16.
    if (!lowercase_on && shift && !ctrl && raw_key >= 75 && raw_key <= 80) return raw_key + 16;
    return raw_key;
}

long file_read_head(const std::string& host, u8* head, std::size_t n) {
    const int fd = path_open_regular(host, nullptr);
    if (fd < 0) return -1;
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, head + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        // End of file or an error ends the loop; the count read so far is returned.
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    return static_cast<long>(got);
}

std::string file_host_path(const std::string& name) {
    return path_to_host(name);
}

int file_read_regular(const std::string& host, std::uint64_t limit,
                      const std::function<u8*(std::size_t size)>& place) {
    unsigned long long size = 0;
    const int fd = path_open_regular(host, &size);
    if (fd < 0) return READ_UNAVAILABLE;
    // The SIZE_MAX test matters where size_t is narrower than the file size.
    if (size > limit || size > SIZE_MAX) {
        ::close(fd);
        return READ_TOO_LARGE;
    }
    u8* to = place(static_cast<std::size_t>(size));
    // A zero-length file may get no storage and still succeed.
    if (!to && size) {
        ::close(fd);
        return READ_FAILED;
    }
    std::size_t got = 0;
    bool ok = true;
    while (got < size) {
        const ssize_t n = ::read(fd, to + got, static_cast<std::size_t>(size) - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    u8 extra;
    ssize_t more;
    // One more byte is read after the expected size: if the file grew meanwhile, more is 1 and the
    // read fails.
    while ((more = ::read(fd, &extra, 1)) < 0 && errno == EINTR) {
    }
    ::close(fd);
    return ok && more == 0 ? READ_OK : READ_FAILED;
}

std::string text_listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); i++)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

std::string text_lf_lines(const std::string& text) {
    std::size_t i = 0;
    if (text.size() >= 3 && static_cast<u8>(text[0]) == 0xEF && static_cast<u8>(text[1]) == 0xBB &&
        static_cast<u8>(text[2]) == 0xBF)
        i = 3;
    std::string out;
    // The output is never longer than the input after the mark, since CR LF shrinks to one LF.
    out.reserve(text.size() - i);
    for (; i < text.size(); i++) {
        if (text[i] == '\r') {
            out += '\n';
            // "a\r\nb\rc" becomes "a\nb\nc".
            if (i + 1 < text.size() && text[i + 1] == '\n') i++;
        } else {
            out += text[i];
        }
    }
    return out;
}

// ---- Names in a file manager's order --------------------------------------------------

namespace {

// The letter each of U+00C0..U+017F sorts as, ' ' for one that is no letter
// (the multiplication and division signs).
constexpr char latin_base[] =
    "aaaaaaaceeeeiiiidnooooo ouuuuyts" // U+00C0..U+00DF
    "aaaaaaaceeeeiiiidnooooo ouuuuyty" // U+00E0..U+00FF
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkkllllllllll" // U+0100..U+0142
    "nnnnnnnnnoooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";     // U+0143..U+017F
// One entry per code point from U+00C0 to U+017F, 192 in all.
static_assert(sizeof latin_base - 1 == 0x180 - 0xC0);

// What a code point sorts as: letters in lower case without their accents.
u32 sort_key(u32 cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + ('a' - 'A');
    if (cp >= 0xC0 && cp < 0x180 && latin_base[cp - 0xC0] != ' ')
        return static_cast<unsigned char>(latin_base[cp - 0xC0]);
    return cp;
}

bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The end of the digit run at `p`, and its first significant digit in `*from`.
const unsigned char* digit_run(const unsigned char* p, const unsigned char** from) {
    // Leading zeros are skipped but the last digit is kept, so "000" keeps one "0" and "0042"
    // starts at "42".
    while (*p == '0' && is_digit(p[1]))
        ++p;
    *from = p;
    while (is_digit(*p))
        ++p;
    return p;
}

} // namespace

int text_natural_compare(const char* a, const char* b) {
    auto p = reinterpret_cast<const unsigned char*>(a);
    auto q = reinterpret_cast<const unsigned char*>(b);
    while (*p && *q) {
        if (is_digit(*p) && is_digit(*q)) {
            // No other character lies between '0' and '9': a run compared
            // with anything else goes by its first digit, whatever its number.
            const unsigned char *pf, *qf;
            const unsigned char* pe = digit_run(p, &pf);
            const unsigned char* qe = digit_run(q, &qf);
            // A longer significant run is the larger number: "take2" against "take10" compares
            // lengths 1 and 2 and returns -1.
            if (pe - pf != qe - qf) return pe - pf < qe - qf ? -1 : 1;
            if (const int c = std::memcmp(pf, qf, static_cast<std::size_t>(pe - pf)))
                return c < 0 ? -1 : 1;
            p = pe;
            q = qe;
            continue;
        }
        u32 cp = 0, cq = 0;
        // Each pointer advances by the byte count text_code_point returns for one character.
        p += text_code_point(reinterpret_cast<const char*>(p), &cp);
        q += text_code_point(reinterpret_cast<const char*>(q), &cq);
        cp = sort_key(cp);
        cq = sort_key(cq);
        if (cp != cq) return cp < cq ? -1 : 1;
    }
    // One name ended first: it is the shorter and sorts first.
    if (*p || *q) return *p ? 1 : -1;
    // The names matched as a file manager sees them ("007" and "7", "A" and "a"), so their bytes
    // decide and 0 means they are identical.
    const int c = std::strcmp(a, b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
