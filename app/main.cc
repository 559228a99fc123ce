// horavel: the desktop time-and-expense entry program.

#include <QApplication>

#include "app/rules/entry_rules.h"
#include "app/widgets/message_boxes.h"
#include "app/widgets/qt_shell.h"
#include "app/widgets/program_windows.h"

int main(int argc, char** argv) {
    using namespace horavel::app;
    QApplication application(argc, argv);
    application.setApplicationName("horavel");
    // The program ends when its main window ends, not whenever no window is up: a restart
    // removes the window before it creates the next one.
    application.setQuitOnLastWindowClosed(false);

    // The data folder: HORAVEL_HOME, or the folder of the executable.
    const QByteArray home = qgetenv("HORAVEL_HOME");
    const std::string folder =
        home.isEmpty() ? QCoreApplication::applicationDirPath().toStdString() : home.toStdString();

    QtMessageService messages;
    SystemClock clock;
    QtShell shell;
    ProgramWindows secondary(messages, clock);
    Program program(horavel::store::RecordStore::Instance(), folder, shell, messages, clock,
                    secondary, EntryRulesEditors());
    secondary.Attach(program.databases(), program.flags().DialogOpen);
    if (!program.Startup()) return 0;
    return application.exec();
}
