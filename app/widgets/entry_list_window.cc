/*
 * Builds and runs the main entry window: a company and user strip, a sortable grid of entries, an
 * edit area, a row of buttons, menus and a four-panel status bar. Every user action goes to
 * `events_` as a control or action name, and nothing is sent while `events_` is null. The rules
 * answer through the setters, which find a control by its object name, so those names are the
 * contract between both sides. Edit controls get `WireEditControl`, which turns Qt signals and
 * filtered events into `EditEvent`s; `keyControl_` and `leavingControl_` tell typing apart from
 * the program's changes and from focus moves in progress.
 */
#include "app/widgets/entry_list_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/rules/app_title.h"
#include "app/widgets/help_window.h"
#include "app/widgets/named_controls.h"
#include "app/widgets/sort_mark_header.h"
#include "app/widgets/window_size.h"
#include "horavel/codec/field_codec.h"

namespace horavel::app {
namespace {

// Total side margin of the grid, half on each side; at 96 dpi this is 540*96/1440 = 36 pixels, so
// 18 on the left and 18 on the right.
constexpr int kGridMarginTwips = 540;
// The grid takes this fraction of the window's height; a 580-pixel window gives 580/2.85 = 203.5,
// which is truncated to a 203-pixel grid.
constexpr double kGridHeightDivisor = 2.85;

// Lower-case letters become capitals as they are typed into the key boxes.
class UpperCaseValidator : public QValidator {
  public:
    using QValidator::QValidator;
    // Never rejects input: it only upper-cases it in place. The 30-character limit comes from
    // `setMaxLength`, not from here.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// A box of the edit area: focus by the keyboard or by the program selects the whole text, so
// typing replaces it; a click leaves the caret where it was clicked.
class EntryBox : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    // The base handler runs first, so the select-all below comes after Qt's own caret placement.
    // Window reactivation is excluded as well, so coming back from a message box does not reselect
    // the text.
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason &&
            event->reason() != Qt::ActiveWindowFocusReason) {
            selectAll();
        }
    }
};

// The entry grid: Enter, and every key that moves the selection to another row (Up, Down,
// Page Up, Page Down, Home, End), choose the row, as a click does -- the highlighted row is
// always the entry shown, so Del never deletes another one.
class EntryGrid : public QTableView {
  public:
    // Set by the window after construction. While it is empty, keys only move the current cell and
    // no row is chosen.
    std::function<void(int)> rowChosen;
    using QTableView::QTableView;

  protected:
    // Enter is consumed here and never reaches `QTableView`, so it chooses the current row and
    // does nothing else.
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (rowChosen) rowChosen(currentIndex().row());
            return;
        }
        // Compared with the row after the base handler has moved it. Up and Down choose even when
        // the row stays the same, so Up on row 0 chooses row 0 again; Home on row 0 chooses
        // nothing.
        const int before = currentIndex().row();
        QTableView::keyPressEvent(event);
        const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down;
        if (rowChosen && (arrow || currentIndex().row() != before)) {
            rowChosen(currentIndex().row());
        }
    }
};

// Drops any time of day: only the civil year, month and day reach the `QDate`.
QDate DayOf(codec::DateTime date) {
    const auto c = date.ToCivil();
    return QDate(c.year, c.month, c.day);
}

