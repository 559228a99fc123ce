// The session's request to end (SIGTERM, SIGHUP, SIGINT) closes the program's windows as the
// user would: modal windows first, as by Escape, then the rest.

#include "app/widgets/end_on_signal.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "app/tests/support/test_application.h"

namespace horavel::app {
namespace {

// A main window that says whether it was asked to close.
class Window : public QWidget {
  public:
    bool closeAsked = false;
    bool refuse = false;

  protected:
    void closeEvent(QCloseEvent* event) override {
        closeAsked = true;
        if (refuse) event->ignore();
    }
};

TEST(EndOnSignalTest, EachSignalClosesTheOpenBoxesThenTheWindows) {
    testing::TestApplication();
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        EndOnSignal ending;
        Window window;
        window.show();
        QMessageBox outer(QMessageBox::Warning, "Horavel Rezevi",
                          "Please perform a synchronization first.", QMessageBox::Ok, &window);
        QDialog inner(&outer);
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] { std::raise(signal); });
            EXPECT_EQ(inner.exec(), QDialog::Rejected) << signal;
        });
        outer.exec();
        EXPECT_FALSE(inner.isVisible()) << signal;
        EXPECT_FALSE(outer.isVisible()) << signal;
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.closeAsked; }, 2000)) << signal;
        EXPECT_FALSE(window.isVisible()) << signal;
    }
}

TEST(EndOnSignalTest, AWindowThatAsksFirstStaysForTheAnswer) {
    testing::TestApplication();
    EndOnSignal ending;
    Window window;
    window.refuse = true;  // as the main window does with unsaved changes
    window.show();
    std::raise(SIGTERM);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.closeAsked; }, 2000));
    EXPECT_TRUE(window.isVisible());
}

void Ignore(int) {}

TEST(EndOnSignalTest, AfterItIsGoneTheSignalsDoWhatTheyDidBefore) {
    testing::TestApplication();
    auto* const before = std::signal(SIGHUP, Ignore);
    { EndOnSignal ending; }
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGHUP, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, Ignore);
    std::signal(SIGHUP, before);
}

}  // namespace
}  // namespace horavel::app
