#ifndef VMAP_JSON_WRITER_H
#define VMAP_JSON_WRITER_H

#include "summary.h"

#include <string>

// `vmap MAP --json FILE`: the summary's facts with stable keys (README.md
// lists them). The HTML page embeds the same text, with the spans.

namespace vmap {

// A JSON string literal. Besides what JSON requires, "<", ">", "&" and the
// line separators U+2028 and U+2029 are escaped, so the text is also safe
// inside an HTML <script> element.
std::string json_string(const std::string &s);

std::string summary_json(const Summary &summary, bool with_spans);

} // namespace vmap

#endif
