#ifndef VLINK_LINK_LINEINFO_H
#define VLINK_LINK_LINEINFO_H

// The line-marker table: where each physical line of the parsed text came
// from. The preprocessor leaves markers («# 12 "file"») in its output; the
// lexer registers every marker it reads, and messages turn the physical
// line of a token back into the user's file and line.
//
// The table is a stack: its top is the newest marker, and a lookup takes
// the newest entry that starts at or before the line asked for. It lives
// until the process ends or its state is reset (reset_process_state);
// messages of a later parse still find the entries of their own markers
// first, since every parse starts by registering its file at line 1.

#include "source_location.h"

#include <cstdint>

struct LineInfo {
  uint32_t pline;   // first physical line (counted from 1) the entry describes
  uint32_t lline;   // logical line of that physical line in `file`
  char *file;       // owned copy of the name as written; null at the bottom
  LineInfo *prev;   // the entry registered before this one
};

// Top of the table; the bottom entry (pline 0, lline 0, no file) is made
// on first use.
extern LineInfo *linfo;

// A marker standing on physical line `physl` saying that the next line is
// line `logl` (the marker's number as written) of `file`.
void lineinfo_register(uint32_t physl, const char *logl, const char *file);

// The logical line of physical line `current_physl`, and in `file` the name
// of the file it belongs to. `file` is null when the lookup ends at the
// bottom entry, that is for a line before every marker; the callers then
// show the name of the file being parsed.
uint32_t lineinfo_current(uint32_t current_physl, const char *&file);
// The same with the file returned through a pointer (which may be null).
uint32_t lineinfo_current(uint32_t current_physl, const char **file);

// Physical line `physl` as the user's file and line, the file name without
// the marker's quotes and escapes. The file is empty for a line before
// every marker.
SourceLocation lineinfo_location(uint32_t physl);

// Empties the table, bottom entry included (reset_process_state).
void lineinfo_clear();

#endif
