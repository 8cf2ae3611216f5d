first
#define X after
  X line
#include "nowhere.h"
not written
#include "nowhere.h"
