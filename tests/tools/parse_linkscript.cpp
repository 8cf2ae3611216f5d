// parse-linkscript [--locale NAME] FILE: parses one link script as the
// driver does and prints the model it produced, then the error count, so
// that end-to-end tests can check the language without running a link.
// --locale sets the program's locale first (the parse must not depend on
// it). Exit status 1 when errors were counted; a fatal error ends the parse
// and the program with its status, as it ends vlink.
#include "fatal.h"
#include "linkparse.h"
#include "overlay.h"
#include "parser_handlers.h"
#include "subregion.h"
#include "warn.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

static const char *option_name(SegmentOption option) {
  switch (option) {
  case Circular:
    return "circular";
  case Balanced:
    return "balanced";
  case Keep:
    return "keep";
  }
  return "?";
}

static void print_segment_body(const Segment &segment) {
  printf(" priority %u options", segment.get_priority());
  if (segment.get_options().empty())
    printf(" -");
  const char *separator = " ";
  for (SegmentOption option : segment.get_options()) {
    printf("%s%s", separator, option_name(option));
    separator = ",";
  }
  printf(" regions");
  if (segment.get_regions().empty())
    printf(" -");
  separator = " ";
  for (const RegionPointer &region : segment.get_regions()) {
    printf("%s%s", separator, region->get_name().c_str());
    separator = ",";
  }
  printf("\n");
}

int main(int argc, char **argv) {
  if (argc == 4 && strcmp(argv[1], "--locale") == 0) {
    if (!setlocale(LC_ALL, argv[2])) {
      fprintf(stderr, "parse-linkscript: no locale %s\n", argv[2]);
      return 2;
    }
    argv += 2;
    argc -= 2;
  }
  if (argc != 2) {
    fprintf(stderr, "usage: parse-linkscript [--locale NAME] FILE\n");
    return 2;
  }
  LinkScript script;
  try {
    parse_file(argv[1], script);
  } catch (const FatalExit &end) {
    return end.status;
  }

  printf("chip: %s\n", script.chip_name.c_str());
  for (const auto &[key, region] : script.regions) {
    const char *kind = "region";
    std::string parent;
    if (const auto *sub = dynamic_cast<const SubRegion *>(region.get())) {
      kind = "subregion";
      parent = " of " + sub->get_master()->get_name();
    } else if (region->is_overlay()) {
      kind = "overlay";
    }
    printf("%s %s%s %s 0x%08x 0x%08x%s\n", kind, key.c_str(), parent.c_str(),
           region_type_word(region->get_type()).c_str(), region->get_start(), region->get_end(),
           region->is_overlaid() ? " overlaid" : "");
  }
  for (const auto &[key, segment] : script.segments) {
    printf("segment %s", key.c_str());
    print_segment_body(*segment);
  }
  if (script.overlayInfoSegment) {
    printf("overlay-info-segment %s", script.overlayInfoSegment->get_name().c_str());
    print_segment_body(*script.overlayInfoSegment);
  }
  printf("entry: %s\n", script.entry_point.c_str());
  printf("checksum-region: %s\n", script.image_checksum_region.c_str());
  printf("error_count: %d\n", error_count);
  return error_count ? 1 : 0;
}
