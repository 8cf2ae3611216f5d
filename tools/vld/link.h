#ifndef VLD_LINK_H
#define VLD_LINK_H

namespace vld {

// Runs one link with the command line argv (argv[0] the program's name):
// reads the script and the inputs, lays out, relocates and writes the
// image. Returns the exit status: 0 on success, 1 after any error.
int link(int argc, char **argv);

} // namespace vld

#endif
