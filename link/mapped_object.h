#ifndef VLINK_LINK_MAPPED_OBJECT_H
#define VLINK_LINK_MAPPED_OBJECT_H

// Opening an input for libbfd through a read-only mapping of the file.
//
// libbfd reads a file through stdio, seeking before nearly every read: an
// object of twenty sections cost two dozen lseek calls and several fstat
// calls, which added up to more than the reading itself in a link of
// thousands of small objects. Here libbfd reads through its own interface
// for custom input (bfd_openr_iovec) from a mapping of the whole file, so
// its reads and seeks are plain copies and never enter the kernel. The
// file descriptor is closed once the file is mapped, and the mapping goes
// with the bfd. Archive members are read through their archive's mapping.

struct bfd;

// As bfd_openr(path, nullptr): the opened bfd, or null with libbfd's error
// set. Anything that is not a non-empty regular file, or that cannot be
// mapped, is opened by bfd_openr itself, so its errors stay libbfd's own.
bfd *open_mapped_object(const char *path);

#endif
