#ifndef VLINK_LINK_NOCOPY_H
#define VLINK_LINK_NOCOPY_H

// Base of the objects that are shared, never copied: regions, sections,
// segments and temporary files.
class NoCopy {
protected:
  NoCopy() = default;
  ~NoCopy() = default;

public:
  NoCopy(const NoCopy &) = delete;
  NoCopy &operator=(const NoCopy &) = delete;
};

#endif
