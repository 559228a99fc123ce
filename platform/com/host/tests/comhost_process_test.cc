// comhost as a real process: registration through its command line, then requests over pipes.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scratch_registry.h"
#include "value_codec.h"

extern char** environ;

namespace horavel::comhost {
namespace {

// A comhost child with its standard input and output on pipes.
class HostProcess {
  public:
    // The child reads standard input from to_child[0] and writes standard output to from_child[1].
    // The parent keeps the other two ends.
    explicit HostProcess(std::vector<std::string> args = {}) {
        int to_child[2], from_child[2];
        EXPECT_EQ(::pipe(to_child), 0);
        EXPECT_EQ(::pipe(from_child), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
        posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
        // After the dup2 steps the child closes all four original descriptors and keeps only 0 and
        // 1. If it kept to_child[1], its input would still have a writer and it would never see
        // end of input.
        for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) {
            posix_spawn_file_actions_addclose(&actions, fd);
        }
        args.insert(args.begin(), HORAVEL_COMHOST);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&pid_, HORAVEL_COMHOST, &actions, nullptr, argv.data(), environ),
                  0);
        // Once the child is spawned, the parent drops the child's ends. Then closing input_ gives
        // the host end of input, and output_ reaches EOF when the host exits.
        posix_spawn_file_actions_destroy(&actions);
        ::close(to_child[0]);
        ::close(from_child[1]);
        input_ = ::fdopen(to_child[1], "w");
        output_ = ::fdopen(from_child[0], "r");
    }
    ~HostProcess() {
        if (pid_ > 0) Wait();
        if (output_) std::fclose(output_);
    }

    // The flush matters because stdio fully buffers a pipe. Without it the line could stay in this
    // process and the host would never answer.
    void Send(const std::string& line) {
        std::fputs((line + "\n").c_str(), input_);
        std::fflush(input_);
    }
    // Reads up to the newline and drops it. At end of output it returns what it has, so an empty
    // string after the last reply means the host wrote nothing more.
    std::string ReadLine() {
        std::string line;
        int c;
        while ((c = std::fgetc(output_)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        return line;
    }
    // Closes standard input and returns the exit status.
    int Wait() {
        // Input is closed before waiting so that the host sees end of input and exits; otherwise
        // waitpid would block for good.
        if (input_) {
            std::fclose(input_);
            input_ = nullptr;
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    std::FILE* input_ = nullptr;
    std::FILE* output_ = nullptr;
};

// Runs the host with only a command line. Wait closes its input at once, so the result is just the
// exit status of commands such as register.
int RunHost(const std::vector<std::string>& args) {
    return HostProcess(args).Wait();
}

class ComhostProcess : public ::testing::Test {
  protected:
    // Before each test in this fixture, the host's own register command registers the test
    // library; scratch_ is constructed before SetUp runs.
    void SetUp() override { ASSERT_EQ(RunHost({"register", HORAVEL_COM_TESTLIB}), 0); }
    com::testing::ScratchRegistry scratch_;
};

TEST_F(ComhostProcess, AnswersEachLineAsItArrives) {
    HostProcess host;
    // One request at a time: each reply must be flushed before the next request is sent.
    host.Send(R"({"id":1,"op":"create","progid":"horavelcomtest.clsprobe"})");
    // Progid lookup ignores case: this lower-case name and the mixed case in the next test reach
    // the same class.
    EXPECT_EQ(host.ReadLine(), R"({"id":1,"ok":true,"result":{"object":1}})");
    host.Send(R"({"id":2,"op":"put","object":1,"name":"gStrDatabaseName","value":"x"})");
    EXPECT_EQ(
        host.ReadLine(),
        R"({"id":2,"ok":false,"error":{"number":438,"source":"HoravelComTest.clsProbe","description":"Object doesn't support this property or method"}})");
    host.Send("this is not a request");
    EXPECT_EQ(Json::parse(host.ReadLine())["error"]["number"], 5);
    host.Send(R"({"id":3,"op":"call","object":1,"name":"WriteRecordByKey","args":["Bob",0,"K1"]})");
    EXPECT_EQ(host.ReadLine(), R"({"id":3,"ok":true,"result":0,"args":["K1|Bob",1,"K1"]})");
    host.Send(
        R"({"id":4,"op":"call","object":1,"name":"RaiseError","args":[1507,"PalmRecordAdapter","Unknown Field Type"]})");
    EXPECT_EQ(
        host.ReadLine(),
        R"({"id":4,"ok":false,"error":{"number":1507,"source":"PalmRecordAdapter","description":"Unknown Field Type"}})");
    host.Send(R"({"id":5,"op":"release","object":1})");
    EXPECT_EQ(host.ReadLine(), R"({"id":5,"ok":true})");
    EXPECT_EQ(host.Wait(), 0);
}

// All requests are written before any reply is read. A blank line follows the first request and a
// carriage return ends each later line; the blank line must get no reply and the carriage return
// must not spoil parsing.
TEST_F(ComhostProcess, RepliesComeInRequestOrderAndBlankLinesAreSkipped) {
    HostProcess host;
    host.Send(R"({"id":1,"op":"create","progid":"HoravelComTest.clsProbe"})");
    host.Send("");
    for (int id = 2; id < 40; ++id) {
        host.Send(R"({"id":)" + std::to_string(id) +
                  R"(,"op":"call","object":1,"name":"WriteRecord","args":["r",0]})" + "\r");
    }
    EXPECT_EQ(host.Wait(), 0);
    EXPECT_EQ(Json::parse(host.ReadLine())["id"], 1);
    for (int id = 2; id < 40; ++id) {
        Json reply = Json::parse(host.ReadLine());
        EXPECT_EQ(reply["id"], id);
        EXPECT_EQ(reply["args"][1], id - 1);  // each write got the next unique id
    }
    // Exactly 39 replies arrive. The blank line produced none, so the next read finds end of
    // output.
    EXPECT_EQ(host.ReadLine(), "");
}

TEST_F(ComhostProcess, UnregisteredClassesAreNoLongerCreated) {
    ASSERT_EQ(RunHost({"unregister", HORAVEL_COM_TESTLIB}), 0);
    HostProcess host;
    host.Send(R"({"id":1,"op":"create","progid":"HoravelComTest.clsProbe"})");
    EXPECT_EQ(Json::parse(host.ReadLine())["error"]["number"], 429);
}

TEST(ComhostCommandLine, RefusesWhatItCannotRegister) {
    com::testing::ScratchRegistry scratch;
    // Exit status is 1 when the named library cannot be registered, and 2 when the command line
    // itself is wrong, either through a missing path or an unknown command.
    EXPECT_EQ(RunHost({"register", (scratch.folder() / "none.so").string()}), 1);
    EXPECT_EQ(RunHost({"register"}), 2);
    EXPECT_EQ(RunHost({"install", HORAVEL_COM_TESTLIB}), 2);
}

}  // namespace
}  // namespace horavel::comhost
