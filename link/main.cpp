#include "pipeline.h"

int main(int argc, char **argv) { return link_main(argc, argv); }
