#pragma once
// A dialog whose F1 opens the program's help at the dialog's topic (its object name).

#include <QDialog>
#include <QKeyEvent>

#include "app/widgets/help_window.h"

namespace horavel::app {

class HelpDialog : public QDialog {
  public:
    using QDialog::QDialog;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F1) {
            HelpWindow(objectName(), this).exec();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

}  // namespace horavel::app
