// The files the program writes at names it derived itself (the assembler's
// listing and object file, named after their source; DISGAME's source and the
// debugger's saves, named after the game or given their own suffix; EXTRACT's
// files, named after the disk's; the pictures, animations and sounds
// generated from a recording, named after it). Such a name can land on a file
// the user made for something else, so a writer replaces there without a word
// only its own earlier output of the same thing, or a file that already holds
// what it would write. Any other file is moved aside to a numbered backup
// beside it ("a.lst.~1~", then "a.lst.~2~", as GNU tools number theirs; a
// backup is never replaced) and the write goes on.
//
// What a writer knows of its own outputs is a small record in the program
// home, each output noted as it is written, one entry an output. A file that
// holds what a writer wrote for a thing of that name (the listing of an
// a.asm) is that writer's own wherever it is now: a project moved, renamed,
// copied or snapshotted stays its outputs' project. The record only spares
// backups: it lets go first of what was written longest ago, two runs may
// write it at once, and whatever it forgets costs one backup file, never a
// refusal.
//
//   const OwnWriter me{"ASM", source};
//   const OutputPlace place = own_output_make_way(name, me);
//   if (!place.clear) ... refused: place.why ...
//   if (file_write_replace(name, data, size)) {
//       own_output_note(name, data, size, me);
//       own_output_written(place, "the assembler's own output of a.asm");
//   } else {
//       own_output_put_back(place);
//   }
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Who wrote an output, and of what. A writer replaces without a backup only
// its own earlier output of the same thing: the assembler ("ASM", of its
// source) its listing and object file of that source; a recording's
// generated outputs ("PLAYBACK", of the recording) those of that recording;
// a saver (a debugger command by its first name, "DISGAME", "EXTRACT", the
// pictures "PICTURE") what it saved at that name, `of` empty. Another
// command's output at the name is no more its own than the user's file is.
struct OwnWriter {
    std::string who;
    std::string of; // its name, as spelled; "" where the name itself is the thing
};

// True when the file at `host` (its links followed) is, as far as the record
// knows, `writer`'s own earlier output of the same thing, unchanged since:
// the record has an entry of that writer, for a thing of the same file name
// (or none for both), of an output of the same file name, holding what the
// file holds now (its size and check), wherever that file was then. Where
// `host` is itself a symbolic link, the file it leads to is judged where it
// is: the entry must be of that very file, written of this very thing (not
// another project's source of the same name), or lie as it did beside its
// thing within the thing's folder (a project moved with its link inside).
bool own_output_is(const std::string& host, const OwnWriter& writer);

// What became of the file at a derived name before a write there.
struct OutputPlace {
    bool clear = true;  // the write may go on
    std::string target; // the file the write lands on (links followed)
    std::string backup; // where the file that stood there went; "" when it stayed
    std::string why;    // when not clear: why nothing may be written there
    // The file moved aside is the writer's own output, taken off its name only
    // so that its other names (hard links) keep what it holds: it goes once
    // the write is done.
    bool own = false;
    // The record knew the file at the name as something else (another
    // writer's output, or its own changed since); else it only does not know it.
    bool known = false;
    // An earlier backup beside it that holds what the file held ("" none):
    // the one moved aside now goes once the write is done.
    std::string kept_in;
};
// Makes way for `writer`'s file at `host`, a name it derived rather than one
// the user typed whole. Nothing there, or its own earlier output: the way is
// clear as it is (its own output with a second name is moved off this one
// for the write). Any other regular file is moved aside to the first
// numbered backup no file has. Where it cannot be moved (a read-only folder)
// nothing is to be written: `clear` false, `why` naming the file and the
// reason. What the write itself refuses (a folder, a FIFO, a device, a
// write-protected file, a file the program has in use, links that go round)
// is left to it, untouched here.
OutputPlace own_output_make_way(const std::string& host, const OwnWriter& writer);
// After the write at `place` failed: the file moved aside goes back to its
// name, where nothing has taken that since.
void own_output_put_back(const OutputPlace& place);
// Texts that are the same apart from their lines that start with `stamp` (the
// date line the program writes at their head): for own_output_written.
using OutputSame = std::function<bool(const std::string& was, const std::string& is)>;
OutputSame own_output_same_apart_from(const char* stamp);
// After the write at `place` succeeded: a backup that holds what was written
// (byte for byte, or as `same` judges), or what an earlier backup beside it
// holds already, or the writer's own output moved only for its other names,
// keeps nothing and goes; any other is named where the user is
// (ui_report_note), `what` saying whose output the file was not ("Kept
// /p/a.lst as /p/a.lst.~1~: it is not <what>.", "... it is not known as
// <what>." where the record only does not know the file).
void own_output_written(const OutputPlace& place, const std::string& what,
                        const OutputSame& same = {});

// For a name typed whole (its suffix given, or none to be added): only in the
// window is a file there that is not `writer`'s own earlier output asked about
// (Replace|Keep, Keep under Return and Escape; `question` says what is at
// stake); from the port, a script or a batch run (nobody to ask, or no
// window) the name is written as given.
bool own_output_typed_may_go(const std::string& host, const OwnWriter& writer,
                             const std::string& question);
// Why `given`, a file name typed for a writer that puts its own suffix to
// it, names no file: its file part is empty or starts with a dot (".hidden"
// would be written as a hidden file named only by the suffix). "" when it
// names one, or is empty (no name typed: the writer names the file itself).
std::string own_output_name_refusal(const char* given);
// The one naming rule of every writer that names its own file (each debugger
// saver, IM, DISGAME, the assembler's listing and object, the printer's
// pages, the pictures and sounds of a recording): `base` (the name typed, or
// the game's, source's or recording's) with the writer's own `suffix` in
// place of the suffix it carries, `infix` before it. A name that already ends
// in `suffix`, in any letter case, keeps it as typed; a dot in a drawer's name
// is no suffix. With it a name typed with another kind's suffix ("a.txt",
// "q2.eof") never lands on that file, and own_output_make_way decides what
// becomes of a file at the name made.
std::string own_output_name(const std::string& base, const char* suffix, const char* infix = "");
// Whether `written`, the name a command writes, was made by the command
// rather than given: no name was `given`, the command put its suffix on a
// name typed without one, or the suffix typed was put aside for its own. Only
// a name typed whole, with the command's own suffix, is given.
bool own_output_name_made(const char* given, const std::string& written);
// Records the file at `host` that `writer` just wrote with these `size`
// bytes. A record that cannot be written keeps the entry for this run, which
// still knows the output as its own, and writes it with its next entry.
void own_output_note(const std::string& host, const void* data, std::size_t size,
                     const OwnWriter& writer);
// The same for a file written by other means, read back from `host`.
void own_output_note_file(const std::string& host, const OwnWriter& writer);
