// What a screen reader finds in every window, read through Qt's accessibility interface (the
// one the desktop's accessibility bus is fed from): every control the user can reach has a
// name that says something, a grid's columns read by their captions and a hidden column is
// not there to read, and the Tab order follows the layout. The windows are found as a user
// finds them: by every button and menu entry of the main window that opens one.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/rules/entry_rules.h"
#include "app/tests/support/test_application.h"
#include "app/tests/support/test_support.h"
#include "app/widgets/named_controls.h"
#include "app/widgets/program_windows.h"
#include "app/widgets/qt_shell.h"

namespace horavel::app {
namespace {

std::string Named(const QObject* object) {
    return object->objectName().isEmpty() ? object->metaObject()->className()
                                          : object->objectName().toStdString();
}

// A part of a composite control (a combo box's line edit, a grid's viewport) is read through
// the control it belongs to.
bool InsideACompositeControl(const QWidget* widget, const QWidget* window) {
    if (widget->objectName().startsWith("qt_")) return true;
    for (QWidget* p = widget->parentWidget(); p != nullptr && p != window; p = p->parentWidget()) {
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) ||
            qobject_cast<QAbstractScrollArea*>(p)) {
            return true;
        }
    }
    return false;
}

bool SaysSomething(const QString& name) {
    return name.contains(QRegularExpression(QStringLiteral("[[:alnum:]]")));
}

// What a screen reader says for the control: the caption it is labelled by, where it has one
// (on this platform a combo box's own name is its current value, and its caption comes as
// that label), else its own name.
QString SpokenName(QWidget* control) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
    for (const auto& [label, relation] : a->relations(QAccessible::Label)) {
        if (label != nullptr && SaysSomething(label->text(QAccessible::Name))) {
            return label->text(QAccessible::Name);
        }
    }
    return a->text(QAccessible::Name);
}

// What a screen reader would get wrong in the window: a control the user can reach (by Tab,
// or a button by pointer) without a name that says something; a grid without a name, whose
// columns do not read as the captions it shows, or that offers a hidden column.
std::vector<std::string> AccessibilityFaults(QWidget* window) {
    std::vector<std::string> faults;
    const std::string where = Named(window) + ": ";
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (InsideACompositeControl(w, window) || w->window() != window) continue;
        const bool reachable =
            (w->focusPolicy() & Qt::TabFocus) != 0 || qobject_cast<QAbstractButton*>(w) != nullptr;
        if (!reachable) continue;
        const QString name = SpokenName(w);
        if (!SaysSomething(name)) {
            faults.push_back(where + Named(w) + " reads as \"" + name.toStdString() + "\"");
        }
    }
    for (QTableView* grid : window->findChildren<QTableView*>()) {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
        if (!SaysSomething(table->text(QAccessible::Name))) {
            faults.push_back(where + Named(grid) + " has no name");
        }
        QAbstractItemModel* model = grid->model();
        if (model == nullptr) continue;
        QStringList shown, read;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (!grid->isColumnHidden(c)) shown << model->headerData(c, Qt::Horizontal).toString();
        }
        QAccessibleTableInterface* cells = table->tableInterface();
        // A hidden column may still be counted; it must have nothing to say.
        for (int c = 0; cells != nullptr && c < cells->columnCount(); ++c) {
            if (!cells->columnDescription(c).isEmpty()) read << cells->columnDescription(c);
        }
        if (read != shown) {
            faults.push_back(where + Named(grid) + " reads its columns as \"" +
                             read.join("|").toStdString() + "\", shows \"" +
                             shown.join("|").toStdString() + "\"");
        }
    }
    return faults;
}

// The controls Tab reaches in the window, in the order it reaches them, from the first one.
std::vector<QWidget*> TabOrder(QWidget* window) {
    auto stops = [window](QWidget* w) {
        return w != window && w->isVisible() && w->isEnabled() &&
               (w->focusPolicy() & Qt::TabFocus) != 0 && !InsideACompositeControl(w, window) &&
               w->window() == window;
    };
    std::vector<QWidget*> order;
    QWidget* w = window->nextInFocusChain();
    for (; w != window; w = w->nextInFocusChain()) {
        if (stops(w)) order.push_back(w);
    }
    return order;
}

// The Tab order reads the window as its layout does: each step goes down within a column, or
// on to the right (a new column, the next button of a row). A step up and to the left is out
// of order, unless it is the step from a row of buttons to the next line.
std::vector<std::string> TabOrderFaults(QWidget* window) {
    std::vector<std::string> faults;
    const std::vector<QWidget*> order = TabOrder(window);
    for (size_t i = 1; i < order.size(); ++i) {
        const QRect before(order[i - 1]->mapTo(window, QPoint()), order[i - 1]->size());
        const QRect after(order[i]->mapTo(window, QPoint()), order[i]->size());
        const bool down = after.top() >= before.center().y();
        const bool right = after.left() >= before.center().x();
        if (!down && !right) {
            faults.push_back(Named(window) + ": Tab goes back from " + Named(order[i - 1]) +
                             " to " + Named(order[i]));
        }
    }
    return faults;
}

class AccessibilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::TestApplication();
        QAccessible::setActive(true);
        auto abc = testing::SmallCompany("ABC", "Abbott Consulting");
        abc.entries = {testing::Entry("01ACME", "P100", "CONS",
                                      codec::DateTime::FromCivil(2024, 3, 4), 75000, 1300000,
                                      "Retrofit planning")};
        store::fixtures::WriteCompanyList(store, folder, {abc});
        store::fixtures::WriteCompany(store, folder, abc);
        secondary.Attach(program.databases(), program.flags().DialogOpen);
        ASSERT_TRUE(program.Startup());
    }
    void TearDown() override { QAccessible::setActive(false); }

    EntryListWindow& window() { return *shell.window(); }

    // Does `act`, checks every window it opens (modal ones one over another), closes them,
    // and tells which were seen.
    std::vector<std::string> CheckWindowsOpenedBy(const std::function<void()>& act) {
        std::vector<std::string> seen;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible()) return;
            seen.push_back(Named(modal));
            for (const std::string& fault : AccessibilityFaults(modal)) ADD_FAILURE() << fault;
            for (const std::string& fault : TabOrderFaults(modal)) ADD_FAILURE() << fault;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
        });
        poll.start();
        act();
        QTest::qWait(100);
        return seen;
    }

    store::RecordStore& store = store::RecordStore::Instance();
    testing::TempFolder home{"horavel-access"};
    std::string folder = home.path();
    QtShell shell;
    testing::ScriptedMessages messages;
    testing::FixedClock clock;
    ProgramWindows secondary{messages, clock};
    Program program{store, folder, shell, messages, clock, secondary, EntryRulesEditors()};
};

TEST_F(AccessibilityTest, TheMainWindowNamesEveryControlAndReadsTheGridByCaption) {
    for (const std::string& fault : AccessibilityFaults(&window())) ADD_FAILURE() << fault;
    for (const std::string& fault : TabOrderFaults(&window())) ADD_FAILURE() << fault;
}

TEST_F(AccessibilityTest, BoxesReadByTheirCaptionsAsTheCompanyNamesThem) {
    // The boxes read by the caption beside them, the lookup buttons by what they do, both in
    // the company's own words once it has them.
    const struct {
        const char* control;
        const char* reads;
    } cases[] = {
        {"cboCompany", "Company"},           {"dtpDate", "Date"},
        {"cboBStatus", "Billing Status"},    {"txtHours", "Hours"},
        {"txtDescription", "Description"},   {"msgEntryList", "Entries"},
        {"cmdCustomer", "Look up Customer"},
    };
    for (const auto& c : cases) {
        QWidget* control = window().findChild<QWidget*>(c.control);
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(SpokenName(control), c.reads) << c.control;
    }
    window().SetText("lblCustomer", "Client");
    EXPECT_EQ(SpokenName(window().findChild<QWidget*>("txtCustomer")), "Client");
    EXPECT_EQ(SpokenName(window().findChild<QWidget*>("cmdCustomer")), "Look up Client");
}

TEST_F(AccessibilityTest, HiddenGridColumnsHaveNoCaptionToRead) {
    QTableView* grid = window().findChild<QTableView*>("msgEntryList");
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(grid)->tableInterface();
    ASSERT_NE(table, nullptr);
    for (int c = 0; c < table->columnCount(); ++c) {
        const bool hidden = grid->isColumnHidden(c);
        EXPECT_EQ(table->columnDescription(c).isEmpty(), hidden) << c;
    }
    EXPECT_TRUE(grid->isColumnHidden(kUniqueIdHidden));
    EXPECT_TRUE(grid->isColumnHidden(kDateHidden));
}

TEST_F(AccessibilityTest, UnsavedChangesAreToldInWords) {
    auto* mark = window().findChild<QLabel*>("lblEntryMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->text(), "");
    QTest::keyClicks(window().findChild<QLineEdit*>("txtDescription"), " more");
    EXPECT_EQ(mark->text(), "Unsaved changes");
    EXPECT_TRUE(mark->isVisible());
    QTest::mouseClick(window().findChild<QPushButton*>("cmdUndo"), Qt::LeftButton);
    EXPECT_EQ(mark->text(), "");
}

TEST_F(AccessibilityTest, EveryWindowTheMainWindowOpensNamesEveryControl) {
    // What changes or sends the data is left alone; everything else is opened.
    const QStringList keepsData = {"cmdOK", "cmdUndo", "cmdDel", "cmdSync", "mnuDeleteDatabases"};
    std::vector<std::string> opened;
    auto note = [&](const std::vector<std::string>& seen) {
        opened.insert(opened.end(), seen.begin(), seen.end());
    };
    for (QAction* action : window().menuBar()->findChildren<QAction*>()) {
        if (action->isSeparator() || action->menu() != nullptr ||
            keepsData.contains(action->objectName()) || !action->isEnabled()) {
            continue;
        }
        note(CheckWindowsOpenedBy([action] { action->trigger(); }));
    }
    // The lookup buttons last: a code taken from a lookup is a change, which other buttons
    // would ask about first.
    QList<QPushButton*> buttons = window().findChildren<QPushButton*>();
    std::stable_partition(buttons.begin(), buttons.end(), [](const QPushButton* b) {
        return !b->property(kLookupCaptionProperty).isValid();
    });
    for (QPushButton* button : buttons) {
        if (keepsData.contains(button->objectName()) || !button->isEnabled() ||
            !button->isVisible()) {
            continue;
        }
        note(CheckWindowsOpenedBy([button] { button->click(); }));
    }
    for (const std::string& fault : AccessibilityFaults(window().helpWindow())) {
        ADD_FAILURE() << fault;
    }
    // The walk reached the windows it is known to reach; a new one adds itself.
    for (const char* known : {"frmConfigure", "frmSyncOptions", "frmHrsSumm", "frmTransFilter",
                              "frmLookup", "frmExportEntries"}) {
        EXPECT_NE(std::find(opened.begin(), opened.end(), known), opened.end())
            << known << " was not opened; opened: " << ::testing::PrintToString(opened);
    }
}

}  // namespace
}  // namespace horavel::app
