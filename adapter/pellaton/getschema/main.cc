// The "Get Schema" diagnostic: one button and one text box showing the fields of the
// handheld's "Entry" database during a HotSync.
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "schema_report.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget form;
    form.setObjectName("frmGetSchema");
    form.setWindowTitle("Get Schema");
    // The layout and both widgets are children of form, so they are deleted with it when main
    // returns.
    auto* layout = new QVBoxLayout(&form);
    auto* button = new QPushButton("Get Schema", &form);
    button->setObjectName("cmdGetSchema");
    auto* text = new QPlainTextEdit(&form);
    text->setObjectName("txtSchema");
    text->setReadOnly(true);
    layout->addWidget(button);
    layout->addWidget(text);

    // The lambda captures form and text by reference; both live on main's stack until app.exec()
    // returns, so they outlive every click.
    QObject::connect(button, &QPushButton::clicked, &form, [&] {
        const auto report = horavel::pellaton::GetSchemaReport();
        // Outside a HotSync only the message box appears, and the text box keeps whatever it
        // showed before.
        if (!report.hotSyncRunning) {
            QMessageBox::information(&form, "Information",
                                     QString::fromUtf8(horavel::pellaton::kNotInHotSyncMessage));
            return;
        }
        text->setPlainText(QString::fromStdString(report.text));
    });
    form.resize(420, 300);
    form.show();
    return app.exec();
}
