#include "usage_report.h"

#include "linkscript.h"
#include "region.h"
#include "warn.h"

#include <cerrno>
#include <cstdint>

void write_usage_report(const RegionMap &regions, FILE *out) {
  for (const auto &[name, region] : regions) {
    const FileToUsageMap usage = region->report_usage();
    if (usage.empty())
      continue;
    fprintf(out, "Region %s:\n", name.c_str());
    // The total wraps as the target's 32-bit arithmetic does.
    uint32_t total = 0;
    for (const auto &[file, units] : usage) {
      fprintf(out, "  %-15s %lu\n", file.c_str(), static_cast<unsigned long>(units));
      total += units;
    }
    fprintf(out, "  %-15s %lu\n\n", "TOTAL:", static_cast<unsigned long>(total));
  }
}

int print_usage_report(const LinkScript &linkscript, bool relax) {
  if (relax)
    warn("usage information uses pre-relaxation sizes.\n"
         "Final sizes for code sections will be smaller than reported.\n\n");
  // The warning is on standard error; the report follows it.
  fflush(stderr);
  write_usage_report(linkscript.regions, stdout);
  if (fflush(stdout) != 0)
    return errno ? errno : EIO;
  return ferror(stdout) ? EIO : 0;
}
