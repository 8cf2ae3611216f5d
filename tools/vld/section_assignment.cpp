#include "section_assignment.h"

#include "messages.h"
#include "pattern.h"

#include <climits>
#include <unordered_map>

namespace vld {

namespace {

struct DescriptionRef {
  InputDescription *desc;
  OutputSectionCommand *output;
};

// How a file pattern can be looked up: an exact name, "*", or a literal
// prefix followed by a final "*" (the form the driver writes).
enum class FileKind { Exact, Any, Prefix, Other };

FileKind classify_file_pattern(const Pattern &p, std::string &prefix) {
  if (!p.wild) {
    prefix = p.literal;
    return FileKind::Exact;
  }
  if (p.text == "*")
    return FileKind::Any;
  prefix.clear();
  const std::string &t = p.text;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c == '\\' && i + 1 < t.size()) {
      prefix += t[++i];
    } else if (c == '*' || c == '?' || c == '[') {
      return (c == '*' && i + 1 == t.size()) ? FileKind::Prefix : FileKind::Other;
    } else {
      prefix += c;
    }
  }
  return FileKind::Other;
}

// Index of every input-section description, so that finding the first
// description an input section matches costs a few hash look-ups.
class DescriptionIndex {
public:
  explicit DescriptionIndex(Script &script);
  // The first description (lowest script position) matching `sec`, or null.
  const DescriptionRef *find(const InputSection &sec) const;

private:
  void note(std::unordered_map<std::string, size_t> &slot, const std::string &key, size_t order) {
    slot.emplace(key, order); // keeps the first, which is the lowest order
  }

  std::vector<DescriptionRef> descs_;
  std::unordered_map<std::string, std::unordered_map<std::string, size_t>> exact_, prefix_;
  std::unordered_map<std::string, std::vector<size_t>> prefix_lengths_;
  std::unordered_map<std::string, size_t> any_;
  struct Generic {
    size_t order;
    int section_pattern; // -1: every section of the file
  };
  std::vector<Generic> generic_;
};

DescriptionIndex::DescriptionIndex(Script &script) {
  for (SectionsCommand &cmd : script.commands) {
    if (cmd.kind != SectionsCommand::Output)
      continue;
    for (OutputStatement &st : cmd.output->statements) {
      if (st.kind != OutputStatement::Input)
        continue;
      size_t order = descs_.size();
      descs_.push_back({&st.input, cmd.output.get()});
      std::string prefix;
      FileKind kind = classify_file_pattern(st.input.file, prefix);
      if (st.input.sections.empty()) {
        generic_.push_back({order, -1});
        continue;
      }
      for (size_t k = 0; k < st.input.sections.size(); ++k) {
        const Pattern &sp = st.input.sections[k];
        if (sp.wild || kind == FileKind::Other) {
          generic_.push_back({order, int(k)});
        } else if (kind == FileKind::Exact) {
          note(exact_[sp.literal], prefix, order);
        } else if (kind == FileKind::Any) {
          any_.emplace(sp.literal, order);
        } else {
          auto &slot = prefix_[sp.literal];
          if (!slot.count(prefix)) {
            auto &lengths = prefix_lengths_[sp.literal];
            bool seen = false;
            for (size_t l : lengths)
              seen |= l == prefix.size();
            if (!seen)
              lengths.push_back(prefix.size());
          }
          note(slot, prefix, order);
        }
      }
    }
  }
}

const DescriptionRef *DescriptionIndex::find(const InputSection &sec) const {
  size_t best = SIZE_MAX;
  const std::string &file = sec.file->match_name;
  if (auto it = exact_.find(sec.name); it != exact_.end())
    if (auto f = it->second.find(file); f != it->second.end())
      best = std::min(best, f->second);
  if (auto it = any_.find(sec.name); it != any_.end())
    best = std::min(best, it->second);
  if (auto it = prefix_.find(sec.name); it != prefix_.end()) {
    const auto &lengths = prefix_lengths_.at(sec.name);
    for (size_t len : lengths) {
      if (len > file.size())
        continue;
      auto f = it->second.find(file.substr(0, len));
      if (f != it->second.end())
        best = std::min(best, f->second);
    }
  }
  for (const Generic &g : generic_) {
    if (g.order >= best)
      break; // generic_ is in script order
    const InputDescription &d = *descs_[g.order].desc;
    if (!pattern_matches(d.file, file))
      continue;
    if (g.section_pattern >= 0 && !pattern_matches(d.sections[g.section_pattern], sec.name))
      continue;
    best = g.order;
    break;
  }
  return best == SIZE_MAX ? nullptr : &descs_[best];
}

enum class Kind { Code, ReadOnly, Data, Zero, NotAlloc, Unknown };

Kind section_kind(const InputSection &s) {
  if (!s.alloc())
    return Kind::NotAlloc;
  if (s.code())
    return Kind::Code;
  if (s.nobits())
    return Kind::Zero;
  if (s.flags & 0x1)
    return Kind::Data;
  return Kind::ReadOnly;
}

Kind output_kind(const OutputSectionCommand &os) {
  if (os.discard)
    return Kind::Unknown;
  if (os.type == OutputType::Info)
    return Kind::NotAlloc;
  for (const OutputStatement &st : os.statements)
    if (st.kind == OutputStatement::Input)
      for (const InputSection *s : st.input.matched)
        if (s->live)
          return os.type == OutputType::NoLoad ? Kind::Zero : section_kind(*s);
  return Kind::Unknown;
}

