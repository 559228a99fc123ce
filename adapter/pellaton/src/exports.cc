// The library's four exports over its creatable classes.
#include "handheld_adapter.h"
#include "horavel/com/server.h"
#include "interface_classes.h"
#include "palm_database.h"

using horavel::pellaton::clsAdapter;
using horavel::pellaton::clsPalmConnection;
using horavel::pellaton::clsPalmDatabase;
using horavel::pellaton::clsPalmRecordAdapter;

HORAVEL_COM_EXPORTS(clsPalmRecordAdapter, clsPalmDatabase, clsAdapter, clsPalmConnection)
