// Chip and architecture tables and their lookups.
#include "dspinfo.h"

#include <cctype>

const velarchinfo velarch_info_table[] = {
    // arch dm-octet pm-octet dm-BE  pm-BE  aw  dmw pmw
    {1, false, false, true, true, 16, 24, 32},
    {2, false, false, true, true, 16, 24, 32},
    {3, false, false, true, true, 24, 24, 32},
    {4, true, true, false, false, 32, 32, 32},
    {5, false, true, true, false, 24, 24, 32},
};
const size_t velarch_info_table_size = sizeof velarch_info_table / sizeof velarch_info_table[0];

// Multi-subsystem chips (vel250, vel350, vel450, vel550) have one row per
// subsystem, all sharing the chip version read from the hardware.
const dspinfo dsp_info_table[] = {
    // rev, chip version, core version, internal, external, arch,
    // secret, unified dm, tersa, plexa, subsystem, processors, whole chip
    {DSP_REVISION_VM100, 0x0100, 0x00000001, "vm100", "vel100", 1, false, false, false, false, -1, 1, "vel100"},
    {DSP_REVISION_VM101, 0x0101, 0x00000002, "vm101", "vel101", 1, false, false, false, false, -1, 1, "vel101"},
    {DSP_REVISION_VM110, 0x0110, 0x00000003, "vm110", "vel110", 1, false, true, false, false, -1, 1, "vel110"},
    {DSP_REVISION_VM120, 0x0120, 0x00000004, "vm120", "vel120", 1, true, false, false, false, -1, 1, "vel120"},
    {DSP_REVISION_VM200, 0x0200, 0x00000010, "vm200", "vel200", 2, false, false, false, false, -1, 1, "vel200"},
    {DSP_REVISION_VM210, 0x0210, 0x00000011, "vm210", "vel210", 2, false, false, false, false, -1, 1, "vel210"},
    {DSP_REVISION_VM220, 0x0220, 0x00000012, "vm220", "vel220", 2, false, true, false, false, -1, 1, "vel220"},
    {DSP_REVISION_VM250_AUDIO, 0x0250, 0x00000013, "vm250a", "vel250a", 2, false, false, false, true, 0, 2, "vel250"},
    {DSP_REVISION_VM250_MODEM, 0x0250, 0x00000014, "vm250m", "vel250m", 2, false, false, false, true, 1, 1, "vel250"},
    {DSP_REVISION_VM300, 0x0300, 0x00000020, "vm300", "vel300", 3, false, false, false, false, -1, 1, "vel300"},
    {DSP_REVISION_VM310, 0x0310, 0x00000021, "vm310", "vel310", 3, false, false, false, false, -1, 1, "vel310"},
    {DSP_REVISION_VM320, 0x0320, 0x00000022, "vm320", "vel320", 3, false, true, false, false, -1, 1, "vel320"},
    {DSP_REVISION_VM330, 0x0330, 0x00000023, "vm330", "vel330", 3, true, false, false, false, -1, 1, "vel330"},
    {DSP_REVISION_VM350_A, 0x0350, 0x00000024, "vm350a", "vel350a", 3, false, false, false, true, 0, 1, "vel350"},
    {DSP_REVISION_VM350_B, 0x0350, 0x00000025, "vm350b", "vel350b", 3, false, false, false, true, 1, 2, "vel350"},
    {DSP_REVISION_VM400, 0x0400, 0x00000030, "vm400", "vel400", 4, false, true, true, false, -1, 1, "vel400"},
    {DSP_REVISION_VM410, 0x0410, 0x00000031, "vm410", "vel410", 4, false, true, true, false, -1, 1, "vel410"},
    {DSP_REVISION_VM420, 0x0420, 0x00000032, "vm420", "vel420", 4, false, true, true, false, -1, 1, "vel420"},
    {DSP_REVISION_VM450_APP, 0x0450, 0x00000033, "vm450app", "vel450app", 4, false, true, true, true, 0, 2, "vel450"},
    {DSP_REVISION_VM450_AUDIO, 0x0450, 0x00000034, "vm450aud", "vel450aud", 4, false, true, true, true, 1, 1, "vel450"},
    {DSP_REVISION_VM450_SENSOR, 0x0450, 0x00000035, "vm450sns", "vel450sns", 4, true, true, true, true, 2, 1, "vel450"},
    {DSP_REVISION_VM500, 0x0500, 0x00000040, "vm500", "vel500", 5, false, false, true, false, -1, 1, "vel500"},
    {DSP_REVISION_VM510, 0x0510, 0x00000041, "vm510", "vel510", 5, false, false, true, false, -1, 1, "vel510"},
    {DSP_REVISION_VM520, 0x0520, 0x00000042, "vm520", "vel520", 5, false, true, true, false, -1, 1, "vel520"},
    {DSP_REVISION_VM530, 0x0530, 0x00000043, "vm530", "vel530", 5, true, false, true, false, -1, 1, "vel530"},
    {DSP_REVISION_VM550_A, 0x0550, 0x00000044, "vm550a", "vel550a", 5, false, false, true, true, 0, 2, "vel550"},
    {DSP_REVISION_VM550_B, 0x0550, 0x00000045, "vm550b", "vel550b", 5, false, false, true, true, 1, 2, "vel550"},
    {DSP_REVISION_VM560, 0x0560, 0xFFFFFFFF, "vm560", "vel560", 5, false, true, true, false, -1, 1, "vel560"},
};
const size_t dsp_info_table_size = sizeof dsp_info_table / sizeof dsp_info_table[0];

