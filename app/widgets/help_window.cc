#include "app/widgets/help_window.h"

#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/rules/app_title.h"
#include "app/widgets/window_size.h"

// The help page is compiled into this static library; nothing else refers to its resource
// object, so the linker would leave it out unless it is registered by name here.
static void RegisterHelpPages() {
    Q_INIT_RESOURCE(help);
}

namespace horavel::app {

HelpWindow::HelpWindow(const QString& topic, QWidget* parent) : QDialog(parent) {
    RegisterHelpPages();
    setObjectName("frmHelp");
    setWindowTitle(QString(kAppTitle) + " Help");
    auto* text = new QTextBrowser(this);
    text->setObjectName("txtHelp");
    text->setAccessibleName(windowTitle());
    text->setSource(QUrl("qrc:/help/horavel.html#" + topic));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    ResizeWithinScreen(this, {560, 480});
}

}  // namespace horavel::app
