#include "plan_run.h"

#include "model_edit.h"
#include "plan_report.h"
#include "relax_trial.h"
#include "section.h"

namespace vplan {

RunResult run_plan(const RunSettings &settings, const std::vector<Change> &changes,
                   LinkPlan &plan, Messages *messages) {
  CollectMessages collect(messages);
  // vlink's own name: it starts its messages and names vld after it.
  std::vector<std::string> words{"vlink"};
  words.insert(words.end(), settings.vlink_args.begin(), settings.vlink_args.end());
  std::vector<char *> argv;
  for (std::string &w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);

  PlanOptions options;
  options.sizes = settings.prelink_image.empty() ? SizeSource::Objects : SizeSource::Image;
  options.image = settings.prelink_image;
  if (!changes.empty())
    options.after_parse = [&changes](LinkScript &linkscript) {
      for (const Change &c : changes)
        apply_change(linkscript, c);
    };
  RunResult result;
  result.status = plan_link(int(words.size()), argv.data(), options, plan);
  // The sections are handed over just before packing: a plan that has them
  // was packed, whatever packing then reported.
  result.packed = plan.packed || !plan.sections.empty();
  if (result.packed && plan.args.relax_flag)
    repack_code_as_trial(plan.linkscript);
  return result;
}

TrialResult run_trial(const RunSettings &settings, const std::vector<Change> &changes) {
  LinkPlan plan;
  RunResult run = run_plan(settings, changes, plan, nullptr);
  TrialResult t;
  t.ran = run.packed;
  if (t.ran)
    t.unfit = unfit_keys(plan.linkscript, plan.sections, plan.overflow);
  return t;
}

} // namespace vplan
