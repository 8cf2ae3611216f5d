// Assertions (#assert, #unassert and "#pred(answer)" in #if): a deprecated
// extension of the system's cpp that old headers still use. A predicate
// holds answers, each a sequence of tokens compared by spelling alone; an
// answer ends at the first ")". Nothing in them is macro-expanded.

#include "engine.h"

namespace vpp {

bool Engine::parse_assertion(Token (Engine::*next)(), bool answer_required, Symbol *&pred,
                             std::vector<std::string> &answer, bool &has_answer,
                             Token *after) {
  Location loc{report_.file(), directive_line_, directive_col_};
  Expander::NoExpansion hold(expander_);
  Token t = (this->*next)();
  if (t.kind == Tok::Eof) {
    report_.error(loc, "assertion without predicate");
    return false;
  }
  if (t.kind != Tok::Name) {
    report_.error(loc, "predicate must be an identifier");
    return false;
  }
  pred = t.sym;
  answer.clear();
  has_answer = false;
  Token open = (this->*next)();
  if (open.kind != Tok::OpenParen) {
    if (answer_required) {
      report_.error(loc, "missing '(' after predicate");
      return false;
    }
    if (after)
      *after = open;
    return true;
  }
  for (;;) {
    Token a = (this->*next)();
    if (a.kind == Tok::CloseParen)
      break;
    if (a.kind == Tok::Eof) {
      report_.error(loc, "missing ')' to complete answer");
      return false;
    }
    answer.emplace_back(a.spelling());
  }
  if (answer.empty()) {
    report_.error(loc, "predicate's answer is empty");
    return false;
  }
  has_answer = true;
  if (after)
    after->kind = Tok::Eof;
  return true;
}

void Engine::do_assert(bool assert, const Token &name) {
  Location loc{report_.file(), name.line, name.col};
  report_.warning(loc, std::string("#") + (assert ? "assert" : "unassert") +
                           " is a deprecated GCC extension");
  Symbol *pred = nullptr;
  std::vector<std::string> answer;
  bool has_answer = false;
  Token after;
  if (!parse_assertion(&Engine::directive_token, assert, pred, answer, has_answer, &after))
    return;
  if (has_answer)
    check_eol(assert ? "assert" : "unassert");
  else if (after.kind != Tok::Eof)
    report_.warning("extra tokens at end of #unassert directive");
  auto found = assertions_.find(pred);
  if (assert) {
    std::vector<std::vector<std::string>> &answers = assertions_[pred];
    for (const auto &a : answers)
      if (a == answer)
        return;
    answers.push_back(std::move(answer));
  } else if (found != assertions_.end()) {
    if (!has_answer) {
      assertions_.erase(found);
      return;
    }
    auto &answers = found->second;
    for (auto i = answers.begin(); i != answers.end(); ++i) {
      if (*i == answer) {
        answers.erase(i);
        break;
      }
    }
    if (answers.empty())
      assertions_.erase(found);
  }
}

bool Engine::test_assertion(Symbol *pred, const std::vector<std::string> &answer,
                            bool has_answer) {
  auto found = assertions_.find(pred);
  if (found == assertions_.end())
    return false;
  if (!has_answer)
    return true;
  for (const auto &a : found->second)
    if (a == answer)
      return true;
  return false;
}

} // namespace vpp
