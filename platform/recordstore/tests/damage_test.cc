// A small database and its journal, cut short at every length and with every byte flipped:
// each either opens with content the commits could have produced, or fails with a clear error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <tuple>

#include "big_endian.h"
#include "field_order.h"
#include "horavel/codec/record_codec.h"
#include "journal.h"
#include "pdb_file.h"
#include "pdb_format.h"
#include "store_errors.h"
#include "store_fixture.h"

namespace horavel::store::testing {
namespace {

using Content = std::vector<std::pair<uint32_t, std::string>>;  // (unique id, key) in file order

codec::Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return codec::Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, codec::ByteView bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

class RecordStoreDamageTest : public RecordStoreTest {
  protected:
    void SetUp() override {
        folder_ = MakeScratchFolder(true);
        MakeDatabase("Small", "Key String, Amount Currency,",
                     {{std::string("K1"), Currency{1}},
                      {std::string("K2"), Currency{2}},
                      {std::string("K3"), Currency{3}}});
        file_ = ReadFile(PathOf("Small") + ".pdb");
        const Handle h = OpenDb("Small");
        states_.push_back(Read(h));
        store_.Close(h);

        // Three commits continuing that file: an add, an edit of K1, a delete of K2.
        codec::SchemaBlock schema;
        schema.fields = {{"Key", codec::kFieldString}, {"Amount", codec::kFieldCurrency}};
        generation_ = pdb::Get32(file_.data() + pdb::kModificationNumberOffset);
        const uint32_t generation = generation_;
        journal_ = EncodeJournalHeader(generation);
        auto append = [&](const JournalCommit& commit, uint32_t sequence) {
            const auto framed = EncodeCommit(generation, sequence, commit);
            const size_t start = journal_.size();
            journal_.insert(journal_.end(), framed.begin(), framed.end());
            const uint32_t length = pdb::Get32(framed.data() + journal::kCommitLengthOffset);
            commits_.push_back({start, start + journal::kCommitHeaderSize + length});
        };
        auto put = [&](uint32_t id, const char* key, uint32_t sequence) {
            const FieldValue values[] = {std::string(key), Currency{9}};
            auto bytes = codec::EncodeRecord(values, schema, codec::Flavour::kDesktop);
            append({journal::kPut, id, 0x40, bytes.value()}, sequence);
        };
        put(4, "K4", 1);
        put(1, "K1x", 2);
        append({journal::kDelete, 2, 0, {}}, 3);
        journal_.resize(journal_.size() + 64, 0);  // the zeroed room ahead of the log

        Content c = states_.back();
        c.emplace_back(4, "K4");
        states_.push_back(c);
        c[0].second = "K1x";
        states_.push_back(c);
        c.erase(c.begin() + 1);
        states_.push_back(c);
    }

    Content Read(Handle h) {
        Content content;
        RecordStruct record;
        for (store_.MoveFirst(h); !store_.AtEnd(h); store_.MoveNext(h)) {
            EXPECT_TRUE(store_.ReadRecord(h, record));
            const auto* key = record.empty() ? nullptr : std::get_if<std::string>(&record[0]);
            content.emplace_back(store_.RecordId(h), key ? *key : "<no key>");
        }
        return content;
    }

    // Opens the two files as given; the content read, or nothing when opening failed with a
    // clear error.
    std::optional<Content> OpenDamaged(codec::ByteView file, codec::ByteView journal) {
        WriteFile(PathOf("Small") + ".pdb", file);
        WriteFile(PathOf("Small") + ".pdb-journal", journal);
        std::optional<Content> content;
        try {
            const Handle h = OpenDb("Small");
            if (h == 0) {
                ADD_FAILURE() << "a damaged database opened as missing";
                return content;
            }
            try {
                content = Read(h);
            } catch (const StoreError& error) {
                EXPECT_GT(std::string(error.what()).size(), 10u);
            }
            store_.Close(h);
        } catch (const StoreError& error) {
            EXPECT_GT(std::string(error.what()).size(), 10u);
            EXPECT_TRUE(error.number() == kErrorDamagedDatabase ||
                        error.number() == kErrorDamagedJournal)
                << error.what();
        }
        return content;
    }

    // Where each commit's bytes lie in journal_: its header and payload, without the zeros
    // that pad it to the next commit.
    struct Span {
        size_t start, end;
    };
    // How many commits lie wholly inside the first `length` bytes of the journal.
    size_t CommitsWithin(size_t length) const {
        return static_cast<size_t>(std::count_if(commits_.begin(), commits_.end(),
                                                 [&](const Span& c) { return c.end <= length; }));
    }

