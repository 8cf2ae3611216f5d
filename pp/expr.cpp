// Integer constant expressions of #if and #elif: intmax_t and uintmax_t
// arithmetic with the usual conversions, "defined", short-circuit
// evaluation (no errors from operands that are not evaluated) and "?:".

#include "engine.h"

#include <cstring>
#include <limits>

namespace vpp {

namespace {

struct Value {
  uint64_t v = 0;
  bool is_unsigned = false;
  int64_t s() const { return static_cast<int64_t>(v); }
  bool negative() const { return !is_unsigned && s() < 0; }
};

constexpr int kMaxDepth = 2000;

} // namespace

class ExprParser {
public:
  // Messages go to `report` at `where`, the directive's position.
  ExprParser(Reporter &report, const Location &where, std::vector<Token> &toks,
             const std::string &directive)
      : report_(report), where_(where), toks_(toks), directive_(directive) {}

  bool parse(bool &result) {
    if (toks_.empty()) {
      fail("#" + directive_ + " with no expression");
      return false;
    }
    Value v;
    if (!comma(v, true))
      return false;
    if (pos_ < toks_.size()) {
      const Token &t = toks_[pos_];
      if (t.kind == Tok::CloseParen)
        fail("missing '(' in expression");
      else if (t.kind == Tok::Colon)
        fail("':' without preceding '?'");
      else
        fail("missing binary operator before token \"" + std::string(t.spelling()) + "\"");
      return false;
    }
    result = v.v != 0;
    return true;
  }

private:
  void fail(const std::string &msg) {
    if (!failed_)
      report_.error(where_, msg);
    failed_ = true;
  }
  void warn(const std::string &msg, bool eval) {
    if (eval && !failed_)
      report_.warning(where_, msg);
  }
  const Token *peek() const { return pos_ < toks_.size() ? &toks_[pos_] : nullptr; }
  bool at(Tok k) const { return pos_ < toks_.size() && toks_[pos_].kind == k; }

  bool no_right_operand(const Token &op) {
    fail("operator '" + std::string(op.spelling()) + "' has no right operand");
    return false;
  }

  bool comma(Value &v, bool eval) {
    if (!conditional(v, eval))
      return false;
    while (at(Tok::Comma)) {
      const Token &op = toks_[pos_++];
      if (!peek())
        return no_right_operand(op);
      if (!conditional(v, eval))
        return false;
    }
    return true;
  }

  bool conditional(Value &v, bool eval) {
    if (++depth_ > kMaxDepth) {
      fail("#" + directive_ + " expression nested too deeply");
      return false;
    }
    bool ok = conditional_inner(v, eval);
    --depth_;
    return ok;
  }

  bool conditional_inner(Value &v, bool eval) {
    if (!binary(v, 0, eval))
      return false;
    if (!at(Tok::Query))
      return true;
    const Token &q = toks_[pos_++];
    if (!peek())
      return no_right_operand(q);
    bool cond = v.v != 0;
    Value a, b;
    if (!comma(a, eval && cond))
      return false;
    if (!at(Tok::Colon)) {
      fail("'?' without following ':'");
      return false;
    }
    const Token &c = toks_[pos_++];
    if (!peek())
      return no_right_operand(c);
    if (!conditional(b, eval && !cond))
      return false;
    v = cond ? a : b;
    v.is_unsigned = a.is_unsigned || b.is_unsigned;
    return true;
  }

  static int precedence(Tok k) {
    switch (k) {
    case Tok::OrOr: return 1;
    case Tok::AndAnd: return 2;
    case Tok::Or: return 3;
    case Tok::Xor: return 4;
    case Tok::And: return 5;
    case Tok::EqEq:
    case Tok::NotEq: return 6;
    case Tok::Less:
    case Tok::Greater:
    case Tok::LessEq:
    case Tok::GreaterEq: return 7;
    case Tok::LShift:
    case Tok::RShift: return 8;
    case Tok::Plus:
    case Tok::Minus: return 9;
    case Tok::Mult:
    case Tok::Div:
    case Tok::Mod: return 10;
    default: return -1;
    }
  }