// `NoFocus` keeps Tab from stopping on the button; pressing F2 in the box asks for the same lookup
// from the keyboard.
QPushButton* LookupButton(const char* name, QWidget* parent) {
    auto* b = Button(name, QStringLiteral("..."), parent);
    b->setFixedWidth(28);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

// `WA_DeleteOnClose` is off, so closing only hides the window. The object, its controls and its
// model outlive `closeEvent`, which still calls `WindowEnded` after accepting.
EntryListWindow::EntryListWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmEntryList");
    setWindowTitle(kAppTitle);
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* central = new QWidget(this);
    // The grid's size follows the window, never the other way round: the window may shrink
    // below what the controls ask for, as a form does.
    central->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* layout = new QVBoxLayout(central);
    // `Pixels` is in twips, as the form's sizes are; the margin is split so `SizeGrid`, which
    // subtracts the whole margin, fits the grid between both edges.
    layout->setContentsMargins(Pixels(kGridMarginTwips) / 2, 6, Pixels(kGridMarginTwips) / 2, 4);

    auto* top = new QHBoxLayout;
    top->addWidget(Caption("lblCompany", "Company", central));
    company_ = Named<QComboBox>("cboCompany", central);
    company_->setMinimumContentsLength(6);
    // The filter raises the company box's press, Enter and typing events; see `eventFilter`.
    company_->installEventFilter(this);
    // A choice in the drop-down list (a click closing it, or a key while it is open) asks for
    // the company change; the rules ignore it while the user is typing in the closed box.
    connect(company_, &QComboBox::activated, this, [this](int) {
        if (events_ != nullptr) events_->CompanyBoxChosen();
    });
    top->addWidget(company_);
    top->addWidget(Caption("lblCompanyName", {}, central), 1);
    top->addWidget(Caption("lblUser", "Common User", central));
    auto* user = Named<QLineEdit>("txtUser", central);
    user->setReadOnly(true);
    user->setFocusPolicy(Qt::NoFocus);
    user->setFixedWidth(60);
    top->addWidget(user);
    top->addWidget(Caption("lblUserName", {}, central), 1);
    layout->addLayout(top);

    grid_ = new EntryGrid(central);
    grid_->setObjectName("msgEntryList");
    header_ = new SortMarkHeader(grid_);
    grid_->setHorizontalHeader(header_);
    grid_->setModel(&model_);
    SetUpRowGrid(grid_);
    grid_->horizontalHeader()->setStretchLastSection(false);
    // The cast holds because `grid_` was created as an `EntryGrid` a few lines above. Key choices
    // and clicks both end in `RowChosen`.
    static_cast<EntryGrid*>(grid_)->rowChosen = [this](int row) {
        if (events_ != nullptr) events_->RowChosen(row);
    };
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (events_ != nullptr) events_->RowChosen(index.row());
    });
    connect(header_, &QHeaderView::sectionClicked, this, [this](int column) {
        if (events_ != nullptr) events_->HeaderClicked(column);
    });
    // Left-aligned so the layout does not stretch the grid; its size is fixed by `SizeGrid` alone.
    layout->addWidget(grid_, 0, Qt::AlignLeft);

    editArea_ = BuildEditArea();
    layout->addWidget(editArea_);
    layout->addStretch(1);
    layout->addWidget(BuildButtons());
    setCentralWidget(central);

    // Hidden labels that only hold the two sort-arrow pictures; `SetSortMark` copies one of their
    // pixmaps into the header.
    picUp_ = Caption("picUp", {}, this);
    picUp_->setPixmap(SortPicture(true, palette().color(QPalette::ButtonText)));
    picUp_->hide();
    picDown_ = Caption("picDown", {}, this);
    picDown_->setPixmap(SortPicture(false, palette().color(QPalette::ButtonText)));
    picDown_->hide();

    BuildMenus();
    BuildStatusBar();

    CaptionControls(this, {{"lblCompany", "cboCompany"},
                           {"lblUser", "txtUser"},
                           {"lblDate", "dtpDate"},
                           {"lblCustomer", "txtCustomer", "cmdCustomer"},
                           {"lblProject", "txtProject", "cmdProject"},
                           {"lblActivity", "txtActivity", "cmdActivity"},
                           {"lblBStatus", "cboBStatus"},
                           {"lblBOption", "cboBOption"},
                           {"lblMultiplierCode", "txtMultiplierCode", "cmdMultiplier"},
                           {"lblMultiplierFactor", "txtMultiplierFactor"},
                           {"lblHours", "txtHours"},
                           {"lblRate", "txtRate"},
                           {"lblAmount", "txtAmount"},
                           {"lblDescription", "txtDescription"}});
    grid_->setAccessibleName("Entries");

    // The requested size is 14100 by 8700 twips, which is 940 by 580 pixels at 96 dpi, handed to
    // `ResizeWithinScreen`.
    ResizeWithinScreen(this, {Pixels(14100), Pixels(8700)});
}

