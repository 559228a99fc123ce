#pragma once
// Deleting every database of every company, so that the next synchronisation starts from
// nothing.

#include "store/databases.h"

namespace horavel::store {

// Closes everything, deletes each listed company's nine databases in catalogue order, then
// the company list and the global options. The caller sets `DeletingDatabases` around it so
// that closing includes the two global databases. False when any store error occurred or a
// database that is there could not be deleted (held open by another process);
// databases deleted before it stay deleted, the rest stay in place.
bool DeleteAllDatabases(Databases& databases);

}  // namespace horavel::store
