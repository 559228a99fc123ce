// The four exports of the PDDirect library.
#include "database_manager.h"
#include "horavel/com/server.h"
#include "record_adapter.h"
#include "resource_adapter.h"
#include "user_information.h"

using namespace horavel::syncsuite::com_face;

HORAVEL_COM_EXPORTS(PDDatabaseManager, PDRecordAdapter, PDResourceAdapter, PDUserInformation,
                    PDSyncState)
