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
#include "script_preprocessing.h"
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
#include <cstring>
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

  check_outputs(args, ld_args);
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
  // From here on the sections are placed through the one list of them all
  // (the input list's nodes are not needed any more).
  SectionList all_sections(sections.begin(), sections.end());
  sections.clear();
  // No script of the link may carry a name that would break it: stop
  // before the first script is written.
  check_script_names(all_sections);
  if (error_count != 0)
    return failure_exit();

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
  if (!script.finish())
    return failure_exit();

  if (args.map_flag) {
    // The report is a result of the run: one that could not be written (a
    // full disk) fails the run before the image is made.
    if (int failed = print_usage_report(linkscript, relax)) {
      error("Failed to write the memory usage report: %s", strerror(failed));
      return failure_exit();
    }
  }

  int status = run_ld(argv0, args, script.get_path(), args.output_file, ld_args, relax_everything);
  OutputManager::Instance()->dump_vld_msgs();
  if (error_count != 0 || (status & 0xff) != 0)
    return 1;
  return status >> 8;
}
