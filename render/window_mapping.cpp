// The mapping is inline in its header for the painter's inner loop; this unit keeps the
// library's target and checks that the header compiles on its own.
#include "render/window_mapping.h"
