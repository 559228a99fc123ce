#pragma once
// frmExportEntries: the file to write in txtExportFile, cmdBrowse opening the file chooser,
// and cmdExport, cmdCancel and cmdHelp. It renders and forwards; the rules decide.

#include <functional>

#include "app/rules/export_entries.h"
#include "app/widgets/help_dialog.h"

class QLineEdit;

namespace horavel::app {

class ExportEntriesWindow : public HelpDialog {
  public:
    // Asks for a file to save to, starting at the given one; empty when cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& initial)>;

    ExportEntriesWindow(store::Databases& databases, MessageService& messages,
                        const QString& initialFile, FileChooser chooser, QWidget* parent);

  private:
    store::Databases& databases_;
    MessageService& messages_;
    QLineEdit* file_;
};

// The platform's save-file chooser, which leaves the question about replacing to the rules.
QString ChooseExportFile(QWidget* parent, const QString& initial);

}  // namespace horavel::app
