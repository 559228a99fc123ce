#pragma once
// The rules of the transaction filter window (frmTransFilter): which customer, project and
// activity the entry list shows. Every code typed is checked against the company's customers,
// projects and activities and shown with its name ("All" for an empty box); a code that
// matches nothing silently gets the box's previous value back. The lookup window serves each
// box. The window renders what these rules tell it through TransactionFilterView.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/rules/entry_list_fill.h"
#include "app/rules/lookup_service.h"
#include "app/rules/message_service.h"

namespace horavel::app {

inline constexpr const char* kAllText = "All";

enum class FilterBox { kCustomer, kProject, kActivity };

class TransactionFilterView {
  public:
    virtual ~TransactionFilterView() = default;
    // Text of a box, caption of a label.
    virtual void SetText(std::string_view control, const std::string& text) = 0;
    virtual std::string Text(std::string_view control) const = 0;
    // Enabled controls have the window colour, disabled ones the button-face colour.
    virtual void SetEnabled(std::string_view control, bool enabled) = 0;
    virtual void Focus(std::string_view control) = 0;
    virtual void FocusNext() = 0;  // as the Tab key does
    virtual void SelectAll(std::string_view control) = 0;
    virtual void Close() = 0;
};

// Lower-case letters a to z as capitals; every other character as it is.
std::string CapitalLetters(std::string text);

class TransactionFilter {
  public:
    // `applied` is the entry list's filter: OK and Clear change it, nothing else does. A
    // store failure ends the event that met it with the error, and the window stays.
    TransactionFilter(TransactionFilterView& view, store::Databases& databases,
                      LookupService& lookups, MessageService& messages, ListFilter& applied);

    // Shows the applied filter in the boxes, with the company's terms in the captions.
    void Load();
    // The window became active: the customer box gets the focus the first time, and the box
    // whose lookup was cancelled afterwards.
    void Activated();
    void GotFocus(FilterBox box);
    // Enter in a box: checks it, then moves on, or keeps the focus there with the text
    // selected when the code matched nothing.
    void EnterPressed(FilterBox box);
    // Leaving a box checks it.
    void LostFocus(FilterBox box);
    // The box's lookup button, or F2 in the box (the lookup then starts from its text).
    void LookupRequested(FilterBox box, bool fromKey);

    void Ok();
    void Cancel();
    void Clear();
    void Escape();

    // Whether the entry list must be listed again: after OK, Escape or a Clear; not after a
    // Cancel without a Clear.
    bool ListAgain() const { return !cancelled_ || cleared_; }
    bool cancelled() const { return cancelled_; }
    bool cleared() const { return cleared_; }
    const ListFilter& editing() const { return editing_; }

  private:
    void Guarded(const std::function<void()>& event);
    void LoadBoxes();
    // Takes the box's text, checks it against its database and shows value and name; false
    // when it matched nothing and the previous value came back.
    bool Check(FilterBox box);
    // A box typed into and not left by a key that moves the focus (OK's access key, a lookup
    // button, which takes no focus) has not been checked yet: checks each such box but
    // `except`; false, with the focus and selection on the box, when a code matched nothing.
    bool CheckTypedBoxes(std::optional<FilterBox> except = std::nullopt);
    void CheckCustomer(const std::string& text);
    void CheckProject(const std::string& text);
    void CheckActivity(const std::string& text);
    // The project and activity boxes alike: a new code is sought, and put back to the
    // previous one when it matches nothing.
    void CheckCode(FilterBox box);
    void EmptyCustomer();
    // The project box's look and lookup button follow whether a customer is set.
    void RefreshProjectBox();
    std::string& Editing(FilterBox box);
    std::string& Previous(FilterBox box);
    // The name of the code in its database; nothing when no record matches.
    std::optional<std::string> NameOf(FilterBox box, const std::string& code);
    std::string ShownName(FilterBox box, const std::string& code);

    TransactionFilterView& view_;
    store::Databases& databases_;
    LookupService& lookups_;
    MessageService& messages_;
    ListFilter& applied_;
    ListFilter editing_;
    std::array<std::string, 3> previous_;
    bool checkFailed_ = false;
    bool cancelled_ = false;
    bool cleared_ = false;
    bool justOpened_ = true;
    std::optional<FilterBox> focusMarker_;
};

}  // namespace horavel::app
