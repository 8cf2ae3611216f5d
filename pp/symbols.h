#ifndef VLINK_PP_SYMBOLS_H
#define VLINK_PP_SYMBOLS_H

// Identifiers are interned once: every Name token points at its Symbol,
// which carries the macro defined under that name and the expansion state.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

namespace vpp {

struct Macro;

enum class Builtin : uint8_t {
  None, File, Line, Date, Time, Counter, IncludeLevel, BaseFile, Pragma, HasInclude, HasIncludeNext,
};

struct Symbol {
  std::string_view name;
  Macro *macro = nullptr; // the current definition, if any
  bool disabled = false;  // its expansion is being rescanned
  bool poisoned = false;  // named by #pragma GCC poison: any later use is an error
  int8_t directive = -1;  // index of the directive of this name, if any
};

// Bump allocator for texts that must live as long as the engine: identifier
// names, pasted and stringified spellings, built-in expansions.
class TextArena {
public:
  const char *save(std::string_view text);

private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char *cur_ = nullptr;
  size_t left_ = 0;
};

class SymbolTable {
public:
  explicit SymbolTable(TextArena &arena);
  Symbol *intern(std::string_view name);
  // The symbol if the name was ever interned, else null.
  Symbol *find(std::string_view name) const;

private:
  void grow();
  TextArena &arena_;
  std::deque<Symbol> symbols_;
  std::vector<Symbol *> slots_; // open addressing, power-of-two size
  size_t used_ = 0;
};

} // namespace vpp

#endif
