#include "trial_relax.h"

#include "ldscript_writer.h"
#include "pack_sections.h"
#include "region.h"
#include "resize_sections.h"
#include "run_ld.h"
#include "section.h"
#include "temporaryfile.h"
#include "warn.h"

void trial_relax(LinkScript &linkscript, const char *argv0, const Arguments &args,
                 const std::vector<std::string> &ld_args, uint32_t crc) {
  TemporaryFile script("relax", "ld", args.debug_link_flag, nullptr);
  if (!script.get_file())
    return;
  output_linkscript(linkscript, script.get_file(), crc, true, false);
  if (!script.finish())
    return;

  // Only the name is used: vld writes the image there.
  TemporaryFile image("relax", "elf", args.debug_link_flag, nullptr);
  if (!image.get_file() || !image.finish())
    return;

  if (run_ld(argv0, args, script.get_path(), image.get_path(), ld_args, relax_pic) != 0)
    ++error_count;
  if (error_count != 0)
    return;

  // Code comes out of its regions to be packed again; data stays placed
  // and is only checked.
  SectionList code;
  SectionList data;
  for (const auto &[name, region] : linkscript.regions) {
    if (region->is_code()) {
      SectionList removed = region->clear();
      code.splice(code.end(), removed);
    } else {
      SectionList placed = region->get_sections();
      data.splice(data.end(), placed);
    }
  }
  resize_sections(code, data, image.get_path());
  pack_sections(code, RegionPointer());
}
