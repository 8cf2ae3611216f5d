// A test-only driver of vplan's checks and chip table (the program vplan
// has a main of its own): plans a link with vlink's own code, sizes read
// from the objects, and prints what the checks find.
//
//   vplan-checks-run --chips [--json]
//   vplan-checks-run VLINK-ARGUMENTS...
//
// vlink's messages go to standard error as vlink prints them; each finding
// goes to standard output as "FILE:LINE: warning: MESSAGE [KIND]" (no
// place: "vplan: warning: ..."), then "  advice: ADVICE". Exit status 0
// when nothing was found, 1 otherwise.
#include "checks.h"
#include "chips.h"

#include "link_plan.h"
#include "section.h"
#include "warn.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> collected;

void collect(MessageKind kind, std::string_view text) {
  default_message_sink(kind, text);
  if (kind == MessageKind::Error || kind == MessageKind::Warning)
    collected.emplace_back(text);
}

} // namespace

int main(int argc, char **argv) {
  if (argc >= 2 && strcmp(argv[1], "--chips") == 0)
    return vplan::print_chips(stdout, argc >= 3 && strcmp(argv[2], "--json") == 0) == 0 ? 0 : 1;

  std::vector<char *> args{const_cast<char *>("vlink")};
  for (int i = 1; i < argc; ++i)
    args.push_back(argv[i]);
  args.push_back(nullptr);
  set_message_sink(collect);
  LinkPlan plan;
  PlanOptions options;
  options.sizes = SizeSource::Objects;
  plan_link(static_cast<int>(args.size()) - 1, args.data(), options, plan);
  set_message_sink(nullptr);

  const vplan::Findings findings = vplan::run_checks(plan, collected);
  for (const vplan::Finding &f : findings) {
    if (f.where.file.empty())
      printf("vplan: warning: %s [%s]\n", f.message.c_str(), f.kind.c_str());
    else
      printf("%s:%d: warning: %s [%s]\n", f.where.file.c_str(), f.where.line, f.message.c_str(),
             f.kind.c_str());
    printf("  advice: %s\n", f.advice.c_str());
  }
  return findings.empty() ? 0 : 1;
}
