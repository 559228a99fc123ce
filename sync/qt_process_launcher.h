#pragma once
// Starts a program with QProcess (an argument vector, no shell) and waits for it inside a
// local event loop: the loop sleeps until the process ends, so the processor is not spun and
// the user interface still processes its events.

#include "sync/seams.h"

namespace horavel::sync {

class QtProcessLauncher : public ProcessLauncher {
  public:
    // 53 when the program does not exist, 70 when it is not an executable file, 75 when the
    // system refused to start it.
    RunError RunAndWait(const std::string& program,
                        const std::vector<std::string>& arguments) override;
};

}  // namespace horavel::sync
