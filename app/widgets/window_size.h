#pragma once
// A window's starting size: the size its design gives, never beyond the screen it opens on,
// and never below what its layout needs. The layout sizes everything inside.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace horavel::app {

// Resizes `window` to `wanted`, bounded by the available area of its screen less the title bar
// and borders the window system adds around it.
inline void ResizeWithinScreen(QWidget* window, QSize wanted) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        // The frame is known only once the window is shown; this allows for a common one.
        constexpr int kFrameWidth = 16;
        constexpr int kFrameHeight = 48;
        const QSize available = screen->availableGeometry().size();
        wanted =
            wanted.boundedTo({available.width() - kFrameWidth, available.height() - kFrameHeight});
    }
    window->resize(wanted.expandedTo(window->minimumSizeHint()));
}

}  // namespace horavel::app
