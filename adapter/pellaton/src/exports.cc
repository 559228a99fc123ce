// The library's four exports over its creatable classes.
#include "horavel/com/server.h"
#include "interface_classes.h"
#include "palm_database.h"

using horavel::pellaton::clsAdapter;
using horavel::pellaton::clsPalmConnection;
using horavel::pellaton::clsPalmDatabase;

HORAVEL_COM_EXPORTS(clsPalmDatabase, clsAdapter, clsPalmConnection)
