#include "lineinfo.h"

#include "file_name_literal.h"
#include "linkscript_number.h"

#include <cstdlib>

// string.h already declares basename for C++.
#define HAVE_DECL_BASENAME 1
#include <libiberty.h>

#include <string>

LineInfo *linfo = nullptr;

// The bottom entry answers for lines before the first marker.
static LineInfo *table_top() {
  if (!linfo)
    linfo = new LineInfo{0, 0, nullptr, nullptr};
  return linfo;
}

void lineinfo_register(uint32_t physl, const char *logl, const char *file) {
  LineInfo *below = table_top();
  uint32_t logical = parse_number(logl);
  linfo = new LineInfo{physl + 1, logical, xstrdup(file), below};
}

uint32_t lineinfo_current(uint32_t current_physl, const char *&file) {
  const LineInfo *entry = table_top();
  while (entry->prev && entry->pline > current_physl)
    entry = entry->prev;
  file = entry->file;
  // Unsigned arithmetic, as the line numbers themselves.
  return current_physl + entry->lline - entry->pline;
}

SourceLocation lineinfo_location(uint32_t physl) {
  const char *file = nullptr;
  SourceLocation location;
  location.line = lineinfo_current(physl, file);
  location.parsed_line = physl;
  if (file)
    // A marker's file name is the string literal as written.
    location.file = vpp::unquote_file_name(file);
  return location;
}

void lineinfo_clear() {
  while (linfo) {
    LineInfo *below = linfo->prev;
    free(linfo->file);
    delete linfo;
    linfo = below;
  }
}

uint32_t lineinfo_current(uint32_t current_physl, const char **file) {
  const char *found = nullptr;
  uint32_t logical = lineinfo_current(current_physl, found);
  if (file)
    *file = found;
  return logical;
}