const dspinfo_synonyms dsp_info_synonym_table[] = {
    {DSP_REVISION_VM100, "velmira"},       {DSP_REVISION_VM100, "velmira1"},
    {DSP_REVISION_VM200, "velmira2"},      {DSP_REVISION_VM300, "velmira3"},
    {DSP_REVISION_VM400, "velmira4"},      {DSP_REVISION_VM500, "velmira5"},
    {DSP_REVISION_VM100, "vel-100"},       {DSP_REVISION_VM101, "vel-101"},
    {DSP_REVISION_VM110, "vel-110"},       {DSP_REVISION_VM120, "vel-120"},
    {DSP_REVISION_VM200, "vel-200"},       {DSP_REVISION_VM210, "vel-210"},
    {DSP_REVISION_VM220, "vel-220"},       {DSP_REVISION_VM250_AUDIO, "vel250"},
    {DSP_REVISION_VM250_AUDIO, "vel-250"}, {DSP_REVISION_VM300, "vel-300"},
    {DSP_REVISION_VM310, "vel-310"},       {DSP_REVISION_VM320, "vel-320"},
    {DSP_REVISION_VM330, "vel-330"},       {DSP_REVISION_VM350_A, "vel350"},
    {DSP_REVISION_VM350_A, "vel-350"},     {DSP_REVISION_VM400, "vel-400"},
    {DSP_REVISION_VM410, "vel-410"},       {DSP_REVISION_VM420, "vel-420"},
    {DSP_REVISION_VM450_APP, "vel450"},    {DSP_REVISION_VM450_APP, "vel-450"},
    {DSP_REVISION_VM500, "vel-500"},       {DSP_REVISION_VM510, "vel-510"},
    {DSP_REVISION_VM520, "vel-520"},       {DSP_REVISION_VM530, "vel-530"},
    {DSP_REVISION_VM550_A, "vel550"},      {DSP_REVISION_VM560, "vel-560"},
};
const size_t dsp_info_synonym_table_size =
    sizeof dsp_info_synonym_table / sizeof dsp_info_synonym_table[0];

// The subsystems of a multi-subsystem chip are told apart by a product code
// blown into fuses, meaningful from a given minor chip version on.
const efuse_info efuse_info_table[] = {
    {DSP_REVISION_VM250_AUDIO, 16, 1, 15, "vel250a", "vel250"},
    {DSP_REVISION_VM350_A, 16, 2, 15, "vel350a", "vel350"},
    {DSP_REVISION_VM420, 20, 0, 3, "vel420", "vel420"},
    {DSP_REVISION_VM450_APP, 20, 1, 7, "vel450app", "vel450"},
    {DSP_REVISION_VM520, 24, 0, 15, "vel520", "vel520"},
    {DSP_REVISION_VM550_A, 24, 3, 9, "vel550a", "vel550"},
};
const size_t efuse_info_table_size = sizeof efuse_info_table / sizeof efuse_info_table[0];

