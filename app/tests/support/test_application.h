#pragma once
// The one QApplication of a widget test program, made on first use. The program does not end
// when its last window closes: a restart removes the main window before making the next.

#include <QApplication>

// Fontconfig keeps a small cache for the process's life; under the leak checker that is not
// ours to free.
extern "C" __attribute__((used)) inline const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace horavel::app::testing {

inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "horavel_widget_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        a->setQuitOnLastWindowClosed(false);
        return a;
    }();
    return *app;
}

}  // namespace horavel::app::testing