std::vector<InputSection *> all_sections(LinkContext &ctx) {
  std::vector<InputSection *> out;
  for (InputFile *f : ctx.files)
    for (auto &s : f->sections)
      out.push_back(s.get());
  if (ctx.checksum)
    out.push_back(ctx.checksum);
  return out;
}

} // namespace

void match_input_sections(LinkContext &ctx) {
  DescriptionIndex index(ctx.script);
  for (InputSection *sec : all_sections(ctx)) {
    const DescriptionRef *ref = index.find(*sec);
    if (!ref)
      continue;
    ref->desc->matched.push_back(sec);
    sec->assigned = true;
    sec->output = ref->output;
    if (ref->desc->keep)
      sec->keep = true;
  }
}

void place_orphans(LinkContext &ctx) {
  std::vector<LayoutStep> base;
  std::unordered_map<std::string, OutputSectionCommand *> by_name;
  Kind kinds[] = {Kind::Code, Kind::ReadOnly, Kind::Data, Kind::Zero, Kind::NotAlloc};
  long last_of_kind[5] = {-1, -1, -1, -1, -1};
  long last_alloc = -1;
  for (SectionsCommand &cmd : ctx.script.commands) {
    if (cmd.kind == SectionsCommand::Assign) {
      base.push_back({&cmd.assign, nullptr});
      continue;
    }
    OutputSectionCommand *os = cmd.output.get();
    long pos = long(base.size());
    base.push_back({nullptr, os});
    if (!os->discard)
      by_name.emplace(os->name, os);
    Kind k = output_kind(*os);
    for (int i = 0; i < 5; ++i)
      if (kinds[i] == k)
        last_of_kind[i] = pos;
    if (k != Kind::NotAlloc && k != Kind::Unknown)
      last_alloc = pos;
  }

  // after[p + 1]: orphan sections that follow base step p (p = -1: first).
  std::vector<std::vector<OutputSectionCommand *>> after(base.size() + 1);
  std::unordered_map<std::string, InputDescription *> implicit; // name -> description
  std::unordered_map<std::string, long> orphan_anchor;

  for (InputFile *f : ctx.files) {
    for (auto &owned : f->sections) {
      InputSection *sec = owned.get();
      if (sec->assigned || !sec->live)
        continue;
      InputDescription *desc = nullptr;
      if (auto it = implicit.find(sec->name); it != implicit.end()) {
        desc = it->second;
      } else {
        OutputSectionCommand *target = nullptr;
        if (auto it2 = by_name.find(sec->name); it2 != by_name.end()) {
          target = it2->second;
        } else {
          auto os = std::make_unique<OutputSectionCommand>();
          os->name = sec->name;
          os->orphan = true;
          os->line = 0;
          Kind k = section_kind(*sec);
          int ki = 0;
          while (kinds[ki] != k)
            ++ki;
          long anchor = last_of_kind[ki];
          if (anchor < 0)
            anchor = k == Kind::NotAlloc ? long(base.size()) - 1 : last_alloc;
          if (anchor < 0)
            anchor = long(base.size()) - 1;
          if (k == Kind::NotAlloc) {
            os->address = std::make_unique<Expr>(); // a Number expression: 0
          } else if (anchor >= 0 && base[anchor].output) {
            os->region = base[anchor].output->region;
          }
          // GNU ld takes the symbol assignments after an output section as
          // belonging to it (an assignment to "." belongs to what follows),
          // so the orphan goes after them.
          long at = anchor;
          while (at + 1 < long(base.size()) && base[size_t(at + 1)].assign &&
                 base[size_t(at + 1)].assign->symbol != ".")
            ++at;
          target = os.get();
          after[size_t(at + 1)].push_back(target);
          by_name.emplace(os->name, target);
          ctx.orphan_sections.push_back(std::move(os));
        }
        OutputStatement st;
        st.kind = OutputStatement::Input;
        st.input.file = make_pattern("*");
        st.input.sections.push_back(make_pattern(sec->name));
        target->statements.push_back(std::move(st));
        desc = &target->statements.back().input;
        implicit.emplace(sec->name, desc);
      }
      desc->matched.push_back(sec);
      sec->assigned = true;
      sec->output = nullptr; // set below, once the statement vectors are stable
      if (sec->alloc() && sec->octets > 0)
        warning("orphan section `%s' from `%s' being placed in section `%s'", sec->name.c_str(),
                f->display.c_str(), sec->name.c_str());
    }
  }

  ctx.steps.clear();
  for (OutputSectionCommand *os : after[0])
    ctx.steps.push_back({nullptr, os});
  for (size_t p = 0; p < base.size(); ++p) {
    ctx.steps.push_back(base[p]);
    for (OutputSectionCommand *os : after[p + 1])
      ctx.steps.push_back({nullptr, os});
  }
  ctx.outputs.clear();
  for (const LayoutStep &step : ctx.steps) {
    if (!step.output)
      continue;
    ctx.outputs.push_back(step.output);
    for (OutputStatement &st : step.output->statements)
      if (st.kind == OutputStatement::Input)
        for (InputSection *s : st.input.matched)
          s->output = step.output;
  }
}

} // namespace vld
