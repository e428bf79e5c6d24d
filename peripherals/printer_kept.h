// The printed pages kept for the next start: each page the queue of pages
// could not save in a file of its own, written whole under a temporary name
// and then given a name of its own (the place's prefix and a sequence
// number: "…/Games/AUTOSAVE.PAGE-00000001"), which no earlier version reads
// or removes; the file goes when its page is saved. The next start takes
// them up in order, each page into its own printout, and the one file of
// kept pages earlier versions wrote ("AUTOSAVE.PAGES"), which goes once its
// pages are saved or kept in files of their own. A file this one cannot
// read stays as it is.
//
//   printer_keep_places = places;                   // where pages may be kept
//   for (const std::string& line : printer_kept_take_up(older)) say(line);
#pragma once

#include "core/types.h"
#include "peripherals/printer.h"
#include "peripherals/printer_export.h"

#include <string>
#include <vector>

// The places a page may be kept, in order: each a path prefix to which a
// sequence number is added. None while this run may write no such file (the
// application sets it).
extern std::vector<std::string> (*printer_keep_places)();
// A page's dots deflated (a page is mostly paper), as the queue holds them
// and a kept page's file keeps them: empty when they could not be.
std::vector<u8> printer_pack_dots(const u8* dots, std::size_t size);
// Keeps `page` of `unit` (its printout `record`, whose pages `token` groups;
// its dots deflated by printer_pack_dots as `packed`, its own not read) in a
// new file at the first place that takes it, or in place of `file` when
// given (its printout's files changed): the file's path, "" when none could
// be written (`*why`).
std::string printer_page_keep(int unit, const PrinterPage& page, const std::vector<u8>& packed,
                              u64 token, const PrintoutRecord& record, const std::string& file,
                              std::string* why);
// What such a file holds.
std::vector<u8> printer_page_file_bytes(int unit, const PrinterPage& page,
                                        const std::vector<u8>& packed, u64 token,
                                        const PrintoutRecord& record);
// The file of a page that is saved goes (emptied when its folder cannot be
// written: the next start removes it unsaved).
void printer_page_unkeep(const std::string& file);
// An earlier version's file whose pages are all saved or kept goes.
void printer_older_file_taken(const std::string& file);
// The place of a kept page's file as the messages name it ("…/AUTOSAVE.PAGE-*").
std::string printer_kept_pattern(const std::string& file);
// Takes up into the queue the pages kept at the places `prefixes`, then
// those of the earlier versions' files `older`: what to say of them, a
// sentence each.
std::vector<std::string> printer_kept_take_up(const std::vector<std::string>& prefixes,
                                              const std::vector<std::string>& older);
