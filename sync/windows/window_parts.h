#pragma once
// Pieces both sync windows are made of: buttons that Enter does not press, the three-panel
// status bar, and single-line boxes where Enter moves on as Tab does.

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QString>

namespace horavel::sync::windows {

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);

// StatusBar1 with panels StatusBar1Panel1 to StatusBar1Panel3, stored into `panels`.
QStatusBar* MakeStatusBar(QWidget* parent, QLabel* (&panels)[3]);

// Enter or Return in a single-line box: moves the focus to the next control.
bool IsEnter(const QKeyEvent& key);

// Sends F1 to the window, as the Help buttons do.
void SendF1(QWidget* window);

}  // namespace horavel::sync::windows
