// The test library's exports.
#include "horavel/com/server.h"
#include "probe_classes.h"

HORAVEL_COM_EXPORTS(horavel::com::testing::clsProbe)
