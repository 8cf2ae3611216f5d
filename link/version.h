#ifndef VLINK_LINK_VERSION_H
#define VLINK_LINK_VERSION_H

// "<program base name> (GNU Binutils) 2.18 ZOLT build 100-13387", built on
// the first successful call and kept; none when it cannot be built.
const char *get_version_string();

// Forgets the text built, which names the program (reset_process_state).
void forget_version_string();

#endif
