#include "pipeline.h"

#include "argparse.h"
#include "cleanup.h"
#include "globals.h"
#include "inputsection.h"
#include "libvpp.h"
#include "crc32c.h"
#include "linker_script.h"
#include "outputmanager.h"
#include "packing.h"
#include "region.h"
#include "run_ld.h"
#include "temporaryfile.h"
#include "trial_relax.h"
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

// The prelink: every section in an output section of its own, no
// placement. Measures the sections (those vld dropped leave the link) and
// gives the application signature of the image.
uint32_t remove_unused_sections(const std::vector<std::string> &ld_args, const Arguments &args,
                                const std::string &argv0, const LinkScript &linkscript,
                                SectionList &all_sections) {
  uint32_t crc = 0;
  TemporaryFile script("prelink", "ld", args.debug_link_flag, nullptr);
  if (!script.get_file())
    return 0;
  output_prelinkscript(linkscript.chip_name, linkscript.entry_point, linkscript.regions,
                       all_sections, script.get_file());
  script.close();

  TemporaryFile image("prelink", "elf", args.debug_link_flag, nullptr);
  if (!image.get_file())
    return 0;
  image.close();

  if (run_ld(argv0, args, script.get_path(), image.get_path(), ld_args, relax_none) != 0)
    ++error_count;
  if (error_count == 0) {
    if (!image.reopen("rb")) {
      error("Failed to calculate CRC signature for '%s'.", image.get_path().c_str());
    } else {
      crc = docrc32(image.get_file());
    }
    image.close();
    SectionList none;
    resize_sections(all_sections, none, image.get_path());
  }
  return crc;
}

} // namespace

int link_main(int argc, char **argv) {
  // Temporary files go on every way out, from here on; the preprocessor
  // reports the one it makes.
  install_cleanup_handlers();
  vpp_set_temp_file_hooks(register_temporary, unregister_temporary);

  program_name = xstrdup(argc > 0 && argv[0] ? argv[0] : "vlink");
  atexit(free_program_name);

  Arguments args;
  std::vector<std::string> ld_args;
  InputSectionList sections;
  argparse(argc, argv, args, ld_args, sections);

  if (!args.mf.empty() && !args.md_flag)
    error("In order to generate dependencies you must specify -MD\n");
  if (error_count != 0)
    return failure_exit();

  std::string preproc_linkscript;
  if (!args.scripts.empty())
    preproc_linkscript = preprocess_scripts(args);

  LinkScript linkscript;
  // Placed sections point to their segments, segments to their regions and
  // regions to the sections placed in them: the regions let go of their
  // sections before the model is freed, on every return.
  struct ReleasePlacements {
    LinkScript &linkscript;
    ~ReleasePlacements() {
      for (auto &[name, region] : linkscript.regions)
        region->clear();
    }
  } release_placements{linkscript};
  parse_file(preproc_linkscript, linkscript);
  keep_whole_archives(linkscript.segments, args.seen_whole_archive, ld_args);

  // The dumped text stays for the user; the temporary one is done with.
  if (args.dump_pp.empty()) {
    remove_temporary(preproc_linkscript.c_str());
    if (args.debug_link_flag)
      fprintf(stderr, "Removed file (not needed anymore) %s\n", preproc_linkscript.c_str());
  }

  match_sections_to_segments(linkscript.segments, sections);
  sections.sort(InputSection::FileAndNameLessThan());
  coalesce_indistinguishable_sections(sections);
  if (error_count != 0)
    return failure_exit();

  SectionList all_sections(sections.begin(), sections.end());
  if (linkscript.overlayInfoSegment)
    all_sections.push_back(linkscript.overlayInfoSegment->make_section(linkscript.regions));
  else
    check_for_overlays(linkscript.regions);

  // No script of the link may carry a name that would break it.
  if (!check_script_names(all_sections))
    return failure_exit();

  const std::string argv0 = program_name;
  uint32_t crc = remove_unused_sections(ld_args, args, argv0, linkscript, all_sections);
  if (error_count != 0)
    return failure_exit();

  const bool relax = args.relax_flag;
  RegionPointer overflow;
  if (relax) {
    if (linkscript.regions.count(overflow_region_name))
      error("__Overflow__ is a reserved region name.");
    overflow = RegionPointer(new Region(overflow_region_name, 0x40000000, 0x7fffffff, CodeRegion));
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

  // The memory usage report (--map) comes here, before the final link.

  int status = run_ld(argv0, args, script.get_path(), args.output_file, ld_args, relax_everything);
  OutputManager::Instance()->dump_vld_msgs();
  if (error_count != 0 || (status & 0xff) != 0)
    return 1;
  return status >> 8;
}
