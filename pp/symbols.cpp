#include "symbols.h"

#include <cstring>

namespace vpp {

const char *TextArena::save(std::string_view text) {
  size_t need = text.size() + 1;
  if (need > left_) {
    size_t size = need > 16384 ? need : 65536;
    blocks_.push_back(std::make_unique<char[]>(size));
    cur_ = blocks_.back().get();
    left_ = size;
  }
  char *out = cur_;
  if (!text.empty())
    memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  cur_ += need;
  left_ -= need;
  return out;
}

static size_t hash_name(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s)
    h = (h ^ c) * 1099511628211ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

SymbolTable::SymbolTable(TextArena &arena) : arena_(arena), slots_(1024, nullptr) {}

Symbol *SymbolTable::find(std::string_view name) const {
  size_t mask = slots_.size() - 1;
  for (size_t i = hash_name(name) & mask;; i = (i + 1) & mask) {
    Symbol *s = slots_[i];
    if (!s)
      return nullptr;
    if (s->name == name)
      return s;
  }
}

Symbol *SymbolTable::intern(std::string_view name) {
  size_t mask = slots_.size() - 1;
  size_t i = hash_name(name) & mask;
  for (;; i = (i + 1) & mask) {
    Symbol *s = slots_[i];
    if (!s)
      break;
    if (s->name == name)
      return s;
  }
  symbols_.emplace_back();
  Symbol *sym = &symbols_.back();
  sym->name = std::string_view(arena_.save(name), name.size());
  slots_[i] = sym;
  if (++used_ * 2 > slots_.size())
    grow();
  return sym;
}

void SymbolTable::grow() {
  std::vector<Symbol *> old(slots_.size() * 2, nullptr);
  old.swap(slots_);
  size_t mask = slots_.size() - 1;
  for (Symbol *s : old) {
    if (!s)
      continue;
    size_t i = hash_name(s->name) & mask;
    while (slots_[i])
      i = (i + 1) & mask;
    slots_[i] = s;
  }
}

} // namespace vpp
