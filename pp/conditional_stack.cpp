#include "conditional_stack.h"

namespace vpp {

void ConditionalStack::enter_file() {
  file_start_.push_back(open_.size());
  guard_valid_ = true;
  guard_ = nullptr;
}

std::span<const OpenConditional> ConditionalStack::open_in_file() const {
  size_t start = file_start_.empty() ? 0 : file_start_.back();
  return std::span<const OpenConditional>(open_).subspan(start);
}

Symbol *ConditionalStack::leave_file() {
  if (!file_start_.empty()) {
    open_.resize(file_start_.back());
    file_start_.pop_back();
  }
  Symbol *guard = guard_valid_ ? guard_ : nullptr;
  guard_valid_ = false;
  skipping_ = false; // an #include is only ever read on a line not skipped
  return guard;
}

void ConditionalStack::open(uint32_t line, uint32_t col, bool take, uint8_t type, Symbol *guard) {
  OpenConditional c;
  c.line = line;
  c.col = col;
  c.was_skipping = skipping_;
  c.skip_elses = skipping_ || take;
  c.type = type;
  // Only the first group of a file, with nothing before it, can guard it.
  c.guard = guard_valid_ && !guard_ ? guard : nullptr;
  open_.push_back(c);
  skipping_ = !take;
}

OpenConditional *ConditionalStack::innermost() {
  size_t start = file_start_.empty() ? 0 : file_start_.back();
  return open_.size() > start ? &open_.back() : nullptr;
}

bool ConditionalStack::begin_elif(uint8_t type) {
  OpenConditional &c = open_.back();
  c.type = type;
  c.guard = nullptr;
  skipping_ = c.skip_elses;
  return !c.skip_elses;
}

void ConditionalStack::take_elif(bool take) {
  skipping_ = !take;
  open_.back().skip_elses = take;
}

void ConditionalStack::begin_else(uint8_t type) {
  OpenConditional &c = open_.back();
  c.type = type;
  skipping_ = c.skip_elses;
  c.skip_elses = true;
  c.guard = nullptr;
}

OpenConditional ConditionalStack::close() {
  OpenConditional c = open_.back();
  open_.pop_back();
  if (c.guard && innermost() == nullptr) {
    // The file's outermost group closed: it guards the file unless more
    // text follows.
    guard_valid_ = true;
    guard_ = c.guard;
  }
  skipping_ = c.was_skipping;
  return c;
}

} // namespace vpp
