/*
 * Runs one lookup window over one kind's database. It counts the records the lookup covers, reads
 * a page of at most kLookupPageRows records from the store starting at the current top index, and
 * keeps the selected row and its record id in step with the view. Open applies the remembered
 * look-up-by choice, counts, fills the first page and then searches any start text. Later events
 * from the view scroll, search or change the choice, and each ends in FillPage and SelectPageRow.
 * For projects every index is counted from firstIndex_, and a page stops at the first record of
 * another customer.
 */
#include "app/rules/lookup.h"

#include <algorithm>

#include "app/rules/formats.h"
#include "app/rules/lookup_search.h"
#include "store/reference.h"

namespace horavel::app {
namespace {

constexpr const char* kHiddenIdCaption = "UniqueID Hidden";
constexpr int kProjectCustomerPosition = 2;  // Projects: the customer the project belongs to
constexpr int kBillingStatusPosition = 8;    // Activities: the default billing status

}  // namespace

// A spec without a database gets handle 0, which CountRecords treats as the empty lookup with no
// records.
Lookup::Lookup(store::RecordStore& store, store::Handle handle, LookupKindSpec spec,
               LookupRequest request, LookupContext context, RememberedLookupBy& remembered,
               LookupView& view)
    : store_(store),
      handle_(spec.database ? handle : 0),
      spec_(std::move(spec)),
      request_(std::move(request)),
      context_(std::move(context)),
      remembered_(remembered),
      view_(view) {
    // Trimmed once here, because CountRecords and FillPage compare it against each project's
    // customer field.
    request_.projectCustomer = std::string(TrimBlanks(request_.projectCustomer));
}

std::vector<std::string> Lookup::ChoiceCaptions() const {
    std::vector<std::string> captions;
    for (const auto& c : spec_.choices) captions.push_back(c.caption);
    return captions;
}

void Lookup::Open() {
    view_.SetCaption(std::string(TrimBlanks(request_.title)) + " Lookup");
    view_.SetSearchText("");

    std::vector<std::string> captions;
    for (const auto& c : spec_.choices) captions.push_back(c.caption);
    const int remembered = remembered_.Get(spec_.kind);
    // A remembered choice at or past this kind's choice count falls back to the first: with two
    // choices, a remembered 2 opens on choice 0.
    choice_ = remembered < static_cast<int>(spec_.choices.size()) ? remembered : 0;
    view_.SetChoices(captions, spec_.choices.empty() ? -1 : choice_);
    // Opening sorts by the choice's open order; a choice made later in the window uses its choice
    // order instead.
    if (!spec_.choices.empty()) ApplyChoice(choice_, spec_.choices[choice_].sortOnOpen);

    CountRecords();
    top_ = 0;
    ShowScrollBar();
    FillPage();
    SelectPageRow(0);

    view_.SetStatusPanel(
        1, "Found " + std::to_string(count_) + (count_ == 1 ? " record" : " records"));
    view_.SetStatusPanel(2, context_.employee);
    view_.SetStatusPanel(3, context_.company);
    view_.SetStatusPanel(4, FormatListDate(context_.today));
    view_.Focus(count_ > 0 ? "msgLookup" : "txtLookup");

    // The start text is searched only after the count and the first page exist, because Search
    // needs both.
    if (!request_.startText.empty()) Search(FoldedUpper(request_.startText));
}

void Lookup::ApplyChoice(int choice, std::string_view sort) {
    choice_ = choice;
    store_.OrderBy(handle_, sort);
    view_.SetSearchLength(spec_.choices[choice].searchLength);
}

void Lookup::CountRecords() {
    count_ = 0;
    firstIndex_ = 0;
    if (handle_ == 0) {
        // the empty lookup
    } else if (!IsProject()) {
        count_ = store_.RecordCount(handle_);
    } else if (!request_.projectCustomer.empty()) {
        // The customer's projects stand together in either order: count them from the first.
        const std::string& customer = request_.projectCustomer;
        // The key number is one below the field position. The walk that follows counts the
        // contiguous run of this customer's projects; when the key lands on another customer's
        // project, the count stays 0.
        store_.FindKey(handle_, kProjectCustomerPosition - 1, customer);
        firstIndex_ = store_.RecordIndex(handle_);
        while (!store_.AtEnd(handle_) &&
               store::TextAt(store_, handle_, kProjectCustomerPosition) == customer) {
            ++count_;
            store_.MoveNext(handle_);
        }
    }
    // A short lookup has a short page: with 4 records the page size is 4 and scrollMax is 0.
    pageSize_ = std::min(count_, kLookupPageRows);
}

void Lookup::ShowScrollBar() {
    // The bar shows only when the lookup fills at least one page; it steps a page less one row at
    // a time.
    view_.SetScrollBar(count_ >= kLookupPageRows, scrollMax(), kLookupPageRows - 1, top_);
}

std::string Lookup::TakeText(int position) {
    // The record was just read whole: a text field is taken from it, anything else (or a
    // field the table lacks, which the store reports) as the store gives it.
    const size_t at = static_cast<size_t>(position - 1);
    // Positions are one-based; a position past the read record's fields falls back to the store.
    auto* text = at < record_.size() ? std::get_if<std::string>(&record_[at]) : nullptr;
    // The text is moved out of record_, so each position can be taken only once per read record.
    return text != nullptr ? std::move(*text) : store::TextAt(store_, handle_, position);
}

std::string Lookup::ColumnText(const LookupColumn& column) {
    std::string text = TakeText(column.position);
    if (spec_.kind == LookupKind::kActivity && column.position == kBillingStatusPosition)
        return BillingStatusText(text);
    return text;
}

void Lookup::FillPage() {
    // The rows keep their storage from page to page: a page is refilled at every search.
    if (page_.captions.empty()) {
        // The hidden id caption comes first, matching row[0], which holds the record id.
        page_.captions.push_back(kHiddenIdCaption);
        for (const auto& column : spec_.columns) page_.captions.push_back(column.caption);
    }
    pageIds_.clear();
    size_t rows = 0;
    size_t longestId = 0;
    // The first row of the page is record firstIndex_ + top_ in the store's current order.
    if (count_ > 0 && store_.MoveToIndex(handle_, firstIndex_ + top_)) {
        while (static_cast<int>(rows) < pageSize_ && store_.ReadRecord(handle_, record_)) {
            // A project of another customer ends the page, even when fewer than pageSize_ rows
            // have been read.
            if (IsProject() && TakeText(kProjectCustomerPosition) != request_.projectCustomer)
                break;
            // Rows are added only when the page grows; existing rows and their strings are
            // overwritten on later refills.
            if (page_.rows.size() == rows) page_.rows.emplace_back(1 + spec_.columns.size());
            std::vector<std::string>& row = page_.rows[rows++];
            const uint32_t id = store_.RecordId(handle_);
            row[0] = std::to_string(id);
            for (size_t c = 0; c < spec_.columns.size(); ++c)
                row[c + 1] = ColumnText(spec_.columns[c]);
            // The longest id text widens the hidden id column, as LookupColumnWidthsTwips
            // computes.
            longestId = std::max(longestId, row[0].size());
            pageIds_.push_back(id);
            store_.MoveNext(handle_);
        }
    }
    // Drops rows left from a longer earlier page, so a short page shows no stale records.
    page_.rows.resize(rows);
    view_.ShowPage(page_, LookupColumnWidthsTwips(spec_, longestId));
}

void Lookup::SelectPageRow(int row) {
    if (pageIds_.empty()) {
        selectedRow_ = -1;
        selectedId_ = 0;
    } else {
        // A row past the page is pulled onto it: row 15 on an 11-row page selects row 10.
        selectedRow_ = std::clamp(row, 0, static_cast<int>(pageIds_.size()) - 1);
        selectedId_ = pageIds_[selectedRow_];
    }
    view_.SelectRow(selectedRow_);
}

void Lookup::ScrollTo(int top, int selectRow) {
    // With 30 records and an 11-row page, scrollMax is 19, so a request for top 25 becomes 19 and
    // a request for -1 becomes 0.
    top = std::clamp(top, 0, std::max(0, scrollMax()));
    // At either end the top does not change, so the page is not reread and only the selection
    // moves.
    if (top != top_) {
        top_ = top;
        view_.SetScrollBar(count_ >= kLookupPageRows, scrollMax(), kLookupPageRows - 1, top_);
        FillPage();
    }
    SelectPageRow(selectRow);
}

void Lookup::ScrollChanged(int value) {
    const int row = selectedRow_;
    // The selected row keeps its place on the page, so after scrolling it points at a different
    // record.
    top_ = std::clamp(value, 0, std::max(0, scrollMax()));
    FillPage();
    SelectPageRow(row);
}

void Lookup::GridKeyPressed(GridKey key, int row) {
    if (pageIds_.empty()) return;
    const int last = static_cast<int>(pageIds_.size()) - 1;
    row = std::clamp(row, 0, last);
    switch (key) {
        case GridKey::kDown:
            if (row < last) return SelectPageRow(row + 1);
            // Down on the last row scrolls by one and selects the last row again, which is now the
            // next record.
            return ScrollTo(top_ + 1, last);
        case GridKey::kUp:
            if (row > 0) return SelectPageRow(row - 1);
            return ScrollTo(top_ - 1, 0);
        case GridKey::kPageDown:
            if (row < last) return SelectPageRow(last);
            // Page Down on the last row scrolls by a page less one, so the old last record becomes
            // the first row (top 0 to 10 for an 11-row page).
            return ScrollTo(top_ + pageSize_ - 1, last);
        case GridKey::kPageUp:
            if (row > 0) return SelectPageRow(0);
            return ScrollTo(top_ - (pageSize_ - 1), 0);
    }
}

void Lookup::SearchTextChanged(const std::string& text) {
    Search(FoldedUpper(text));
}

void Lookup::Search(const std::string& text) {
    // The empty lookup and an empty customer have nothing to search.
    if (count_ == 0) return;
    const int index = FoundIndex(text);
    // Past the last key: the last full page, its last record selected.
    const int found = std::min(index, count_ - 1);
    const int top = std::min(found, scrollMax());
    ScrollTo(top, found - top);
}

int Lookup::FoundIndex(const std::string& text) {
    const LookupByChoice& choice = spec_.choices[choice_];
    // Searching project names by text uses a binary search over the customer's run instead of a
    // key search.
    if (IsProject() && choice.form == SearchForm::kText) return FoundProjectByName(text);
    const auto key = SearchKey(choice, text, IsProject() ? request_.projectCustomer : "");
    // When SearchKey gives no key for the text, the lookup goes to its first record.
    if (!key) return 0;
    store_.FindKey(handle_, choice.searchField, *key);
    // Without an exact match the store stands on the record before where the key would be
    // (or on the first record): step on when that record sorts before the key, so that the
    // lookup lands on the first record at or after it.
    if (store_.LastStatus(handle_) == store::kStatusKeyNotFound && !store_.AtEnd(handle_)) {
        codec::FieldValue value;
        if (store_.GetField(handle_, choice.searchField, value) && SortsBefore(value, *key))
            store_.MoveNext(handle_);
    }
    // At the end the index is the record count; after subtracting firstIndex_, any index past a
    // project customer's run clamps to count_, which Search turns into the last record.
    const int at =
        store_.AtEnd(handle_) ? store_.RecordCount(handle_) : store_.RecordIndex(handle_);
    return std::clamp(at - firstIndex_, 0, count_);
}

int Lookup::FoundProjectByName(const std::string& text) {
    // Within the customer's projects the names ascend: the first one at or after the text.
    const int field = spec_.choices[choice_].searchField;
    // This is a lower bound over [0, count_): records before low sort before the text, and those
    // from high on do not. A field the store cannot read counts as not before.
    int low = 0;
    int high = count_;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        codec::FieldValue value;
        store_.MoveToIndex(handle_, firstIndex_ + mid);
        if (store_.GetField(handle_, field, value) && SortsBefore(value, text)) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

void Lookup::LookupByApplied(int choice) {
    // A choice outside the kind's list is ignored.
    if (choice < 0 || choice >= static_cast<int>(spec_.choices.size())) return;
    ApplyChoice(choice, spec_.choices[choice].sortOnChoice);
    // Remembered per kind, so the next lookup of this kind opens on this choice.
    remembered_.Set(spec_.kind, choice);
    CountRecords();
    top_ = 0;
    ShowScrollBar();
    FillPage();
    SelectPageRow(0);
    view_.Focus("txtLookup");
}

void Lookup::LookupByPrevious() {
    if (choice_ == 0) return;
    // The view's choice box is moved to the previous choice too, then the choice is applied as if
    // it had been made in the view.
    view_.SetChoices(ChoiceCaptions(), choice_ - 1);
    LookupByApplied(choice_ - 1);
}

std::string Lookup::NumberOf(uint32_t id) {
    // Id 0 means that no row is selected; the result is then empty text.
    if (id == 0 || !store_.MoveToId(handle_, id)) return {};
    return store::TextAt(store_, handle_, spec_.chosenPosition);
}

void Lookup::RowClicked(int row) {
    SelectPageRow(row);
    // A click only records the chosen number; the window stays open.
    result_.chosen = NumberOf(selectedId_);
}

void Lookup::SelectChosen() {
    // Hands back the selected record's number, or empty text when the lookup has no records, then
    // closes the window.
    result_ = {false, count_ > 0 ? NumberOf(selectedId_) : std::string()};
    view_.Close();
}

void Lookup::CancelChosen() {
    // Cancelling resets the result to its default before closing.
    result_ = {};
    view_.Close();
}

}  // namespace horavel::app
