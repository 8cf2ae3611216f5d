#include "script_parser.h"

#include "messages.h"
#include "pattern.h"
#include "script_lexer.h"

#include <cstring>
#include <optional>

namespace vld {

namespace {

class Parser {
public:
  Parser(const std::string &path, const std::string &text, Script &script)
      : path_(path), lex_(text), script_(script) {}

  bool parse_all();
  ExprPtr parse_lone_expression();

private:
  bool fail() {
    if (!failed_) {
      if (lex_.bad_comment())
        error("%s:%d: unterminated comment", path_.c_str(), lex_.line());
      else
        error("%s:%d: syntax error at %s", path_.c_str(), lex_.line(),
              lex_.describe_next().c_str());
    }
    failed_ = true;
    return false;
  }
  bool fail_with(const char *message, const std::string &word) {
    if (!failed_)
      error("%s:%d: %s `%s'", path_.c_str(), lex_.line(), message, word.c_str());
    failed_ = true;
    return false;
  }
  bool fail_message(const char *message) {
    if (!failed_)
      error("%s:%d: %s", path_.c_str(), lex_.line(), message);
    failed_ = true;
    return false;
  }
  bool expect(const char *punct) { return lex_.accept(punct) || fail(); }
  bool keyword(const char *word) {
    if (lex_.peek_word() != word)
      return false;
    lex_.read_name();
    return true;
  }

  bool command();
  bool memory();
  bool phdrs();
  bool sections();
  bool sections_command();
  bool output_section(std::string name, int line);
  bool output_statement(OutputSectionCommand &os);
  bool input_description(InputDescription &desc, bool keep);
  bool assignment(Assignment &a, bool provide);
  bool assignment_command(const std::string &word);
  bool paren_name(std::string &out);
  bool constant(const ExprPtr &e, uint64_t &value);

  ExprPtr expression();
  ExprPtr ternary();
  ExprPtr binary(int level);
  ExprPtr unary();
  ExprPtr primary();
  ExprPtr make(Expr::Kind kind, std::string name = {}) {
    // Evaluation recurses over the tree: keep every expression small
    // enough that no input can exhaust the stack.
    if (++nodes_ > max_nodes && !failed_)
      fail_message("expression too long");
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->name = std::move(name);
    e->line = lex_.line();
    return e;
  }

