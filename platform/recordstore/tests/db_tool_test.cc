// horavel-db's commands, driven through streams as the tool's main drives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "db_commands.h"
#include "store_fixture.h"

namespace horavel::store::testing {
namespace {

namespace tool = horavel::store::tool;

// Fixture whose helpers all act on the one database at PathOf("Cust"); out_ and err_ keep
// collecting across calls until a test clears them with str(""), so a check only sees the current
// command's output after such a reset.
class HoravelDbToolTest : public RecordStoreTest {
  protected:
    int Create(const std::string& definition) {
        // Creates with type code "DATA" and creator "Hrvl" and returns the command's exit status:
        // 0 on success, 1 on refusal in these tests.
        return tool::Create(PathOf("Cust"), "DATA", "Hrvl", definition, out_, err_);
    }
    int Load(const std::string& lines, const tool::Options& options = {}) {
        // The lines reach Load through an istringstream, as the tool's standard input would reach
        // it.
        std::istringstream in(lines);
        return tool::Load(PathOf("Cust"), options, in, out_, err_);
    }
    std::string Dump(const tool::Options& options = {}) {
        // A fresh stream keeps earlier output in out_ out of the returned text; a non-zero status
        // still returns whatever was written, after recording a test failure.
        std::ostringstream out;
        EXPECT_EQ(tool::Dump(PathOf("Cust"), options, out, err_), 0);
        return out.str();
    }

    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(HoravelDbToolTest, LoadedLinesDumpBackWithIdsAndAttributes) {
    ASSERT_EQ(Create("Key String, Rate Currency, Since Date,"), 0);
    // Clears Create's output so only Load's acknowledgements are compared.
    out_.str("");
    ASSERT_EQ(Load("K1\t1.5\t1/2/2020\nK2\t-3\t12/31/1999 11:59:59 PM\r\n"), 0);
    EXPECT_EQ(out_.str(), "1\n2\n");  // the running count of acknowledged commits
    // Each dumped line starts with the record's unique id and then 40 as its attributes before the
    // fields; the input's CRLF ending comes back as a plain newline.
    EXPECT_EQ(Dump(), "1\t40\tK1\t1.5\t1/2/2020\n2\t40\tK2\t-3\t12/31/1999 11:59:59 PM\n");
    tool::Options semicolons;
    // The separator also goes between the id and attributes, not only between fields.
    semicolons.separator = ";";
    EXPECT_EQ(Dump(semicolons), "1;40;K1;1.5;1/2/2020\n2;40;K2;-3;12/31/1999 11:59:59 PM\n");
}

TEST_F(HoravelDbToolTest, ALineThatDoesNotFitStopsTheLoadAndKeepsWhatCameBefore) {
    ASSERT_EQ(Create("Key String, Rate Currency,"), 0);
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"K9\tabc\n", "line 2, field 1 (a Currency): Type mismatch"},
        {"K9\n", "line 2 has 1 fields, the table has 2"},
        {"K9\t1\textra\n", "line 2 has 3 fields, the table has 2"},
    };
    for (const auto& c : cases) {
        err_.str("");
        EXPECT_EQ(Load(std::string("K1\t1\n") + c.line + "K3\t3\n"), 1) << c.line;
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    }
    // Each of the three loads kept its first line, giving ids 1 to 3, all K1.
    EXPECT_EQ(Dump(), "1\t40\tK1\t1\n2\t40\tK1\t1\n3\t40\tK1\t1\n");
}

TEST_F(HoravelDbToolTest, InfoShowsTheHeaderCodesCountAndTable) {
    ASSERT_EQ(Create("Key String, Rate Currency,"), 0);
    ASSERT_EQ(Load("K1\t1\n"), 0);
    out_.str("");
    ASSERT_EQ(tool::Info(PathOf("Cust"), out_, err_), 0);
    const std::string info = out_.str();
    for (const char* line : {"name: Cust\n", "type: DATA\n", "creator: Hrvl\n", "records: 1\n",
                             "table: Cust, 2 fields\n", "  0 Key String\n", "  1 Rate Currency\n"})
        EXPECT_NE(info.find(line), std::string::npos) << line << " in\n" << info;
}

TEST_F(HoravelDbToolTest, CheckPassesASoundDatabaseAndNamesWhatIsWrongOtherwise) {
    ASSERT_EQ(Create("Key String,"), 0);
    ASSERT_EQ(Load("K1\nK2\n"), 0);
    EXPECT_EQ(tool::Check(PathOf("Cust"), out_, err_), 0);
    EXPECT_NE(out_.str().find("sound"), std::string::npos);

    // A record whose terminator is gone no longer holds its field.
    const std::string file = PathOf("Cust") + ".pdb";
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Overwrites the file's last byte, which ends record 1 (counted from zero), the one with
    // unique id 2.
    bytes.back() = 'x';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    err_.str("");
    EXPECT_EQ(tool::Check(PathOf("Cust"), out_, err_), 1);
    EXPECT_NE(err_.str().find("record 1 (unique id 2) does not read"), std::string::npos)
        << err_.str();

    err_.str("");
    EXPECT_EQ(tool::Check(PathOf("Missing"), out_, err_), 1);
    EXPECT_NE(err_.str().find("there is no database file"), std::string::npos);
}

TEST_F(HoravelDbToolTest, CreateRefusesBadCodesDefinitionsAndExistingDatabases) {
    // A three-character type code is refused.
    EXPECT_EQ(tool::Create(PathOf("Cust"), "DAT", "Hrvl", "Key String,", out_, err_), 1);
    // An unknown field type is refused, and neither refusal leaves a file behind.
    EXPECT_EQ(Create("Key Text,"), 1);
    EXPECT_FALSE(std::filesystem::exists(PathOf("Cust") + ".pdb"));
    EXPECT_EQ(Create("Key String,"), 0);
    // A second create over an existing database is refused.
    EXPECT_EQ(Create("Key String,"), 1);
}

}  // namespace
}  // namespace horavel::store::testing
