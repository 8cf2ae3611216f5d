#ifndef VLINK_LINK_ARGPARSE_H
#define VLINK_LINK_ARGPARSE_H

#include "arguments.h"
#include "section_fwd.h"

#include <string>
#include <vector>

// Parses the command line into `args`, the words for vld (`ld_args`, in
// command-line order) and the input sections of every object and archive
// named (read the moment its word is met). Registers -D and -I with the
// preprocessor. Help, version, an unknown option and a bad
// --unresolved-symbols method end the run from here (fatal.h); other
// problems are counted with `error` and parsing goes on. May be called again in
// the same process: the option parser is reset first.
void argparse(int argc, char **argv, Arguments &args, std::vector<std::string> &ld_args,
              InputSectionList &sections);

// No output of the run may replace one of its inputs: the image (or the
// preprocessed text of --preprocess-only in its place), the text kept with
// --dump-pp and the dependency file are compared with every link script,
// object, archive and --just-symbols file. Reports each clash with `error`,
// before anything is written. (The headers are known only once read: the
// preprocessor compares them.)
void check_outputs(const Arguments &args, const std::vector<std::string> &ld_args);

// `s` is strictly longer than `suffix` and ends in it (case-sensitive).
bool ends(const std::string &s, const std::string &suffix);

// Both paths exist and name the same file (same device and inode).
// The one same-file predicate of the project (fileio::same_file).
bool compare_paths(const std::string &a, const std::string &b);

// The predicate that finds an archive already read: compare_paths.
struct path_equal {
  bool operator()(const std::string &a, const std::string &b) const { return compare_paths(a, b); }
};

#endif
