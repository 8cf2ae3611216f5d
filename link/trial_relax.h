#ifndef VLINK_LINK_TRIAL_RELAX_H
#define VLINK_LINK_TRIAL_RELAX_H

#include "arguments.h"
#include "section_fwd.h"

#include <cstdint>
#include <string>
#include <vector>

struct LinkScript;

// The relaxation round of a --relax link: links the packed model once with
// relaxation of position-independent code, takes the code sections out of
// their regions, reads their shrunken sizes back (data sizes must not
// change) and packs them again, over-packed where they still do not fit.
// Problems are counted in error_count.
void trial_relax(LinkScript &linkscript, const char *argv0, const Arguments &args,
                 const std::vector<std::string> &ld_args, uint32_t crc);

// The code sections of every region, taken out to be packed again (the
// round's step after its vld run, also for a caller that packs without
// one); the data sections, which stay placed, are added to `data` when
// given.
SectionList take_out_code(LinkScript &linkscript, SectionList *data);

#endif
