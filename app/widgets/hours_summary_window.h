#pragma once
// frmHrsSumm, the hours summary: the grid of hours per day by billing status beside a chart of
// the same figures, the five totals under them, OK and Help. It renders what its rules tell it
// and forwards every event to them.

#include <QDialog>
#include <QPointer>

#include "app/rules/hours_summary.h"
#include "app/widgets/hours_summary_model.h"

class QChartView;
class QLabel;
class QTableView;

namespace horavel::app {

class SortMarkHeader;

class HoursSummaryWindow : public QDialog, public HoursSummaryView {
  public:
    explicit HoursSummaryWindow(QWidget* parent = nullptr);

    void Bind(HoursSummary* rules) { rules_ = rules; }

    // HoursSummaryView
    void ShowRecordset(const SummaryRecordset& recordset) override;
    void ShowChart(const std::vector<DayFigures>& days) override;
    void SetSortMark(int column, SortMark mark) override;
    void SelectRow(int row) override;
    void SetText(std::string_view control, const std::string& text) override;
    void Focus(std::string_view control) override;

    SortMarkHeader* header() const { return header_; }
    // The help window opened by F1, while it is up.
    QWidget* helpWindow() const { return help_; }

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OpenHelp();

    HoursSummary* rules_ = nullptr;
    HoursSummaryModel model_;
    QWidget* figures_ = nullptr;  // the grid and the chart side by side
    QTableView* grid_ = nullptr;
    SortMarkHeader* header_ = nullptr;
    QChartView* chart_ = nullptr;
    QLabel* picUp_ = nullptr;
    QLabel* picDown_ = nullptr;
    QPointer<QWidget> help_;
};

}  // namespace horavel::app
