#include "g1.h"
#include "g1.h"
#include "g2.h"
#include "g2.h"
#include "g3.h"
#include "g3.h"
#include "g4.h"
#include "g4.h"
end
