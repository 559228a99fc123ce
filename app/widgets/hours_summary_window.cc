/*
 * Builds the hours summary dialog: a fixed-width grid and a chart side by side, above a row of
 * read-only totals and the OK and Help buttons. ShowRecordset fills the grid, sizes its columns
 * and lines each total up under its column. ShowChart rebuilds the stacked bar chart from scratch
 * on each call. Clicks, row-moving keys, header clicks and window activation go to the bound
 * HoursSummary, and each is skipped while no rules are bound. The hidden picUp and picDown labels
 * hold the arrow pictures that SetSortMark copies into the header.
 */
#include "app/widgets/hours_summary_window.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChartView>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedBarSeries>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <functional>

#include "app/rules/formats.h"
#include "app/widgets/help_window.h"
#include "app/widgets/named_controls.h"
#include "app/widgets/sort_mark_header.h"
#include "app/widgets/window_size.h"

namespace horavel::app {
namespace {

// The total box under each grid column; the label "Totals" stands under the date.
constexpr std::array<const char*, kSummaryColumnCount> kTotalBoxes = {
    "", "lblTotals", "txtBillable", "txtNoCharge", "txtDoNotBill", "txtTotHours", "txtAmount", ""};

// The summary grid: keys that move the current row choose the row they land on, as a click
// does.
class SummaryGrid : public QTableView {
  public:
    // Called with the new current row after a key has moved it; while left empty, nothing is
    // called.
    std::function<void(int)> rowChosen;
    using QTableView::QTableView;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The base class moves the current cell first, so currentIndex() below already holds the
        // row the key landed on.
        QTableView::keyPressEvent(event);
        switch (event->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                if (rowChosen) rowChosen(currentIndex().row());
                break;
            default:
                break;
        }
    }
};

// Converts fixed-point ticks to hours by dividing by the scale. For example, with a scale of
// 10000, 75000 ticks give 7.5 hours.
double HoursOf(codec::Currency value) {
    return static_cast<double>(value.ticks) / codec::Currency::kScale;
}

}  // namespace

