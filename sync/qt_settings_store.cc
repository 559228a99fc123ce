/*
 * Adapts QSettings to SettingsStore, joining section and key into a "section/key" path so that
 * each section becomes a QSettings group.
 */
#include "sync/qt_settings_store.h"

#include "sync/program_location.h"

namespace horavel::sync {
namespace {

QString KeyOf(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + "/" + QString::fromStdString(key);
}

}  // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(QSettings::NativeFormat, QSettings::UserScope,
                QString::fromStdString(ExecutableName()),
                QString::fromStdString(ExecutableName())) {}

QtSettingsStore::QtSettingsStore(const QString& iniFile)
    : settings_(iniFile, QSettings::IniFormat) {}

std::string QtSettingsStore::Get(const std::string& section, const std::string& key) {
    // A missing key gives an invalid QVariant, whose string is empty, which is the "" the
    // interface promises.
    return settings_.value(KeyOf(section, key)).toString().toStdString();
}

void QtSettingsStore::Set(const std::string& section, const std::string& key,
                          const std::string& value) {
    settings_.setValue(KeyOf(section, key), QString::fromStdString(value));
    // Written to storage at once rather than when the object is destroyed.
    settings_.sync();
}

}  // namespace horavel::sync
