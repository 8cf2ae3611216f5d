#include "trial_relax.h"

#include "ld_stage.h"
#include "ldscript_writer.h"
#include "linkscript.h"
#include "obj_utils.h"
#include "pack_sections.h"
#include "region.h"
#include "resize_sections.h"
#include "section.h"
#include "warn.h"

void trial_relax(LinkScript &linkscript, const char *argv0, const Arguments &args,
                 const std::vector<std::string> &ld_args, uint32_t crc) {
  const std::string argv0_text = argv0;
  const LdInvocation ld{argv0_text, args, ld_args};
  LdStageResult stage = run_ld_stage(LdStage{"relax", relax_pic, nullptr}, ld, [&](FILE *out) {
    output_linkscript(linkscript, out, crc, true, false);
  });
  if (!stage.ran)
    return;
  if (stage.status != 0)
    ++error_count;
  if (error_count != 0)
    return;
  const TemporaryFile &image = *stage.image;

  // The image is read while every section is still in its place: libbfd's
  // copy of it is the largest thing a link holds, and the lists of code and
  // data made below would add to it just then.
  size_t placed_sections = 0;
  for (const auto &[name, region] : linkscript.regions)
    placed_sections += region->placed().size();
  SectionSizeMap sizes;
  get_section_sizes(image.get_path(), sizes, placed_sections);

  // Code comes out of its regions to be packed again; data stays placed
  // and is only checked.
  SectionList data;
  SectionList code = take_out_code(linkscript, &data);
  apply_section_sizes(code, data, sizes);
  pack_sections(code, RegionPointer());
}

SectionList take_out_code(LinkScript &linkscript, SectionList *data) {
  SectionList code;
  for (const auto &[name, region] : linkscript.regions) {
    if (region->is_code()) {
      SectionList removed = region->clear();
      code.splice(code.end(), removed);
    } else if (data) {
      SectionList placed = region->get_sections();
      data->splice(data->end(), placed);
    }
  }
  return code;
}
