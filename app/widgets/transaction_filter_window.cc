/*
 * Builds the three code rows from kRows and the four buttons, then passes every user action to the
 * TransactionFilter given to Bind. That filter in turn drives the window through the
 * TransactionFilterView methods, by control name. The window filters each code box's own events to
 * report focus, Enter and F2 per box. Until Bind is called rules_ is null: the buttons other than
 * Help and the box events do nothing, and Escape simply rejects.
 */
#include "app/widgets/transaction_filter_window.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>

#include "app/widgets/help_window.h"
#include "app/widgets/named_controls.h"

namespace horavel::app {
namespace {

// Lower-case letters a to z become capitals as they are typed.
class CapitalsValidator : public QValidator {
  public:
    using QValidator::QValidator;
    // Rewrites the text through CapitalLetters on every change and never rejects the input.
    State validate(QString& input, int&) const override {
        input = QString::fromStdString(CapitalLetters(input.toStdString()));
        return Acceptable;
    }
};

// The object names of one row's controls, with the caption's text in designCaption; the event
// filter finds a row by its box's name.
struct BoxRow {
    FilterBox box;
    const char* caption;
    const char* designCaption;
    const char* text;
    const char* lookup;
    const char* name;
};

constexpr BoxRow kRows[] = {
    {FilterBox::kCustomer, "lblCustomer", "Customer", "txtCustomer", "cmdCustomer",
     "lblCustomerName"},
    {FilterBox::kProject, "lblProject", "Project", "txtProject", "cmdProject", "lblProjectName"},
    {FilterBox::kActivity, "lblActivity", "Activity", "txtActivity", "cmdActivity",
     "lblActivityName"},
};

// A focus that moves because another window came up or went away is no user leaving the box.
bool BetweenWindows(const QFocusEvent* event) {
    // Window activation and popups give these reasons; clicks and Tab give others.
    return event->reason() == Qt::ActiveWindowFocusReason ||
           event->reason() == Qt::PopupFocusReason;
}

}  // namespace

TransactionFilterWindow::TransactionFilterWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("frmTransFilter");
    setWindowTitle("Transaction Filter");

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    int line = 0;
    for (const BoxRow& row : kRows) {
        grid->addWidget(Caption(row.caption, row.designCaption, this), line, 0);
        auto* box = Named<QLineEdit>(row.text, this);
        box->setValidator(new CapitalsValidator(box));
        box->setMaxLength(15);
        // The dialog sees the box's events first; eventFilter matches the box by its object name.
        box->installEventFilter(this);
        grid->addWidget(box, line, 1);
        QPushButton* lookup = Button(row.lookup, "...", this);
        lookup->setFixedWidth(28);
        // A button that cannot take focus leaves the box focused when clicked, so no LostFocus
        // reaches the rules, and Tab skips it.
        lookup->setFocusPolicy(Qt::NoFocus);
        connect(lookup, &QPushButton::clicked, this, [this, which = row.box] {
            // A click passes false, where F2 in the box passes true.
            if (rules_ != nullptr) rules_->LookupRequested(which, false);
        });
        grid->addWidget(lookup, line, 2);
        auto* name = Caption(row.name, {}, this);
        name->setMinimumWidth(TwipsToPixels(this, 3000));
        grid->addWidget(name, line, 3);
        ++line;
    }
    // One call per row, with that row's caption, box and lookup names.
    for (const BoxRow& row : kRows) CaptionControls(this, {{row.caption, row.text, row.lookup}});
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const std::pair<const char*, const char*> kButtons[] = {
        {"cmdOK", "&OK"}, {"cmdCancel", "&Cancel"}, {"cmdClear", "C&lear"}, {"cmdHelp", "Help"}};
    for (auto [name, text] : kButtons) {
        QPushButton* button = Button(name, text, this);
        buttons->addWidget(button);
        // The button's name, copied into the handler, selects its action.
        const std::string which = name;
        connect(button, &QPushButton::clicked, this, [this, which] {
            // Help works without rules; the other three need them.
            if (which == "cmdHelp") {
                // Help sends F1 to the window, which opens the help as the key does.
                QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
                QCoreApplication::sendEvent(this, &f1);
            } else if (rules_ == nullptr) {
                return;
            } else if (which == "cmdOK") {
                rules_->Ok();
            } else if (which == "cmdCancel") {
                rules_->Cancel();
            } else {
                rules_->Clear();
            }
        });
    }
    layout->addLayout(buttons);
}

bool TransactionFilterWindow::event(QEvent* event) {
    // Tells the rules before the dialog handles the activation itself.
    if (event->type() == QEvent::WindowActivate && rules_ != nullptr) rules_->Activated();
    return QDialog::event(event);
}

bool TransactionFilterWindow::eventFilter(QObject* watched, QEvent* event) {
    const BoxRow* row = nullptr;
    for (const BoxRow& r : kRows) {
        if (watched->objectName() == QLatin1String(r.text)) row = &r;
    }
    // Events of anything but a code box, or events arriving before Bind, go on unchanged.
    if (row == nullptr || rules_ == nullptr) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn:
            if (!BetweenWindows(static_cast<QFocusEvent*>(event))) rules_->GotFocus(row->box);
            break;
        case QEvent::FocusOut:
            if (!BetweenWindows(static_cast<QFocusEvent*>(event))) rules_->LostFocus(row->box);
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                rules_->EnterPressed(row->box);
                // Consumed, so neither the box nor the dialog also acts on Enter.
                return true;
            }
            if (key == Qt::Key_F2) {
                rules_->LookupRequested(row->box, true);
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

void TransactionFilterWindow::keyPressEvent(QKeyEvent* event) {
    // Reached both by the F1 key and by the event the Help button sends.
    if (event->key() == Qt::Key_F1) {
        OpenHelp();
        return;
    }
    // Escape is left to the rules when they are bound, in place of the dialog's own reject.
    if (event->key() == Qt::Key_Escape) {
        if (rules_ != nullptr) {
            rules_->Escape();
        } else {
            reject();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void TransactionFilterWindow::OpenHelp() {
    // help_ becomes null once its window is destroyed, so a new one is made then; otherwise the
    // open one is brought forward.
    if (!help_) help_ = new HelpWindow(objectName(), this);
    help_->show();
    help_->raise();
}

void TransactionFilterWindow::SetText(std::string_view control, const std::string& text) {
    SetControlText(this, control, text);
}

std::string TransactionFilterWindow::Text(std::string_view control) const {
    // Empty when no control has that name, or when the control is not a text box.
    if (auto* box = qobject_cast<QLineEdit*>(ControlNamed(this, control))) {
        return box->text().toStdString();
    }
    return {};
}

void TransactionFilterWindow::SetEnabled(std::string_view control, bool enabled) {
    // Qt draws a disabled box in the button-face look and an enabled one in the window colour.
    if (QWidget* w = ControlNamed(this, control)) w->setEnabled(enabled);
}

void TransactionFilterWindow::Focus(std::string_view control) {
    // Tab as the reason does not count as between windows, so the box's filter reports GotFocus to
    // the rules.
    if (QWidget* w = ControlNamed(this, control)) w->setFocus(Qt::TabFocusReason);
}

void TransactionFilterWindow::FocusNext() {
    focusNextChild();
}

void TransactionFilterWindow::SelectAll(std::string_view control) {
    if (auto* box = qobject_cast<QLineEdit*>(ControlNamed(this, control))) box->selectAll();
}

void TransactionFilterWindow::Close() {
    done(QDialog::Accepted);
}

}  // namespace horavel::app
