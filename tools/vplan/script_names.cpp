// The link-script language's rules for names, as its lexer applies them
// (link/linkscript.g): the keywords, and the characters of a SYMBOL.
#include "script_names.h"

#include <cstdio>
#include <strings.h>

namespace vplan {

namespace {

const char *const keywords[] = {"CHIP",     "REGION",   "CODE",     "DATA",    "NOLOAD",
                                "SUBREGION", "OVERLAY", "BALANCED", "CIRCULAR", "KEEP",
                                "OVERRIDE", "SEGMENT",  "START",    "CHECKSUM_REGION"};

// Byte classes of the C locale, as the lexer's.
bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool first_char(char c) { return letter(c) || c == '_' || c == '$'; }
bool later_char(char c) { return letter(c) || digit(c) || c == '_' || c == '.'; }

std::string shown(char c) {
  if (c >= 0x20 && c < 0x7f)
    return std::string("'") + c + "'";
  char text[8];
  snprintf(text, sizeof text, "0x%02x", static_cast<unsigned char>(c));
  return text;
}

} // namespace

bool is_keyword(const std::string &word) {
  for (const char *keyword : keywords)
    if (strcasecmp(word.c_str(), keyword) == 0)
      return true;
  return false;
}

std::string why_unwritable(const std::string &name) {
  if (name.empty())
    return "is empty";
  if (!first_char(name[0]))
    return "starts with " + shown(name[0]) + ", and a name starts with a letter, '_' or '$'";
  for (size_t i = 1; i < name.size(); ++i)
    if (!later_char(name[i]))
      return "holds " + shown(name[i]) +
             ", and a name holds only letters, digits, '_' and '.' after its first character";
  if (is_keyword(name))
    return "is a keyword of the link-script language";
  return std::string();
}

std::string writable_form(const std::string &name) {
  std::string result;
  for (char c : name) {
    if (result.empty() ? first_char(c) : later_char(c))
      result += c;
    else if (!result.empty())
      result += '_';
  }
  if (result.empty())
    result = "_";
  if (is_keyword(result))
    result += '_';
  return result;
}

} // namespace vplan
