// The road of a synchronisation, end to end: the real main window on the offscreen platform
// presses Sync; the accounting system's sync program (the stand-in, a real process started
// from the demo MAS installation) works on the databases through Pellatonlib; the program
// starts over on what it left.

#include <gtest/gtest.h>

#include <QComboBox>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app/tests/support/demo_end_to_end.h"
#include "store/fixtures/company_writer.h"

namespace horavel::app {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every database of a company, by file name, with its bytes.
std::map<std::string, std::string> CompanyFiles(const fs::path& folder, const std::string& code) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(code, 0) == 0) files[name] = ReadFile(entry.path());
    }
    return files;
}

class SyncEndToEndTest : public testing::DemoEndToEndTest {
  protected:
    QStringList Companies() {
        auto* box = shell.window()->findChild<QComboBox*>("cboCompany");
        QStringList items;
        for (int i = 0; box && i < box->count(); ++i) items << box->itemText(i);
        return items;
    }

    fs::path upload = fs::path(demo.path()) / "MAS 90" / "dorivo" / "uploaded-entries.txt";
};

TEST_F(SyncEndToEndTest, SyncFillsUploadsAndRespectsEachCompanysOption) {
    ASSERT_TRUE(program.Startup());
    ASSERT_EQ(messages.texts(),
              (std::vector<std::string>{"Please perform a synchronization first."}));

    // First Sync: the reference data arrives and the program starts over on it.
    PressSync();
    ASSERT_TRUE(program.windowUp());
    EXPECT_EQ(Companies(), (QStringList{"ABC", "XYZ"}));
    EXPECT_EQ(Panel1(), "Found 0 records");
    EXPECT_EQ(messages.texts().size(), 1u) << "the synchronisation showed no message";

    // An entry stored between two synchronisations goes up with the next one (code "0").
    const auto entry =
        testing::Entry("01EVER00", "P1000", "100", codec::DateTime::FromCivil(2026, 12, 1), 25000,
                       1250000, "Kick-off meeting");
    ASSERT_TRUE(program.databases().AddEntry(entry));

    // XYZ's option becomes "3", and it has an entry of its own: neither moves.
    const std::string xyzOptions = (data / "XYZOptions-Hrvl").string();
    const store::Handle options = store.Open(1, xyzOptions, 0, 0, 0, 0, 3);
    ASSERT_NE(options, 0);
    ASSERT_TRUE(store.MoveFirst(options) && store.EditRecord(options));
    ASSERT_TRUE(store.SetField(options, 13, std::string("3")));
    ASSERT_TRUE(store.UpdateRecord(options));
    store.Close(options);
    store::fixtures::WriteEntries(store, data.string(), "XYZ", {entry});
    const auto xyzBefore = CompanyFiles(data, "XYZ");

    PressSync();
    ASSERT_TRUE(program.windowUp());
    const std::string uploaded = ReadFile(upload);
    EXPECT_EQ(std::count(uploaded.begin(), uploaded.end(), '\n'), 1);
    EXPECT_EQ(uploaded.rfind("ABC\t01EVER00\tP1000\t100\t12/1/2026\t", 0), 0u) << uploaded;
    EXPECT_NE(uploaded.find("\tKick-off meeting\n"), std::string::npos);
    EXPECT_EQ(Panel1(), "Found 0 records") << "ABC's entries database was emptied";
    EXPECT_EQ(CompanyFiles(data, "XYZ"), xyzBefore) << "option 3 leaves XYZ as it was";
    EXPECT_EQ(messages.texts().size(), 1u);
}

}  // namespace
}  // namespace horavel::app
