#include "app/widgets/qt_shell.h"

#include <QCoreApplication>

namespace horavel::app {

QtShell::~QtShell() {
    delete window_.data();
}

MainWindow& QtShell::CreateMainWindow() {
    window_ = new EntryListWindow;
    return *window_;
}

void QtShell::DestroyMainWindow() {
    if (!window_) return;
    // The window may be inside one of its own event handlers: hide it now, delete it once
    // that handler has returned.
    window_->hide();
    window_->deleteLater();
    window_ = nullptr;
}

void QtShell::Quit() {
    QCoreApplication::quit();
}

}  // namespace horavel::app
