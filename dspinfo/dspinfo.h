#ifndef VLINK_DSPINFO_DSPINFO_H
#define VLINK_DSPINFO_DSPINFO_H

// What the toolchain knows of every velmira chip and of each generation of
// its DSP core. Plain read-only tables searched linearly from the first row;
// the first match wins and a miss answers null (or the stated code).

#include <cstddef>
#include <cstdint>

// Revisions of the DSP; every row of the chip table carries its own.
enum EnumDSPRev {
  DSP_REVISION_UNKNOWN = 0,
  DSP_REVISION_FIRST = 1,
  DSP_REVISION_VELMIRA = 1,
  DSP_REVISION_VM100 = 1,
  DSP_REVISION_VM101 = 2,
  DSP_REVISION_VM110 = 3,
  DSP_REVISION_VM120 = 4,
  DSP_REVISION_VM200 = 5,
  DSP_REVISION_VM210 = 6,
  DSP_REVISION_VM220 = 7,
  DSP_REVISION_VM250_AUDIO = 8,
  DSP_REVISION_VM250_MODEM = 9,
  DSP_REVISION_VM300 = 10,
  DSP_REVISION_VM310 = 11,
  DSP_REVISION_VM320 = 12,
  DSP_REVISION_VM330 = 13,
  DSP_REVISION_VM350_A = 14,
  DSP_REVISION_VM350_B = 15,
  DSP_REVISION_VM400 = 16,
  DSP_REVISION_VM410 = 17,
  DSP_REVISION_VM420 = 18,
  DSP_REVISION_VM450_APP = 19,
  DSP_REVISION_VM450_AUDIO = 20,
  DSP_REVISION_VM450_SENSOR = 21,
  DSP_REVISION_VM500 = 22,
  DSP_REVISION_VM510 = 23,
  DSP_REVISION_VM520 = 24,
  DSP_REVISION_VM530 = 25,
  DSP_REVISION_VM550_A = 26,
  DSP_REVISION_VM550_B = 27,
  DSP_REVISION_VM560 = 28,
  // 29 to 33 are reserved for revisions not yet released.
  DSP_REVISION_LAST = 34
};

// Generation of the DSP core, 1 to 5.
typedef int VelmiraArch;

struct velarchinfo {
  VelmiraArch vel_arch;
  bool dm_octet_addressing;
  bool pm_octet_addressing;
  bool dm_big_endian;
  bool pm_big_endian;
  int address_width;
  int dm_data_width;
  int pm_data_width;
};

struct dspinfo {
  EnumDSPRev master_version;
  uint32_t global_chip_version;
  uint32_t dsp_version; // 0xFFFFFFFF when the chip has no core version
  const char *internal_name;
  const char *external_name;
  VelmiraArch vel_arch;
  bool secret;
  bool unified_dm;
  bool tersa;
  bool is_plexa;
  int subsystem_id; // -1 when the chip has a single subsystem
  uint32_t processor_count;
  const char *whole_chip_name;
};

struct dspinfo_synonyms {
  EnumDSPRev master_version;
  const char *alternate_name;
};

struct efuse_info {
  EnumDSPRev chip;
  unsigned product_code_bit_pos;
  uint8_t first_minor_version_efuse_applicable;
  uint8_t last_minor_version_efuse_applicable;
  const char *efuse_zero_fallback_dspinfo_name;
  const char *efuse_zero_fallback_whole_chip_name;
};

extern const velarchinfo velarch_info_table[];
extern const size_t velarch_info_table_size;
extern const dspinfo dsp_info_table[];
extern const size_t dsp_info_table_size;
extern const dspinfo_synonyms dsp_info_synonym_table[];
extern const size_t dsp_info_synonym_table_size;
extern const efuse_info efuse_info_table[];
extern const size_t efuse_info_table_size;

// Chip row by internal or external name (letter case ignored), else by a
// synonym; null for an unknown or null name.
const dspinfo *dspinfo_from_name(const char *name);
const dspinfo *dspinfo_from_rev(EnumDSPRev rev);
const dspinfo *dspinfo_from_dspver(uint32_t dspver);

// 0 and *row set: a row with that chip version, subsystem and a processor
// count above processor_id; 2: the chip version is known but nothing else
// matches; 1: unknown chip version. *row is null unless 0 is returned.
int dspinfo_from_chipver_and_subsys(uint32_t chipver, int subsys_id, uint32_t processor_id,
                                    const dspinfo **row);

// Iterates over the rows of one chip version: the first row from index
// *search_start on, with *search_start moved past it; null (and the index at
// the table size) when none is left; null for a null search_start.
const dspinfo *dspinfo_from_chipver_next(uint32_t chipver, unsigned *search_start);

const velarchinfo *velarchinfo_from_arch(VelmiraArch arch);

const efuse_info *dspinfo_get_efuse_id_info(EnumDSPRev rev);
// -1 when the revision has no fuse row.
int dspinfo_efuse_get_product_code_bitpos(EnumDSPRev rev);
// Whether the fuse product code means something on this chip's minor
// version (bits 12-15 of the full chip version); also gives the names to use
// when the code is zero.
bool dspinfo_is_efuse_product_id_applicable(EnumDSPRev rev, uint16_t full_global_chip_version,
                                            const char **dspinfo_name,
                                            const char **whole_chip_name);

// Address masks and conversions of an architecture row (0 / false for a
// null row).
uint32_t dspinfo_get_pm_address_mask(const velarchinfo *arch);
uint32_t dspinfo_get_dm_address_width_mask(const velarchinfo *arch);
bool dspinfo_is_address_pm(const velarchinfo *arch, uint32_t addr);
uint32_t dspinfo_convert_pm_addr_elf2hw(const velarchinfo *arch, uint32_t addr);
uint32_t dspinfo_convert_dm_addr_elf2hw(const velarchinfo *arch, uint32_t addr);

#endif
