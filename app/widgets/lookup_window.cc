/*
 * Builds the modal lookup dialog: a search box, a "By" choice list, a grid with a separate scroll
 * bar, the Select, Cancel and Help buttons and a four-panel status bar. The grid shows one page at
 * a time from ShowPage. The separate bar, not the grid's own, raises ScrollChanged, and the grid's
 * movement keys go to the rules as GridKeyPressed, so the rules decide what to show. Every event
 * passes through Forward, which drops it once the dialog is closing and turns a StoreError into a
 * message and a close. selectingRow_ and signal blockers keep the rules' own updates from echoing
 * back as events.
 */
#include "app/widgets/lookup_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "app/widgets/help_window.h"
#include "app/widgets/named_controls.h"
#include "app/widgets/window_size.h"
#include "store/record_store.h"

namespace horavel::app {
namespace {

// The grid's width is the window's width less these 240 twips and the scroll bar; half of the
// margin goes on each side.
constexpr int kGridMarginTwips = 240;
// The grid's height is the window's height divided by this, so a 540-pixel window gives a
// 400-pixel grid.
constexpr double kGridHeightDivisor = 1.35;

}  // namespace

LookupWindow::LookupWindow(MessageService& messages, QWidget* parent)
    : QDialog(parent), messages_(messages) {
    setObjectName("frmLookup");
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    inner_ = new QWidget(this);
    // The grid follows the window, never the other way round.
    inner_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* layout = new QVBoxLayout(inner_);
    // At 96 dpi, Pixels(240) is 16, so each side margin is 8 pixels.
    layout->setContentsMargins(Pixels(kGridMarginTwips) / 2, 6, Pixels(kGridMarginTwips) / 2, 4);

    auto* top = new QHBoxLayout;
    top->addWidget(Caption("lblLookup", "Lookup", inner_));
    search_ = Named<QLineEdit>("txtLookup", inner_);
    search_->installEventFilter(this);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Forward runs the lambda at once, so capturing text by reference is sound for the length
        // of the call.
        Forward([&] { events_->SearchTextChanged(text.toStdString()); });
    });
    top->addWidget(search_, 1);
    top->addWidget(Caption("lblBy", "By", inner_));
    lookupBy_ = Named<QComboBox>("cboLookupBy", inner_);
    lookupBy_->setEditable(false);
    lookupBy_->setMinimumContentsLength(16);
    // The filter takes the list's keys, as FilterChoiceKey shows.
    lookupBy_->installEventFilter(this);
    // A choice picked in the list (which closes it) is applied at once.
    connect(lookupBy_, &QComboBox::activated, this,
            [this](int index) { Forward([&] { events_->LookupByApplied(index); }); });
    top->addWidget(lookupBy_);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    grid_ = Named<QTableView>("msgLookup", inner_);
    grid_->setModel(&model_);
    SetUpRowGrid(grid_);
    // The grid's own bar stays hidden; scrLookup scrolls by pages through the rules instead.
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        Forward([&] { events_->RowClicked(index.row()); });
    });
    // A row reached by any other key or by the mouse is the row Select takes.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // ShowPage and SelectRow set selectingRow_ while they move the selection, so only
                // moves made by the user reach RowClicked.
                if (!selectingRow_ && current.isValid())
                    Forward([&] { events_->RowClicked(current.row()); });
            });
    connect(grid_, &QTableView::doubleClicked, this,
            [this](const QModelIndex&) { Forward([&] { events_->SelectChosen(); }); });
    // Aligned rather than stretched, the grid keeps the fixed size that SizeGrid gives it.
    middle->addWidget(grid_, 0, Qt::AlignLeft | Qt::AlignTop);
    scroll_ = Named<QScrollBar>("scrLookup", inner_);
    scroll_->setOrientation(Qt::Vertical);
    scroll_->setMinimum(0);
    scroll_->setSingleStep(1);
    // SetScrollBar blocks this signal, so only the user's scrolling is forwarded.
    connect(scroll_, &QScrollBar::valueChanged, this,
            [this](int value) { Forward([&] { events_->ScrollChanged(value); }); });
    middle->addWidget(scroll_);
    middle->addStretch(1);
    layout->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* select = Button("cmdSelect", "&Select", inner_);
    connect(select, &QPushButton::clicked, this,
            [this] { Forward([&] { events_->SelectChosen(); }); });
    QPushButton* cancel = Button("cmdCancel", "&Cancel", inner_);
    connect(cancel, &QPushButton::clicked, this,
            [this] { Forward([&] { events_->CancelChosen(); }); });
    QPushButton* help = Button("cmdHelp", "Help", inner_);
    // The Help button sends F1 to the window, which opens the help as the key does.
    connect(help, &QPushButton::clicked, this, [this] {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &f1);
    });
    for (QPushButton* b : {select, cancel, help}) buttons->addWidget(b);
    layout->addLayout(buttons);
    outer->addWidget(inner_, 1);
    CaptionControls(this, {{"lblLookup", "txtLookup"}, {"lblBy", "cboLookupBy"}});

    QStatusBar* bar = StatusBar(this, {140, 60, 60, 90}, panels_);
    bar->setSizeGripEnabled(false);
    outer->addWidget(bar);

    // 9600 by 5400 twips is 640 by 360 pixels at 96 dpi.
    ResizeWithinScreen(this, {Pixels(9600), Pixels(5400)});
}

