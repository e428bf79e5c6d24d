/*
 * Reads a name one character at a time, taking a well-formed UTF-8 sequence whole and any other
 * byte as one Latin-1 character, and rewrites the name in UTF-8 from those reads.
 */
#include "platform/name_chars.h"

std::size_t text_code_point(const char* text, std::uint32_t* cp) {
    const auto p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char c = p[0];
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF; // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0; // no overlong form
        if (c == 0xED) hi = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        n = 0;
    }
    // A NUL fails every range, so no read goes past a terminator.
    bool whole = n > 0 && p[1] >= lo && p[1] <= hi;
    for (std::size_t i = 2; whole && i < n; i++)
        whole = (p[i] & 0xC0) == 0x80;
    if (!whole) {
        *cp = c;
        return 1;
    }
    static constexpr unsigned char lead_bits[5] = {0, 0, 0x1F, 0x0F, 0x07};
    // For C3 A9: 0x03 << 6 | 0x29 gives 0xE9.
    std::uint32_t value = c & lead_bits[n];
    for (std::size_t i = 1; i < n; i++)
        value = value << 6 | (p[i] & 0x3Fu);
    *cp = value;
    return n;
}

std::string text_as_utf8(const char* text, std::size_t size) {
    std::string utf8;
    utf8.reserve(size + size / 4);
    for (std::size_t at = 0; at < size;) {
        std::uint32_t cp = 0;
        const std::size_t take = text_code_point(text + at, &cp);
        // A lone 0xE9 becomes C3 A9, the same character as a UTF-8 sequence.
        if (take == 1 && cp >= 0x80) { // a Latin-1 character
            utf8 += static_cast<char>(0xC0 | (cp >> 6));
            utf8 += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // ASCII and whole sequences are copied byte for byte.
            utf8.append(text + at, take);
        }
        at += take;
    }
    return utf8;
}
