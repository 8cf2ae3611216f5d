#ifndef VLINK_LINK_ARGUMENTS_H
#define VLINK_LINK_ARGUMENTS_H

#include <string>
#include <vector>

// The driver's own settings from the command line.
struct Arguments {
  std::string output_file;           // "a.out" when not given
  bool relax_flag = false;           // --relax
  bool debug_link_flag = false;      // -d, --debug-link
  std::vector<std::string> scripts;  // -T, --script, loose *.link words
  bool md_flag = false;              // -MD, --depends
  std::string mf;                    // -MF, --define-file
  bool preprocess_only_flag = false; // --preprocess-only
  std::string dump_pp;               // --dump-pp: where the preprocessed text goes
  bool map_flag = false;             // --map
  std::vector<std::string> ld_options; // -Xld words, in order
  bool el_flag = false;              // -EL
  bool seen_whole_archive = false;   // --whole-archive
  bool warn_unportable_paths = false; // -WUnportablePaths
};

#endif
