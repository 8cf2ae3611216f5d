// vplan [--json FILE] [--prelink IMAGE] [--sections] [--no-changes] [--max-trials N]
//       [--] VLINK-ARGS...
// vplan --chips [--json FILE]
//
// Runs vlink's own pipeline up to packing on vlink's command line, with
// the sizes of the objects (or of a kept prelink image), never running vld
// nor writing an image or a linker script, and shows what vlink will do:
// the plan of every region, every section that does not fit with the room
// its candidate regions have, the smallest changes of the link script that
// make it fit (each tried on the same packer), what relaxation must save,
// and the checks' findings.
//
// Exit status: 0 the link fits and no check fired; 1 it does not fit, a
// check fired, or vlink stopped before packing (its messages say why);
// 2 bad usage of vplan's own options, or an output that cannot be written.
#include "change_search.h"
#include "checks.h"
#include "chips.h"
#include "command_line.h"
#include "json_report.h"
#include "messages.h"
#include "output_file.h"
#include "plan_report.h"
#include "plan_run.h"
#include "program_heap.h"
#include "section.h"
#include "relax_trial.h"
#include "text_report.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One line that says what is wrong and where the usage is: the whole
// text after every slip would bury the line that matters.
int usage_error(const std::string &message) {
  std::fprintf(stderr, "vplan: %s\nvplan: use the --help option for usage information\n",
               message.c_str());
  return 2;
}

bool emit(const std::string &path, const std::string &text) {
  std::string error;
  if (vmap::write_output(path, text, error))
    return true;
  // The writer is vmap's; the message is vplan's.
  if (error.compare(0, 6, "vmap: ") == 0)
    error = "vplan: " + error.substr(6);
  std::fprintf(stderr, "%s\n", error.c_str());
  return false;
}

int show_chips(const vplan::CommandLine &cl) {
  if (cl.json.empty()) {
    int failed = vplan::print_chips(stdout, false);
    if (failed == 0 && std::fflush(stdout) != 0)
      failed = errno;
    if (failed)
      std::fprintf(stderr, "vplan: cannot write the chip table: %s\n", std::strerror(failed));
    return failed ? 2 : 0;
  }
  // Written whole or not at all, as every output of vplan.
  char *text = nullptr;
  size_t size = 0;
  FILE *buffer = open_memstream(&text, &size);
  if (!buffer)
    return usage_error(std::string("cannot make room for the chip table: ") + std::strerror(errno));
  int failed = vplan::print_chips(buffer, true);
  std::fclose(buffer);
  std::string json(text ? text : "", size);
  std::free(text);
  if (failed) {
    std::fprintf(stderr, "vplan: cannot write the chip table: %s\n", std::strerror(failed));
    return 2;
  }
  return emit(cl.json, json) ? 0 : 2;
}

// In a relaxing link, every section that does not fit is code over-packed
// past a region's end, which relaxation may yet bring inside.
bool only_relaxation_short(const vplan::Plan &plan) {
  if (!plan.relax)
    return false;
  for (const vplan::Unfit &u : plan.unfit)
    if (u.status != vplan::Unfit::OverPacked)
      return false;
  return true;
}

std::string verdict(const vplan::Plan &plan, bool packed, size_t findings) {
  std::string out = "vplan: ";
  if (!packed)
    out += "vlink stopped before packing (its messages above say why)";
  else if (plan.fits())
    out += "the link fits";
  else if (only_relaxation_short(plan))
    out += "the link fits only if relaxation saves what it must";
  else
    out += std::to_string(plan.unfit.size()) +
           (plan.unfit.size() == 1 ? " section does not fit" : " sections do not fit");
  if (findings)
    out += "; " + std::to_string(findings) + (findings == 1 ? " check fired" : " checks fired");
  return out + "\n";
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  vplan::CommandLine cl;
  std::string error;
  if (!vplan::parse_command_line(words, cl, error))
    return usage_error(error);
  if (cl.help) {
    std::fputs(vplan::usage_text, stdout);
    return 0;
  }
  if (cl.chips)
    return show_chips(cl);
  // The change search packs the link again and again: the same heap suits it.
  keep_heap_between_stages();

  vplan::RunSettings settings{cl.vlink, cl.prelink};
  LinkPlan linkplan;
  vplan::Messages messages;
  const vplan::RunResult run = vplan::run_plan(settings, {}, linkplan, &messages);
  vplan::replay(messages);
  // vlink's --help and --version: what vlink printed is the answer.
  if (!run.packed && run.status == 0)
    return 0;

  // The checks read the run as plan_link left it, before any trial run,
  // also when it stopped early (they explain what a parse error cannot).
  const vplan::Findings findings = vplan::run_checks(linkplan, vplan::message_lines(messages));
  vplan::Plan plan;
  if (run.packed) {
    plan = vplan::describe_plan(linkplan.linkscript, linkplan.sections, linkplan.overflow,
                                linkplan.args.relax_flag);
    if (plan.relax)
      plan.relax_savings = vplan::relax_savings(linkplan.linkscript);
    if (!cl.no_changes && !plan.unfit.empty()) {
      vplan::SearchLimits limits;
      limits.trials = cl.max_trials;
      vplan::find_changes(
          linkplan.linkscript, plan,
          [&](const std::vector<vplan::Change> &c) { return vplan::run_trial(settings, c); },
          limits);
    }
  }
  const int status = run.packed && plan.fits() && findings.empty() ? 0 : 1;

  bool written = true;
  if (cl.json != "-") {
    std::fputs(vplan::format_plan(plan, cl.sections).c_str(), stdout);
    std::fputs(verdict(plan, run.packed, findings.size()).c_str(), stdout);
    // A plan lost on a full disk must not pass for a clean link.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "vplan: cannot write the plan: %s\n", std::strerror(errno));
      written = false;
    }
  }
  std::fputs(vplan::format_findings(findings).c_str(), stderr);
  if (!cl.json.empty()) {
    const vplan::JsonReport report{plan, messages, findings, run.packed, !cl.prelink.empty(),
                                   status};
    if (!emit(cl.json, vplan::plan_json(report)))
      return 2;
  }
  const int result = written ? status : 2;
  // Everything is said: the system takes the model back whole.
  if (!leak_checked_build())
    std::exit(result);
  return result;
}
