// pvxwin32: stands where the accounting system's ProvideX client would be and plays its sync
// program. It records the arguments it was started with beside its reference data, so that
// tests and support staff can see exactly what the desktop program launched.
#include <fstream>
#include <iostream>

#include "sync_program.h"

int main(int argc, char** argv) {
    using namespace horavel::pvxclient;
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const SyncRequest request = ParseCommandLine(args);
        const auto dorivo = ReferenceDataPath(request.masFolder).parent_path();
        {
            std::ofstream log(dorivo / "last-command-line.txt", std::ios::trunc);
            for (const auto& arg : args) log << arg << '\n';
        }
        std::ifstream in(ReferenceDataPath(request.masFolder));
        if (!in)
            throw std::runtime_error("no reference data at " +
                                     ReferenceDataPath(request.masFolder).string());
        const auto reference = nlohmann::json::parse(in);
        for (const auto& line : RunSync(request, reference)) std::cout << line << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "pvxwin32: " << e.what() << '\n';
        return 1;
    }
}
