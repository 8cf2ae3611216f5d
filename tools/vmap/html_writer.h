#ifndef VMAP_HTML_WRITER_H
#define VMAP_HTML_WRITER_H

#include "summary.h"

#include <string>

// `vmap MAP --html FILE`: one self-contained page (no network, no other
// file): each region a bar to scale with its sections coloured by file and
// its holes and padding, details of a section on hover or click, and a table
// of sections with a filter box, sortable by any column.

namespace vmap {

std::string format_html(const Summary &summary);

} // namespace vmap

#endif
