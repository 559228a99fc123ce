#pragma once
// Controls made with their names: every control carries the name tests and help find it by.

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <initializer_list>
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

// A read-only grid chosen by whole rows, one at a time, each row one line of text high. Tab
// leaves it for the next control: walking its cells would carry the chosen row along into the
// next one.
inline void SetUpRowGrid(QTableView* grid) {
    grid->setTabKeyNavigation(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setWordWrap(false);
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

// A caption, the control it stands beside and, for a code box, its lookup button.
struct CaptionedControl {
    const char* caption;
    const char* control;
    const char* lookup = nullptr;
};

inline constexpr const char* kLookupCaptionProperty = "lookupCaption";

// A lookup button shows only "..."; a screen reader reads it as "Look up" and the caption of its
// box, which follows the company's own terms. Called again whenever a caption changes.
inline void NameLookupButtons(const QWidget* window) {
    for (auto* button : window->findChildren<QPushButton*>()) {
        const QVariant caption = button->property(kLookupCaptionProperty);
        if (!caption.isValid()) continue;
        if (auto* label = window->findChild<QLabel*>(caption.toString())) {
            button->setAccessibleName("Look up " + QString(label->text()).remove('&'));
        }
    }
}

// Each caption names the control it stands beside, as a screen reader reads it, and its access
// key (if it has one) moves there.
inline void CaptionControls(const QWidget* window, std::initializer_list<CaptionedControl> table) {
    for (const CaptionedControl& c : table) {
        auto* label = window->findChild<QLabel*>(c.caption);
        QWidget* control = ControlNamed(window, c.control);
        Q_ASSERT(label != nullptr && control != nullptr);
        if (label == nullptr || control == nullptr) continue;
        label->setBuddy(control);
        if (c.lookup != nullptr) {
            if (QWidget* lookup = ControlNamed(window, c.lookup)) {
                lookup->setProperty(kLookupCaptionProperty, QString::fromUtf8(c.caption));
            }
        }
    }
    NameLookupButtons(window);
}

// Sets the text of the window's text box or the caption of its label with this name; a name
// the window lacks changes nothing.
inline void SetControlText(const QWidget* window, std::string_view name, const std::string& text) {
    QWidget* w = ControlNamed(window, name);
    const QString value = QString::fromStdString(text);
    if (auto* box = qobject_cast<QLineEdit*>(w)) {
        box->setText(value);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(value);
        NameLookupButtons(window);
    }
}

}  // namespace horavel::app
