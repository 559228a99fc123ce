#pragma once
// The per-user settings store on QSettings: filed under the executable's name, one group per
// section.

#include <QSettings>
#include <QString>

#include "sync/seams.h"

namespace horavel::sync {

class QtSettingsStore : public SettingsStore {
  public:
    // The user's store, organisation and application both named after the executable.
    QtSettingsStore();
    // A store kept in the given INI file (tests).
    explicit QtSettingsStore(const QString& iniFile);

    std::string Get(const std::string& section, const std::string& key) override;
    void Set(const std::string& section, const std::string& key, const std::string& value) override;

  private:
    QSettings settings_;
};

}  // namespace horavel::sync
