// The built-in macros: __FILE__, __LINE__, __DATE__, __TIME__, __COUNTER__,
// __INCLUDE_LEVEL__, __BASE_FILE__, and the operators _Pragma and
// __has_include that are read where they stand; the predefined ones
// (__STDC__, __STDC_HOSTED__, __ASSEMBLER__); and the token each built-in
// stands for where it is expanded. __DATE__ and __TIME__ are fixed at their
// first use, from SOURCE_DATE_EPOCH when it is set, so that a build can be
// reproduced.

#include "check.h"
#include "engine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace vpp {

void Engine::define_builtins() {
  static const struct {
    const char *name;
    Builtin kind;
  } builtins[] = {
      {"__FILE__", Builtin::File},        {"__LINE__", Builtin::Line},
      {"__DATE__", Builtin::Date},        {"__TIME__", Builtin::Time},
      {"__COUNTER__", Builtin::Counter},  {"__INCLUDE_LEVEL__", Builtin::IncludeLevel},
      {"__BASE_FILE__", Builtin::BaseFile}, {"_Pragma", Builtin::Pragma},
      {"__has_include", Builtin::HasInclude}, {"__has_include_next", Builtin::HasIncludeNext},
  };
  for (const auto &b : builtins) {
    macro_store_.emplace_back();
    Macro &m = macro_store_.back();
    m.builtin = b.kind;
    m.file = command_line_name_;
    symbols_.intern(b.name)->macro = &m;
  }
  define("__STDC__=1");
  define("__STDC_HOSTED__=1");
  define("__ASSEMBLER__=1");
}

static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

Token Engine::builtin_token(Builtin b, const Token &name, uint32_t line) {
  Token r;
  r.flags = kFromMacro;
  r.line = name.line;
  r.col = name.col;
  std::string text;
  auto quote = [](const std::string &s) {
    std::string q = "\"";
    for (char c : s) {
      if (c == '\\' || c == '"')
        q += '\\';
      q += c;
    }
    q += '"';
    return q;
  };
  switch (b) {
  case Builtin::File:
    r.kind = Tok::String;
    text = quote(report_.file() ? *report_.file() : std::string());
    break;
  case Builtin::BaseFile:
    r.kind = Tok::String;
    text = quote(base_file_);
    break;
  case Builtin::Line:
    r.kind = Tok::Number;
    text = std::to_string(line);
    break;
  case Builtin::Counter:
    r.kind = Tok::Number;
    text = std::to_string(counter_++);
    break;
  case Builtin::IncludeLevel: {
    r.kind = Tok::Number;
    int level = includes_.file_depth() - 1;
    text = std::to_string(level < 0 ? 0 : level);
    break;
  }
  case Builtin::Date:
  case Builtin::Time: {
    if (!time_known_) {
      time_known_ = true;
      time_t now = 0;
      bool ok = true;
      struct tm tm {};
      const char *epoch = getenv("SOURCE_DATE_EPOCH");
      if (epoch && *epoch) {
        char *end = nullptr;
        errno = 0;
        long long v = strtoll(epoch, &end, 10);
        if (errno || *end || v < 0 || v > 253402300799LL) {
          report_.error("environment variable SOURCE_DATE_EPOCH must expand to a non-negative "
                        "integer less than or equal to 253402300799");
          ok = false;
        } else {
          now = static_cast<time_t>(v);
          ok = gmtime_r(&now, &tm) != nullptr;
        }
      } else {
        now = time(nullptr);
        ok = now != static_cast<time_t>(-1) && localtime_r(&now, &tm) != nullptr;
      }
      if (ok) {
        char buf[64];
        snprintf(buf, sizeof buf, "\"%s %2d %4d\"", kMonths[tm.tm_mon % 12], tm.tm_mday,
                 tm.tm_year + 1900);
        date_ = buf;
        snprintf(buf, sizeof buf, "\"%02d:%02d:%02d\"", tm.tm_hour, tm.tm_min, tm.tm_sec);
        time_ = buf;
      } else {
        date_ = "\"??? ?? ????\"";
        time_ = "\"??:??:??\"";
      }
    }
    r.kind = Tok::String;
    text = b == Builtin::Date ? date_ : time_;
    break;
  }
  case Builtin::None:
  case Builtin::Pragma:
  case Builtin::HasInclude:
  case Builtin::HasIncludeNext:
    PP_CHECK(b != Builtin::None && b != Builtin::Pragma && b != Builtin::HasInclude &&
             b != Builtin::HasIncludeNext);
  }
  r.text = arena_.save(text);
  r.len = static_cast<uint32_t>(text.size());
  return r;
}

} // namespace vpp
