// The characters of a name. File names are bytes: a name may be written in
// UTF-8 or in Latin-1, which is no UTF-8. Whatever orders a name, shows it or
// hands it to the toolkit reads it here, so that a name reads alike in the
// game list, the window's title, the requesters and the console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The character at `text` and its length in bytes: a well-formed UTF-8
// sequence, else the byte itself read as Latin-1.
std::size_t text_code_point(const char* text, std::uint32_t* cp);
// The `size` bytes at `text` (a terminator after them) as UTF-8, each
// character as text_code_point reads it: UTF-8 sequences as they are, a
// Latin-1 byte encoded in two bytes.
std::string text_as_utf8(const char* text, std::size_t size);
