#pragma once
// frmLookup's rules: one kind of lookup over its database, shown one page at a time with a
// scroll bar that stands for every record the lookup covers. Pages are read from the record
// store on demand; the grid never holds more than one.
//
// What holds: 0 <= top <= count - page size; the page shows the records top .. top + page
// size - 1 of the lookup (for projects counted from the project customer's first project in
// the sorted database); the selected row is on the page, and its record is the one Select
// hands back.

#include <cstdint>
#include <string>
#include <vector>

#include "app/rules/lookup_kinds.h"
#include "app/rules/lookup_service.h"
#include "app/rules/lookup_view.h"
#include "horavel/codec/values.h"
#include "store/record_store.h"

namespace horavel::app {

// What the status bar shows beside the count.
struct LookupContext {
    std::string employee;
    std::string company;
    codec::DateTime today;
};

inline constexpr int kLookupPageRows = 11;

class Lookup final : public LookupEvents {
  public:
    // `handle` is the kind's open database (ignored for the empty lookup).
    Lookup(store::RecordStore& store, store::Handle handle, LookupKindSpec spec,
           LookupRequest request, LookupContext context, RememberedLookupBy& remembered,
           LookupView& view);

    // The opening: look-up-by choice, count, first page, status bar, then the caller's start
    // text searched once.
    void Open();
    LookupResult result() const { return result_; }

    int count() const { return count_; }
    int pageSize() const { return pageSize_; }
    int top() const { return top_; }
    int scrollMax() const { return count_ - pageSize_; }
    int choice() const { return choice_; }
    int selectedRow() const { return selectedRow_; }

    // LookupEvents
    void SearchTextChanged(const std::string& text) override;
    void LookupByApplied(int choice) override;
    void LookupByPrevious() override;
    void ScrollChanged(int value) override;
    void GridKeyPressed(GridKey key, int row) override;
    void RowClicked(int row) override;
    void SelectChosen() override;
    void CancelChosen() override;

  private:
    bool IsProject() const { return spec_.kind == LookupKind::kProject; }
    std::vector<std::string> ChoiceCaptions() const;
    void ApplyChoice(int choice, std::string_view sort);
    void CountRecords();
    void FillPage();
    void ShowScrollBar();
    void ScrollTo(int top, int selectRow);
    void SelectPageRow(int row);
    void Search(const std::string& text);
    int FoundIndex(const std::string& text);
    int FoundProjectByName(const std::string& text);
    std::string NumberOf(uint32_t id);
    std::string TakeText(int position);
    std::string ColumnText(const LookupColumn& column);

    store::RecordStore& store_;
    store::Handle handle_;
    LookupKindSpec spec_;
    LookupRequest request_;
    LookupContext context_;
    RememberedLookupBy& remembered_;
    LookupView& view_;

    int choice_ = 0;
    int count_ = 0;
    int pageSize_ = 0;
    int top_ = 0;
    int firstIndex_ = 0;  // projects: the customer's first project in the sorted database
    LookupPage page_;
    store::RecordStruct record_;  // the record being put on the page
    std::vector<uint32_t> pageIds_;
    int selectedRow_ = -1;
    uint32_t selectedId_ = 0;
    LookupResult result_;
};

}  // namespace horavel::app
