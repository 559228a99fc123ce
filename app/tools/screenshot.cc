// horavel_screenshot OUT.png [ROW | summary | week [MM/dd/yyyy]]: starts the program on
// HORAVEL_HOME as horavel does, optionally chooses a row of the list, opens the hours summary or
// opens the week sheet (of the date given, taken as today) and copies last week's rows into it,
// then saves the screen to OUT.png and ends (the first
// message box, when start-up shows one). For looking at the windows under Xvfb.

#include <QApplication>
#include <QDate>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "app/rules/entry_rules.h"
#include "app/widgets/message_boxes.h"
#include "app/widgets/program_windows.h"
#include "app/widgets/qt_shell.h"

int main(int argc, char** argv) {
    using namespace horavel::app;
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const bool summary = argc > 2 && std::string(argv[2]) == "summary";
    const bool week = argc > 2 && std::string(argv[2]) == "week";
    const int row = argc > 2 && !summary && !week ? std::atoi(argv[2]) : -1;
    application.setQuitOnLastWindowClosed(false);
    const QByteArray home = qgetenv("HORAVEL_HOME");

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
    Program program(horavel::store::RecordStore::Instance(), home.toStdString(), shell, messages,
                    clock, secondary, EntryRulesEditors());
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
    if (row >= 0) program.entryList()->RowChosen(row);
    if (summary) {
        // The summary is modal: it is grabbed and closed from within its own loop.
        QTimer::singleShot(900, [&] {
            if (QWidget* window = QApplication::activeModalWidget()) {
                grab();
                window->close();
            }
        });
        program.entryList()->ButtonClicked("cmdHrsSumm");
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
