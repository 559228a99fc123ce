#pragma once
// clsPalmRecordAdapter of Brasmere: the handheld record adapter with the HotSync flavour of the
// record formats, grown by what a sync program asks the HotSync about besides records: its
// users, the conduits, the install queue, application preferences and the device identifier
// kept among them.
//
// Differences from the adapter both libraries share: OpenDatabase can read records without a
// schema (usesSchema False: numFields 0-terminated strings each); the error source property
// is spelt gstrSource; gstrCreator is public; and the object learns the HotSync user when it is
// created.

#include <cstdint>
#include <optional>
#include <string>

#include "horavel/com/class_builder.h"
#include "horavel/handheld/record_adapter.h"
#include "horavel/syncsuite/resource_database.h"

namespace horavel::brasmere {

class clsPalmRecordAdapter final : public com::Dispatch<clsPalmRecordAdapter>,
                                   public handheld::RecordAdapter {
  public:
    static void Describe(com::ClassBuilder<clsPalmRecordAdapter>& c);

    clsPalmRecordAdapter();

    int32_t glngUserID = 0;
    std::string gstrUserName;

    int32_t OpenDatabase(bool& usesSchema, int16_t& numFields);
    int32_t OpenResourceDatabase(std::string& strResDBname);
    std::string GetUserPath();
    void KeepSyncAlive();
    std::string GetUserNames();
    std::string GetUserIDs();
    int32_t GetUserCount();
    std::string ReadQRIDeviceID(std::string& Creator, int32_t& nID, bool& bBackup,
                                int16_t& version);
    void WriteQRIDeviceID(std::string& Creator, int32_t& nID, bool& bBackup, int16_t& version,
                          std::string& deviceID);
    int16_t IsConduitRegistered(std::string& Creator);
    std::string GetConduitInfo(std::string& Creator);
    com::Variant ResetModifiedFlags(std::string& strDbName);
    std::string GetInstallQueueList(std::string& UserName);
    std::string GetVersion();
    std::string GetDLLPath();
    std::string GetRawAppPreferences(int32_t& prefID, bool& bBackup, int16_t& nVersion);
    com::Variant PurgeDatabase();

  private:
    std::string Separator() const;

    std::optional<syncsuite::ResourceDatabase> resources_;
};

}  // namespace horavel::brasmere