int LookupWindow::Pixels(int twips) const {
    // Converts at 1440 twips per inch and rounds to the nearest pixel; at 96 dpi, 240 twips gives
    // 16 pixels. The horizontal DPI is used for heights too.
    return static_cast<int>(twips * logicalDpiX() / 1440.0 + 0.5);
}

template <typename F>
void LookupWindow::Forward(F&& raise) {
    // Events are dropped while no rules are bound, once closing_ is set, or after a store failure
    // has cleared events_.
    if (events_ == nullptr || closing_) return;
    try {
        raise();
    } catch (const store::StoreError& e) {
        messages_.Tell("Error " + std::to_string(e.number()) + "; " + e.what(), Icon::kCritical);
        events_ = nullptr;
        Close();
    }
}

void LookupWindow::reject() {
    // Escape and the close button arrive here. While rules are bound, Cancel goes to them first.
    // closing_ may already be set by then, for example by a store error inside Forward, and in
    // that case Close is not called again.
    if (events_ != nullptr && !closing_) {
        Forward([&] { events_->CancelChosen(); });
        if (!closing_) Close();
        return;
    }
    Close();
}

void LookupWindow::Close() {
    // Runs once only. The dialog always ends with Accepted, so the result code does not tell
    // Select from Cancel.
    if (closing_) return;
    closing_ = true;
    // An open help window closes along with the dialog.
    if (help_) help_->close();
    done(QDialog::Accepted);
}

bool LookupWindow::FilterGridKey(int key) {
    GridKey move;
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Forward([&] { events_->SelectChosen(); });
            return true;
        case Qt::Key_Down:
            move = GridKey::kDown;
            break;
        case Qt::Key_Up:
            move = GridKey::kUp;
            break;
        case Qt::Key_PageDown:
            move = GridKey::kPageDown;
            break;
        case Qt::Key_PageUp:
            move = GridKey::kPageUp;
            break;
        default:
            // Any other key is not consumed and gets the grid's own handling.
            return false;
    }
    // The grid does not move by itself; the rules get the key and the row it started from, or row
    // 0 when there is no current row.
    const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
    Forward([&] { events_->GridKeyPressed(move, row); });
    return true;
}

bool LookupWindow::FilterChoiceKey(int key) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            Forward([&] { events_->LookupByPrevious(); });
            return true;
        case Qt::Key_Right:
        case Qt::Key_Down:
            // Right and Down open the list rather than stepping through it; Left and Up step back
            // through LookupByPrevious.
            lookupBy_->showPopup();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Forward([&] { events_->LookupByApplied(lookupBy_->currentIndex()); });
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_F1:
            // These keys pass through, so that focus moves, Escape cancels and F1 opens help as
            // usual.
            return false;
        default:
            return true;  // the list cannot be typed into
    }
}

