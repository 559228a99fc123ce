// horavel_screenshot OUT.png [ROW]: starts the program on HORAVEL_HOME as horavel does,
// optionally chooses a row of the list, then saves the screen to OUT.png and ends (the first
// message box, when start-up shows one). For looking
// at the window under Xvfb.

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "app/rules/entry_rules.h"
#include "app/widgets/message_boxes.h"
#include "app/widgets/qt_shell.h"

int main(int argc, char** argv) {
    using namespace horavel::app;
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const int row = argc > 2 ? std::atoi(argv[2]) : -1;
    application.setQuitOnLastWindowClosed(false);
    const QByteArray home = qgetenv("HORAVEL_HOME");

    QtMessageService messages;
    SystemClock clock;
    QtShell shell;
    AbsentSecondaryWindows secondary;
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
    if (!program.Startup()) return 1;
    if (row >= 0) program.entryList()->RowChosen(row);
    QTimer::singleShot(700, [&] {
        if (!grabbed) grab();
        QCoreApplication::quit();
    });
    return application.exec();
}
