// horavel_screenshot OUT.png [ROW | summary | restore | sync | edit ROW HOURS |
// week [MM/dd/yyyy]]: starts the program on its data folder as horavel does, optionally chooses
// a row of the list, opens the hours summary or Utilities > Restore Entries, presses Sync (the
// program comes up again on what the synchronisation left), chooses a row, types its hours and
// presses OK as a user would, or opens the week sheet (of the date given, taken as today) and
// copies last week's rows into it; then saves the screen to OUT.png and ends (the first message
// box, when start-up shows one). For looking at the windows under Xvfb.

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "app/rules/entry_rules.h"
#include "app/widgets/message_boxes.h"
#include "app/widgets/program_windows.h"
#include "app/widgets/qt_shell.h"
#include "sync/program_location.h"

int main(int argc, char** argv) {
    using namespace horavel::app;
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const std::string mode = argc > 2 ? argv[2] : "";
    const bool summary = mode == "summary";
    const bool restore = mode == "restore";
    const bool week = mode == "week";
    const bool edit = mode == "edit" && argc > 4;
    const int row = edit ? std::atoi(argv[3])
                    : !mode.empty() && mode.find_first_not_of("0123456789") == std::string::npos
                        ? std::atoi(argv[2])
                        : -1;
    application.setQuitOnLastWindowClosed(false);
    const auto data = horavel::sync::ChooseDataFolder(horavel::sync::SourcesOfThisProcess());
    if (data.folder.empty()) return 1;

    QtMessageService messages;
    // The week sheet opens on the program's date: a date given stands for today.
    class DayClock final : public Clock {
      public:
        explicit DayClock(QDate day) : day_(day) {}
        horavel::codec::DateTime Today() const override {
            if (!day_.isValid()) return system_.Today();
            return horavel::codec::DateTime::FromCivil(day_.year(), day_.month(), day_.day());
        }

      private:
        QDate day_;
        SystemClock system_;
    } clock(week && argc > 3 ? QDate::fromString(argv[3], "MM/dd/yyyy") : QDate());
    QtShell shell;
    ProgramWindows secondary(messages, clock);
    Program program(horavel::store::RecordStore::Instance(), data.folder, shell, messages, clock,
                    secondary, EntryRulesEditors());
    // A message box shown during start-up is grabbed with the window behind it, then closed.
    bool grabbed = false;
    auto grab = [&] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(out);
        grabbed = true;
    };
    QTimer::singleShot(700, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            grab();
            box->close();
        }
    });
    secondary.Attach(program.databases(), program.flags().DialogOpen);
    if (!program.Startup()) return 1;
    if (mode == "sync") program.entryList()->ButtonClicked("cmdSync");
    if (row >= 0) program.entryList()->RowChosen(row);
    if (edit) {
        auto* hours = shell.window()->findChild<QLineEdit*>("txtHours");
        auto* ok = shell.window()->findChild<QPushButton*>("cmdOK");
        if (hours == nullptr || ok == nullptr) return 1;
        hours->setText(QString::fromLocal8Bit(argv[4]));
        ok->click();
    }
    if (summary || restore) {
        // These windows are modal: each is grabbed and closed from within its own loop.
        QTimer::singleShot(900, [&] {
            if (QWidget* window = QApplication::activeModalWidget()) {
                grab();
                window->close();
            }
        });
        if (summary) program.entryList()->ButtonClicked("cmdHrsSumm");
        if (restore) program.entryList()->MenuChosen("mnuRestoreEntries");
    }
    if (week) {
        QTimer::singleShot(900, [&] {
            if (QWidget* window = QApplication::activeModalWidget()) {
                if (auto* copy = window->findChild<QPushButton*>("cmdCopyLastWeek")) copy->click();
                QTimer::singleShot(300, [&, window] {
                    grab();
                    window->close();
                });
            }
        });
        program.entryList()->MenuChosen("mnuWeekSheet");
    }
    QTimer::singleShot(700, [&] {
        if (!grabbed) grab();
        QCoreApplication::quit();
    });
    return application.exec();
}