bool LookupWindow::eventFilter(QObject* watched, QEvent* event) {
    // Until rules are bound, or after a store failure has dropped them, no key is filtered.
    if (events_ == nullptr) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == grid_) return FilterGridKey(key);
        if (watched == lookupBy_) return FilterChoiceKey(key);
        if (watched == search_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Return in the search box moves the focus to the next control instead of pressing a
            // button.
            focusNextChild();
            return true;
        }
    }
    if (watched == search_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease)) {
        // After the click has placed the caret: the whole text is selected.
        QTimer::singleShot(0, search_, [box = search_] { box->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

void LookupWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        if (!help_) help_ = new HelpWindow(objectName(), this);
        help_->show();
        help_->raise();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape cancels through reject()
}

void LookupWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The base class handles the resize first, so the new size is in place before SizeGrid reads
    // width() and height().
    SizeGrid();
}

void LookupWindow::SizeGrid() {
    // A minimised window has no height, and the grid keeps its last size.
    if (height() <= 0) return;
    // For example, a 700 by 540 pixel window at 96 dpi with a 17-pixel scroll bar gives a grid of
    // 667 by 400; the width never goes below 0.
    grid_->setFixedSize(
        std::max(0, width() - Pixels(kGridMarginTwips) - scroll_->sizeHint().width()),
        static_cast<int>(height() / kGridHeightDivisor));
}

void LookupWindow::SetCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
    grid_->setAccessibleName(QString::fromStdString(caption));
}

void LookupWindow::SetSearchText(const std::string& text) {
    // The blocker keeps text set by the rules from coming back to them as SearchTextChanged.
    QSignalBlocker quiet(search_);
    search_->setText(QString::fromStdString(text));
}

void LookupWindow::SetSearchLength(int length) {
    QSignalBlocker quiet(search_);
    // setMaxLength can shorten the current text, and the blocker keeps that change quiet as well.
    search_->setMaxLength(length);
}

void LookupWindow::SetChoices(const std::vector<std::string>& choices, int selected) {
    QSignalBlocker quiet(lookupBy_);
    lookupBy_->clear();
    for (const auto& choice : choices) lookupBy_->addItem(QString::fromStdString(choice));
    // selected indexes the new list; -1 leaves no choice shown.
    lookupBy_->setCurrentIndex(selected);
}

void LookupWindow::ShowPage(const LookupPage& page, const std::vector<int>& widthsTwips) {
    // The rollback restores selectingRow_ on return, so the selection changes made by the
    // rebinding are not reported.
    const QScopedValueRollback<bool> quiet(selectingRow_, true);
    model_.Bind(&page);
    for (int c = 0; c < model_.columnCount(); ++c) {
        // Column 0 is always hidden and its width entry is never used. Columns beyond the width
        // list keep their current width.
        grid_->setColumnHidden(c, c == 0);
        if (c > 0 && c < static_cast<int>(widthsTwips.size()))
            grid_->setColumnWidth(c, Pixels(widthsTwips[c]));
    }
}

void LookupWindow::SelectRow(int row) {
    const QScopedValueRollback<bool> quiet(selectingRow_, true);
    if (row < 0 || row >= model_.rowCount()) {
        grid_->selectionModel()->clearSelection();
        return;
    }
    // Column 1 anchors the selection because column 0 is hidden.
    grid_->selectionModel()->setCurrentIndex(
        model_.index(row, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void LookupWindow::SetScrollBar(bool visible, int max, int largeChange, int value) {
    QSignalBlocker quiet(scroll_);
    scroll_->setVisible(visible);
    // A negative maximum is clamped to 0.
    scroll_->setRange(0, std::max(0, max));
    scroll_->setPageStep(largeChange);
    scroll_->setValue(value);
}

void LookupWindow::SetStatusPanel(int panel, const std::string& text) {
    // Panels are numbered from 1 to 4, and any other number is ignored.
    if (panel >= 1 && panel <= 4) panels_[panel - 1]->setText(QString::fromStdString(text));
}

void LookupWindow::Focus(std::string_view control) {
    // The string_view is converted with its length, because it need not be null-terminated. A name
    // that matches no child is ignored.
    auto* w =
        findChild<QWidget*>(QString::fromUtf8(control.data(), static_cast<int>(control.size())));
    if (w != nullptr) w->setFocus(Qt::OtherFocusReason);
}

}  // namespace horavel::app
