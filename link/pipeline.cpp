// One whole link: the table of contents of the driver. Each stage below
// is a call into the file that owns it, and between the stages the error
// count is checked, so that a stage reports every problem it finds before
// the run stops, and no stage starts on the results of one that failed.
//
// The stages and what each owns:
// Every stage up to packing is plan_link (link_plan.cpp), which a program
// such as vplan also calls; link_main goes on from its plan.
//
// - argparse reads the command line into Arguments and the words for vld,
//   and reads every object and archive as it is named, so the input
//   sections are all known before any link script is read;
// - preprocessing (linkscript_preprocessing) turns the link scripts into one
//   temporary text with line markers, and parsing (parser_handlers) turns
//   that into the LinkScript: regions, subregions, overlays and segments.
//   The LinkScript and the section lists belong to the LinkPlan for the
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
// (section, segment, region, placed section), so the LinkPlan empties the
// regions when it goes, on every way out of link_main; temporary files are
// TemporaryFile objects and the clean-up handlers remove them on every
// way out.
#include "pipeline.h"

#include "fatal.h"
#include "globals.h"
#include "ld_stage.h"
#include "ldscript_writer.h"
#include "link_plan.h"
#include "outputmanager.h"
#include "overflow_region.h"
#include "program_heap.h"
#include "region.h"
#include "section.h"
#include "trial_relax.h"
#include "usage_report.h"
#include "warn.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The stages after the plan: trial relaxation and the final link.
int finish_link(LinkPlan &plan) {
  const std::string argv0 = program_name;
  const Arguments &args = plan.args;
  LinkScript &linkscript = plan.linkscript;

  const bool relax = args.relax_flag;
  if (relax) {
    trial_relax(linkscript, argv0.c_str(), args, plan.ld_args, plan.signature);
    if (error_count != 0)
      return failure_exit();
    remove_overflow_region(linkscript.regions, plan.overflow);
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
  const LdInvocation ld{argv0, args, plan.ld_args};
  LdStageResult link = run_ld_stage(final_link, ld, [&](FILE *out) {
    output_linkscript(linkscript, out, plan.signature, false, true);
  });
  if (!link.ran)
    return failure_exit();
  const int status = link.status;
  OutputManager::Instance()->dump_vld_msgs();
  if (error_count != 0 || (status & 0xff) != 0)
    return 1;
  return status >> 8;
}

} // namespace

int link_main(int argc, char **argv, bool exit_at_end) {
  LinkPlan plan;
  PlanOptions options;
  // The regions hold every placed section from here on; the list of them
  // all is for callers that look at the plan itself.
  options.keep_section_list = false;
  const int planned = plan_link(argc, argv, options, plan);
  if (!plan.packed)
    return planned;
  int result;
  try {
    result = finish_link(plan);
  } catch (const FatalExit &end) {
    return end.status;
  }
  if (exit_at_end && !leak_checked_build())
    std::exit(result);
  return result;
}
