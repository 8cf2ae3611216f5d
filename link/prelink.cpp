#include "prelink.h"

#include "crc32c.h"
#include "ld_stage.h"
#include "ldscript_writer.h"
#include "resize_sections.h"
#include "section.h"
#include "warn.h"

#include <cstdio>

uint32_t remove_unused_sections(const std::vector<std::string> &ld_args, const Arguments &args,
                                const std::string &argv0, const std::string &entry_point,
                                const std::string &chip_name, const RegionMap &regions,
                                SectionList &all_sections) {
  const LdInvocation ld{argv0, args, ld_args};
  LdStageResult stage = run_ld_stage(LdStage{"prelink", relax_none, nullptr}, ld, [&](FILE *out) {
    output_prelinkscript(chip_name, entry_point, regions, all_sections, out);
  });
  if (!stage.ran)
    return 0;
  if (stage.status != 0)
    ++error_count;
  if (error_count != 0)
    return 0;
  // The image stays on disk until the stage's result goes.
  stage.image->close();
  return apply_prelink_image(stage.image->get_path(), all_sections);
}

uint32_t apply_prelink_image(const std::string &image, SectionList &all_sections) {
  uint32_t crc = 0;
  if (FILE *file = fopen(image.c_str(), "rb")) {
    crc = docrc32(file);
    fclose(file);
  } else {
    error("Failed to calculate CRC signature for '%s'.", image.c_str());
  }
  SectionList unchanged;
  resize_sections(all_sections, unchanged, image);
  return crc;
}
