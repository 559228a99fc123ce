#pragma once
// Making the controls of a window: each carries its control name as its objectName, so that
// the rules, the help and the tests find it by that name.

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace horavel::app {

template <typename W>
W* Named(const char* name, QWidget* parent) {
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

inline QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

inline QPushButton* NamedButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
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
