// TEMPORARY until the input-section model lands on main.
#pragma once
#if __has_include("inputsection.h")
#include "inputsection.h"
#else
#include "countedpointer.h"
class InputSection : public Counter {};
#endif
