/*
 * Builds the widgets and key handling both sync windows share.
 */
#include "sync/windows/window_parts.h"

#include <QCoreApplication>

namespace horavel::sync::windows {

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // With autoDefault and default off, Enter in the dialog presses no button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QStatusBar* MakeStatusBar(QWidget* parent, QLabel* (&panels)[3]) {
    auto* bar = new QStatusBar(parent);
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        panels[i] = new QLabel(bar);
        // The array is zero-based but the names start at 1: panels[0] is StatusBar1Panel1.
        panels[i]->setObjectName(QString("StatusBar1Panel%1").arg(i + 1));
        // Stretch 1 on each gives the three panels equal widths.
        bar->addWidget(panels[i], 1);
    }
    return bar;
}

bool IsEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

void SendF1(QWidget* window) {
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent delivers synchronously, so the window's F1 handling runs before SendF1 returns.
    QCoreApplication::sendEvent(window, &f1);
}

}  // namespace horavel::sync::windows