  bool binary(Value &lhs, int min_prec, bool eval) {
    if (!unary(lhs, eval))
      return false;
    for (;;) {
      const Token *op = peek();
      int prec = op ? precedence(op->kind) : -1;
      if (prec < min_prec || prec < 0)
        return true;
      ++pos_;
      if (!peek())
        return no_right_operand(*op);
      bool rhs_eval = eval;
      if (op->kind == Tok::AndAnd)
        rhs_eval = eval && lhs.v != 0;
      else if (op->kind == Tok::OrOr)
        rhs_eval = eval && lhs.v == 0;
      Value rhs;
      if (!binary(rhs, prec + 1, rhs_eval))
        return false;
      if (!apply(*op, lhs, rhs, eval))
        return false;
    }
  }

  void check_promotion(const Token &op, const Value &l, const Value &r, bool eval) {
    if (l.is_unsigned == r.is_unsigned)
      return;
    if (r.is_unsigned && l.negative())
      warn("the left operand of \"" + std::string(op.spelling()) +
               "\" changes sign when promoted", eval);
    else if (l.is_unsigned && r.negative())
      warn("the right operand of \"" + std::string(op.spelling()) +
               "\" changes sign when promoted", eval);
  }

  bool apply(const Token &op, Value &l, Value r, bool eval) {
    Tok k = op.kind;
    if (k == Tok::AndAnd || k == Tok::OrOr) {
      bool res = k == Tok::AndAnd ? (l.v && r.v) : (l.v || r.v);
      l.v = res;
      l.is_unsigned = false;
      return true;
    }
    if (k == Tok::LShift || k == Tok::RShift) {
      shift(l, r, k == Tok::LShift, eval);
      return true;
    }
    check_promotion(op, l, r, eval);
    bool uns = l.is_unsigned || r.is_unsigned;
    switch (k) {
    case Tok::EqEq: l.v = l.v == r.v; l.is_unsigned = false; return true;
    case Tok::NotEq: l.v = l.v != r.v; l.is_unsigned = false; return true;
    case Tok::Less:
    case Tok::Greater:
    case Tok::LessEq:
    case Tok::GreaterEq: {
      bool lt = uns ? l.v < r.v : l.s() < r.s();
      bool gt = uns ? l.v > r.v : l.s() > r.s();
      bool res = k == Tok::Less ? lt : k == Tok::Greater ? gt : k == Tok::LessEq ? !gt : !lt;
      l.v = res;
      l.is_unsigned = false;
      return true;
    }
    case Tok::And: l.v &= r.v; break;
    case Tok::Or: l.v |= r.v; break;
    case Tok::Xor: l.v ^= r.v; break;
    case Tok::Plus: {
      uint64_t res = l.v + r.v;
      if (!uns && ((l.s() >= 0) == (r.s() >= 0)) && ((static_cast<int64_t>(res) >= 0) != (l.s() >= 0)))
        warn("integer overflow in preprocessor expression", eval);
      l.v = res;
      break;
    }
    case Tok::Minus: {
      uint64_t res = l.v - r.v;
      if (!uns && ((l.s() >= 0) != (r.s() >= 0)) && ((static_cast<int64_t>(res) >= 0) != (l.s() >= 0)))
        warn("integer overflow in preprocessor expression", eval);
      l.v = res;
      break;
    }
    case Tok::Mult: {
      if (uns) {
        l.v *= r.v;
      } else {
        int64_t res;
        if (__builtin_mul_overflow(l.s(), r.s(), &res))
          warn("integer overflow in preprocessor expression", eval);
        l.v = l.v * r.v;
      }
      break;
    }
    case Tok::Div:
    case Tok::Mod: {
      if (r.v == 0) {
        if (eval) {
          fail("division by zero in #" + directive_);
          return false;
        }
        l.v = 0;
        break;
      }
      if (uns) {
        l.v = k == Tok::Div ? l.v / r.v : l.v % r.v;
      } else if (l.s() == std::numeric_limits<int64_t>::min() && r.s() == -1) {
        if (k == Tok::Div)
          warn("integer overflow in preprocessor expression", eval);
        else
          l.v = 0;
      } else {
        l.v = static_cast<uint64_t>(k == Tok::Div ? l.s() / r.s() : l.s() % r.s());
      }
      break;
    }
    default: break;
    }
    l.is_unsigned = uns;
    return true;
  }