// 1440 twips make an inch, and the result is rounded to the nearest pixel: at 120 dpi, 540 twips
// become 540*120/1440 = 45.
int EntryListWindow::Pixels(int twips) const {
    return static_cast<int>(twips * logicalDpiX() / 1440.0 + 0.5);
}

// Each action's object name is the string that `MenuChosen` receives and that `SetMenuEnabled`
// looks up, so renaming one breaks both. The separator is named but has no handler.
void EntryListWindow::BuildMenus() {
    QMenu* options = menuBar()->addMenu("Options");
    options->setObjectName("mnuOptions");
    QAction* configure = options->addAction("Configure");
    configure->setObjectName("mnuConfigure");
    QAction* separator = options->addSeparator();
    separator->setObjectName("mnuSeparator");
    QAction* sync = options->addAction("Sync");
    sync->setObjectName("mnuSync");
    QMenu* utilities = menuBar()->addMenu("Utilities");
    utilities->setObjectName("mnuUtilities");
    QAction* deleteAll = utilities->addAction("Delete Databases");
    deleteAll->setObjectName("mnuDeleteDatabases");
    QAction* restoreEntries = utilities->addAction("Restore Entries…");
    restoreEntries->setObjectName("mnuRestoreEntries");
    QAction* exportEntries = utilities->addAction("Export Entries…");
    exportEntries->setObjectName("mnuExportEntries");
    QAction* weekSheet = utilities->addAction("Week Sheet…");
    weekSheet->setObjectName("mnuWeekSheet");
    weekSheet->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    QMenu* edit = menuBar()->addMenu("Edit");
    edit->setObjectName("mnuEdit");
    QAction* duplicate = edit->addAction("Duplicate Entry");
    duplicate->setObjectName("mnuDuplicateEntry");
    duplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // The `action` pointer is captured by value, so each lambda reports its own action's name.
    for (QAction* action :
         {configure, sync, deleteAll, restoreEntries, exportEntries, weekSheet, duplicate}) {
        connect(action, &QAction::triggered, this, [this, action] {
            if (events_ != nullptr) events_->MenuChosen(action->objectName().toStdString());
        });
    }
}

