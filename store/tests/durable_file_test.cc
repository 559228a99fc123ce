// Durable copies over real files in a folder of the test's own: whole at the target after
// Finish, and nothing of them -- no target, no partial file -- when they are left unfinished
// or fail.

#include "store/durable_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace horavel::store {
namespace {

namespace fs = std::filesystem;

// Reads a file's bytes whole; a file that cannot be opened gives an empty string.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DurableCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "horavel-durable-XXXXXX";
        // mkdtemp fills in the Xs, giving each test a new folder that TearDown removes.
        folder = mkdtemp(pattern.data());
        source = folder + "/source.pdb";
        target = folder + "/copy.pdb";
        // 200000 x's followed by end, 200003 bytes in all, so a copy that stops short differs at
        // its end.
        std::ofstream(source, std::ios::binary) << std::string(200000, 'x') << "end";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string folder, source, target;
};

TEST_F(DurableCopyTest, FinishedTheCopyIsWholeAtTheTarget) {
    // An existing target is replaced by the finished copy.
    std::ofstream(target, std::ios::binary) << "an older copy";
    DurableCopy copy(source, target);
    ASSERT_TRUE(copy.Finish().ok());
    EXPECT_EQ(Contents(target), Contents(source));
    // Finishing leaves no partial file beside the target.
    EXPECT_FALSE(fs::exists(target + std::string(kPartialSuffix)));
}

TEST_F(DurableCopyTest, UnfinishedOrFailedTheTargetIsLeftAsItWas) {
    const struct {
        const char* what;
        bool sourceThere;
        bool finish;
    } cases[] = {
        {"left unfinished", true, false},
        {"source missing", false, true},
        {"source missing, left unfinished", false, false},
    };
    for (const auto& c : cases) {
        // Each case runs once with no target and once with an older one, which must survive
        // untouched.
        for (const std::optional<std::string>& before :
             {std::optional<std::string>(), std::optional<std::string>("older")}) {
            // Clears the previous round's target so each round starts from its own before state.
            fs::remove(target);
            if (before) std::ofstream(target, std::ios::binary) << *before;
            const std::string from = c.sourceThere ? source : folder + "/missing.pdb";
            {
                DurableCopy copy(from, target);
                if (c.finish) {
                    const codec::Status finished = copy.Finish();
                    ASSERT_FALSE(finished.ok()) << c.what;
                    // A failed Finish names the source path in its error description.
                    EXPECT_NE(finished.error().description.find(from), std::string::npos)
                        << finished.error().description;
                }
            }
            EXPECT_EQ(fs::exists(target), before.has_value()) << c.what;
            if (before) {
                EXPECT_EQ(Contents(target), *before) << c.what;
            }
            EXPECT_FALSE(fs::exists(target + std::string(kPartialSuffix))) << c.what;
        }
    }
}

// A link planted at the partial file's name: the bytes go to no file it names.
TEST_F(DurableCopyTest, ALinkAtThePartialNameIsNotWrittenThrough) {
    const std::string victim = folder + "/victim";
    std::ofstream(victim) << "untouched";
    for (const bool copying : {true, false}) {
        // The partial file's name is taken by a symbolic link to victim before each attempt.
        fs::create_symlink(victim, target + std::string(kPartialSuffix));
        // Both a copy and WriteFileDurably must fail here and leave victim and target as they
        // were.
        const codec::Status done =
            copying ? DurableCopy(source, target).Finish() : WriteFileDurably(target, "bytes");
        EXPECT_FALSE(done.ok()) << copying;
        EXPECT_EQ(Contents(victim), "untouched") << copying;
        EXPECT_FALSE(fs::exists(target)) << copying;
        // Removes the link so the next round can create it again.
        fs::remove(target + std::string(kPartialSuffix));
    }
}

}  // namespace
}  // namespace horavel::store