HoursSummaryWindow::HoursSummaryWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("frmHrsSumm");
    setWindowTitle("Hours Summary");
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    figures_ = new QWidget(this);
    auto* side = new QHBoxLayout(figures_);
    side->setContentsMargins(0, 0, 0, 0);

    auto* grid = new SummaryGrid(figures_);
    // The SummaryGrid pointer is kept locally only to set rowChosen; the member sees it as a plain
    // QTableView.
    grid_ = grid;
    grid_->setObjectName("msgHrsSumm");
    // The custom header draws the sort mark; its sectionClicked signal is forwarded to the rules
    // below.
    header_ = new SortMarkHeader(grid_);
    grid_->setHorizontalHeader(header_);
    grid_->setModel(&model_);
    SetUpRowGrid(grid_);
    // No horizontal bar is needed, because ShowRecordset fixes the grid's width to the sum of its
    // columns plus the always-on vertical bar and the frame.
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Rows reached by key and rows clicked both reach RowChosen.
    grid->rowChosen = [this](int row) {
        if (rules_ != nullptr) rules_->RowChosen(row);
    };
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (rules_ != nullptr) rules_->RowChosen(index.row());
    });
    connect(header_, &QHeaderView::sectionClicked, this, [this](int column) {
        if (rules_ != nullptr) rules_->HeaderClicked(column);
    });
    side->addWidget(grid_);

    chart_ = Named<QChartView>("chtHrsSumm", figures_);
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->chart()->setTitle("Hours per day");
    chart_->chart()->legend()->setAlignment(Qt::AlignBottom);
    // The grid keeps the width of its columns; the chart takes the rest of the width, and the
    // two take every height the totals and buttons leave.
    chart_->setMinimumSize(TwipsToPixels(this, 3000), TwipsToPixels(this, 2400));
    // A stretch factor of 1 gives the chart all the width the fixed-width grid leaves.
    side->addWidget(chart_, 1);
    layout->addWidget(figures_, 1);

    auto* totals = new QHBoxLayout;
    totals->addWidget(Caption("lblTotals", "Totals", this));
    for (const char* name :
         {"txtBillable", "txtNoCharge", "txtDoNotBill", "txtTotHours", "txtAmount"}) {
        auto* box = Named<QLineEdit>(name, this);
        box->setReadOnly(true);
        // The totals are read-only and take no focus, so Tab passes them by.
        box->setFocusPolicy(Qt::NoFocus);
        box->setAlignment(Qt::AlignRight);
        // This is only a starting width; ShowRecordset resets each box to its column's width
        // through kTotalBoxes.
        box->setFixedWidth(TwipsToPixels(this, 1160));
        totals->addWidget(box);
    }
    totals->addStretch(1);
    layout->addLayout(totals);
    // The totals stand under the grid's columns without captions of their own.
    for (auto [name, caption] :
         {std::pair{"txtBillable", "Total billable hours"},
          std::pair{"txtNoCharge", "Total no-charge hours"},
          std::pair{"txtDoNotBill", "Total do-not-bill hours"},
          std::pair{"txtTotHours", "Total hours"}, std::pair{"txtAmount", "Total amount"}}) {
        // Each name was created in the loop above, so findChild finds it.
        findChild<QLineEdit*>(name)->setAccessibleName(caption);
    }
    grid_->setAccessibleName("Hours by day");
    chart_->setAccessibleName("Hours per day chart");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = Button("cmdOK", "&OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    QPushButton* help = Button("cmdHelp", "Help", this);
    // The Help button sends F1 to the window, which opens the help as the key does.
    connect(help, &QPushButton::clicked, this, [this] {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &f1);
    });
    buttons->addWidget(help);
    layout->addLayout(buttons);

    picUp_ = Caption("picUp", {}, this);
    // The arrows are drawn in the button-text colour. The labels stay hidden and serve only as
    // stores that SetSortMark copies from.
    picUp_->setPixmap(SortPicture(true, palette().color(QPalette::ButtonText)));
    picUp_->hide();
    picDown_ = Caption("picDown", {}, this);
    picDown_->setPixmap(SortPicture(false, palette().color(QPalette::ButtonText)));
    picDown_->hide();

    // 14400 by 7200 twips is 10 by 5 inches at 1440 twips per inch, which is 960 by 480 pixels at
    // 96 dpi.
    ResizeWithinScreen(this, {TwipsToPixels(this, 14400), TwipsToPixels(this, 7200)});
}

bool HoursSummaryWindow::event(QEvent* event) {
    // Every activation, including a return from another window, is told to the rules before the
    // base class handles the event.
    if (event->type() == QEvent::WindowActivate && rules_ != nullptr) rules_->Activated();
    return QDialog::event(event);
}

void HoursSummaryWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        OpenHelp();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape closes the window
}

void HoursSummaryWindow::OpenHelp() {
    // One help window per dialog: it is created on the first F1 as a child and only shown and
    // raised afterwards. The QPointer becomes null if that window is ever destroyed, and then a
    // new one is built.
    if (!help_) help_ = new HelpWindow(objectName(), this);
    help_->show();
    help_->raise();
}

void HoursSummaryWindow::ShowRecordset(const SummaryRecordset& recordset) {
    // The model keeps the recordset's address, so the recordset must outlive it. Any old sort mark
    // is cleared, and the rules set a new one through SetSortMark.
    model_.Bind(&recordset);
    header_->SetMark(-1, {});
    const auto widths = SummaryColumnWidthsTwips();
    // The widths suit a small bitmap font; with a wider one every column grows alike, just
    // enough for a whole date to show.
    const int dateText = grid_->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 12;
    const double scale =
        std::max(1.0, dateText / double(TwipsToPixels(this, widths[kSummaryDate])));
    int total = 0;
    for (int c = 0; c < kSummaryColumnCount; ++c) {
        // A zero width hides the column and skips its sizing and its total box.
        grid_->setColumnHidden(c, widths[c] == 0);
        if (widths[c] == 0) continue;
        const int width = static_cast<int>(TwipsToPixels(this, widths[c]) * scale);
        grid_->setColumnWidth(c, width);
        total += width;
        // Each total stands under its column.
        if (QWidget* box = ControlNamed(this, kTotalBoxes[c])) box->setFixedWidth(width);
    }
    // The fixed width is the visible columns plus the always-shown vertical scroll bar plus the
    // frame on both sides, so no horizontal scrolling is ever needed.
    grid_->setFixedWidth(total + grid_->verticalScrollBar()->sizeHint().width() +
                         2 * grid_->frameWidth());
}

