#ifndef VLINK_PP_CONTEXT_STACK_H
#define VLINK_PP_CONTEXT_STACK_H

// The expansion contexts: the stack of token lists the expander reads from
// before it reads the files (see expander.cpp for how they are used). Each
// context is a macro's replacement, an argument being pre-expanded, or a
// few tokens pushed back; the macro of a context is disabled while the
// context is live, which is what stops a macro from expanding inside its
// own replacement.
//
// The stack also recycles the token vectors its contexts owned, so that an
// expansion does not allocate once the run has warmed up.

#include "symbols.h"
#include "token.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace vpp {

struct Context {
  Symbol *macro = nullptr; // disabled while this context is live
  const Token *cur = nullptr;
  const Token *end = nullptr;
  std::vector<Token> own; // the tokens, when the context owns them
  uint32_t exp_line = 0;  // the line __LINE__ means inside it
};

class ContextStack {
public:
  ContextStack() = default;
  ContextStack(const ContextStack &) = delete;
  ContextStack &operator=(const ContextStack &) = delete;
  ~ContextStack() { clear(); }

  bool empty() const { return contexts_.empty(); }
  Context &top() { return contexts_.back(); }
  const Context &top() const { return contexts_.back(); }

  // A context over tokens it owns.
  void push(Symbol *macro, std::vector<Token> &&tokens, uint32_t exp_line) {
    Context &c = contexts_.emplace_back();
    c.macro = macro;
    c.own = std::move(tokens);
    c.cur = c.own.data();
    c.end = c.own.data() + c.own.size();
    enter(c, exp_line);
  }
  // A context over tokens that outlive it: a macro body, an argument.
  void push_view(Symbol *macro, const std::vector<Token> &tokens, uint32_t exp_line) {
    Context &c = contexts_.emplace_back();
    c.macro = macro;
    c.cur = tokens.data();
    c.end = tokens.data() + tokens.size();
    enter(c, exp_line);
  }
  void pop() {
    Context &c = contexts_.back();
    if (c.macro)
      c.macro->disabled = false;
    give_vector(std::move(c.own));
    contexts_.pop_back();
  }
  void clear() {
    while (!contexts_.empty())
      pop();
  }

  // Sets the live contexts aside (their macros stay disabled) and starts
  // an empty stack; resume puts them back once that is empty again.
  std::vector<Context> suspend() { return std::exchange(contexts_, {}); }
  void resume(std::vector<Context> &&saved) { contexts_ = std::move(saved); }

  // An empty token vector, from the recycled ones when there is one.
  std::vector<Token> take_vector() {
    if (pool_.empty())
      return {};
    std::vector<Token> v = std::move(pool_.back());
    pool_.pop_back();
    v.clear();
    return v;
  }
  void give_vector(std::vector<Token> &&v) {
    if (v.capacity() && pool_.size() < 256)
      pool_.push_back(std::move(v));
  }

private:
  static void enter(Context &c, uint32_t exp_line) {
    c.exp_line = exp_line;
    if (c.macro)
      c.macro->disabled = true;
  }

  std::vector<Context> contexts_;
  std::vector<std::vector<Token>> pool_;
};

} // namespace vpp

#endif
