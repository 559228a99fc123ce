#pragma once
// PDDirect.PDDatabaseManager: opens, creates and deletes the handheld's databases for
// late-bound callers. The adapter ProgID says which adapter comes back, and so which kind of
// database is meant: "PDDirect.PDRecordAdapter" or "PDDirect.PDResourceAdapter" (without
// regard to case); any other is kErrorInvalidArgument.
//
// Members:
//   OpenDatabase(strName, strAdapter, nMode) -> Object
//   CreateDatabase(strName, strAdapter, strCreator, strType, nMode, nFlags, nVersion, nCardNo)
//       -> Object
//   DeleteDatabase(strName)

#include <string>

#include "horavel/com/class_builder.h"

namespace horavel::syncsuite::com_face {

class PDDatabaseManager final : public com::Dispatch<PDDatabaseManager> {
  public:
    static void Describe(com::ClassBuilder<PDDatabaseManager>& c);

    com::ObjectRef OpenDatabase(const std::string& strName, const std::string& strAdapter,
                                int32_t nMode);
    com::ObjectRef CreateDatabase(const std::string& strName, const std::string& strAdapter,
                                  const std::string& strCreator, const std::string& strType,
                                  int32_t nMode, int32_t nFlags, int32_t nVersion, int32_t nCardNo);
    void DeleteDatabase(const std::string& strName);
};

}  // namespace horavel::syncsuite::com_face
