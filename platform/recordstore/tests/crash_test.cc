// A writer process commits records one by one and is killed with SIGKILL at random moments.
// After every kill the database passes `horavel-db check`, opens, and holds every record the
// writer acknowledged, in order, and nothing it was never given. HORAVEL_CRASH_KILLS sets
// how many kills to make (default 200); a larger number makes the longer run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "store_fixture.h"

namespace horavel::store::testing {
namespace {

struct Child {
    pid_t pid = -1;
    int in = -1;   // its standard input
    int out = -1;  // its standard output
};

Child Start(const std::vector<std::string>& args) {
    int toChild[2], fromChild[2];
    EXPECT_EQ(::pipe(toChild), 0);
    EXPECT_EQ(::pipe(fromChild), 0);
    Child child;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    child.in = toChild[1];
    child.out = fromChild[0];
    return child;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    return text;
}

// The last count the writer printed: its acknowledged commits this run.
long LastAcknowledged(const std::string& output) {
    long last = 0;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\n', start);
        if (end == std::string::npos) break;  // a count cut off mid-line was not printed
        last = std::stol(output.substr(start, end - start));
        start = end + 1;
    }
    return last;
}

int RunCheck(const std::string& file) {
    Child check = Start({HORAVEL_DB_TOOL, "check", file});
    ::close(check.in);
    ReadAll(check.out);
    ::close(check.out);
    int status = 0;
    ::waitpid(check.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Line(long n) {
    return "R" + std::to_string(n) + "\t" + std::to_string(n) + "\tnote " +
           std::string(n % 40, 'x') + "\n";
}

TEST_F(RecordStoreTest, KilledWriterLeavesEveryAcknowledgedCommitAndNothingElse) {
    ::signal(SIGPIPE, SIG_IGN);
    const char* env = std::getenv("HORAVEL_CRASH_KILLS");
    const long wantedKills = env ? std::atol(env) : 200;
    MakeDatabase("Crash", "Key String, N Long, Note String,", {});
    const std::string file = PathOf("Crash") + ".pdb";

    std::mt19937 random(20261212);
    long stored = 0;  // records in the database after the last round
    long kills = 0;
    for (long round = 0; kills < wantedKills; ++round) {
        ASSERT_LT(round, wantedKills * 3) << "the writer keeps finishing before the kill";
        std::vector<std::string> args{HORAVEL_DB_TOOL, "load", file};
        if (round % 4 == 3) args.insert(args.begin() + 1, "--synced");
        Child writer = Start(args);
        const long batch = std::uniform_int_distribution<long>(1, 150)(random);
        std::string lines;
        for (long n = stored; n < stored + batch; ++n) lines += Line(n);
        ASSERT_EQ(::write(writer.in, lines.data(), lines.size()),
                  static_cast<ssize_t>(lines.size()));
        if (random() % 2 == 0) ::close(writer.in);  // let it reach the end and fold at close
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 12000)(random)));
        ::kill(writer.pid, SIGKILL);
        ::close(writer.in);
        const long acknowledged = LastAcknowledged(ReadAll(writer.out));
        ::close(writer.out);
        int status = 0;
        ::waitpid(writer.pid, &status, 0);
        if (WIFSIGNALED(status)) ++kills;

        ASSERT_EQ(RunCheck(file), 0) << "round " << round;
        const Handle h = OpenDb("Crash");
        ASSERT_NE(h, 0) << "round " << round;
        const long count = store_.RecordCount(h);
        EXPECT_GE(count, stored + acknowledged)
            << "round " << round << ": acknowledged commits lost";
        EXPECT_LE(count, stored + batch) << "round " << round << ": records never written";
        // In order, each exactly as written.
        RecordStruct record;
        long n = 0;
        for (store_.MoveFirst(h); !store_.AtEnd(h); store_.MoveNext(h), ++n) {
            ASSERT_TRUE(store_.ReadRecord(h, record));
            ASSERT_EQ(std::get<std::string>(record[0]), "R" + std::to_string(n))
                << "round " << round;
            ASSERT_EQ(std::get<int32_t>(record[1]), n);
            ASSERT_EQ(std::get<std::string>(record[2]), "note " + std::string(n % 40, 'x'));
        }
        store_.Close(h);
        stored = count;
    }
    EXPECT_GT(stored, 0);
}

}  // namespace
}  // namespace horavel::store::testing
