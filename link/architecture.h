#ifndef VLINK_LINK_ARCHITECTURE_H
#define VLINK_LINK_ARCHITECTURE_H

// The architecture of the chip named in the link script. The first lookup
// that succeeds is kept for the whole run and answers every later one,
// whatever name is passed.

#include <string>

struct velarchinfo;

// Fatal (fatal.h) for an unknown chip or architecture.
const velarchinfo *architecture_for_chip(const std::string &chip_name);
// The kept architecture; null until a lookup succeeded.
const velarchinfo *cached_architecture();

// Octets per data address unit of objects of this architecture: 1 for
// generation 4 and when none is known, 4 for the others.
int octets_per_data_address_of(const velarchinfo *arch);

// Forgets the kept architecture (reset_process_state, process_state.h).
void forget_architecture();

#endif
