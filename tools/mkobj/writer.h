#ifndef VLINK_TOOLS_MKOBJ_WRITER_H
#define VLINK_TOOLS_MKOBJ_WRITER_H

#include "description.h"

#include <string>

// Writes `desc` as a DSP ELF32 relocatable object to the open file `fd`.
// On failure returns false and sets `message` to libelf's reason.
bool write_object(const Description &desc, int fd, std::string &message);

#endif
