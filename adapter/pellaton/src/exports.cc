// The library's four exports over its creatable classes.
#include "horavel/com/server.h"
#include "interface_classes.h"
#include "palm_database.h"
#include "palm_record_adapter.h"

using horavel::pellaton::clsAdapter;
using horavel::pellaton::clsPalmConnection;
using horavel::pellaton::clsPalmDatabase;
using horavel::pellaton::clsPalmRecordAdapter;

HORAVEL_COM_EXPORTS(clsPalmRecordAdapter, clsPalmDatabase, clsAdapter, clsPalmConnection)