  void shift(Value &l, Value r, bool left, bool eval) {
    // A negative count shifts the other way.
    uint64_t n = r.v;
    if (!r.is_unsigned && r.s() < 0) {
      left = !left;
      n = static_cast<uint64_t>(-(r.s() + 1)) + 1;
    }
    if (left) {
      if (n >= 64) {
        if (!l.is_unsigned && l.v != 0)
          warn("integer overflow in preprocessor expression", eval);
        l.v = 0;
        return;
      }
      uint64_t res = l.v << n;
      if (!l.is_unsigned && (static_cast<int64_t>(res) >> n) != l.s())
        warn("integer overflow in preprocessor expression", eval);
      l.v = res;
    } else {
      if (n >= 64) {
        l.v = l.negative() ? ~uint64_t(0) : 0;
        return;
      }
      l.v = l.is_unsigned ? l.v >> n : static_cast<uint64_t>(l.s() >> n);
    }
  }

  bool unary(Value &v, bool eval) {
    const Token *t = peek();
    if (!t) {
      fail("#" + directive_ + " with no expression");
      return false;
    }
    switch (t->kind) {
    case Tok::Plus:
    case Tok::Minus:
    case Tok::Not:
    case Tok::Compl: {
      ++pos_;
      if (!peek())
        return no_right_operand(*t);
      if (++depth_ > kMaxDepth) {
        fail("#" + directive_ + " expression nested too deeply");
        return false;
      }
      bool ok = unary(v, eval);
      --depth_;
      if (!ok)
        return false;
      if (t->kind == Tok::Minus) {
        if (!v.is_unsigned && v.s() == std::numeric_limits<int64_t>::min())
          warn("integer overflow in preprocessor expression", eval);
        v.v = 0 - v.v;
      } else if (t->kind == Tok::Not) {
        v.v = v.v == 0;
        v.is_unsigned = false;
      } else if (t->kind == Tok::Compl) {
        v.v = ~v.v;
      }
      return true;
    }
    case Tok::OpenParen: {
      ++pos_;
      if (at(Tok::CloseParen)) {
        fail("missing expression between '(' and ')'");
        return false;
      }
      if (!comma(v, eval))
        return false;
      if (!at(Tok::CloseParen)) {
        fail("missing ')' in expression");
        return false;
      }
      ++pos_;
      return true;
    }
    case Tok::Number:
      ++pos_;
      return number(*t, v);
    case Tok::Char:
      ++pos_;
      return character(*t, v);
    case Tok::Name:
      ++pos_;
      v = Value{};
      return true;
    default:
      break;
    }
    if (precedence(t->kind) > 0 || t->kind == Tok::Query || t->kind == Tok::Colon ||
        t->kind == Tok::Comma) {
      fail("operator '" + std::string(t->spelling()) + "' has no left operand");
      return false;
    }
    if (t->kind == Tok::CloseParen) {
      fail("missing expression between '(' and ')'");
      return false;
    }
    fail("token \"" + std::string(t->spelling()) + "\" is not valid in preprocessor expressions");
    return false;
  }

