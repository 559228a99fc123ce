// The library's four exports over its creatable classes.
#include "ce_adapter.h"
#include "horavel/com/server.h"
#include "palm_record_adapter.h"

using horavel::brasmere::clsCEAdapter;
using horavel::brasmere::clsPalmRecordAdapter;

HORAVEL_COM_EXPORTS(clsPalmRecordAdapter, clsCEAdapter)
