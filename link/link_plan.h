#ifndef VLINK_LINK_LINK_PLAN_H
#define VLINK_LINK_LINK_PLAN_H

// vlink as a library: its own stages of a link up to and including
// packing, for a program that wants the driver's decisions without the
// final link (vplan), and the first half of link_main itself, so that both
// share one implementation of every stage.
//
// What this header adds to the shape agreed with the program that calls it:
// - LinkPlan::packed tells a finished plan from a run that ended early with
//   status 0 (--help, --version, --preprocess-only);
// - LinkPlan::detached holds regions that left the region map while
//   sections may still be placed in them (a declared __Overflow__), which
//   the destructor empties with the others;
// - plan_link keeps the message sink that the caller set (set_message_sink,
//   warn.h) through its reset of the process state;
// - after_parse runs only when parsing reported no error;
// - what vld printed in the prelink is held, not printed, when the plan
//   succeeds: link_main prints it with the final link's lines (each line
//   once); a caller that stops at the plan prints it with
//   print_held_linker_messages().

#include "arguments.h"
#include "linkscript.h"
#include "nocopy.h"
#include "region_fwd.h"
#include "section_fwd.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Where the sizes packing works with come from.
enum class SizeSource {
  Prelink, // vlink's own way: run the prelink through vld (signature and true sizes)
  Objects, // the sizes read from the objects; no vld run at all; signature 0
  Image,   // read back from a prelink image kept earlier (as --debug-link keeps
           // it): the same sizes and signature the prelink would have given;
           // no vld run
};

struct PlanOptions {
  SizeSource sizes = SizeSource::Prelink;
  std::string image; // SizeSource::Image: the kept prelink image
  // Called after parsing (when it reported no error), before segment
  // assignment: lets a caller change the model (grow a region, add a region
  // to a segment's list, change a priority) and pack again in a fresh run.
  // May be empty.
  std::function<void(LinkScript &)> after_parse;
  // Whether the plan keeps its list of every packed section (LinkPlan::
  // sections). The regions hold every placed section anyway; a caller that
  // goes on to link (link_main) leaves the list out, as a copy of it would
  // take memory just when libbfd next holds a whole image.
  bool keep_section_list = true;
};

// Everything a link has decided up to (and including) packing. Owns the
// model; its destructor breaks the counted-pointer cycles (empties the
// regions).
struct LinkPlan : NoCopy {
  Arguments args;
  std::vector<std::string> ld_args;
  LinkScript linkscript;
  SectionList sections;   // every section that was packed (placed or not), packing input
                          // order; empty unless PlanOptions::keep_section_list
  RegionPointer overflow; // __Overflow__ in a relaxing link, else null (still in linkscript.regions)
  RegionList detached;    // regions out of linkscript.regions that sections may still be in
  uint32_t signature = 0; // 0 unless SizeSource::Prelink / Image
  bool packed = false;    // every stage up to packing ran without error

  LinkPlan() = default;
  ~LinkPlan();
  // Empties the regions and makes the plan as new (plan_link does it first).
  void clear();
};

// Runs vlink's own stages (command line, output checks, preprocessing,
// parsing, segment assignment, name checks, sizes per `options.sizes`,
// packing) exactly as link_main does, into `plan`. Resets every
// process-wide value first (process_state.h), so it may be called any
// number of times in one process with the same result. Returns 0 when
// every stage succeeded (plan.packed is then true); otherwise the exit
// status vlink would end with (1 for errors; 0 for --help, --version,
// --preprocess-only, which print what vlink prints). Messages go where
// vlink's go, through the message sink. Never ends the process: every
// fatal error of those stages unwinds to here (fatal.h), taking the run's
// temporary files with it.
int plan_link(int argc, char **argv, const PlanOptions &options, LinkPlan &plan);

// Prints, through the message sink, what vld printed during a successful
// plan (the prelink's lines; a plan that fails has printed them already).
void print_held_linker_messages();

#endif