// Six grid columns: captions sit in columns 0, 2 and 4 and their controls in 1, 3 and 5. Rows 0 to
// 3 hold fields, row 4 the check boxes and row 5 the description.
QWidget* EntryListWindow::BuildEditArea() {
    auto* area = new QWidget(this);
    area->setObjectName("editArea");
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 6, 0, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);

    // The lookup button reports under its own name (for example `cmdCustomer`), not the box's
    // name. F2 in the box reports under the box's name instead.
    auto keyBox = [&](const char* name, const char* lookup, int row, int col) {
        auto* box = Named<EntryBox>(name, area);
        // The validator is parented to the box, so it is deleted with it.
        box->setValidator(new UpperCaseValidator(box));
        box->setMaxLength(30);
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(box);
        QPushButton* button = LookupButton(lookup, area);
        h->addWidget(button);
        g->addLayout(h, row, col);
        connect(button, &QPushButton::clicked, this,
                [this, lookup] { Raise(lookup, EditEvent::Kind::kLookup); });
        WireEditControl(box);
    };
    // Right-aligned and at most 110 pixels wide. These boxes are later reached through
    // `NumberBox`.
    auto numberBox = [&](const char* name, int row, int col) {
        auto* box = Named<EntryBox>(name, area);
        box->setAlignment(Qt::AlignRight);
        box->setMaximumWidth(110);
        g->addWidget(box, row, col);
        WireEditControl(box);
    };

    g->addWidget(Caption("lblDate", "Date", area), 0, 0);
    date_ = Named<QDateEdit>("dtpDate", area);
    date_->setDisplayFormat("MM/dd/yyyy");
    // Only the days an entry can be stored with.
    date_->setDateRange(DayOf(codec::kFirstStorableDate), DayOf(codec::kLastStorableDate));
    date_->setCalendarPopup(true);
    g->addWidget(date_, 0, 1);
    WireEditControl(date_);

    g->addWidget(Caption("lblCustomer", "Customer", area), 1, 0);
    keyBox("txtCustomer", "cmdCustomer", 1, 1);
    g->addWidget(Caption("lblProject", "Project", area), 2, 0);
    keyBox("txtProject", "cmdProject", 2, 1);
    g->addWidget(Caption("lblActivity", "Activity", area), 3, 0);
    keyBox("txtActivity", "cmdActivity", 3, 1);

    g->addWidget(Caption("lblBStatus", "Billing Status", area), 0, 2);
    auto* status = Named<QComboBox>("cboBStatus", area);
    g->addWidget(status, 0, 3);
    WireEditControl(status);
    g->addWidget(Caption("lblBOption", "Billing Option", area), 1, 2);
    auto* option = Named<QComboBox>("cboBOption", area);
    g->addWidget(option, 1, 3);
    WireEditControl(option);
    g->addWidget(Caption("lblMultiplierCode", "Multiplier Code", area), 2, 2);
    keyBox("txtMultiplierCode", "cmdMultiplier", 2, 3);
    g->addWidget(Caption("lblMultiplierFactor", "Multiplier Factor", area), 3, 2);
    numberBox("txtMultiplierFactor", 3, 3);

    g->addWidget(Caption("lblHours", "Hours", area), 0, 4);
    numberBox("txtHours", 0, 5);
    g->addWidget(Caption("lblRate", "Rate", area), 1, 4);
    numberBox("txtRate", 1, 5);
    g->addWidget(Caption("lblAmount", "Amount", area), 2, 4);
    numberBox("txtAmount", 2, 5);

    // The check boxes share row 4 and span columns 1 to 5, ending in a stretch so they stay on the
    // left.
    auto* checks = new QHBoxLayout;
    for (auto [name, text] :
         {std::pair{"chkReimburse", "Reimburse"}, std::pair{"chkApproved", "Appro&ved"},
          std::pair{"chkOnHold", "On Hold"}}) {
        auto* check = new QCheckBox(QString::fromUtf8(text), area);
        check->setObjectName(name);
        checks->addWidget(check);
        WireEditControl(check);
    }
    checks->addStretch(1);
    g->addLayout(checks, 4, 1, 1, 5);

    g->addWidget(Caption("lblDescription", "Description", area), 5, 0);
    auto* description = Named<EntryBox>("txtDescription", area);
    description->setMaxLength(255);
    g->addWidget(description, 5, 1, 1, 5);
    WireEditControl(description);

    // Spare width goes 2:2:1 to the control columns of the three field groups.
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 1);
    return area;
}

// Left group: OK, Undo and Del, which `SetEditAreaEnabled` switches with the edit area, then the
// entry-mark caption. Right group: summary, filter and sync, then Help.
QWidget* EntryListWindow::BuildButtons() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 0);
    for (auto [name, text] :
         {std::pair{"cmdOK", "&OK"}, std::pair{"cmdUndo", "&Undo"}, std::pair{"cmdDel", "D&el"}}) {
        QPushButton* b = Button(name, text, row);
        h->addWidget(b);
        // The name is copied into a `std::string` in the capture because the structured binding is
        // local to the loop.
        connect(b, &QPushButton::clicked, this, [this, name = std::string(name)] {
            if (events_ != nullptr) events_->ButtonClicked(name);
        });
    }
    h->addWidget(Caption("lblEntryMark", {}, row));
    h->addStretch(1);
    for (auto [name, text] :
         {std::pair{"cmdHrsSumm", "Hours Su&mmary"}, std::pair{"cmdTransFilter", "&Filter"},
          std::pair{"cmdSync", "&Sync"}}) {
        QPushButton* b = Button(name, text, row);
        h->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, name = std::string(name)] {
            if (events_ != nullptr) events_->ButtonClicked(name);
        });
    }
    QPushButton* help = Button("cmdHelp", "Help", row);
    h->addWidget(help);
    // The Help button sends F1 to the window, which opens the help as the key does.
    connect(help, &QPushButton::clicked, this, [this] {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &f1);
    });
    return row;
}

