/*
 * A table model over a WeekSheet: one line per sheet row and, past the last, a totals line for
 * which RowAt returns null. Kind sorts each day cell by what it allows, and flags, the background
 * and the tooltip all follow it. locked_ caches each single entry's lock the first time Kind asks
 * WeekEntries, and is cleared whenever the sheet is read again. A typed value goes through setData
 * to WeekEntries::Enter, after which the sheet is rebuilt and the whole grid is reported changed.
 * Store and standard errors are caught by Guarded and shown through the message service.
 */
#include "app/widgets/week/week_sheet_model.h"

#include <QBrush>
#include <QDate>
#include <QLocale>
#include <QPalette>

#include "app/rules/billing.h"
#include "app/rules/formats.h"

namespace horavel::app {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// No code gives an empty cell even when there is a name; otherwise the code and the name are
// joined by two spaces, as "C01  North".
QString CodeAndName(const std::string& code, const std::string& name) {
    if (code.empty()) return {};
    return name.empty() ? Text(code) : Text(code) + "  " + Text(name);
}

// Hours with two decimals and the decimal separator the number boxes use.
QString Hours(codec::Currency hours, const std::string& point) {
    // The first point is replaced by the given separator: a formatted "7.50" becomes "7,50" with a
    // comma.
    std::string text = FormatFixed(hours, 2);
    if (const size_t at = text.find('.'); at != std::string::npos) text.replace(at, 1, point);
    return Text(text);
}

// A company term, or the level's own word where the company has none.
std::string Term(const std::string& term, const char* fallback) {
    const std::string word = TrimmedWord(term);
    return word.empty() ? fallback : word;
}

}  // namespace

WeekSheetModel::WeekSheetModel(WeekSheet& sheet, WeekEntries& entries, MessageService& messages,
                               QObject* parent)
    : QAbstractTableModel(parent), sheet_(sheet), entries_(entries), messages_(messages) {}

// Runs work and returns true when it finishes. A StoreError is told with its number and any other
// std::exception with its text, both as critical, and false is returned. Exceptions of other types
// pass through.
bool WeekSheetModel::Guarded(const std::function<void()>& work) const {
    try {
        work();
        return true;
    } catch (const store::StoreError& e) {
        messages_.Tell("Error " + std::to_string(e.number()) + "; " + e.what(), Icon::kCritical);
    } catch (const std::exception& e) {
        messages_.Tell(std::string("Error; ") + e.what(), Icon::kCritical);
    }
    return false;
}

bool WeekSheetModel::Rebuild() {
    // The reset brackets the rebuild and is ended even when Build fails; the lock cache is emptied
    // inside it, since the ids may now differ.
    beginResetModel();
    locked_.clear();
    const bool built = Guarded([&] { sheet_.Build(); });
    endResetModel();
    return built;
}

const WeekRow* WeekSheetModel::RowAt(int row) const {
    // Null for the totals line, whose index equals the number of sheet rows, and for anything out
    // of range.
    if (row < 0 || row >= static_cast<int>(sheet_.rows().size())) return nullptr;
    return &sheet_.rows()[static_cast<size_t>(row)];
}

WeekSheetModel::Cell WeekSheetModel::Kind(const QModelIndex& index) const {
    const WeekRow* row = RowAt(index.row());
    // Day columns start at kFirstDay (4): column 4 is day 0 and column 10 is day 6; the totals
    // line and all other columns are kNotADay.
    const int day = index.column() - kFirstDay;
    if (row == nullptr || day < 0 || day >= kWeekDays) return Cell::kNotADay;
    // A day the entries cannot store is refused before its contents are looked at.
    if (!StorableDay(sheet_.Day(day))) return Cell::kNotStorable;
    const WeekCell& cell = row->cells[static_cast<size_t>(day)];
    if (cell.ids.empty()) return Cell::kEmpty;
    if (cell.ids.size() > 1) return Cell::kSeveral;
    const uint32_t id = cell.ids.front();
    auto it = locked_.find(id);
    if (it == locked_.end()) {
        bool locked = false;
        // A failed lookup is told, and is cached as unlocked until the next rebuild.
        Guarded([&] { locked = entries_.Locked(id); });
        it = locked_.emplace(id, locked).first;
    }
    return it->second ? Cell::kLocked : Cell::kOne;
}

// Unlike Kind, does not ask whether the day is storable.
std::optional<uint32_t> WeekSheetModel::FirstEntry(const QModelIndex& index) const {
    const WeekRow* row = RowAt(index.row());
    const int day = index.column() - kFirstDay;
    if (row == nullptr || day < 0 || day >= kWeekDays) return std::nullopt;
    const WeekCell& cell = row->cells[static_cast<size_t>(day)];
    if (cell.ids.empty()) return std::nullopt;
    return cell.ids.front();
}

