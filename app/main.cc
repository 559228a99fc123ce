// horavel: the desktop time-and-expense entry program.

#include <QApplication>
#include <iostream>

#include "app/rules/entry_rules.h"
#include "app/widgets/end_on_signal.h"
#include "app/widgets/message_boxes.h"
#include "app/widgets/program_windows.h"
#include "app/widgets/qt_shell.h"
#include "horavel/cli/standard_options.h"
#include "sync/program_location.h"

namespace {

constexpr const char* kUsage =
    "usage: horavel [--help | --version]\n"
    "Records time and expense entries offline and synchronises them with the accounting\n"
    "system. The data folder holds the databases, the lock file and mas90.ini:\n"
    "  the folder HORAVEL_HOME names, when it is set;\n"
    "  else the program's own folder, when the user may write to it;\n"
    "  else $XDG_DATA_HOME/horavel-rezevi (~/.local/share/horavel-rezevi), made on first start.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace horavel::app;
    // Answered before any window: a terminal without a display can still ask.
    if (const auto answered =
            horavel::cli::AnswerStandardOption(argc, argv, "horavel", kUsage, std::cout)) {
        return *answered;
    }
    QApplication application(argc, argv);
    application.setApplicationName("horavel");
    application.setDesktopFileName("horavel");
    // Qt takes its own options out of argv; anything left is not the program's.
    if (application.arguments().size() > 1) {
        std::cerr << "horavel: unknown argument " << application.arguments()[1].toStdString()
                  << "\n"
                  << kUsage;
        return 2;
    }
    // The program ends when its main window ends, not whenever no window is up: a restart
    // removes the window before it creates the next one.
    application.setQuitOnLastWindowClosed(false);
    EndOnSignal endOnSignal;

    QtMessageService messages;
    const horavel::sync::DataFolderChoice data =
        horavel::sync::ChooseDataFolder(horavel::sync::SourcesOfThisProcess());
    if (data.folder.empty()) {
        messages.Tell("Error " + std::to_string(kPathFileAccessError) + "; " + data.error,
                      Icon::kCritical);
        return 1;
    }

    SystemClock clock;
    QtShell shell;
    ProgramWindows secondary(messages, clock);
    Program program(horavel::store::RecordStore::Instance(), data.folder, shell, messages, clock,
                    secondary, EntryRulesEditors());
    secondary.Attach(program.databases(), program.flags().DialogOpen);
    if (!program.Startup()) return 0;
    return application.exec();
}
