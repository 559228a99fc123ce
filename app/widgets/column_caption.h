#pragma once
// A grid column's caption, as its header shows it and as a screen reader reads it.

#include <QString>
#include <QVariant>
#include <string_view>

namespace horavel::app {

// A recordset column whose name ends in " Hidden" ("UniqueID Hidden", "Date Hidden") is kept
// for the program's own use -- finding the record, sorting by date -- and its grid never
// shows it. It has no caption: a screen reader walking the grid's columns has nothing to say
// for it.
inline QVariant ColumnCaption(std::string_view caption, int role) {
    if (role == Qt::DisplayRole) {
        if (caption.ends_with(" Hidden")) return QString();
        return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    }
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

}  // namespace horavel::app
