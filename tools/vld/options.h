#ifndef VLD_OPTIONS_H
#define VLD_OPTIONS_H

#include <string>
#include <vector>

// The command line of one vld run.

namespace vld {

enum class RelaxMode { None, Pic, All };

enum class UnresolvedMethod { ReportAll, IgnoreAll, IgnoreInObjectFiles, IgnoreInSharedLibs };

// One input word in command-line order, with the archive mode that was in
// force when it was met.
struct InputArg {
  std::string path;
  bool whole_archive = false;
  int group = -1; // index of the --start-group ... --end-group it belongs to
};

struct Defsym {
  std::string symbol;
  std::string expression;
};

struct Options {
  RelaxMode relax = RelaxMode::None;
  std::string script;
  std::string output;
  std::string map_file;
  bool little_endian = false;
  bool gc_sections = false;
  bool emit_relocs = false;
  bool discard_locals = false;
  bool allow_multiple_definition = false;
  UnresolvedMethod unresolved = UnresolvedMethod::ReportAll;
  std::vector<InputArg> inputs;
  std::vector<std::string> just_symbols;
  std::vector<Defsym> defsyms;
};

// Parses argv; reports every problem through error() and returns false when
// there was one.
bool parse_options(int argc, char **argv, Options &options);

} // namespace vld

#endif