void HoursSummaryWindow::ShowChart(const std::vector<DayFigures>& days) {
    QChart* chart = chart_->chart();
    // removeAllSeries deletes the old series and its bar sets. Axes are only detached by
    // removeAxis, so they are deleted by hand.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    auto* series = new QStackedBarSeries;
    series->setObjectName("serHoursPerDay");
    auto* billable = new QBarSet("Billable");
    auto* noCharge = new QBarSet("No Charge");
    auto* doNotBill = new QBarSet("Do Not Bill");
    QStringList labels;
    double highest = 0;
    for (const DayFigures& day : days) {
        billable->append(HoursOf(day.billable));
        noCharge->append(HoursOf(day.noCharge));
        doNotBill->append(HoursOf(day.doNotBill));
        // Each category label is the first five characters of the formatted list date.
        labels.append(QString::fromStdString(FormatListDate(day.date)).left(5));
        // The tallest stacked bar is the day's total, so that is what sets the axis range.
        highest = std::max(highest, HoursOf(day.TotalHours()));
    }
    series->append({billable, noCharge, doNotBill});
    chart->addSeries(series);
    auto* dates = new QBarCategoryAxis;
    dates->append(labels);
    // Upright day labels stay whole however many days there are.
    dates->setLabelsAngle(-90);
    dates->setTruncateLabels(false);
    chart->addAxis(dates, Qt::AlignBottom);
    series->attachAxis(dates);
    auto* hours = new QValueAxis;
    hours->setTitleText("Hours");
    // The axis always reaches at least 1 hour, so an empty or all-zero chart still has a range.
    // applyNiceNumbers then rounds the range to tidy tick values.
    hours->setRange(0, std::max(1.0, highest));
    hours->applyNiceNumbers();
    chart->addAxis(hours, Qt::AlignLeft);
    series->attachAxis(hours);
}

void HoursSummaryWindow::SetSortMark(int column, SortMark mark) {
    if (mark == SortMark::kNone) {
        // Clearing removes the mark only when this column holds it, so clearing an unmarked column
        // leaves another column's arrow in place.
        if (header_->markedColumn() == column) header_->SetMark(-1, {});
        return;
    }
    // The header shows one mark at a time. The picture comes from the hidden label that matches
    // the direction.
    header_->SetMark(column, (mark == SortMark::kUp ? picUp_ : picDown_)->pixmap());
}

void HoursSummaryWindow::SelectRow(int row) {
    // A row out of range, such as -1, clears the selection and leaves the scroll position alone.
    if (row < 0 || row >= model_.rowCount()) {
        grid_->selectionModel()->clearSelection();
        return;
    }
    // Setting the current index from code reaches neither rowChosen nor clicked, so the rules are
    // not called back. The Rows flag selects the whole row.
    grid_->selectionModel()->setCurrentIndex(
        model_.index(row, kSummaryDate),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid_->scrollTo(model_.index(row, kSummaryDate));
}

void HoursSummaryWindow::SetText(std::string_view control, const std::string& text) {
    SetControlText(this, control, text);
}

void HoursSummaryWindow::Focus(std::string_view control) {
    // A name with no matching control is ignored.
    if (QWidget* w = ControlNamed(this, control)) w->setFocus(Qt::OtherFocusReason);
}

}  // namespace horavel::app
