#include "prelink.h"

#include "crc32c.h"
#include "ldscript_writer.h"
#include "resize_sections.h"
#include "run_ld.h"
#include "section.h"
#include "temporaryfile.h"
#include "warn.h"

uint32_t remove_unused_sections(const std::vector<std::string> &ld_args, const Arguments &args,
                                const std::string &argv0, const std::string &entry_point,
                                const std::string &chip_name, const RegionMap &regions,
                                SectionList &all_sections) {
  uint32_t crc = 0;
  TemporaryFile script("prelink", "ld", args.debug_link_flag, nullptr);
  if (!script.get_file())
    return 0;
  output_prelinkscript(chip_name, entry_point, regions, all_sections, script.get_file());
  if (!script.finish())
    return 0;

  // Only the name is used: vld writes the image there.
  TemporaryFile image("prelink", "elf", args.debug_link_flag, nullptr);
  if (!image.get_file() || !image.finish())
    return 0;

  if (run_ld(argv0, args, script.get_path(), image.get_path(), ld_args, relax_none) != 0)
    ++error_count;
  if (error_count != 0)
    return 0;

  if (!image.reopen("rb"))
    error("Failed to calculate CRC signature for '%s'.", image.get_path().c_str());
  else
    crc = docrc32(image.get_file());
  image.close();
  SectionList unchanged;
  resize_sections(all_sections, unchanged, image.get_path());
  return crc;
}
