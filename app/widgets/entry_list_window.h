#pragma once
// frmEntryList, the main window: the entry grid above the edit area, the company box, the
// buttons, the menus and the status bar. It renders what the rules tell it and forwards every
// event to them; it decides nothing itself.

#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>
#include <optional>

#include "app/rules/program.h"
#include "app/widgets/line_edit_box.h"
#include "app/widgets/recordset_model.h"

class QComboBox;
class QDateEdit;
class QTableView;

namespace horavel::app {

class SortMarkHeader;

class EntryListWindow : public QMainWindow, public MainWindow {
  public:
    explicit EntryListWindow(QWidget* parent = nullptr);

    // MainWindow
    void Bind(MainWindowEvents* events) override { events_ = events; }
    void Show() override { show(); }
    void ShowRecordset(const Recordset& recordset) override;
    void SetSortMark(int column, SortMark mark) override;
    void SetSelectionHighlight(bool on) override;
    void SelectRow(int row) override;
    void ScrollRowToTop(int row) override;
    void SetCompanyList(const std::vector<std::string>& codes,
                        const std::string& selected) override;
    std::string CompanyBoxText() const override;
    void SetText(std::string_view control, const std::string& text) override;
    std::string Text(std::string_view control) const override;
    bool Checked(std::string_view control) const override;
    void SetCurrentIndex(std::string_view combo, int index) override;
    void SelectText(std::string_view box, int start, int length) override;
    void SetLocked(std::string_view box, bool locked) override;
    void SetTabStop(std::string_view control, bool tabStop) override;
    MaskedBox& NumberBox(std::string_view box) override;
    std::string DecimalPoint() const override { return locale().decimalPoint().toStdString(); }
    void SetItems(std::string_view combo, const std::vector<std::string>& items) override;
    void SetChecked(std::string_view control, bool checked) override;
    void SetDate(codec::DateTime date) override;
    void SetEnabled(std::string_view control, bool enabled) override;
    void SetVisible(std::string_view control, bool visible) override;
    void SetEditAreaEnabled(bool enabled) override;
    void SetStatusPanel(int panel, const std::string& text) override;
    void SetMenuEnabled(std::string_view menu, bool enabled) override;
    void SetEntryMark(EntryMark mark) override;
    void Focus(std::string_view control) override;
    void FocusNext() override;

    // The grid's size in a window of this size: the window's width less the margins and a
    // share of its height; nothing for a minimised window (height 0), whose grid stays.
    static std::optional<QSize> GridSizeFor(QSize window, int marginPixels);

    // The help window opened by F1, while it is up.
    QWidget* helpWindow() const { return help_; }
    SortMarkHeader* header() const { return header_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildMenus();
    QWidget* BuildEditArea();
    QWidget* BuildButtons();
    void BuildStatusBar();
    void WireEditControl(QWidget* control);
    void Raise(const QString& control, EditEvent::Kind kind, const QString& text = {});
    void OpenHelp();
    void SizeGrid();
    int Pixels(int twips) const;
    QWidget* Control(std::string_view name) const;

    MainWindowEvents* events_ = nullptr;
    RecordsetModel model_;
    QTableView* grid_ = nullptr;
    SortMarkHeader* header_ = nullptr;
    QComboBox* company_ = nullptr;
    QDateEdit* date_ = nullptr;
    QWidget* editArea_ = nullptr;
    QLabel* picUp_ = nullptr;
    QLabel* picDown_ = nullptr;
    QLabel* panels_[4] = {};
    QPointer<QWidget> help_;
    std::map<std::string, std::unique_ptr<LineEditBox>, std::less<>> numberBoxes_;
    QString keyControl_;      // the control whose key press is being handled
    int leavingControl_ = 0;  // >0 while the rules hear that the focus left a control
};

}  // namespace horavel::app
