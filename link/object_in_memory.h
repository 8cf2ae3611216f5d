#ifndef VLINK_LINK_OBJECT_IN_MEMORY_H
#define VLINK_LINK_OBJECT_IN_MEMORY_H

// Opening an input for libbfd with the whole file in memory.
//
// libbfd reads a file through stdio, seeking before nearly every read: an
// object of twenty sections cost two dozen lseek calls and several fstat
// calls, which added up to more than the reading itself in a link of
// thousands of small objects. Here libbfd reads through its own interface
// for custom input (bfd_openr_iovec) from the file's contents in memory,
// so its reads and seeks are plain copies and never enter the kernel. A
// small file is read whole with one call; a large one (an archive) is
// mapped, so that only the parts libbfd reads take memory. The
// file descriptor is closed once the contents are in memory, and they go
// with the bfd. Archive members are read through their archive's contents.

struct bfd;

// As bfd_openr(path, nullptr): the opened bfd, or null with libbfd's error
// set. Anything that is not a non-empty regular file, or whose contents
// cannot be had, is opened by bfd_openr itself, so its errors stay
// libbfd's own.
bfd *open_object_in_memory(const char *path);

#endif
