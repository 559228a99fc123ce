/*
 * Shows a modal box over the active window with the asked-for icon, buttons and default, and turns
 * the button pressed back into the rules' answer.
 */
#include "app/widgets/message_boxes.h"

#include <QApplication>
#include <QMessageBox>

#include "app/rules/app_title.h"

namespace horavel::app {

Answer QtMessageService::Ask(const std::string& text, Buttons buttons, Icon icon,
                             Answer defaultAnswer) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(kAppTitle);
    box.setText(QString::fromStdString(text));
    // Any icon other than question or critical shows as a warning.
    box.setIcon(icon == Icon::kQuestion   ? QMessageBox::Question
                : icon == Icon::kCritical ? QMessageBox::Critical
                                          : QMessageBox::Warning);
    switch (buttons) {
        case Buttons::kOk:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::kYesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case Buttons::kYesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    // A default of yes or ok sets no default button here, leaving the choice to QMessageBox.
    if (defaultAnswer == Answer::kNo) box.setDefaultButton(QMessageBox::No);
    if (defaultAnswer == Answer::kCancel) box.setDefaultButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::kYes;
        case QMessageBox::No:
            return Answer::kNo;
        case QMessageBox::Cancel:
            return Answer::kCancel;
        // Ok and any result that is not a shown button end here: with only Ok on the box the
        // answer is ok, otherwise cancel.
        default:
            return buttons == Buttons::kOk ? Answer::kOk : Answer::kCancel;
    }
}

}  // namespace horavel::app
