/*
 * A dialog that owns a WeekSheet and the WeekEntries rules. It shows them through a WeekSheetModel
 * in a WeekGrid whose day cells are edited with HoursDelegate, and it adds rows from four code
 * boxes. Moving the week, by button or by Page Up and Page Down, goes through MoveWeek to
 * ShowWeek, which rebuilds the model. Copying last week and adding a row rebuild it too, and then
 * place the current cell. Enter on a cell holding several entries stores the first one's id in
 * chosen_ and accepts the dialog, while Close rejects it, so chosen_ is set only on an accepted
 * close.
 */
#include "app/widgets/week/week_sheet_window.h"

#include <QAction>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "app/rules/billing.h"
#include "app/rules/formats.h"
#include "app/rules/numeric_mask.h"
#include "app/widgets/line_edit_box.h"
#include "app/widgets/named_controls.h"
#include "app/widgets/week/week_sheet_model.h"
#include "app/widgets/window_size.h"
#include "sync/windows/window_parts.h"

namespace horavel::app {

namespace {

// A day cell's editor: the hours mask of the main window (units of an expense: five digits).
class HoursDelegate final : public QStyledItemDelegate {
  public:
    HoursDelegate(std::string decimalPoint, QObject* parent)
        : QStyledItemDelegate(parent), point_(std::move(decimalPoint)) {}

    // Each edit gets a new right-aligned box. The mask and its LineEditBox wrapper are shared by
    // the change handler, whose context is the box, so they last as long as the box's connection.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* box = new QLineEdit(parent);
        box->setObjectName("txtCellHours");
        box->setAccessibleName(
            index.model()->headerData(index.column(), Qt::Horizontal).toString());
        box->setAlignment(Qt::AlignRight);
        // Five integer digits for a row of units and two for hours; two decimals either way.
        const int32_t integers = index.data(WeekSheetModel::kExpenseRole).toBool() ? 5 : 2;
        auto mask = std::make_shared<clsM90Mask>();
        mask->SetDecimalPoint(point_);
        auto edit = std::make_shared<LineEditBox>(*box);
        connect(box, &QLineEdit::textChanged, box, [mask, edit, integers] {
            const int32_t decimals = 2;
            // Each change sets the mask and has it check the box's text.
            mask->SetMask(integers, decimals);
            mask->gVerify_Change(*edit);
        });
        return box;
    }

  private:
    std::string point_;
};

// The grid: Enter stores an edit and moves down; Page Up and Page Down move the week.
class WeekGrid final : public QTableView {
  public:
    // Set by the window; each is checked before use, so an unset one does nothing.
    std::function<void(int)> moveWeek;
    std::function<bool()> enterOnCell;

    explicit WeekGrid(QWidget* parent) : QTableView(parent) {}

  protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        // The cell is read before the editor closes, and the move happens only when the edit was
        // submitted: Enter in row 2 moves to row 3 of the same column, and the last line has none
        // below to move to.
        const QModelIndex at = currentIndex();
        QTableView::closeEditor(editor, hint);
        if (hint == QAbstractItemDelegate::SubmitModelCache && at.isValid()) {
            const QModelIndex below = model()->index(at.row() + 1, at.column());
            if (below.isValid()) setCurrentIndex(below);
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        // Only outside editing, so the editor keeps these keys.
        if (state() != EditingState && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
            if (moveWeek) moveWeek(key == Qt::Key_PageUp ? -1 : 1);
            return;
        }
        if (state() != EditingState && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            const QModelIndex at = currentIndex();
            // An editable cell opens its editor. Otherwise enterOnCell may take the key, and when
            // it does not, the current cell moves one line down.
            if (at.isValid() && (at.flags() & Qt::ItemIsEditable)) {
                edit(at);
            } else if (!(enterOnCell && enterOnCell())) {
                const QModelIndex below = model()->index(at.row() + 1, at.column());
                if (below.isValid()) setCurrentIndex(below);
            }
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

QLineEdit* KeyBox(const char* name, const QString& label, QWidget* parent) {
    auto* box = Named<QLineEdit>(name, parent);
    box->setAccessibleName(label);
    box->setMaxLength(15);
    return box;
}

// Trimmed and in capitals: " c01 " gives "C01".
std::string Code(const QLineEdit* box) {
    return box->text().trimmed().toUpper().toStdString();
}

}  // namespace

// The entries take the locale's decimal point; the delegate and the model read it back from them,
// so typing and display use the same separator.
WeekSheetWindow::WeekSheetWindow(store::Databases& databases, MessageService& messages,
                                 const Clock& clock, LookupService& lookups, codec::DateTime day,
                                 int firstDayOfWeek, QWidget* parent)
    : HelpDialog(parent),
      databases_(databases),
      messages_(messages),
      lookups_(lookups),
      sheet_(databases, day, firstDayOfWeek),
      entries_(databases, messages, clock, QLocale().decimalPoint().toStdString()) {
    setObjectName("frmWeekSheet");
    setWindowTitle("Week Sheet");
    const store::OptionSettings& o = databases.options();
    using sync::windows::MakeButton;

    QPushButton* previous = MakeButton(this, "cmdPrevWeek", "&Previous Week");
    week_ = Caption("lblWeek", {}, this);
    QPushButton* next = MakeButton(this, "cmdNextWeek", "&Next Week");
    QPushButton* copy = MakeButton(this, "cmdCopyLastWeek", "&Copy Last Week");
    previous->setAccessibleName("Previous Week");
    next->setAccessibleName("Next Week");
    copy->setAccessibleName("Copy Last Week");

    auto* grid = new WeekGrid(this);
    grid->setObjectName("msgWeekSheet");
    grid->setAccessibleName("Week Sheet");
    // Page Up and Page Down in the grid move the week as the buttons do; Enter on a cell that
    // cannot be edited goes to EnterOnCell.
    grid->moveWeek = [this](int weeks) { MoveWeek(weeks); };
    grid->enterOnCell = [this] { return EnterOnCell(); };
    grid_ = grid;
    model_ = new WeekSheetModel(sheet_, entries_, messages_, this);
    grid_->setModel(model_);
    grid_->setItemDelegate(new HoursDelegate(entries_.DecimalPoint(), grid_));
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any typed key starts an edit, as do the platform's edit key and a double-click; Enter is
    // handled by WeekGrid itself.
    grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::DoubleClicked);
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
    grid_->setWordWrap(false);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The codes with the start of their names, seven days and the total within the window's
    // width on a 1,280-pixel screen.
    const int codeWidths[] = {140, 140, 130, 80};
    // Indexed by the first four column numbers, kCustomer to kMultiplier.
    for (int c = WeekSheetModel::kCustomer; c <= WeekSheetModel::kMultiplier; ++c) {
        grid_->setColumnWidth(c, codeWidths[c]);
    }
    // A day's caption is bold while its column holds the current cell: each day column is as
    // wide as its caption in bold, so no caption is cut at any scale or in any language.
    const auto fitDays = [this] {
        QFont bold = grid_->horizontalHeader()->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        for (int c = WeekSheetModel::kFirstDay; c <= WeekSheetModel::kTotal; ++c) {
            const QString caption =
                model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            // At least 70 pixels: a bold caption 52 pixels wide gets 70, and one 80 wide gets 90.
            // The total column is sized the same way.
            grid_->setColumnWidth(c, std::max(70, metrics.horizontalAdvance(caption) + 10));
        }
    };
    fitDays();
    // Captions carry the week's dates, so every reset of the model fits the columns again.
    connect(model_, &QAbstractItemModel::modelReset, this, fitDays);
    // Moving the current cell refreshes the read-only reason under the grid.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { ShowCellInfo(); });

    // A blank company term falls back to the level's own word, as the model's captions do.
    const auto term = [](const std::string& word, const char* fallback) {
        const std::string trimmed = TrimmedWord(word);
        return QString::fromStdString(trimmed.empty() ? fallback : trimmed);
    };
    const QString customerWord = term(o.Customer_Label(), "Customer");
    const QString projectWord = term(o.Project_Label(), "Project");
    const QString activityWord = term(o.Activity_Label(), "Activity");
    customer_ = KeyBox("txtCustomer", customerWord, this);
    project_ = KeyBox("txtProject", projectWord, this);
    activity_ = KeyBox("txtActivity", activityWord, this);
    multiplier_ = KeyBox("txtMultiplierCode", "Multiplier Code", this);
    // The multiplier box takes two characters in place of KeyBox's fifteen.
    multiplier_->setMaxLength(2);
    QPushButton* add = MakeButton(this, "cmdAddRow", "&Add Row");
    add->setAccessibleName("Add Row");
    info_ = Caption("lblCellInfo", {}, this);
    info_->setAccessibleName("Cell");
    QPushButton* close = MakeButton(this, "cmdClose", "Close");
    close->setAccessibleName("Close");
    QPushButton* help = MakeButton(this, "cmdHelp", "Help");
    help->setAccessibleName("Help");
    week_->setAccessibleName("Week");

    auto* top = new QHBoxLayout;
    top->addWidget(previous);
    top->addWidget(week_, 1, Qt::AlignCenter);
    top->addWidget(next);
    top->addSpacing(24);
    top->addWidget(copy);

    auto* row = new QHBoxLayout;
    const std::pair<QLineEdit*, QString> boxes[] = {{customer_, customerWord},
                                                    {project_, projectWord},
                                                    {activity_, activityWord},
                                                    {multiplier_, "Multiplier Code"}};
    const char* labelNames[] = {"lblCustomer", "lblProject", "lblActivity", "lblMultiplierCode"};
    int i = 0;
    for (const auto& [box, word] : boxes) {
        QLabel* label = Caption(labelNames[i++], word, this);
        label->setBuddy(box);
        row->addWidget(label);
        // The code boxes share the spare width; the multiplier box keeps its own size.
        row->addWidget(box, box == multiplier_ ? 0 : 1);
        // F2 and Enter in each box go through eventFilter.
        box->installEventFilter(this);
    }
    multiplier_->setMaximumWidth(50);
    row->addWidget(add);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(info_, 1);
    bottom->addWidget(close);
    bottom->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(row);
    layout->addLayout(bottom);

    // The tab order follows the layout, top to bottom and left to right.
    QWidget* order[] = {previous,  next,        copy, grid_, customer_, project_,
                        activity_, multiplier_, add,  close, help};
    // Each neighbouring pair is linked: eleven widgets, ten calls.
    for (size_t k = 0; k + 1 < std::size(order); ++k) setTabOrder(order[k], order[k + 1]);

    connect(previous, &QPushButton::clicked, this, [this] { MoveWeek(-1); });
    connect(next, &QPushButton::clicked, this, [this] { MoveWeek(1); });
    connect(copy, &QPushButton::clicked, this, [this] { CopyLastWeek(); });
    // Ctrl+L copies last week from anywhere in the window, the grid's cells included.
    auto* copyKey = new QAction(this);
    copyKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    addAction(copyKey);
    connect(copyKey, &QAction::triggered, this, [this] { CopyLastWeek(); });
    copy->setToolTip("Copy Last Week (Ctrl+L)");
    // Ctrl+N starts a new row in its first box.
    auto* newRow = new QAction(this);
    newRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    addAction(newRow);
    connect(newRow, &QAction::triggered, this, [this] { customer_->setFocus(); });
    add->setToolTip("Add Row (Ctrl+N starts one)");
    connect(add, &QPushButton::clicked, this, [this] { AddRow(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { sync::windows::SendF1(this); });

    // ShowWeek reads the first week before the window is sized.
    ShowWeek();
    ResizeWithinScreen(this, {1180, 560});
    grid_->setFocus();
}

WeekSheetWindow::~WeekSheetWindow() = default;

void WeekSheetWindow::ShowWeek() {
    week_->setText(QString::fromStdString("Week of " + FormatListDate(sheet_.start())));
    model_->Rebuild();
    // When no cell is current, as on the first showing, the first day of the first line becomes
    // current.
    if (!grid_->currentIndex().isValid()) {
        grid_->setCurrentIndex(model_->index(0, WeekSheetModel::kFirstDay));
    }
    ShowCellInfo();
}

void WeekSheetWindow::ShowCellInfo() {
    info_->setText(model_->Why(grid_->currentIndex()));
}

void WeekSheetWindow::MoveWeek(int weeks) {
    // The column is kept across the move; with no current cell, -1 becomes column 0.
    const int column = std::max(grid_->currentIndex().column(), 0);
    // When the sheet refuses the move, the week stays as it was and the grid is not rebuilt.
    if (!sheet_.MoveWeek(weeks)) {
        messages_.Tell("The entries cannot hold a date of that week.", Icon::kExclamation);
        return;
    }
    ShowWeek();
    grid_->setCurrentIndex(model_->index(0, column));
}

void WeekSheetWindow::CopyLastWeek() {
    const QModelIndex at = grid_->currentIndex();
    // Only store errors are caught here; the model is rebuilt whether or not the copy went
    // through.
    try {
        sheet_.CopyLastWeek();
    } catch (const store::StoreError& e) {
        messages_.Tell("Error " + std::to_string(e.number()) + "; " + e.what(), Icon::kCritical);
    }
    model_->Rebuild();
    // The line is kept and the current cell returns to the first day; line -1, from no current
    // cell, becomes 0.
    grid_->setCurrentIndex(model_->index(std::max(at.row(), 0), WeekSheetModel::kFirstDay));
    grid_->setFocus();
}

void WeekSheetWindow::AddRow() {
    WeekRowKey key{Code(customer_), Code(project_), Code(activity_), Code(multiplier_)};
    // A given multiplier code is padded before the check; an empty one stays empty.
    if (!key.multiplier.empty()) key.multiplier = PadMultiplierCode(key.multiplier);
    // When MissingCode returns a message, it is told and nothing is added, and the boxes keep
    // their text.
    if (const auto missing = sheet_.MissingCode(key)) {
        messages_.Tell(*missing, Icon::kExclamation);
        return;
    }
    // The line index the row was added at, made current once the model is rebuilt.
    const int added = sheet_.AddRow(key);
    model_->Rebuild();
    for (QLineEdit* box : {customer_, project_, activity_, multiplier_}) box->clear();
    grid_->setCurrentIndex(model_->index(added, WeekSheetModel::kFirstDay));
    grid_->setFocus();
}

// Starts from the box's trimmed text. The box is filled only with a chosen, non-empty result, and
// focus then moves on as Tab does.
void WeekSheetWindow::LookUp(QLineEdit* box) {
    const store::OptionSettings& o = databases_.options();
    LookupRequest request;
    request.startText = box->text().trimmed().toStdString();
    if (box == customer_) {
        request.title = o.Customer_Label();
    } else if (box == project_) {
        if (Code(customer_).empty()) return;  // a project belongs to a customer
        request.title = o.Project_Label();
        request.projectCustomer = Code(customer_);
    } else if (box == activity_) {
        request.title = o.Activity_Label();
    } else {
        request.title = kMultiplierLookupTitle;
    }
    const LookupResult result = lookups_.ShowLookup(request);
    if (!result.cancelled && !result.chosen.empty()) {
        box->setText(QString::fromStdString(result.chosen));
        focusNextChild();
    }
}

bool WeekSheetWindow::EnterOnCell() {
    const QModelIndex at = grid_->currentIndex();
    // Only a cell with several entries is handled; any other returns false, so the grid moves down
    // instead.
    if (model_->Kind(at) != WeekSheetModel::Cell::kSeveral) return false;
    chosen_ = model_->FirstEntry(at);
    accept();
    return true;
}

bool WeekSheetWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Only the line edits this window filters, the four code boxes, are handled here; all
        // other events go to the base dialog.
        auto* box = qobject_cast<QLineEdit*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // F2 opens the lookup for that box.
        if (box != nullptr && key == Qt::Key_F2) {
            LookUp(box);
            return true;
        }
        if (box != nullptr && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            focusNextChild();  // Enter moves on as Tab does
            return true;
        }
    }
    return HelpDialog::eventFilter(watched, event);
}

}  // namespace horavel::app
