// Entries a synchronisation erased, given back, end to end: the real main window on the
// offscreen platform, the accounting system's sync program (the stand-in, a real process
// started from the demo MAS installation) erasing the company's data as its option "2" says,
// the snapshot taken before it ran, Utilities > "Restore Entries..." and "Export Entries...",
// and the exported file read back by Python's csv module.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "app/rules/entry_rows.h"
#include "app/rules/restore_entries.h"
#include "app/tests/support/demo_end_to_end.h"
#include "store/entry_snapshots.h"
#include "store/options_record.h"

namespace horavel::app {
namespace {

namespace fs = std::filesystem;
using store::EntryRecord;

// Runs `act` on the modal window once it shows.
void WhenShown(std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        act(window);
    });
}

template <typename T>
T* Find(QWidget* window, const char* name) {
    T* control = window->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// F1 in the window opens the program's help at the window's own topic.
void ExpectHelpTopic(QWidget* window, const QString& heading) {
    WhenShown([&](QWidget* help) {
        EXPECT_EQ(help->objectName(), "frmHelp");
        auto* text = Find<QTextBrowser>(help, "txtHelp");
        EXPECT_EQ(text->source().fragment(), window->objectName());
        EXPECT_TRUE(text->toPlainText().contains(heading));
        help->close();
    });
    QTest::keyClick(window, Qt::Key_F1);
}

std::vector<EntryRecord> Sorted(std::vector<EntryRecord> entries) {
    std::sort(entries.begin(), entries.end(), [](const EntryRecord& a, const EntryRecord& b) {
        return std::tie(a.Description, a.Hours.ticks) < std::tie(b.Description, b.Hours.ticks);
    });
    return entries;
}

class SnapshotsEndToEndTest : public testing::DemoEndToEndTest {
  protected:
    void ChooseMenu(const char* name) {
        auto* action = shell.window()->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    std::vector<EntryRecord> Stored() { return AllEntries(program.databases()); }
};

TEST_F(SnapshotsEndToEndTest, EntriesErasedBySyncOptionTwoComeBackAndExportToCsv) {
    ASSERT_TRUE(program.Startup());
    PressSync();  // the first synchronisation brings the reference data
    ASSERT_TRUE(program.windowUp());
    ASSERT_EQ(program.databases().currentCompany(), "ABC");

    // Entries as a user types them: odd descriptions, an expense, and two alike.
    const auto day = codec::DateTime::FromCivil(2026, 12, 1);
    EntryRecord fieldwork =
        testing::Entry("01EVER00", "P1000", "100", day, 25000, 1250000, "Fieldwork, day 1");
    EntryRecord taxi = testing::Entry("02MAPL01", "", "500", day, 420000, 6700,
                                      "Taxi \"airport\" \xE2\x80\x93 Z\xC3\xBCrich\r\nreceipt 42");
    taxi.Billing_Status = "2";
    taxi.Reimburse = "Y";
    const std::vector<EntryRecord> typed = {fieldwork, taxi, fieldwork};
    for (const EntryRecord& e : typed) ASSERT_TRUE(program.databases().AddEntry(e));
    program.entryList()->Load();
    ASSERT_EQ(Panel1(), "Found 3 records");

    // Option "2": the accounting system's data replaces the company's data on this computer.
    store::OptionSettings options = program.databases().options();
    options.fields[13] = "2";
    store::WriteOptions(program.databases(), options);
    PressSync();
    ASSERT_TRUE(program.windowUp());
    EXPECT_EQ(Panel1(), "Found 0 records") << "the sync program erased ABC's entries";
    EXPECT_TRUE(Stored().empty());
    ASSERT_EQ(store::ListSnapshots(data.string(), "ABC").size(), 1u);
    EXPECT_EQ(messages.texts().size(), 1u) << "no message but the first-run one";

    // Restore: the entries the snapshot would add, captioned in ABC's words and checked, as
    // the sync erased them rather than sending them; then everything comes back, once.
    WhenShown([&](QWidget* window) {
        EXPECT_EQ(window->objectName(), "frmRestoreEntries");
        auto* list = Find<QListWidget>(window, "lstSnapshots");
        auto* grid = Find<QTableView>(window, "msgSnapshotEntries");
        ASSERT_EQ(list->count(), 1);
        EXPECT_TRUE(list->item(0)->text().contains("3 entries, 47.00 hours, amount 653.14"))
            << list->item(0)->text().toStdString();
        EXPECT_TRUE(Find<QLabel>(window, "lblSnapshotSync")
                        ->text()
                        .contains("taken before a sync that erased these entries"));
        QAbstractItemModel* model = grid->model();
        ASSERT_EQ(model->rowCount(), 3);
        auto header = [&](int column) {
            return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        };
        EXPECT_EQ(header(kCandidateCustomer), "Client");
        EXPECT_EQ(header(kCandidateProject), "Engagement");
        EXPECT_EQ(header(kCandidateActivity), "Service");
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(model->index(row, kCandidateDate).data(Qt::CheckStateRole).toInt(),
                      Qt::Checked);
        }
        EXPECT_EQ(Find<QLabel>(window, "lblRestoreTotal")->text(),
                  "3 of 3 entries checked, 47.00 hours");
        // Space unchecks and checks the current entry, from whichever of its cells.
        auto* total = Find<QLabel>(window, "lblRestoreTotal");
        grid->setFocus();
        grid->setCurrentIndex(model->index(0, kCandidateDescription));
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_EQ(model->index(0, kCandidateDate).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        EXPECT_TRUE(total->text().startsWith("2 of 3 entries checked"))
            << total->text().toStdString();
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_EQ(total->text(), "3 of 3 entries checked, 47.00 hours");
        EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        // Every control is named for assistive technology, and Tab walks them in reading order.
        for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control) ||
                control == list || control == grid) {
                EXPECT_FALSE(control->accessibleName().isEmpty())
                    << control->objectName().toStdString();
            }
        }
        std::vector<QString> tabOrder;
        for (QWidget* w = list; tabOrder.size() < 5; w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus) tabOrder.push_back(w->objectName());
        }
        EXPECT_EQ(tabOrder, (std::vector<QString>{"lstSnapshots", "msgSnapshotEntries",
                                                  "cmdRestore", "cmdClose", "cmdHelp"}));
        ExpectHelpTopic(window, "Restoring entries");
        QTest::mouseClick(Find<QPushButton>(window, "cmdRestore"), Qt::LeftButton);
        EXPECT_EQ(model->rowCount(), 0) << "nothing left to add";
        QTest::mouseClick(Find<QPushButton>(window, "cmdRestore"), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(window, "cmdClose"), Qt::LeftButton);
    });
    ChooseMenu("mnuRestoreEntries");
    EXPECT_EQ(Panel1(), "Found 3 records") << "the list reloaded";
    EXPECT_EQ(Sorted(Stored()), Sorted(typed)) << "every field as it was, no duplicates";
    const auto texts = messages.texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "3 entries restored.");
    EXPECT_EQ(texts[2],
              "Every entry of this snapshot is in the Entries database: nothing "
              "was restored.");

    // Export, and read the file back as a spreadsheet would, with Python's csv module.
    const std::string csvPath = (fs::path(demo.path()) / "entries, \"ABC\".csv").string();
    WhenShown([&](QWidget* window) {
        EXPECT_EQ(window->objectName(), "frmExportEntries");
        ExpectHelpTopic(window, "Exporting entries");
        Find<QLineEdit>(window, "txtExportFile")->setText(QString::fromStdString(csvPath));
        QTest::mouseClick(Find<QPushButton>(window, "cmdExport"), Qt::LeftButton);
    });
    ChooseMenu("mnuExportEntries");
    ASSERT_TRUE(fs::exists(csvPath));
    const std::string jsonPath = csvPath + ".json";
    const std::string read =
        "python3 -c 'import csv, json, sys\n"
        "with open(sys.argv[1], newline=\"\", encoding=\"utf-8-sig\") as f:\n"
        "    rows = list(csv.reader(f))\n"
        "json.dump(rows, open(sys.argv[2], \"w\"))' '" +
        csvPath + "' '" + jsonPath + "'";
    ASSERT_EQ(std::system(read.c_str()), 0);
    std::ifstream json(jsonPath);
    const auto rows = nlohmann::json::parse(json).get<std::vector<std::vector<std::string>>>();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Date", "Client", "Client Name", "Engagement",
                                                 "Engagement Name", "Service", "Service Name",
                                                 "T/E", "Billing Status", "Hours/Units", "Rate",
                                                 "Amount", "Description"}));
    const std::vector<std::string> fieldworkRow = {
        "2026-12-01",      "01EVER00", "Evergreen Hardware", "P1000", "Annual audit 2026", "100",
        "Consulting",      "T",        "Billable",           "2.50",  "125.000",           "312.50",
        "Fieldwork, day 1"};
    const std::vector<std::string> taxiRow = {
        "2026-12-01",
        "02MAPL01",
        "Maple Media",
        "",
        "",
        "500",
        "Mileage",
        "E",
        "No Charge",
        "42.00",
        "0.670",
        "28.14",
        "Taxi \"airport\" \xE2\x80\x93 Z\xC3\xBCrich\r\nreceipt 42"};
    std::vector<std::vector<std::string>> body(rows.begin() + 1, rows.end());
    std::sort(body.begin(), body.end());
    std::vector<std::vector<std::string>> expected = {fieldworkRow, fieldworkRow, taxiRow};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(body, expected);
}

}  // namespace
}  // namespace horavel::app