  bool number(const Token &t, Value &v) {
    std::string_view s = t.spelling();
    size_t i = 0;
    int base = 10;
    if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
      base = 16;
      i = 2;
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'b' || s[1] == 'B')) {
      base = 2;
      i = 2;
    } else if (s[0] == '0') {
      base = 8;
    }
    size_t digits_start = i;
    // Floating constants have a point or an exponent.
    bool is_float = false;
    for (size_t j = 0; j < s.size(); ++j) {
      char c = s[j];
      if (c == '.' || ((c == '+' || c == '-') && j > 0))
        is_float = true;
    }
    if (base != 16 && base != 2) {
      size_t j = 0;
      while (j < s.size() && s[j] >= '0' && s[j] <= '9')
        ++j;
      if (j < s.size() && (s[j] == 'e' || s[j] == 'E'))
        is_float = true;
    }
    if (is_float) {
      fail("floating constant in preprocessor expression");
      return false;
    }
    uint64_t val = 0;
    bool overflow = false;
    for (; i < s.size(); ++i) {
      char c = s[i];
      int d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        break;
      if (d >= base) {
        if (base == 8 && d < 10) {
          fail(std::string("invalid digit \"") + c + "\" in octal constant");
          return false;
        }
        if (base == 2 && d < 10) {
          fail(std::string("invalid digit \"") + c + "\" in binary constant");
          return false;
        }
        break;
      }
      unsigned __int128 wide = static_cast<unsigned __int128>(val) * base + d;
      if (wide > std::numeric_limits<uint64_t>::max())
        overflow = true;
      val = static_cast<uint64_t>(wide);
    }
    if ((base == 16 || base == 2) && i == digits_start) {
      fail("invalid suffix \"" + std::string(s.substr(1)) + "\" on integer constant");
      return false;
    }
    std::string_view suffix = s.substr(i);
    bool u = false;
    int l = 0;
    bool suffix_ok = true;
    for (size_t j = 0; j < suffix.size() && suffix_ok; ++j) {
      char c = suffix[j];
      if ((c == 'u' || c == 'U') && !u) {
        u = true;
      } else if ((c == 'l' || c == 'L') && l == 0) {
        l = 1;
        if (j + 1 < suffix.size() && suffix[j + 1] == c) {
          l = 2;
          ++j;
        }
      } else {
        suffix_ok = false;
      }
    }
    if (!suffix_ok) {
      fail("invalid suffix \"" + std::string(suffix) + "\" on integer constant");
      return false;
    }
    v.v = val;
    v.is_unsigned = u;
    if (overflow) {
      warn("integer constant is too large for its type", true);
      v.is_unsigned = true;
    } else if (!u && val > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      if (base == 10)
        warn("integer constant is so large that it is unsigned", true);
      v.is_unsigned = true;
    }
    return true;
  }

  static int hex_digit(char c) {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    return -1;
  }

  // Appends code point cp to `units`: as its UTF-8 octets for a narrow
  // constant (the execution character set), as itself for a wide one.
  static void put_code_point(std::vector<uint32_t> &units, uint32_t cp, bool wide) {
    if (wide || cp < 0x80) {
      units.push_back(cp);
    } else if (cp < 0x800) {
      units.push_back(0xc0 | (cp >> 6));
      units.push_back(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
      units.push_back(0xe0 | (cp >> 12));
      units.push_back(0x80 | ((cp >> 6) & 0x3f));
      units.push_back(0x80 | (cp & 0x3f));
    } else {
      units.push_back(0xf0 | ((cp >> 18) & 0x07));
      units.push_back(0x80 | ((cp >> 12) & 0x3f));
      units.push_back(0x80 | ((cp >> 6) & 0x3f));
      units.push_back(0x80 | (cp & 0x3f));
    }
  }

  // A character constant: 'c' (char: 8 bits, signed), a multi-character
  // 'ab' (int: 32 bits, the characters in order from the high end), L'c'
  // (wchar_t: 32 bits, signed; of several characters the last counts).
  bool character(const Token &t, Value &v) {
    std::string_view s = t.spelling();
    bool wide = s[0] == 'L';
    s = s.substr(wide ? 2 : 1, s.size() - (wide ? 3 : 2));
    const uint32_t width = wide ? 32 : 8;
    const uint32_t mask = wide ? 0xffffffffu : 0xffu;
    std::vector<uint32_t> units;
    for (size_t i = 0; i < s.size();) {
      auto c = static_cast<unsigned char>(s[i]);
      if (c != '\\') {
        if (!wide || c < 0x80) {
          units.push_back(c);
          ++i;
          continue;
        }
        // A wide constant holds the code point of a UTF-8 sequence.
        size_t n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
        uint32_t cp = n == 1 ? c : c & (0x7f >> n);
        size_t j = 1;
        for (; j < n && i + j < s.size() && (s[i + j] & 0xc0) == 0x80; ++j)
          cp = (cp << 6) | (s[i + j] & 0x3f);
        units.push_back(j == n ? cp : c);
        i += j == n ? n : 1;
        continue;
      }
      char e = i + 1 < s.size() ? s[i + 1] : '\\';
      i += 2;
      uint32_t value = 0;
      switch (e) {
      case '\\': case '\'': case '"': case '?': value = static_cast<unsigned char>(e); break;
      case '(': case '{': case '[': case '%': value = static_cast<unsigned char>(e); break;
      case 'a': value = 7; break;
      case 'b': value = 8; break;
      case 'f': value = 12; break;
      case 'n': value = 10; break;
      case 'r': value = 13; break;
      case 't': value = 9; break;
      case 'v': value = 11; break;
      case 'e': case 'E': value = 27; break;
      case 'x': {
        bool any = false, overflow = false;
        uint64_t x = 0;
        for (int d; i < s.size() && (d = hex_digit(s[i])) >= 0; ++i) {
          any = true;
          x = (x << 4) | static_cast<uint64_t>(d);
          if (x > mask)
            overflow = true;
          x &= 0xffffffffu;
        }
        if (!any) {
          fail("\\x used with no following hex digits");
          return false;
        }
        if (overflow)
          warn("hex escape sequence out of range", true);
        value = static_cast<uint32_t>(x) & mask;
        break;
      }
      case 'u':
      case 'U': {
        size_t want = e == 'u' ? 4 : 8, got = 0;
        uint32_t cp = 0;
        for (int d; got < want && i < s.size() && (d = hex_digit(s[i])) >= 0; ++i, ++got)
          cp = (cp << 4) | static_cast<uint32_t>(d);
        if (got < want) {
          fail("incomplete universal character name \\" + std::string(1, e) +
               std::string(s.substr(i - got, got)));
          return false;
        }
        warn("universal character names are only valid in C++ and C99", true);
        put_code_point(units, cp, wide);
        continue;
      }
      default:
        if (e >= '0' && e <= '7') {
          value = static_cast<uint32_t>(e - '0');
          for (int n = 1; n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++n, ++i)
            value = value * 8 + static_cast<uint32_t>(s[i] - '0');
          if (value > mask) {
            warn("octal escape sequence out of range", true);
            value &= mask;
          }
          break;
        }
        warn(std::string("unknown escape sequence: '\\") + e + "'", true);
        value = static_cast<unsigned char>(e);
        break;
      }
      units.push_back(value);
    }
    if (units.empty()) {
      fail("empty character constant");
      return false;
    }
    uint32_t result = 0;
    uint32_t bits = width;
    if (wide) {
      if (units.size() > 1)
        warn("character constant too long for its type", true);
      result = units.back();
    } else {
      for (uint32_t u : units)
        result = (result << 8) | (u & 0xff);
      if (units.size() > 4)
        warn("character constant too long for its type", true);
      else if (units.size() > 1)
        warn("multi-character character constant", true);
      if (units.size() > 1)
        bits = 32;
    }
    // Sign-extend from the type's width (char, int and wchar_t are signed).
    uint64_t sign = uint64_t(1) << (bits - 1);
    uint64_t r = bits == 32 ? result : (result & 0xff);
    v.v = (r ^ sign) - sign;
    v.is_unsigned = false;
    return true;
  }

  Reporter &report_;
  Location where_;
  std::vector<Token> &toks_;
  std::string directive_;
  size_t pos_ = 0;
  int depth_ = 0;
  bool failed_ = false;
};