static bool equal_ignoring_case(const char *a, const char *b) {
  for (; *a && *b; ++a, ++b)
    if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

const dspinfo *dspinfo_from_name(const char *name) {
  if (!name)
    return nullptr;
  for (size_t i = 0; i < dsp_info_table_size; ++i)
    if (equal_ignoring_case(dsp_info_table[i].internal_name, name) ||
        equal_ignoring_case(dsp_info_table[i].external_name, name))
      return &dsp_info_table[i];
  for (size_t i = 0; i < dsp_info_synonym_table_size; ++i)
    if (equal_ignoring_case(dsp_info_synonym_table[i].alternate_name, name))
      return dspinfo_from_rev(dsp_info_synonym_table[i].master_version);
  return nullptr;
}

const dspinfo *dspinfo_from_rev(EnumDSPRev rev) {
  for (size_t i = 0; i < dsp_info_table_size; ++i)
    if (dsp_info_table[i].master_version == rev)
      return &dsp_info_table[i];
  return nullptr;
}

const dspinfo *dspinfo_from_dspver(uint32_t dspver) {
  for (size_t i = 0; i < dsp_info_table_size; ++i)
    if (dsp_info_table[i].dsp_version == dspver)
      return &dsp_info_table[i];
  return nullptr;
}

int dspinfo_from_chipver_and_subsys(uint32_t chipver, int subsys_id, uint32_t processor_id,
                                    const dspinfo **row) {
  if (row)
    *row = nullptr;
  bool chip_known = false;
  for (size_t i = 0; i < dsp_info_table_size; ++i) {
    const dspinfo &info = dsp_info_table[i];
    if (info.global_chip_version != chipver)
      continue;
    chip_known = true;
    if (info.subsystem_id == subsys_id && processor_id < info.processor_count) {
      if (row)
        *row = &info;
      return 0;
    }
  }
  return chip_known ? 2 : 1;
}

const dspinfo *dspinfo_from_chipver_next(uint32_t chipver, unsigned *search_start) {
  if (!search_start)
    return nullptr;
  for (size_t i = *search_start; i < dsp_info_table_size; ++i)
    if (dsp_info_table[i].global_chip_version == chipver) {
      *search_start = static_cast<unsigned>(i + 1);
      return &dsp_info_table[i];
    }
  *search_start = static_cast<unsigned>(dsp_info_table_size);
  return nullptr;
}

const velarchinfo *velarchinfo_from_arch(VelmiraArch arch) {
  for (size_t i = 0; i < velarch_info_table_size; ++i)
    if (velarch_info_table[i].vel_arch == arch)
      return &velarch_info_table[i];
  return nullptr;
}

const efuse_info *dspinfo_get_efuse_id_info(EnumDSPRev rev) {
  for (size_t i = 0; i < efuse_info_table_size; ++i)
    if (efuse_info_table[i].chip == rev)
      return &efuse_info_table[i];
  return nullptr;
}

int dspinfo_efuse_get_product_code_bitpos(EnumDSPRev rev) {
  const efuse_info *info = dspinfo_get_efuse_id_info(rev);
  return info ? static_cast<int>(info->product_code_bit_pos) : -1;
}

bool dspinfo_is_efuse_product_id_applicable(EnumDSPRev rev, uint16_t full_global_chip_version,
                                            const char **dspinfo_name,
                                            const char **whole_chip_name) {
  if (!dspinfo_name || !whole_chip_name)
    return false;
  *dspinfo_name = nullptr;
  *whole_chip_name = nullptr;
  if (const efuse_info *info = dspinfo_get_efuse_id_info(rev)) {
    *dspinfo_name = info->efuse_zero_fallback_dspinfo_name;
    *whole_chip_name = info->efuse_zero_fallback_whole_chip_name;
    unsigned minor = (full_global_chip_version >> 12) & 0xF;
    return minor >= info->first_minor_version_efuse_applicable &&
           minor <= info->last_minor_version_efuse_applicable;
  }
  if (const dspinfo *chip = dspinfo_from_rev(rev)) {
    *dspinfo_name = chip->external_name;
    *whole_chip_name = chip->whole_chip_name;
  }
  return false;
}

uint32_t dspinfo_get_pm_address_mask(const velarchinfo *arch) {
  if (!arch)
    return 0;
  if (arch->address_width == 16)
    return 0xFFFF;
  if (arch->address_width == 32)
    return 0x7FFFFFFF;
  return 0xFFFFFF;
}

uint32_t dspinfo_get_dm_address_width_mask(const velarchinfo *arch) {
  if (!arch || arch->address_width <= 0)
    return 0;
  if (arch->address_width >= 32)
    return 0xFFFFFFFF;
  return (uint32_t{1} << arch->address_width) - 1;
}

bool dspinfo_is_address_pm(const velarchinfo *arch, uint32_t addr) {
  if (!arch)
    return false;
  if (arch->vel_arch == 4)
    return (addr >> 30) == 2;
  return addr >= 0x80000000 && addr <= 0xFF7FFFFF;
}

uint32_t dspinfo_convert_pm_addr_elf2hw(const velarchinfo *arch, uint32_t addr) {
  return addr & dspinfo_get_pm_address_mask(arch);
}

uint32_t dspinfo_convert_dm_addr_elf2hw(const velarchinfo *arch, uint32_t addr) {
  return addr & dspinfo_get_dm_address_width_mask(arch);
}
