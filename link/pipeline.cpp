// One whole link: the table of contents of the driver. Each stage below
// is a call into the file that owns it, and between the stages the error
// count is checked, so that a stage reports every problem it finds before
// the run stops, and no stage starts on the results of one that failed.
//
// The stages and what each owns:
// - argparse reads the command line into Arguments and the words for vld,
//   and reads every object and archive as it is named, so the input
//   sections are all known before any link script is read;
// - preprocessing (linkscript_preprocessing) turns the link scripts into one
//   temporary text with line markers, and parsing (parser_handlers) turns
//   that into the LinkScript: regions, subregions, overlays and segments.
//   The LinkScript and the section lists belong to this function for the
//   whole run;
// - section assignment gives each input section its segment, sorts the
//   sections by file and name and merges those the generated script could
//   not tell apart (section_assignment); the link script's requirements
//   follow (linkscript_requirements), and no section may carry a name that
//   would break a script for vld (ldscript_names), checked before the first
//   one is written;
// - the prelink (prelink.cpp) links a script that places nothing and reads
//   back two things: the application signature, the checksum of that
//   image, and the true size of every section, which vld alone knows (it
//   may drop sections, as under --gc-sections, and the sizes in the
//   objects are not the linked ones). It comes first because every later
//   decision rests on those sizes, and because its script depends on no
//   placement, so the signature does not depend on where things go;
// - packing (pack_sections) places every section into its regions by the
//   placement policy; in a relaxing link, code that fits nowhere goes into
//   the reserved region __Overflow__ for the time being;
// - trial relaxation (trial_relax.cpp, with --relax only) links the
//   placement with relaxation, reads back the shrunken code sizes, checks
//   that no data changed size, and packs the code again, over-packing past
//   a region's end what still does not fit;
// - the final link writes the script of the placement, prints the usage
//   report when asked (before vld runs: it shows what the driver decided),
//   and runs vld, whose exit code becomes the driver's own. OutputManager has gathered what every vld run printed,
//   and shows each line once at the end, or at an early failure exit.
//
// The three vld runs (prelink, trial, final) are one helper, run_ld_stage
// (ld_stage.h): a script written into a temporary file named for the
// stage, vld run on it, the image handed back.
//
// Model objects hold one another through counted pointers in a cycle
// (section, segment, region, placed section), so every way out of
// link_main empties the regions; temporary files are TemporaryFile
// objects and the clean-up handlers remove them on every way out.
#include "pipeline.h"

#include "argparse.h"
#include "cleanup.h"
#include "globals.h"
#include "inputsection.h"
#include "ld_stage.h"
#include "ldscript_names.h"
#include "ldscript_writer.h"
#include "libvpp.h"
#include "linkscript_preprocessing.h"
#include "linkscript_requirements.h"
#include "outputmanager.h"
#include "overlayinfosection.h"
#include "overlayinfosegment.h"
#include "pack_sections.h"
#include "parser_handlers.h"
#include "prelink.h"
#include "region.h"
#include "run_ld.h"
#include "section_assignment.h"
#include "trial_relax.h"
#include "usage_report.h"
#include "warn.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#define HAVE_DECL_BASENAME 1
#include <libiberty.h>
#include <string>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool leak_checked_build = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool leak_checked_build = true;
#else
constexpr bool leak_checked_build = false;
#endif
#else
constexpr bool leak_checked_build = false;
#endif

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

// Adds the reserved region of a relaxing link, where code that fits nowhere
// waits for the trial relaxation; a link script may not declare it itself.
RegionPointer add_overflow_region(RegionMap &regions, RegionsEmptiedAtEnd &emptied) {
  auto declared = regions.find(overflow_region_name);
  if (declared != regions.end()) {
    error("__Overflow__ is a reserved region name.");
    // Packing still runs, into the region the segments name.
    emptied.also(declared->second);
  }
  RegionPointer overflow(new Region(overflow_region_name, 0x40000000, 0x7fffffff, CodeRegion));
  emptied.also(overflow);
  regions[overflow_region_name] = overflow;
  return overflow;
}

// Takes the reserved region out again once the trial relaxation has found
// every section of it a place; the final script must not name it.
void remove_overflow_region(RegionMap &regions, const RegionPointer &overflow) {
  if (!overflow->get_sections().empty())
    error("Internal Error: internal __Overflow__ section still contains sections!");
  regions.erase(overflow_region_name);
}

} // namespace

int link_main(int argc, char **argv, bool exit_at_end) {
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
  SectionList all_sections = take_sections(sections);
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
  if (relax)
    overflow = add_overflow_region(linkscript.regions, emptied);
  pack_sections(all_sections, overflow);
  if (error_count != 0)
    return failure_exit();

  if (relax) {
    trial_relax(linkscript, argv0.c_str(), args, ld_args, crc);
    if (error_count != 0)
      return failure_exit();
    remove_overflow_region(linkscript.regions, overflow);
  }

  // The usage report comes between writing the final script and running
  // vld. It is a result of the run: one that could not be written (a full
  // disk) fails the run before the image is made.
  LdStage final_link{"link", relax_everything, &args.output_file};
  final_link.ready = [] { return error_count == 0; };
  final_link.before_vld = [&] {
    if (!args.map_flag)
      return true;
    if (int failed = print_usage_report(linkscript, relax)) {
      error("Failed to write the memory usage report: %s", strerror(failed));
      return false;
    }
    return true;
  };
  const LdInvocation ld{argv0, args, ld_args};
  LdStageResult link = run_ld_stage(final_link, ld, [&](FILE *out) {
    output_linkscript(linkscript, out, crc, false, true);
  });
  if (!link.ran)
    return failure_exit();
  const int status = link.status;
  OutputManager::Instance()->dump_vld_msgs();
  const int result = error_count != 0 || (status & 0xff) != 0 ? 1 : status >> 8;
  if (exit_at_end && !leak_checked_build)
    std::exit(result);
  return result;
}
