// vld: the stand-in for the toolchain's linker. It links DSP objects and
// archives by a linker script and writes an ELF32 executable image.

#include "link.h"

int main(int argc, char **argv) { return vld::link(argc, argv); }
