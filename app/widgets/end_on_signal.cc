#include "app/widgets/end_on_signal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <iterator>

namespace horavel::app {
namespace {

// The handler only writes a byte; the event loop reads it. One pair for the process.
int signalPair[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

void Signalled(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPair[0], &byte, 1);
}

}  // namespace

EndOnSignal::EndOnSignal() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPair) != 0) {
        notifier_ = nullptr;
        return;
    }
    notifier_ = new QSocketNotifier(signalPair[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalPair[1], &byte, 1);
        CloseWindows();
    });
    struct sigaction action {};
    action.sa_handler = Signalled;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &before_[i]);
}

EndOnSignal::~EndOnSignal() {
    if (notifier_ == nullptr) return;
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &before_[i], nullptr);
    ::close(signalPair[0]);
    ::close(signalPair[1]);
    signalPair[0] = signalPair[1] = -1;
}

void EndOnSignal::CloseWindows() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        // A window that will not close without an answer is left to the user.
        if (modal->isVisible()) return;
        // The code that opened it goes on when its loop returns; the next window waits for
        // that.
        QTimer::singleShot(0, this, &EndOnSignal::CloseWindows);
        return;
    }
    QApplication::closeAllWindows();
}

}  // namespace horavel::app
