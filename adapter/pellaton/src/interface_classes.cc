/*
 * Registers the two declaration-only classes under their programmatic names and class identifiers,
 * so sync programs can create them and call members that return only zero or empty text.
 */
#include "interface_classes.h"

namespace horavel::pellaton {

void clsAdapter::Describe(com::ClassBuilder<clsAdapter>& c) {
    // Parameter names match clsPalmDatabase's, but WriteRecord here takes no strKey, and usesKey
    // defaults to false.
    c.Creatable("Pellatonlib.clsAdapter", "{8F3B2C41-5D7E-4A90-B1C2-3E4F5A6B7C03}")
        .Method("OpenDatabase", &clsAdapter::OpenDatabase, {})
        .Method("CloseDatabase", &clsAdapter::CloseDatabase, {})
        .Method("CreateDatabase", &clsAdapter::CreateDatabase,
                {"strDataDefinition", com::Param("usesKey", false)})
        .Method("DeleteDatabase", &clsAdapter::DeleteDatabase, {})
        .Method("Read", &clsAdapter::Read, {})
        .Method("ReadNext", &clsAdapter::ReadNext, {})
        .Method("ReadByIndex", &clsAdapter::ReadByIndex, {"lngIndex"})
        .Method("ReadByKey", &clsAdapter::ReadByKey, {"lngUniqueID", "strKey"})
        .Method("ReadNextModified", &clsAdapter::ReadNextModified, {})
        .Method("WriteRecord", &clsAdapter::WriteRecord, {"strData", "lngUniqueID"})
        .Method("DeleteByIndex", &clsAdapter::DeleteByIndex, {"lngIndex"})
        .Method("DeleteByKey", &clsAdapter::DeleteByKey, {"lngUniqueID", "strKey"});
}

void clsPalmConnection::Describe(com::ClassBuilder<clsPalmConnection>& c) {
    // Both properties read and write the public string fields directly.
    c.Creatable("Pellatonlib.clsPalmConnection", "{8F3B2C41-5D7E-4A90-B1C2-3E4F5A6B7C04}")
        .Property("gstrErrMsg", &clsPalmConnection::gstrErrMsg)
        .Property("gStrSource", &clsPalmConnection::gStrSource);
}

}  // namespace horavel::pellaton
