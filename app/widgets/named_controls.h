#pragma once
// Controls made with their names: every control carries the name tests and help find it by.

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <string>
#include <string_view>

namespace horavel::app {

template <typename W>
W* Named(const char* name, QWidget* parent) {
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

inline QLabel* Caption(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A button that Enter does not press unless it has the focus.
inline QPushButton* Button(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// StatusBar1 with its four sunken panels StatusBar1Panel1 to 4; the first one stretches.
inline QStatusBar* StatusBar(QWidget* parent, const int (&minimumWidths)[4], QLabel* (&panels)[4]) {
    auto* bar = new QStatusBar(parent);
    bar->setObjectName("StatusBar1");
    for (int i = 0; i < 4; ++i) {
        panels[i] = Caption(("StatusBar1Panel" + std::to_string(i + 1)).c_str(), {}, bar);
        panels[i]->setFrameShape(QFrame::StyledPanel);
        panels[i]->setFrameShadow(QFrame::Sunken);
        panels[i]->setMinimumWidth(minimumWidths[i]);
        bar->addWidget(panels[i], i == 0 ? 1 : 0);
    }
    return bar;
}

// A length in twips on this widget's screen (1,440 twips to the logical inch).
inline int TwipsToPixels(const QWidget* widget, int twips) {
    return static_cast<int>(twips * widget->logicalDpiX() / 1440.0 + 0.5);
}

// The control of the window with this name; nullptr when it has none.
inline QWidget* ControlNamed(const QWidget* window, std::string_view name) {
    return window->findChild<QWidget*>(
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

}  // namespace horavel::app
