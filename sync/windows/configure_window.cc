/*
 * Builds the Qt dialog that ConfigureRules drives through named controls, and passes user actions
 * back to the bound rules. The rules read and write controls by object name through Control, which
 * searches the dialog's children. Clicks on the kind buttons and the folder button are forwarded
 * to the rules. An event filter on the three text boxes turns Enter into a move to the next
 * control, and the path box also reports focus changes to the rules.
 */
#include "sync/windows/configure_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "sync/windows/window_parts.h"

namespace horavel::sync {

using windows::IsEnter;
using windows::MakeButton;

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* MakeBox(QWidget* parent, const char* name, const QString& text = {}) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    return box;
}

}  // namespace

ConfigureWindow::ConfigureWindow(QWidget* parent) : RulesDialog(parent) {
    setObjectName("frmConfigure");
    setWindowTitle("Configure");

    kinds_[0] = new QRadioButton("MAS 90", this);
    kinds_[1] = new QRadioButton("MAS 200", this);
    auto* kindRow = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        kinds_[i]->setObjectName(QString("optMas90(%1)").arg(i));
        // The index passed on matches the control name: 0 is MAS 90 and 1 is MAS 200. Without
        // bound rules the click does nothing beyond checking the button.
        connect(kinds_[i], &QRadioButton::clicked, this, [this, i] {
            if (rules_ != nullptr) rules_->KindClicked(i);
        });
        kindRow->addWidget(kinds_[i]);
    }
    kindRow->addStretch();

    path_ = MakeBox(this, "txtMas90Path");
    // Lets eventFilter handle Enter and the path box's focus changes.
    path_->installEventFilter(this);
    auto* browse = new QToolButton(this);
    browse->setObjectName("cmdBrowse");
    browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(browse, &QToolButton::clicked, this, [this] {
        if (rules_ != nullptr) rules_->Browse();
    });

    auto* host = MakeBox(this, "tbxHost");
    // The port box starts at "10000" until the rules set it.
    auto* port = MakeBox(this, "tbxPort", "10000");
    host->installEventFilter(this);
    port->installEventFilter(this);

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(this, "lblMas90Path", "MAS 90 Path:"), 0, 0);
    grid->addWidget(path_, 0, 1);
    grid->addWidget(browse, 0, 2);
    grid->addWidget(MakeLabel(this, "lblMAS200Host", "MAS 200 Host:"), 1, 0);
    grid->addWidget(host, 1, 1, 1, 2);
    grid->addWidget(MakeLabel(this, "lblMAS200Port", "MAS 200 Port:"), 2, 0);
    grid->addWidget(port, 2, 1, 1, 2);
    // Screen readers read each box by the caption beside it, and the folder button by its use.
    for (auto [caption, box] : {std::pair{"lblMas90Path", path_}, std::pair{"lblMAS200Host", host},
                                std::pair{"lblMAS200Port", port}}) {
        // findChild succeeds because each label was made above with this window as its parent.
        findChild<QLabel*>(caption)->setBuddy(box);
    }
    browse->setAccessibleName("Browse for the MAS 90 folder");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kindRow);
    layout->addLayout(grid);
    layout->addLayout(MakeButtonRow());
    layout->addWidget(windows::MakeStatusBar(this, panels_));
    setMinimumWidth(480);
}

// Searches all descendants by object name and returns nullptr when no control has that name.
QWidget* ConfigureWindow::Control(std::string_view name) const {
    return findChild<QWidget*>(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
}

// Gives an empty string for a missing control or one that is neither a text box nor a label.
std::string ConfigureWindow::Text(std::string_view control) {
    QWidget* w = Control(control);
    if (auto* box = qobject_cast<QLineEdit*>(w)) return box->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
    return {};
}

void ConfigureWindow::SetText(std::string_view control, const std::string& text) {
    QWidget* w = Control(control);
    const QString value = QString::fromStdString(text);
    if (auto* box = qobject_cast<QLineEdit*>(w)) box->setText(value);
    // Any other kind of control is left unchanged.
    if (auto* label = qobject_cast<QLabel*>(w)) label->setText(value);
}

void ConfigureWindow::SetEnabled(std::string_view control, bool enabled) {
    if (QWidget* w = Control(control)) w->setEnabled(enabled);
}

void ConfigureWindow::SetLook(std::string_view control, Look look) {
    QWidget* w = Control(control);
    if (w == nullptr) return;
    const QPalette& standard = QApplication::palette();
    QPalette palette = w->palette();
    // kWindow gives the normal box background; any other look paints the box in the button colour.
    palette.setColor(QPalette::Base, look == Look::kWindow ? standard.color(QPalette::Base)
                                                           : standard.color(QPalette::Button));
    w->setPalette(palette);
}

void ConfigureWindow::SetKindChecked(int index) {
    // Indexes outside 0 and 1 are ignored. Both buttons share this parent, so checking one
    // unchecks the other.
    if (index == 0 || index == 1) kinds_[index]->setChecked(true);
}

void ConfigureWindow::SetFocus(std::string_view control) {
    if (QWidget* w = Control(control)) w->setFocus(Qt::OtherFocusReason);
}

void ConfigureWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on every showing, including the reshowing of a hidden window, after Qt has shown it.
    if (rules_ != nullptr) rules_->Activate();
}

bool ConfigureWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == nullptr) return QDialog::eventFilter(watched, event);
    // Enter in any filtered box moves the focus on and is consumed, so it never reaches the
    // dialog.
    if (event->type() == QEvent::KeyPress && IsEnter(*static_cast<QKeyEvent*>(event))) {
        focusNextChild();
        return true;
    }
    // Only the path box reports focus changes.
    if (box != path_) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn && !path_->text().isEmpty()) {
        // After the click that gave the focus has placed the cursor.
        QTimer::singleShot(0, path_, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::FocusOut && rules_ != nullptr) {
        // Only a move to another control of this window counts, not the window losing focus.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // ActiveWindowFocusReason means the window itself lost focus, and PopupFocusReason means a
        // popup opened, so neither counts as leaving the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            rules_->PathLostFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace horavel::sync