  const std::string &path_;
  ScriptLexer lex_;
  Script &script_;
  bool failed_ = false;
  int depth_ = 0;
  int nodes_ = 0; // nodes of the expression being read
  static constexpr int max_nodes = 10000;
};

bool Parser::parse_all() {
  while (!failed_ && !lex_.at_end())
    if (!command())
      return fail();
  if (lex_.bad_comment())
    return fail();
  return !failed_;
}

bool Parser::paren_name(std::string &out) {
  if (!expect("("))
    return false;
  lex_.skip_space();
  out = lex_.read_section_name();
  if (out.empty())
    return fail();
  return expect(")");
}

bool Parser::command() {
  if (lex_.accept(";"))
    return true;
  std::string word = lex_.peek_word();
  if (word == "OUTPUT_ARCH" || word == "OUTPUT_FORMAT" || word == "TARGET" ||
      word == "SEARCH_DIR") {
    lex_.read_name();
    if (!expect("("))
      return false;
    std::string value = lex_.read_pattern();
    if (value.empty())
      return fail();
    // OUTPUT_FORMAT may name three formats.
    while (lex_.accept(","))
      if (lex_.read_pattern().empty())
        return fail();
    if (word == "OUTPUT_ARCH")
      script_.arch = value;
    return expect(")");
  }
  if (word == "ENTRY") {
    lex_.read_name();
    return paren_name(script_.entry);
  }
  if (word == "CHECKSUM_DATA_SECTION") {
    lex_.read_name();
    return paren_name(script_.checksum_section);
  }
  if (word == "MEMORY") {
    lex_.read_name();
    return memory();
  }
  if (word == "PHDRS") {
    lex_.read_name();
    return phdrs();
  }
  if (word == "SECTIONS") {
    lex_.read_name();
    return sections();
  }
  if (word == "INCLUDE" || word == "INPUT" || word == "GROUP" || word == "OVERLAY" ||
      word == "VERSION" || word == "INSERT") {
    return fail_with("unsupported script command", word);
  }
  if (word == "PROVIDE" || word == "PROVIDE_HIDDEN" || lex_.assignment_ahead())
    return assignment_command(word);
  return fail();
}

bool Parser::constant(const ExprPtr &e, uint64_t &value) {
  // Constant folding of the few forms a MEMORY or PHDRS value takes.
  struct Folder {
    static std::optional<uint64_t> fold(const Expr &x) {
      switch (x.kind) {
      case Expr::Number:
        return x.number;
      case Expr::Unary: {
        auto a = fold(*x.args[0]);
        if (!a)
          return std::nullopt;
        if (x.name == "-")
          return uint64_t(0) - *a;
        if (x.name == "~")
          return ~*a;
        if (x.name == "!")
          return uint64_t(*a == 0);
        return *a;
      }
      case Expr::Binary: {
        auto a = fold(*x.args[0]);
        auto b = fold(*x.args[1]);
        if (!a || !b)
          return std::nullopt;
        const std::string &op = x.name;
        if (op == "+") return *a + *b;
        if (op == "-") return *a - *b;
        if (op == "*") return *a * *b;
        if (op == "/") return *b ? std::optional<uint64_t>(*a / *b) : std::nullopt;
        if (op == "%") return *b ? std::optional<uint64_t>(*a % *b) : std::nullopt;
        if (op == "<<") return *b < 64 ? *a << *b : 0;
        if (op == ">>") return *b < 64 ? *a >> *b : 0;
        if (op == "&") return *a & *b;
        if (op == "|") return *a | *b;
        if (op == "^") return *a ^ *b;
        return std::nullopt;
      }
      case Expr::Call:
        if ((x.name == "MAX" || x.name == "MIN") && x.args.size() == 2) {
          auto a = fold(*x.args[0]);
          auto b = fold(*x.args[1]);
          if (!a || !b)
            return std::nullopt;
          return x.name == "MAX" ? std::max(*a, *b) : std::min(*a, *b);
        }
        return std::nullopt;
      default:
        return std::nullopt;
      }
    }
  };
  auto v = Folder::fold(*e);
  if (!v) {
    if (!failed_)
      error("%s:%d: the value must be a constant expression", path_.c_str(), e->line);
    failed_ = true;
    return false;
  }
  value = *v;
  return true;
}

bool Parser::memory() {
  if (!expect("{"))
    return false;
  while (!lex_.accept("}")) {
    if (lex_.at_end())
      return fail();
    MemoryRegion region;
    region.line = lex_.line();
    region.name = lex_.read_section_name();
    if (region.name.empty())
      return fail();
    if (lex_.accept("(")) {
      // Attributes: which sections without "> REGION" may go here.
      std::string attrs;
      while (lex_.peek() != ')' && !lex_.at_end()) {
        std::string w = lex_.read_pattern();
        if (w.empty())
          return fail();
        attrs += w;
      }
      if (!expect(")"))
        return false;
      bool invert = false;
      for (char c : attrs) {
        unsigned bit = 0;
        switch (c) {
        case '!': invert = !invert; continue;
        case 'a': case 'A': bit = MemoryRegion::attr_alloc; break;
        case 'r': case 'R': bit = MemoryRegion::attr_readonly; break;
        case 'w': case 'W': bit = MemoryRegion::attr_data; break;
        case 'x': case 'X': bit = MemoryRegion::attr_code; break;
        case 'l': case 'L': case 'i': case 'I': bit = MemoryRegion::attr_load; break;
        default:
          return fail_with("unknown memory region attribute in", attrs);
        }
        (invert ? region.not_attrs : region.attrs) |= bit;
      }
    }
    if (!expect(":"))
      return false;
    std::string w = lex_.peek_word();
    if (w != "ORIGIN" && w != "org" && w != "o")
      return fail();
    lex_.read_name();
    if (!expect("="))
      return false;
    ExprPtr origin = expression();
    if (!origin || !constant(origin, region.origin))
      return false;
    lex_.accept(",");
    w = lex_.peek_word();
    if (w != "LENGTH" && w != "len" && w != "l")
      return fail();
    lex_.read_name();
    if (!expect("="))
      return false;
    ExprPtr length = expression();
    if (!length || !constant(length, region.length))
      return false;
    lex_.accept(";");
    for (const MemoryRegion &r : script_.regions)
      if (r.name == region.name)
        return fail_with("memory region declared twice:", region.name);
    if (region.origin > 0xFFFFFFFFull || region.length > 0x100000000ull - region.origin) {
      if (!failed_)
        error("%s:%d: memory region `%s' does not fit the 32-bit address space", path_.c_str(),
              region.line, region.name.c_str());
      failed_ = true;
      return false;
    }
    script_.regions.push_back(std::move(region));
  }
  return true;
}

bool Parser::phdrs() {
  static const struct {
    const char *name;
    uint32_t type;
  } types[] = {{"PT_NULL", 0}, {"PT_LOAD", 1}, {"PT_DYNAMIC", 2}, {"PT_INTERP", 3},
               {"PT_NOTE", 4}, {"PT_SHLIB", 5}, {"PT_PHDR", 6},   {"PT_TLS", 7}};
  if (!expect("{"))
    return false;
  while (!lex_.accept("}")) {
    if (lex_.at_end())
      return fail();
    PhdrCommand phdr;
    phdr.line = lex_.line();
    phdr.name = lex_.read_section_name();
    if (phdr.name.empty())
      return fail();
    std::string type = lex_.peek_word();
    bool known = false;
    for (const auto &t : types)
      if (type == t.name) {
        phdr.type = t.type;
        known = true;
      }
    if (known) {
      lex_.read_name();
    } else {
      ExprPtr e = expression();
      uint64_t v = 0;
      if (!e || !constant(e, v))
        return false;
      phdr.type = uint32_t(v);
    }
    for (;;) {
      std::string w = lex_.peek_word();
      if (w == "FILEHDR" || w == "PHDRS") {
        lex_.read_name();
      } else if (w == "AT") {
        lex_.read_name();
        if (!expect("("))
          return false;
        if (!expression() || !expect(")"))
          return false;
      } else if (w == "FLAGS") {
        lex_.read_name();
        if (!expect("("))
          return false;
        ExprPtr e = expression();
        uint64_t v = 0;
        if (!e || !constant(e, v) || !expect(")"))
          return false;
        phdr.has_flags = true;
        phdr.flags = uint32_t(v);
      } else {
        break;
      }
    }
    if (!expect(";"))
      return false;
    for (const PhdrCommand &p : script_.phdrs)
      if (p.name == phdr.name)
        return fail_with("program header declared twice:", phdr.name);
    script_.phdrs.push_back(std::move(phdr));
  }
  return true;
}

bool Parser::sections() {
  if (!expect("{"))
    return false;
  script_.has_sections = true;
  while (!lex_.accept("}")) {
    if (lex_.at_end() || failed_)
      return fail();
    if (!sections_command())
      return false;
  }
  return true;
}

bool Parser::sections_command() {
  if (lex_.accept(";"))
    return true;
  std::string word = lex_.peek_word();
  if (word == "ENTRY") {
    lex_.read_name();
    return paren_name(script_.entry);
  }
  if (word == "PROVIDE" || word == "PROVIDE_HIDDEN" || lex_.assignment_ahead())
    return assignment_command(word);
  int line = lex_.line();
  std::string name = lex_.read_section_name();
  if (name.empty())
    return fail();
  return output_section(std::move(name), line);
}

bool Parser::output_section(std::string name, int line) {
  auto os = std::make_unique<OutputSectionCommand>();
  os->name = std::move(name);
  os->line = line;
  os->discard = os->name == "/DISCARD/";

  // Optional address, then an optional (TYPE).
  auto type_ahead = [&](OutputType &type) {
    if (lex_.peek() != '(')
      return false;
    // Look past "(" for a type keyword followed by ")".
    ScriptLexer probe = lex_;
    probe.accept("(");
    std::string w = probe.peek_word();
    OutputType t;
    if (w == "NOLOAD")
      t = OutputType::NoLoad;
    else if (w == "INFO" || w == "COPY" || w == "DSECT" || w == "OVERLAY")
      t = OutputType::Info;
    else if (w == "READONLY")
      t = OutputType::Normal;
    else
      return false;
    probe.read_name();
    if (!probe.accept(")"))
      return false;
    lex_ = probe;
    type = t;
    return true;
  };
  if (!type_ahead(os->type) && lex_.peek() != ':') {
    os->address = expression();
    if (!os->address)
      return false;
    type_ahead(os->type);
  }
  if (!expect(":"))
    return false;
  for (;;) {
    std::string w = lex_.peek_word();
    if (w == "AT" || w == "ALIGN" || w == "SUBALIGN") {
      lex_.read_name();
      if (!expect("("))
        return false;
      ExprPtr e = expression();
      if (!e || !expect(")"))
        return false;
      if (w == "ALIGN")
        os->align = std::move(e);
    } else if (w == "ONLY_IF_RO" || w == "ONLY_IF_RW" || w == "NOCROSSREFS") {
      return fail_with("unsupported output section keyword", w);
    } else {
      break;
    }
  }
  if (!expect("{"))
    return false;
  while (!lex_.accept("}")) {
    if (lex_.at_end() || failed_)
      return fail();
    if (!output_statement(*os))
      return false;
  }
  // Trailing attributes, possibly on the following lines.
  for (;;) {
    if (lex_.accept(">")) {
      os->region_line = lex_.line();
      os->region = lex_.read_section_name();
      if (os->region.empty())
        return fail();
    } else if (lex_.peek_word() == "AT") {
      lex_.read_name();
      if (!expect(">"))
        return false;
      if (lex_.read_section_name().empty())
        return fail();
    } else if (lex_.next_is(":")) {
      lex_.accept(":");
      std::string phdr = lex_.read_section_name();
      if (phdr.empty())
        return fail();
      os->phdrs.push_back(std::move(phdr));
    } else if (lex_.next_is("=") && !lex_.next_is("==")) {
      lex_.accept("=");
      if (!expression())
        return false;
    } else {
      break;
    }
  }
  lex_.accept(",");
  SectionsCommand cmd;
  cmd.kind = SectionsCommand::Output;
  cmd.output = std::move(os);
  script_.commands.push_back(std::move(cmd));
  return true;
}

bool Parser::output_statement(OutputSectionCommand &os) {
  if (lex_.accept(";"))
    return true;
  std::string word = lex_.peek_word();
  OutputStatement st;
  if (word == "PROVIDE" || word == "PROVIDE_HIDDEN" || lex_.assignment_ahead()) {
    bool provide = word == "PROVIDE" || word == "PROVIDE_HIDDEN";
    if (provide)
      lex_.read_name();
    st.kind = OutputStatement::Assign;
    if (!assignment(st.assign, provide))
      return false;
    os.statements.push_back(std::move(st));
    return true;
  }
  static const struct {
    const char *name;
    unsigned octets;
  } data_words[] = {{"BYTE", 1}, {"SHORT", 2}, {"LONG", 4}, {"QUAD", 8}, {"SQUAD", 8}};
  for (const auto &d : data_words) {
    if (word == d.name) {
      lex_.read_name();
      st.kind = OutputStatement::Data;
      st.data.octets = d.octets;
      st.data.line = lex_.line();
      if (!expect("("))
        return false;
      st.data.value = expression();
      if (!st.data.value || !expect(")"))
        return false;
      lex_.accept(";");
      os.statements.push_back(std::move(st));
      return true;
    }
  }
  if (word == "FILL") {
    lex_.read_name();
    st.kind = OutputStatement::Fill;
    if (!expect("("))
      return false;
    st.fill = expression();
    if (!st.fill || !expect(")"))
      return false;
    lex_.accept(";");
    os.statements.push_back(std::move(st));
    return true;
  }
  if (word == "ASSERT" || word == "CREATE_OBJECT_SYMBOLS" || word == "CONSTRUCTORS" ||
      word == "SORT" || word == "SORT_BY_NAME" || word == "SORT_BY_ALIGNMENT" ||
      word == "EXCLUDE_FILE" || word == "INCLUDE") {
    return fail_with("unsupported output section statement", word);
  }
  st.kind = OutputStatement::Input;
  if (word == "KEEP") {
    lex_.read_name();
    if (!expect("("))
      return false;
    if (!input_description(st.input, true))
      return false;
    if (!expect(")"))
      return false;
  } else if (!input_description(st.input, false)) {
    return false;
  }
  lex_.accept(";");
  os.statements.push_back(std::move(st));
  return true;
}

bool Parser::input_description(InputDescription &desc, bool keep) {
  desc.keep = keep;
  desc.line = lex_.line();
  std::string file = lex_.read_pattern();
  if (file.empty())
    return fail();
  desc.file = make_pattern(std::move(file));
  if (lex_.accept("(")) {
    for (;;) {
      if (lex_.accept(")"))
        break;
      lex_.accept(",");
      std::string w = lex_.peek_word();
      if (w == "EXCLUDE_FILE" || w == "SORT" || w == "SORT_BY_NAME" ||
          w == "SORT_BY_ALIGNMENT" || w == "SORT_NONE")
        return fail_with("unsupported input section keyword", w);
      std::string p = lex_.read_pattern();
      if (p.empty())
        return fail();
      desc.sections.push_back(make_pattern(std::move(p)));
    }
    if (desc.sections.empty())
      return fail();
  }
  return true;
}

// A symbol assignment standing as a command of its own (at top level or
// between output sections), PROVIDE and PROVIDE_HIDDEN included.
bool Parser::assignment_command(const std::string &word) {
  SectionsCommand cmd;
  cmd.kind = SectionsCommand::Assign;
  bool provide = word == "PROVIDE" || word == "PROVIDE_HIDDEN";
  if (provide)
    lex_.read_name();
  if (!assignment(cmd.assign, provide))
    return false;
  script_.commands.push_back(std::move(cmd));
  return true;
}

bool Parser::assignment(Assignment &a, bool provide) {
  a.provide = provide;
  a.line = lex_.line();
  if (provide && !expect("("))
    return false;
  a.symbol = lex_.read_name();
  if (a.symbol.empty())
    return fail();
  static const char *const ops[] = {"<<=", ">>=", "+=", "-=", "*=", "/=", "&=", "|=", "="};
  for (const char *op : ops)
    if (lex_.accept(op)) {
      a.op = op;
      break;
    }
  if (a.op.empty())
    return fail();
  if (provide && a.symbol == ".")
    return fail();
  a.value = expression();
  if (!a.value)
    return false;
  if (provide && !expect(")"))
    return false;
  return expect(";");
}

ExprPtr Parser::expression() {
  if (depth_ == 0)
    nodes_ = 0;
  if (++depth_ > 200) {
    fail_message("expression nested too deeply");
    --depth_;
    return nullptr;
  }
  ExprPtr e = ternary();
  --depth_;
  if (failed_)
    return nullptr;
  return e;
}

ExprPtr Parser::ternary() {
  ExprPtr cond = binary(0);
  if (!cond || !lex_.accept("?"))
    return cond;
  ExprPtr yes = expression();
  if (!yes || !expect(":"))
    return nullptr;
  ExprPtr no = expression();
  if (!no)
    return nullptr;
  ExprPtr e = make(Expr::Ternary);
  e->args.push_back(std::move(cond));
  e->args.push_back(std::move(yes));
  e->args.push_back(std::move(no));
  return e;
}

ExprPtr Parser::binary(int level) {
  static const std::vector<std::vector<const char *>> levels = {
      {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<=", ">=", "<", ">"},
      {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
  if (level >= int(levels.size()))
    return unary();
  ExprPtr left = binary(level + 1);
  while (left && !failed_) {
    const char *found = nullptr;
    for (const char *op : levels[level])
      if (lex_.next_is(op)) {
        found = op;
        break;
      }
    if (!found)
      break;
    // "|" and "&" must not swallow "||", "&&", "|=", "&=" (next_is handles
    // the longer operators).
    lex_.accept(found);
    ExprPtr right = binary(level + 1);
    if (!right)
      return nullptr;
    ExprPtr e = make(Expr::Binary, found);
    e->args.push_back(std::move(left));
    e->args.push_back(std::move(right));
    left = std::move(e);
  }
  return left;
}

ExprPtr Parser::unary() {
  for (const char *op : {"-", "!", "~", "+"}) {
    if (lex_.next_is(op)) {
      lex_.accept(op);
      if (++depth_ > 200) {
        fail_message("expression nested too deeply");
        return nullptr;
      }
      ExprPtr operand = unary();
      --depth_;
      if (!operand)
        return nullptr;
      ExprPtr e = make(Expr::Unary, op);
      e->args.push_back(std::move(operand));
      return e;
    }
  }
  return primary();
}

ExprPtr Parser::primary() {
  if (failed_)
    return nullptr;
  if (lex_.accept("(")) {
    ExprPtr e = expression();
    if (!e || !expect(")"))
      return nullptr;
    return e;
  }
  uint64_t number = 0;
  bool overflow = false;
  if (lex_.read_number(number, overflow)) {
    if (overflow) {
      fail_message("number too large");
      return nullptr;
    }
    ExprPtr e = make(Expr::Number);
    e->number = number;
    return e;
  }
  std::string name = lex_.read_name();
  if (name.empty()) {
    fail();
    return nullptr;
  }
  if (name == ".")
    return make(Expr::Dot);
  if (name == "SIZEOF_HEADERS") {
    ExprPtr e = make(Expr::Number);
    e->number = 0;
    return e;
  }
  if (!lex_.next_is("("))
    return make(Expr::Symbol, name);

  static const struct {
    const char *name;
    int min_args, max_args;
    bool section_arg;
  } functions[] = {{"ALIGN", 1, 2, false},   {"ABSOLUTE", 1, 1, false}, {"MAX", 2, 2, false},
                   {"MIN", 2, 2, false},     {"ADDR", 1, 1, true},      {"SIZEOF", 1, 1, true},
                   {"LOADADDR", 1, 1, true}, {"ALIGNOF", 1, 1, true},   {"ORIGIN", 1, 1, true},
                   {"LENGTH", 1, 1, true},   {"DEFINED", 1, 1, true},   {"NEXT", 1, 1, false},
                   {"CONSTANT", 1, 1, true}};
  for (const auto &f : functions) {
    if (name != f.name)
      continue;
    lex_.accept("(");
    ExprPtr call = make(Expr::Call, name);
    if (f.section_arg) {
      std::string arg = lex_.read_section_name();
      if (arg.empty()) {
        fail();
        return nullptr;
      }
      ExprPtr a = make(Expr::Symbol, arg);
      call->args.push_back(std::move(a));
    } else {
      for (int i = 0; i < f.max_args; ++i) {
        if (i > 0 && !lex_.accept(","))
          break;
        ExprPtr a = expression();
        if (!a)
          return nullptr;
        call->args.push_back(std::move(a));
      }
      if (int(call->args.size()) < f.min_args) {
        fail();
        return nullptr;
      }
    }
    if (!expect(")"))
      return nullptr;
    if (name == "CONSTANT") {
      const std::string &c = call->args[0]->name;
      if (c != "MAXPAGESIZE" && c != "COMMONPAGESIZE") {
        fail_with("unknown constant", c);
        return nullptr;
      }
      ExprPtr e = make(Expr::Number);
      e->number = 1;
      return e;
    }
    return call;
  }
  fail_with("unknown function", name);
  return nullptr;
}

ExprPtr Parser::parse_lone_expression() {
  ExprPtr e = expression();
  if (e && !lex_.at_end()) {
    fail();
    return nullptr;
  }
  return e;
}

} // namespace

bool parse_script(const std::string &path, const std::string &text, Script &script) {
  script.path = path;
  if (text.find('\0') != std::string::npos) {
    error("%s: not a linker script (it holds NUL characters)", path.c_str());
    return false;
  }
  Parser parser(path, text, script);
  return parser.parse_all();
}

ExprPtr parse_expression_text(const std::string &what, const std::string &text) {
  Script dummy;
  Parser parser(what, text, dummy);
  return parser.parse_lone_expression();
}

} // namespace vld