bool Engine::eval_condition(Symbol **guard) {
  std::vector<Token> toks = expander_.take_vector();
  // Recognises "#if !defined X" and "#if !defined(X)" as an include guard.
  enum { Start, Not, Name, Close, Invalid } guard_state = Start;
  Symbol *guard_sym = nullptr;
  bool ok = true;
  std::string directive = guard ? "if" : "elif";
  Token pending; // read after a predicate without an answer
  bool have_pending = false;
  for (;;) {
    Token t = have_pending ? pending : directive_token_expanded();
    have_pending = false;
    if (t.kind == Tok::Eof)
      break;
    if (t.kind == Tok::Hash) {
      Location loc{report_.file(), directive_line_, directive_col_};
      report_.warning(loc, "assertions are a deprecated extension");
      Symbol *pred = nullptr;
      std::vector<std::string> answer;
      bool has_answer = false;
      if (!parse_assertion(&Engine::directive_token_expanded, false, pred, answer, has_answer,
                           &pending)) {
        ok = false;
        break;
      }
      have_pending = !has_answer;
      guard_state = Invalid;
      Token v;
      v.kind = Tok::Number;
      v.text = test_assertion(pred, answer, has_answer) ? "1" : "0";
      v.len = 1;
      toks.push_back(v);
      continue;
    }
    bool from_file = !(t.flags & kFromMacro);
    if (t.kind == Tok::Name && t.sym == sym_defined_) {
      Expander::NoExpansion hold(expander_); // the name is read as it is
      Token n = directive_token_expanded();
      bool paren = n.kind == Tok::OpenParen;
      if (paren)
        n = directive_token_expanded();
      if (n.kind != Tok::Name) {
        report_.error(Location{report_.file(), directive_line_, directive_col_},
                      "operator \"defined\" requires an identifier");
        ok = false;
        break;
      }
      if (paren) {
        Token c = directive_token_expanded();
        if (c.kind != Tok::CloseParen) {
          report_.error(Location{report_.file(), directive_line_, directive_col_},
                        "missing ')' after \"defined\"");
          ok = false;
          break;
        }
      }
      if (guard_state == Not && from_file) {
        guard_state = paren ? Close : Name;
        guard_sym = n.sym;
      } else {
        guard_state = Invalid;
      }
      Token v;
      v.kind = Tok::Number;
      v.text = n.sym->macro ? "1" : "0";
      v.len = 1;
      toks.push_back(v);
      continue;
    }
    if (t.kind == Tok::Name && t.sym->macro &&
        (t.sym->macro->builtin == Builtin::HasInclude ||
         t.sym->macro->builtin == Builtin::HasIncludeNext)) {
      bool found = false;
      if (!has_include(t, t.sym->macro->builtin == Builtin::HasIncludeNext, found)) {
        ok = false;
        break;
      }
      guard_state = Invalid;
      Token v;
      v.kind = Tok::Number;
      v.text = found ? "1" : "0";
      v.len = 1;
      toks.push_back(v);
      continue;
    }
    guard_state = (guard_state == Start && t.kind == Tok::Not && from_file) ? Not : Invalid;
    toks.push_back(t);
  }
  bool result = false;
  if (ok) {
    ExprParser parser(report_, Location{report_.file(), directive_line_, directive_col_}, toks,
                      directive);
    ok = parser.parse(result);
  }
  if (guard && ok && (guard_state == Name || guard_state == Close))
    *guard = guard_sym;
  expander_.give_vector(std::move(toks));
  return ok && result;
}

} // namespace vpp
