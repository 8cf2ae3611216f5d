// The driver's stages up to packing (link_plan.h); pipeline.cpp says what
// each stage owns and why they come in this order.
#include "link_plan.h"

#include "argparse.h"
#include "cleanup.h"
#include "fatal.h"
#include "globals.h"
#include "inputsection.h"
#include "ldscript_names.h"
#include "libvpp.h"
#include "linkscript_preprocessing.h"
#include "linkscript_requirements.h"
#include "outputmanager.h"
#include "overflow_region.h"
#include "overlayinfosection.h"
#include "overlayinfosegment.h"
#include "pack_sections.h"
#include "parser_handlers.h"
#include "prelink.h"
#include "process_state.h"
#include "region.h"
#include "section_assignment.h"
#include "warn.h"

#include <string>

namespace {

// The preprocessed text: a temporary file unless the user keeps it with
// --dump-pp, done with once parsed, and gone also when the run ends
// before that.
class PreprocessedText : NoCopy {
public:
  explicit PreprocessedText(const Arguments &args_) : args(args_) {}
  ~PreprocessedText() {
    if (temporary())
      remove_temporary(path.c_str());
  }
  void remove() {
    if (!temporary())
      return;
    remove_temporary(path.c_str());
    if (args.debug_link_flag)
      note("Removed file (not needed anymore) %s\n", path.c_str());
    path.clear();
  }

  std::string path;

private:
  bool temporary() const { return args.dump_pp.empty() && !path.empty(); }
  const Arguments &args;
};

// The sizes packing works with, per `options.sizes`; returns the signature.
uint32_t measure_sections(const PlanOptions &options, LinkPlan &plan, SectionList &sections) {
  switch (options.sizes) {
  case SizeSource::Prelink:
    return remove_unused_sections(plan.ld_args, plan.args, program_name,
                                  plan.linkscript.entry_point, plan.linkscript.chip_name,
                                  plan.linkscript.regions, sections);
  case SizeSource::Image:
    return apply_prelink_image(options.image, sections);
  case SizeSource::Objects:
    // What the prelink leaves, with the objects' sizes: the sections that
    // have a size, in the order of their ids (resize_sections), which is
    // the order packing breaks its ties by.
    sections.remove_if([](const SectionPointer &s) { return s->get_size() == 0; });
    sections.sort([](const SectionPointer &a, const SectionPointer &b) {
      return a->get_id() < b->get_id();
    });
    break;
  }
  return 0;
}

} // namespace

LinkPlan::~LinkPlan() { clear(); }

void LinkPlan::clear() {
  // A placed section holds its segment, the segment its candidate regions
  // and a region its placed sections: a cycle of counts, broken here.
  for (const auto &[name, region] : linkscript.regions)
    region->clear();
  for (const RegionPointer &region : detached)
    region->clear();
  if (overflow)
    overflow->clear();
  args = Arguments();
  ld_args.clear();
  linkscript = LinkScript();
  sections.clear();
  overflow = RegionPointer();
  detached.clear();
  signature = 0;
  packed = false;
}

namespace {

// The stages of plan_link; a fatal error unwinds out of here.
int run_stages(int argc, char **argv, const PlanOptions &options, LinkPlan &plan) {
  Arguments &args = plan.args;
  LinkScript &linkscript = plan.linkscript;
  InputSectionList sections;
  argparse(argc, argv, args, plan.ld_args, sections);

  if (!args.mf.empty() && !args.md_flag)
    error("In order to generate dependencies you must specify -MD\n");
  if (error_count != 0)
    return failure_exit();

  check_outputs(args, plan.ld_args);
  if (error_count != 0)
    return failure_exit();

  PreprocessedText preprocessed(args);
  if (!args.scripts.empty())
    preprocessed.path = preprocess_scripts(args);

  parse_file(preprocessed.path, linkscript);
  if (options.after_parse && error_count == 0)
    options.after_parse(linkscript);
  keep_whole_archives(linkscript.segments, args.seen_whole_archive, plan.ld_args);
  preprocessed.remove();

  match_sections_to_segments(linkscript.segments, sections);
  sort_by_file_and_name(sections);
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

  plan.signature = measure_sections(options, plan, all_sections);
  if (error_count != 0)
    return failure_exit();

  if (args.relax_flag)
    plan.overflow = add_overflow_region(linkscript.regions, plan.detached);
  if (options.keep_section_list)
    plan.sections = all_sections;
  pack_sections(all_sections, plan.overflow);
  if (error_count != 0)
    return failure_exit();
  plan.packed = true;
  return 0;
}

} // namespace

int plan_link(int argc, char **argv, const PlanOptions &options, LinkPlan &plan) {
  plan.clear();
  // A fresh process's state, but the caller's choice of where messages go.
  const MessageSink sink = set_message_sink(nullptr);
  reset_process_state();
  set_message_sink(sink);

  // Temporary files go on every way out, from here on; the preprocessor
  // reports the one it makes.
  install_cleanup_handlers();
  vpp_set_temp_file_hooks(register_temporary, unregister_temporary);
  set_program_name(argc > 0 && argv[0] ? argv[0] : "vlink");
  try {
    return run_stages(argc, argv, options, plan);
  } catch (const FatalExit &end) {
    // Every stage's files went with their owners on the way here.
    return end.status;
  }
}

void print_held_linker_messages() { OutputManager::Instance()->dump_vld_msgs(); }
