#include "pipeline.h"

#include "argparse.h"
#include "cleanup.h"
#include "globals.h"
#include "inputsection.h"
#include "libvpp.h"
#include "linker_script.h"
#include "outputmanager.h"
#include "packing.h"
#include "prelink.h"
#include "region.h"
#include "run_ld.h"
#include "temporaryfile.h"
#include "trial_relax.h"
#include "usage_report.h"
#include "overlayinfosection.h"
#include "overlayinfosegment.h"
#include "parser_handlers.h"
#include "section_assignment.h"
#include "warn.h"

#include <cstdio>
#include <cstdlib>
#define HAVE_DECL_BASENAME 1
#include <libiberty.h>
#include <string>
#include <vector>

namespace {

// The region that holds code fitting nowhere during a relaxing link.
const char overflow_region_name[] = "__Overflow__";

extern "C" void free_program_name() {
  free(program_name);
  program_name = nullptr;
}

// Ends a run early: what vld said so far, then failure.
int failure_exit() {
  OutputManager::Instance()->dump_vld_msgs();
  return 1;
}

void print_scripts(const Arguments &args) {
  for (const std::string &script : args.scripts)
    fprintf(stderr, " %s ", script.c_str());
  fprintf(stderr, "\n");
}

// Preprocesses the link scripts into one text with line markers. Returns
// the path of the text to parse; ends the process when preprocessing
// fails, and with 0 after --preprocess-only.
std::string preprocess_scripts(const Arguments &args) {
  vpp_options *opts = vpp_options_new();
  std::vector<const char *> files;
  for (const std::string &script : args.scripts)
    files.push_back(script.c_str());
  const char *target = args.output_file.c_str();

  vpp_options_set_progname(opts, "vlink");
  vpp_options_set_line_commands(opts, 1);
  vpp_options_set_in_files(opts, static_cast<int>(files.size()), files.data());
  vpp_options_set_depends_info(opts, args.md_flag, args.mf.empty() ? nullptr : args.mf.c_str(),
                               &target, 1);
  vpp_options_set_unportable_paths(opts, args.warn_unportable_paths);

  if (args.debug_link_flag) {
    fprintf(stderr, "Preprocessing files:");
    print_scripts(args);
  }

  std::string written;
  int result;
  if (args.preprocess_only_flag) {
    vpp_options_set_out_file(opts, args.output_file.c_str());
    result = preprocess_file(opts);
    written = args.output_file;
  } else if (!args.dump_pp.empty()) {
    vpp_options_set_out_file(opts, args.dump_pp.c_str());
    result = preprocess_file(opts);
    written = args.dump_pp;
  } else {
    char *name = nullptr;
    result = preprocess_file_to_temp(opts, &name);
    if (name) {
      written = name;
      free(name);
    }
  }

  if (result != 0) {
    fprintf(stderr, "%s: preprocessing failed for:", "vlink");
    print_scripts(args);
    vpp_options_destroy(opts);
    exit(1);
  }
  if (args.debug_link_flag)
    fprintf(stderr, "Preprocessed file: %s\n", written.c_str());
  vpp_options_destroy(opts);
  if (args.preprocess_only_flag)
    exit(0);
  return written;
}

// A placed section holds its segment, the segment its candidate regions
// and a region its placed sections: a cycle of counts. Emptying every
// region when the run ends, on every way out of link_main, breaks it.
class RegionsEmptiedAtEnd : NoCopy {
public:
  explicit RegionsEmptiedAtEnd(const RegionMap &regions_) : regions(regions_) {}
  ~RegionsEmptiedAtEnd() {
    for (const auto &[name, region] : regions)
      region->clear();
    for (const RegionPointer &region : others)
      region->clear();
  }
  // A region that leaves the map while sections may still be placed in it.
  void also(const RegionPointer &region) { others.push_back(region); }

private:
  const RegionMap &regions;
  RegionList others;
};

} // namespace

int link_main(int argc, char **argv) {
  // Temporary files go on every way out, from here on; the preprocessor
  // reports the one it makes.
  install_cleanup_handlers();
  vpp_set_temp_file_hooks(register_temporary, unregister_temporary);

  program_name = xstrdup(argc > 0 && argv[0] ? argv[0] : "vlink");
  atexit(free_program_name);
  const std::string argv0 = program_name;

  LinkScript linkscript;
  RegionsEmptiedAtEnd emptied(linkscript.regions);
  std::string preproc_linkscript;
  InputSectionList sections;
  Arguments args;
  std::vector<std::string> ld_args;
  argparse(argc, argv, args, ld_args, sections);

  if (!args.mf.empty() && !args.md_flag)
    error("In order to generate dependencies you must specify -MD\n");
  if (error_count != 0)
    return failure_exit();

  if (!args.scripts.empty())
    preproc_linkscript = preprocess_scripts(args);

  parse_file(preproc_linkscript, linkscript);
  keep_whole_archives(linkscript.segments, args.seen_whole_archive, ld_args);

  // The dumped text stays for the user; the temporary one is done with.
  if (args.dump_pp.empty() && !preproc_linkscript.empty()) {
    remove_temporary(preproc_linkscript.c_str());
    if (args.debug_link_flag)
      fprintf(stderr, "Removed file (not needed anymore) %s\n", preproc_linkscript.c_str());
  }

  match_sections_to_segments(linkscript.segments, sections);
  sections.sort(InputSection::FileAndNameLessThan());
  coalesce_indistinguishable_sections(sections);
  // No script of the link may carry a name that would break it: stop
  // before the first script is written.
  check_script_names(SectionList(sections.begin(), sections.end()));
  if (error_count != 0)
    return failure_exit();

  SectionList all_sections(sections.begin(), sections.end());
  if (linkscript.overlayInfoSegment)
    all_sections.push_back(linkscript.overlayInfoSegment->make_section(linkscript.regions));
  else
    check_for_overlays(linkscript.regions);

  uint32_t crc = remove_unused_sections(ld_args, args, argv0, linkscript.entry_point,
                                        linkscript.chip_name, linkscript.regions, all_sections);
  if (error_count != 0)
    return failure_exit();

  const bool relax = args.relax_flag;
  RegionPointer overflow;
  if (relax) {
    auto declared = linkscript.regions.find(overflow_region_name);
    if (declared != linkscript.regions.end()) {
      error("__Overflow__ is a reserved region name.");
      // Packing still runs, into the region the segments name.
      emptied.also(declared->second);
    }
    overflow = RegionPointer(new Region(overflow_region_name, 0x40000000, 0x7fffffff, CodeRegion));
    emptied.also(overflow);
    linkscript.regions[overflow_region_name] = overflow;
    pack_sections(all_sections, overflow);
  } else {
    pack_sections(all_sections, RegionPointer());
  }
  if (error_count != 0)
    return failure_exit();

  if (relax) {
    trial_relax(linkscript, argv0.c_str(), args, ld_args, crc);
    if (error_count != 0)
      return failure_exit();
    if (!overflow->get_sections().empty())
      error("Internal Error: internal __Overflow__ section still contains sections!");
    linkscript.regions.erase(overflow_region_name);
  }

  TemporaryFile script("link", "ld", args.debug_link_flag, nullptr);
  if (error_count != 0)
    return failure_exit();
  output_linkscript(linkscript, script.get_file(), crc, false, true);
  script.close();

  if (args.map_flag)
    print_usage_report(linkscript, relax);

  int status = run_ld(argv0, args, script.get_path(), args.output_file, ld_args, relax_everything);
  OutputManager::Instance()->dump_vld_msgs();
  if (error_count != 0 || (status & 0xff) != 0)
    return 1;
  return status >> 8;
}