void EntryListWindow::BuildStatusBar() {
    setStatusBar(StatusBar(this, {180, 80, 80, 100}, panels_));
}

// A control of any other type gets only the event filter. Combo boxes and check boxes raise both
// `kChanged` for any change, including the program's, and `kClicked` only for the user's own
// choice or click. A check box sends "1" or "0" as its text.
void EntryListWindow::WireEditControl(QWidget* control) {
    using Kind = EditEvent::Kind;
    const QString name = control->objectName();
    control->installEventFilter(this);
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        connect(box, &QLineEdit::textChanged, this,
                [this, name](const QString& text) { Raise(name, Kind::kChanged, text); });
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        connect(combo, &QComboBox::currentTextChanged, this,
                [this, name](const QString& text) { Raise(name, Kind::kChanged, text); });
        connect(combo, &QComboBox::activated, this,
                [this, name, combo](int) { Raise(name, Kind::kClicked, combo->currentText()); });
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        connect(check, &QCheckBox::toggled, this, [this, name](bool on) {
            Raise(name, Kind::kChanged, on ? QStringLiteral("1") : QStringLiteral("0"));
        });
        connect(check, &QCheckBox::clicked, this, [this, name](bool on) {
            Raise(name, Kind::kClicked, on ? QStringLiteral("1") : QStringLiteral("0"));
        });
    } else if (auto* date = qobject_cast<QDateEdit*>(control)) {
        connect(date, &QDateEdit::dateChanged, this, [this, name](const QDate& d) {
            Raise(name, Kind::kChanged, d.toString("MM/dd/yyyy"));
        });
    }
}

// The flag is true when the event comes from the control the last key press went to. This marks
// changes the user typed, as distinct from `SetText` or other calls the program makes.
void EntryListWindow::Raise(const QString& control, EditEvent::Kind kind, const QString& text) {
    if (events_ == nullptr) return;
    events_->Edited(
        EditEvent{control.toStdString(), kind, text.toStdString(), control == keyControl_});
}

