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
// --unresolved-symbols method end the process from here; other problems
// are counted with `error` and parsing goes on. May be called again in
// the same process: the option parser is reset first.
void argparse(int argc, char **argv, Arguments &args, std::vector<std::string> &ld_args,
              InputSectionList &sections);

// The preprocessor opens its outputs for writing before it reads the link
// scripts: the preprocessed text (--preprocess-only's output, --dump-pp)
// or the dependency file named like one of the scripts would destroy that
// script. Reports each such clash with `error`.
void check_preprocessor_outputs(const Arguments &args);

// `s` is strictly longer than `suffix` and ends in it (case-sensitive).
bool ends(const std::string &s, const std::string &suffix);

// Both paths exist and name the same file (same device and inode).
bool compare_paths(const std::string &a, const std::string &b);

// The predicate that finds an archive already read: compare_paths.
struct path_equal {
  bool operator()(const std::string &a, const std::string &b) const { return compare_paths(a, b); }
};

#endif
