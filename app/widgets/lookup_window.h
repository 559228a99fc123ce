#pragma once
// frmLookup: the search box, the look-up-by list, one page of records in the grid beside a
// scroll bar that stands for them all, Select, Cancel and Help, and the status bar. It renders
// what the lookup's rules tell it and forwards every event to them.

#include <QDialog>
#include <QPointer>

#include "app/rules/lookup_view.h"
#include "app/rules/message_service.h"
#include "app/widgets/lookup_window_model.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTableView;

namespace horavel::app {

class LookupWindow : public QDialog, public LookupView {
  public:
    LookupWindow(MessageService& messages, QWidget* parent = nullptr);

    // LookupView
    void Bind(LookupEvents* events) override { events_ = events; }
    void SetCaption(const std::string& caption) override;
    void SetSearchText(const std::string& text) override;
    void SetSearchLength(int length) override;
    void SetChoices(const std::vector<std::string>& choices, int selected) override;
    void ShowPage(const LookupPage& page, const std::vector<int>& widthsTwips) override;
    void SelectRow(int row) override;
    void SetScrollBar(bool visible, int max, int largeChange, int value) override;
    void SetStatusPanel(int panel, const std::string& text) override;
    void Focus(std::string_view control) override;
    void Close() override;

    // The help window opened by F1, while it is up.
    QWidget* helpWindow() const { return help_; }

    // Escape and the window's close box cancel.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Forwards an event to the rules; a store error ends the lookup as cancelled.
    template <typename F>
    void Forward(F&& raise);
    bool FilterGridKey(int key);
    bool FilterChoiceKey(int key);
    void SizeGrid();
    int Pixels(int twips) const;

    MessageService& messages_;
    LookupEvents* events_ = nullptr;
    LookupPageModel model_;
    QLineEdit* search_ = nullptr;
    QComboBox* lookupBy_ = nullptr;
    QTableView* grid_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QLabel* panels_[4] = {};
    QWidget* inner_ = nullptr;
    QPointer<QWidget> help_;
    bool closing_ = false;
    bool selectingRow_ = false;  // the rules are selecting: nothing to tell them
};

}  // namespace horavel::app