QString WeekSheetModel::Why(const QModelIndex& index) const {
    switch (Kind(index)) {
        case Cell::kSeveral:
            return "Several entries on this day: read-only. Enter shows them in the main window.";
        case Cell::kLocked:
            return "Approved and locked: read-only.";
        case Cell::kNotStorable:
            return Text(kDayNotStorable);
        default:
            return {};
    }
}

int WeekSheetModel::rowCount(const QModelIndex& parent) const {
    // The extra line is the totals line.
    return parent.isValid() ? 0 : static_cast<int>(sheet_.rows().size()) + 1;
}

int WeekSheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QString WeekSheetModel::Caption(int column) const {
    const store::OptionSettings& o = entries_.options();
    switch (column) {
        case kCustomer:
            return Text(Term(o.Customer_Label(), "Customer"));
        case kProject:
            return Text(Term(o.Project_Label(), "Project"));
        case kActivity:
            return Text(Term(o.Activity_Label(), "Activity"));
        case kMultiplier:
            return "Multiplier";
        case kTotal:
            return "Total";
        default: {
            // Day columns: the locale's short day name, then the month and day as MM/dd.
            const codec::DateTime::Civil d = sheet_.Day(column - kFirstDay).ToCivil();
            const QDate date(d.year, d.month, d.day);
            return QLocale().dayName(date.dayOfWeek(), QLocale::ShortFormat) + " " +
                   date.toString("MM/dd");
        }
    }
}

QVariant WeekSheetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int column = index.column();
    // Every cell's accessible text is its column caption.
    if (role == Qt::AccessibleTextRole) return Caption(column);
    const WeekRow* row = RowAt(index.row());
    if (role == kExpenseRole) return row != nullptr && row->expense;
    if (role == Qt::TextAlignmentRole) {
        return column >= kFirstDay ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) {
        const QString why = Why(index);
        // A read-only cell's reason, or else its shown text.
        return why.isEmpty() ? data(index, Qt::DisplayRole) : why;
    }
    if (role == Qt::BackgroundRole) {
        const Cell kind = Kind(index);
        const bool readOnly =
            kind == Cell::kSeveral || kind == Cell::kLocked || kind == Cell::kNotStorable;
        // The totals line and read-only cells take the button colour.
        if (row == nullptr || readOnly) return QPalette().brush(QPalette::Button);
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (row == nullptr) {  // the totals line
        if (column == kCustomer) return QString("Total hours");
        // Week and day totals use the entries' decimal separator.
        if (column == kTotal) return Hours(sheet_.WeekTotal(), entries_.DecimalPoint());
        if (column >= kFirstDay)
            return Hours(sheet_.DayTotal(column - kFirstDay), entries_.DecimalPoint());
        return {};
    }
    switch (column) {
        case kCustomer:
            return CodeAndName(row->key.customer, row->customerName);
        case kProject:
            return CodeAndName(row->key.project, row->projectName);
        case kActivity:
            return CodeAndName(row->key.activity, row->activityName) +
                   (row->expense ? " (units)" : "");
        case kMultiplier:
            return CodeAndName(row->key.multiplier, row->multiplierName);
        case kTotal:
            return Hours(row->total, entries_.DecimalPoint());
        default: {
            // An empty cell shows nothing; otherwise the display uses Hours and editing uses
            // FormatEntryNumber, both with two decimals.
            const WeekCell& cell = row->cells[static_cast<size_t>(column - kFirstDay)];
            if (cell.ids.empty()) return QString();
            // What is typed starts from what is stored, as in the main window's boxes.
            return role == Qt::EditRole
                       ? Text(FormatEntryNumber(cell.hours, 2, entries_.DecimalPoint()))
                       : Hours(cell.hours, entries_.DecimalPoint());
        }
    }
}

QVariant WeekSheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return Caption(section);
}

Qt::ItemFlags WeekSheetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Cell kind = Kind(index);
    return kind == Cell::kEmpty || kind == Cell::kOne ? base | Qt::ItemIsEditable : base;
}

bool WeekSheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole) return false;
    const Cell kind = Kind(index);
    if (kind != Cell::kEmpty && kind != Cell::kOne) return false;
    const std::string typed = value.toString().trimmed().toStdString();
    // Nothing typed over nothing, or the stored number typed again, changes nothing.
    if (data(index, Qt::EditRole).toString().toStdString() == typed) return false;
    bool changed = false;
    // changed stays false when Enter throws; the error is told.
    Guarded(
        [&] { changed = entries_.Enter(sheet_, index.row(), index.column() - kFirstDay, typed); });
    // The sheet is read again even when nothing was stored, with the lock cache emptied first.
    locked_.clear();
    Guarded([&] { sheet_.Build(); });
    // The rows stay where they were; only the numbers change.
    emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, kColumnCount - 1));
    return changed;
}

}  // namespace horavel::app
