#ifndef VLINK_LINK_PIPELINE_H
#define VLINK_LINK_PIPELINE_H

// One whole link, from the command line to the exit status.
int link_main(int argc, char **argv);

#endif
