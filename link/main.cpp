#include "pipeline.h"

// The program's own link ends the process itself (see link_main).
int main(int argc, char **argv) { return link_main(argc, argv, true); }
