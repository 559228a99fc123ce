#pragma once
// The desktop session ends a program with SIGTERM (SIGHUP when its terminal goes, SIGINT on
// Ctrl+C). Any of them ends this program as closing its windows would: open message boxes and
// dialogs are dismissed as by Escape, then every window is closed, so the main window stores
// the last company, closes every database and gives up the instance lock. A question the close
// itself raises (unsaved changes) stays up for the user.

#include <QObject>
#include <csignal>

class QSocketNotifier;

namespace horavel::app {

class EndOnSignal : public QObject {
  public:
    EndOnSignal();
    ~EndOnSignal() override;
    EndOnSignal(const EndOnSignal&) = delete;
    EndOnSignal& operator=(const EndOnSignal&) = delete;

  private:
    // Runs in the event loop, never in the signal handler: one modal window at a time, then
    // the rest.
    void CloseWindows();

    QSocketNotifier* notifier_;
    struct sigaction before_[3] = {};  // what SIGTERM, SIGHUP and SIGINT did before
};

}  // namespace horavel::app
