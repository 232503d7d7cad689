// Breaks the fence twice more: the program's platform layer by a system
// path, and a header of another driver's folder.
#include <platform/Trace.h>

#include "../other/OtherApi.h"
