// The messages for a section that fits nowhere, shared by the plain and
// the fast packer.
#include "pack_unplaced.h"

#include "section.h"
#include "warn.h"

void report_unplaced(const Section &s) {
  error("Couldn't find any space for section %s from %s.", s.get_name().c_str(),
        s.get_filename_for_display().c_str());
  error("Needed %lu bytes at a 2**%lu byte boundary.", static_cast<unsigned long>(s.get_size()),
        static_cast<unsigned long>(s.get_alignment()));
}