// Returning true swallows the event. Every other path ends in the base filter, so the control
// still gets its normal handling.
bool EntryListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (events_ == nullptr) return QMainWindow::eventFilter(watched, event);
    if (watched == company_) {
        if (event->type() == QEvent::MouseButtonPress) {
            events_->CompanyBoxPressed();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                events_->CompanyBoxEnter();
                return true;
            }
            // Right and Down open the list instead of stepping through companies one by one while
            // it is closed.
            if (key == Qt::Key_Right || key == Qt::Key_Down) {
                company_->showPopup();
                return true;
            }
            // Escape, Tab and Backtab change no text, so they are not reported as typing.
            if (key != Qt::Key_Escape && key != Qt::Key_Tab && key != Qt::Key_Backtab) {
                events_->CompanyBoxTyped();
            }
        }
        return QMainWindow::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return QMainWindow::eventFilter(watched, event);
    const QString name = widget->objectName();
    auto text = [widget]() -> QString {
        if (auto* box = qobject_cast<QLineEdit*>(widget)) return box->text();
        if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
        if (auto* date = qobject_cast<QDateEdit*>(widget))
            return date->date().toString("MM/dd/yyyy");
        return {};
    };
    using Kind = EditEvent::Kind;
    switch (event->type()) {
        case QEvent::FocusIn:
            Raise(name, Kind::kGotFocus, text());
            break;
        case QEvent::FocusOut: {
            // Focus taken by a message box, a lookup window or a list's drop-down comes back
            // to the control: it is not leaving it.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Such a focus-out raises no `LostFocus` and keeps `keyControl_`, since the focus will
            // come back to the same control.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
            keyControl_.clear();
            // While this counter is above zero, `Focus` defers its move, because Qt is still in
            // the middle of moving the focus away.
            ++leavingControl_;
            Raise(name, Kind::kLostFocus, text());
            --leavingControl_;
            break;
        }
        // Clears the mark once the key is up, so a later change that the program makes to the same
        // control is not taken as typing.
        case QEvent::KeyRelease:
            keyControl_.clear();
            break;
        case QEvent::MouseButtonPress:
            // Only line edits report a mouse click here; combo boxes and check boxes report theirs
            // through their own signals.
            if (qobject_cast<QLineEdit*>(widget) != nullptr) Raise(name, Kind::kClicked, text());
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Raise(name, Kind::kEnter, text());
                return true;
            }
            // Only controls whose names start with "txt" take F2. In a date or combo control, F2
            // passes on to the default handling.
            if (key == Qt::Key_F2 && name.startsWith("txt")) {
                Raise(name, Kind::kLookup, text());
                return true;
            }
            auto* combo = qobject_cast<QComboBox*>(widget);
            if (combo != nullptr && (key == Qt::Key_Right || key == Qt::Key_Down)) {
                combo->showPopup();
                return true;
            }
            // Changes the key makes in the control are the user's typing.
            keyControl_ = name;
            break;
        }
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void EntryListWindow::keyPressEvent(QKeyEvent* event) {
    // F1 and Escape anywhere in the window reach here: no control takes them for itself.
    if (event->key() == Qt::Key_F1) {
        OpenHelp();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // The window closes only when the rules agree. `close()` then runs `closeEvent`, which
        // asks `CloseRequested` as well.
        if (events_ != nullptr && events_->EscapePressed()) close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void EntryListWindow::closeEvent(QCloseEvent* event) {
    if (events_ != nullptr && !events_->CloseRequested()) {
        event->ignore();
        return;
    }
    event->accept();
    // Called only after the event has been accepted, so a refused close never ends the window's
    // session.
    if (events_ != nullptr) events_->WindowEnded();
}

void EntryListWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    SizeGrid();
}

// Pure calculation, with no widget state. For a 940 by 580 window and a 36-pixel margin it gives
// 904 by 203.
std::optional<QSize> EntryListWindow::GridSizeFor(QSize window, int marginPixels) {
    // A minimised window (height 0) keeps the grid as it was.
    if (window.height() <= 0) return std::nullopt;
    return QSize(window.width() - marginPixels,
                 static_cast<int>(window.height() / kGridHeightDivisor));
}

void EntryListWindow::SizeGrid() {
    if (const auto size = GridSizeFor(this->size(), Pixels(kGridMarginTwips))) {
        grid_->setFixedSize(*size);
    }
}

void EntryListWindow::OpenHelp() {
    // The help window is created on the first request and reused after that; each later request
    // shows it and raises it again.
    if (!help_) help_ = new HelpWindow(objectName(), this);
    help_->show();
    help_->raise();
}

// Searches all descendants and returns the first object with that name, or null. Every caller
// checks the result itself or goes through `qobject_cast`, which gives null for null.
QWidget* EntryListWindow::Control(std::string_view name) const {
    return findChild<QWidget*>(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
}

// Binding a new recordset clears any sort mark. A column whose width is 0 is hidden. For example,
// a date column of 1200 twips is 80 pixels at 96 dpi; if "00/00/0000" plus 12 pixels needs 92
// pixels, the scale is 1.15 and every visible column grows by 15%. The scale never drops below 1,
// so columns never shrink.
void EntryListWindow::ShowRecordset(const Recordset& recordset) {
    model_.Bind(&recordset);
    header_->SetMark(-1, {});
    const auto widths = ColumnWidthsTwips();
    // The widths suit a small bitmap font; with a wider one every column grows alike, just
    // enough for a whole date to show.
    const int dateText = grid_->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 12;
    const double scale = std::max(1.0, dateText / double(Pixels(widths[kDateColumn])));
    for (int c = 0; c < kColumnCount; ++c) {
        grid_->setColumnHidden(c, widths[c] == 0);
        if (widths[c] > 0) grid_->setColumnWidth(c, static_cast<int>(Pixels(widths[c]) * scale));
    }
}

// `kNone` clears the mark only when this column holds it, so clearing some other column leaves the
// current arrow in place.
void EntryListWindow::SetSortMark(int column, SortMark mark) {
    if (mark == SortMark::kNone) {
        if (header_->markedColumn() == column) header_->SetMark(-1, {});
        return;
    }
    header_->SetMark(column, (mark == SortMark::kUp ? picUp_ : picDown_)->pixmap());
}

// Turning the highlight off paints the selected row in the normal base and text colours, so it
// looks unselected while the selection itself stays.
void EntryListWindow::SetSelectionHighlight(bool on) {
    QPalette p = grid_->palette();
    const QPalette system = QApplication::palette();
    p.setColor(QPalette::Highlight,
               on ? system.color(QPalette::Highlight) : system.color(QPalette::Base));
    p.setColor(QPalette::HighlightedText,
               on ? system.color(QPalette::HighlightedText) : system.color(QPalette::Text));
    grid_->setPalette(p);
}

// Any row out of range, such as -1 or a row past the end, clears both the selection and the
// current index. A valid row selects the whole row, anchored on the date column.
void EntryListWindow::SelectRow(int row) {
    if (row < 0 || row >= model_.rowCount()) {
        grid_->selectionModel()->clearSelection();
        grid_->selectionModel()->setCurrentIndex({}, QItemSelectionModel::Clear);
    } else {
        grid_->selectionModel()->setCurrentIndex(
            model_.index(row, kDateColumn),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void EntryListWindow::ScrollRowToTop(int row) {
    if (row < 0 || row >= model_.rowCount()) return;
    grid_->scrollTo(model_.index(row, kDateColumn), QAbstractItemView::PositionAtTop);
}

// Signals are blocked while the list is refilled, so the refill raises no change events. A
// selected code that is not in the list gives `findText` -1, which leaves the box with no current
// item.
void EntryListWindow::SetCompanyList(const std::vector<std::string>& codes,
                                     const std::string& selected) {
    QSignalBlocker quiet(company_);
    company_->clear();
    for (const auto& code : codes) company_->addItem(QString::fromStdString(code));
    company_->setCurrentIndex(company_->findText(QString::fromStdString(selected)));
}

std::string EntryListWindow::CompanyBoxText() const {
    return company_->currentText().toStdString();
}

// Dispatches on the control's type. On a check box this sets its caption, not its state, and a
// date edit is left unchanged (use `SetDate`). On a combo box, both empty text and text not in the
// list give index -1.
void EntryListWindow::SetText(std::string_view control, const std::string& text) {
    QWidget* w = Control(control);
    const QString value = QString::fromStdString(text);
    if (auto* box = qobject_cast<QLineEdit*>(w)) {
        box->setText(value);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(value);
        // Lookup-button names are refreshed after any caption changes.
        NameLookupButtons(this);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        check->setText(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->setCurrentIndex(value.isEmpty() ? -1 : combo->findText(value));
    }
}

std::string EntryListWindow::Text(std::string_view control) const {
    QWidget* w = Control(control);
    if (auto* box = qobject_cast<QLineEdit*>(w)) return box->text().toStdString();
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
    if (auto* date = qobject_cast<QDateEdit*>(w)) {
        return date->date().toString("MM/dd/yyyy").toStdString();
    }
    return {};
}

bool EntryListWindow::Checked(std::string_view control) const {
    auto* check = qobject_cast<QCheckBox*>(Control(control));
    return check != nullptr && check->isChecked();
}

void EntryListWindow::SetCurrentIndex(std::string_view control, int index) {
    if (auto* combo = qobject_cast<QComboBox*>(Control(control))) combo->setCurrentIndex(index);
}

void EntryListWindow::SelectText(std::string_view control, int start, int length) {
    if (auto* box = qobject_cast<QLineEdit*>(Control(control))) box->setSelection(start, length);
}

// Only line edits can be locked; for any other control the call does nothing.
void EntryListWindow::SetLocked(std::string_view control, bool locked) {
    auto* box = qobject_cast<QLineEdit*>(Control(control));
    if (box == nullptr) return;
    box->setReadOnly(locked);
    // A locked box shows the button-face colour, as a disabled one does, yet stays readable.
    QPalette p = box->palette();
    p.setColor(QPalette::Base,
               QApplication::palette().color(locked ? QPalette::Button : QPalette::Base));
    box->setPalette(p);
}

// A control that is not a tab stop can still take focus by a click; only Tab and Backtab skip it.
void EntryListWindow::SetTabStop(std::string_view control, bool tabStop) {
    if (QWidget* w = Control(control))
        w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

// Wraps a line edit in a `LineEditBox` on the first request and caches it by name, so later calls
// for the same control return the same wrapper.
MaskedBox& EntryListWindow::NumberBox(std::string_view control) {
    auto it = numberBoxes_.find(control);
    if (it == numberBoxes_.end()) {
        auto* box = qobject_cast<QLineEdit*>(Control(control));
        Q_ASSERT(box != nullptr);
        it = numberBoxes_.emplace(std::string(control), std::make_unique<LineEditBox>(*box)).first;
    }
    return *it->second;
}

// Signals are blocked during the refill, and the combo box is left with no item selected.
void EntryListWindow::SetItems(std::string_view control, const std::vector<std::string>& items) {
    auto* combo = qobject_cast<QComboBox*>(Control(control));
    if (combo == nullptr) return;
    QSignalBlocker quiet(combo);
    combo->clear();
    for (const auto& item : items) combo->addItem(QString::fromStdString(item));
    combo->setCurrentIndex(-1);
}

void EntryListWindow::SetChecked(std::string_view control, bool checked) {
    if (auto* check = qobject_cast<QCheckBox*>(Control(control))) check->setChecked(checked);
}

void EntryListWindow::SetDate(codec::DateTime date) {
    date_->setDate(DayOf(date));
}

void EntryListWindow::SetEnabled(std::string_view control, bool enabled) {
    // Qt draws a disabled box in the button-face look and an enabled one in the window colour.
    if (QWidget* w = Control(control)) w->setEnabled(enabled);
}

void EntryListWindow::SetVisible(std::string_view control, bool visible) {
    if (QWidget* w = Control(control)) w->setVisible(visible);
}

// The OK, Undo and Del buttons live in the button row, not in the edit area, so they are switched
// here explicitly.
void EntryListWindow::SetEditAreaEnabled(bool enabled) {
    editArea_->setEnabled(enabled);
    for (const char* name : {"cmdOK", "cmdUndo", "cmdDel"}) SetEnabled(name, enabled);
}

void EntryListWindow::SetStatusPanel(int panel, const std::string& text) {
    // Panels are numbered 1 to 4 and map to `panels_[0]` to `panels_[3]`; any other number is
    // ignored.
    if (panel >= 1 && panel <= 4) panels_[panel - 1]->setText(QString::fromStdString(text));
}

void EntryListWindow::SetMenuEnabled(std::string_view menu, bool enabled) {
    auto* action =
        findChild<QAction*>(QString::fromUtf8(menu.data(), static_cast<int>(menu.size())));
    if (action != nullptr) action->setEnabled(enabled);
}

void EntryListWindow::SetEntryMark(EntryMark mark) {
    SetText("lblEntryMark", mark == EntryMark::kChanged  ? "Unsaved changes"
                            : mark == EntryMark::kLocked ? "Approved and locked"
                                                         : "");
}

// A request made while a `LostFocus` event is being raised is run later from the event loop. The
// `QPointer` makes that later call do nothing if the control has been deleted in between.
void EntryListWindow::Focus(std::string_view control) {
    QWidget* w = Control(control);
    if (w == nullptr) return;
    if (leavingControl_ > 0) {
        // Qt is moving the focus right now; the rules' choice follows once that move is done.
        QPointer<QWidget> target(w);
        QTimer::singleShot(0, this, [target] {
            if (target) target->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    w->setFocus(Qt::OtherFocusReason);
}

// Follows the window's tab order from whichever control has the focus now.
void EntryListWindow::FocusNext() {
    focusNextChild();
}

}  // namespace horavel::app