    codec::Bytes file_;
    codec::Bytes journal_;
    std::vector<Span> commits_;
    uint32_t generation_ = 0;
    std::vector<Content> states_;  // after 0, 1, 2 and 3 of the journal's commits
};

TEST_F(RecordStoreDamageTest, TheWholeJournalReplaysOnOpen) {
    const auto content = OpenDamaged(file_, journal_);
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(*content, states_.back());
}

TEST_F(RecordStoreDamageTest, AJournalCutShortKeepsExactlyTheCommitsWhollyInsideTheCut) {
    for (size_t length = 0; length <= journal_.size(); ++length) {
        const auto content = OpenDamaged(file_, codec::ByteView(journal_).first(length));
        ASSERT_TRUE(content.has_value()) << "cut at " << length;
        EXPECT_EQ(*content, states_[CommitsWithin(length)]) << "cut at " << length;
    }
}

// A flip in the header makes the journal unreadable while commits follow it; a flip in a
// commit ends the log just before that commit; a flip in the zeros that pad a commit or
// that follow the last one is no commit at all and loses nothing.
TEST_F(RecordStoreDamageTest, AJournalWithAnyByteFlippedKeepsWhatLiesBeforeTheFlip) {
    for (size_t at = 0; at < journal_.size(); ++at) {
        codec::Bytes damaged = journal_;
        damaged[at] ^= 0xFF;
        std::optional<Content> expected = states_.back();
        if (at < journal::kHeaderSize) expected.reset();
        for (size_t k = 0; k < commits_.size(); ++k) {
            if (at >= commits_[k].start && at < commits_[k].end) expected = states_[k];
        }
        EXPECT_EQ(OpenDamaged(file_, damaged), expected) << "byte " << at;
    }
}

TEST_F(RecordStoreDamageTest, ADatabaseFileCutShortFailsClearly) {
    for (size_t length = 0; length < file_.size(); ++length) {
        const auto content = OpenDamaged(codec::ByteView(file_).first(length), {});
        EXPECT_FALSE(content.has_value()) << "cut at " << length;
    }
}

// Whatever opens from a damaged file is what the next commit writes back: the commit folds
// the whole database into a new file at Close, and that file reads as the damaged one did,
// with the commit.
TEST_F(RecordStoreDamageTest, ADatabaseFileWithAnyByteFlippedOpensConsistentlyOrFailsClearly) {
    size_t rewritten = 0;
    for (size_t at = 0; at < file_.size(); ++at) {
        codec::Bytes damaged = file_;
        damaged[at] ^= 0xFF;
        auto content = OpenDamaged(damaged, {});
        if (!content) continue;
        Handle h = OpenDb("Small");
        ASSERT_NE(h, 0);
        bool added = false;
        try {
            added = store_.AddRecord(h) &&
                    store_.WriteRecord(h, {std::string("K9"), Currency{9}}) &&
                    store_.UpdateRecord(h);
        } catch (const StoreError& error) {
            EXPECT_GT(std::string(error.what()).size(), 10u);
        }
        if (!added) {
            // A damaged table definition may refuse the record: nothing was committed.
            store_.Close(h);
            continue;
        }
        content->emplace_back(store_.RecordId(h), "K9");
        store_.Close(h);
        ASSERT_NE(ReadFile(PathOf("Small") + ".pdb"), damaged) << "byte " << at << ": not folded";
        ++rewritten;
        h = OpenDb("Small");
        ASSERT_NE(h, 0);
        EXPECT_EQ(Read(h), *content) << "byte " << at;
        store_.Close(h);
    }
    EXPECT_GT(rewritten, 0u);  // names, dates and letters carry no structure
}

TEST_F(RecordStoreDamageTest, AJournalOfAnotherVersionIsReportedNotReplayed) {
    codec::Bytes other = journal_;
    const codec::Bytes header = EncodeJournalHeader(generation_ + 5);
    std::copy(header.begin(), header.end(), other.begin());
    EXPECT_FALSE(OpenDamaged(file_, other).has_value());
    // One generation behind: the file already holds those commits.
    codec::Bytes stale = journal_;
    const codec::Bytes behind = EncodeJournalHeader(generation_ - 1);
    std::copy(behind.begin(), behind.end(), stale.begin());
    const auto content = OpenDamaged(file_, stale);
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(*content, states_.front());
}

TEST_F(RecordStoreDamageTest, CommitsBeyondDamageAreKeptAsideForSupport) {
    codec::Bytes damaged = journal_;
    damaged[journal::kHeaderSize + journal::kCommitHeaderSize + 2] ^= 0xFF;  // inside commit 1
    const auto content = OpenDamaged(file_, damaged);
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(*content, states_.front());
    EXPECT_EQ(ReadFile(PathOf("Small") + ".pdb-journal-damaged"), damaged);
}

// A record whose bytes do not hold its table's fields, between two whole ones. Any field of it,
// read alone or with the record, fails as damaged with one account of the damage -- the fields
// before the damage too, which its bytes would still give -- and the records around it read
// as they were written.
TEST_F(RecordStoreTest, EveryFieldOfADamagedRecordFailsAsDamaged) {
    codec::SchemaBlock table;
    table.schemaName = "Notes";
    table.fields = {{"Key", codec::kFieldString},
                    {"Amount", codec::kFieldCurrency},
                    {"Note", codec::kFieldString}};
    table.fieldCount = 3;
    const codec::Bytes schema = codec::BuildSchemaBlock(table).value();
    auto record = [&](const char* key, int64_t amount, const char* note) {
        const FieldValue values[] = {std::string(key), Currency{amount}, std::string(note)};
        return codec::EncodeRecord(values, table, codec::Flavour::kDesktop).value();
    };
    const codec::Bytes first = record("K1", 100, "first"), last = record("K3", 300, "last");
    const codec::Bytes middle = record("K2", 200, "middle");
    const size_t figureEnd = 3 + 8;  // "K2", its terminator, the figure
    const std::pair<const char*, codec::Bytes> cases[] = {
        {"the last text without its end", codec::Bytes(middle.begin(), middle.end() - 1)},
        {"cut after the figure", codec::Bytes(middle.begin(), middle.begin() + figureEnd)},
        {"cut inside the figure", codec::Bytes(middle.begin(), middle.begin() + figureEnd - 3)},
        {"the first text without its end", codec::Bytes(middle.begin(), middle.begin() + 2)},
    };
    for (const auto& [what, damaged] : cases) {
        const pdb::PdbEntry entries[] = {
            {0, 1, 0, 0, first}, {0, 2, 0, 0, damaged}, {0, 3, 0, 0, last}};
        pdb::PdbHeader header;
        header.name = "Notes";
        header.type = PackCode("DATA");
        header.creator = PackCode("Hrvl");
        const codec::Bytes file = pdb::WritePdb(header, schema, {}, entries).value();
        WriteFile(PathOf("Notes") + ".pdb", file);

        const Handle h = OpenDb("Notes");
        ASSERT_NE(h, 0) << what;
        ASSERT_TRUE(store_.MoveToIndex(h, 1));
        RecordStruct whole;
        std::string account;
        try {
            store_.ReadRecord(h, whole);
            ADD_FAILURE() << what << ": the record read whole";
        } catch (const StoreError& error) {
            EXPECT_EQ(error.number(), kErrorDamagedDatabase) << what;
            account = error.what();
        }
        for (const int32_t field : {0, 1, 2, 1, 0}) {
            FieldValue value;
            try {
                store_.GetField(h, field, value);
                ADD_FAILURE() << what << ": field " << field << " read";
            } catch (const StoreError& error) {
                EXPECT_EQ(error.number(), kErrorDamagedDatabase) << what;
                EXPECT_EQ(error.what(), account) << what << ": field " << field;
            }
        }
        for (const auto& [index, key, amount] :
             {std::tuple{0, "K1", 100}, std::tuple{2, "K3", 300}}) {
            ASSERT_TRUE(store_.MoveToIndex(h, index));
            FieldValue value;
            ASSERT_TRUE(store_.GetField(h, 1, value));
            EXPECT_EQ(value, FieldValue(Currency{amount})) << what;
            EXPECT_EQ(Text(h, 0), key) << what;
        }
        store_.Close(h);
    }
}

// Where each field begins, found for all fields in one pass, against the fields read one by
// one: records of every length up to a whole one, and with each byte made a terminator or a
// letter, so that terminators fall on every place in the eight-byte words the pass reads.
TEST(FieldLayoutTest, FieldStartsAgreeWithTheFieldsReadOneByOne) {
    codec::SchemaBlock table;
    table.fields = {{"A", codec::kFieldString},   {"B", codec::kFieldString},
                    {"C", codec::kFieldDate},     {"D", codec::kFieldString},
                    {"E", codec::kFieldCurrency}, {"F", codec::kFieldCurrency},
                    {"G", codec::kFieldString},   {"H", codec::kFieldInteger}};
    table.fieldCount = 8;
    const FieldLayout layout(table);
    const FieldValue values[] = {std::string("first text"),
                                 std::string(""),
                                 codec::DateTime::FromCivil(2026, 1, 2),
                                 std::string("x"),
                                 Currency{0},
                                 Currency{-7},
                                 std::string("a text longer than two words"),
                                 int16_t{3}};
    const codec::Bytes whole = codec::EncodeRecord(values, table, codec::Flavour::kDesktop).value();
    std::vector<codec::Bytes> records;
    for (size_t length = 0; length <= whole.size(); ++length)
        records.emplace_back(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length));
    for (size_t at = 0; at < whole.size(); ++at) {
        for (const uint8_t byte : {uint8_t{0}, uint8_t{'q'}}) {
            records.push_back(whole);
            records.back()[at] = byte;
        }
    }
    std::vector<uint32_t> starts;
    for (const codec::Bytes& record : records) {
        const bool fits = layout.Fits(record);
        ASSERT_EQ(layout.Starts(record, starts), fits) << record.size() << " bytes";
        if (!fits) continue;
        for (int32_t field = 0; field < layout.count(); ++field) {
            const FieldBytes read = layout.Read(record, field);
            ASSERT_TRUE(read.present);
            EXPECT_EQ(starts[static_cast<size_t>(field)],
                      static_cast<uint32_t>(read.bytes.data() - record.data()))
                << "field " << field;
        }
    }
}

}  // namespace
}  // namespace horavel::store::testing
