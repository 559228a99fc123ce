// horavel-db: the record store's databases from the command line, for support staff and
// tests. Run without arguments for its usage.
#include <iostream>
#include <string>
#include <vector>

#include "db_commands.h"
#include "horavel/cli/standard_options.h"
#include "store/record_store.h"

namespace {

// Printed to standard output for --help, and to standard error with exit code 2 whenever the
// arguments cannot be used.
constexpr const char* kUsage =
    "usage: horavel-db [--separator C] [--synced] COMMAND FILE [ARGS]\n"
    "  info FILE                              header, codes, record count and table\n"
    "  dump FILE                              one line per record: id, attributes, fields\n"
    "  create FILE TYPE CREATOR DEFINITION    a new database, e.g. DATA Hrvl \"Name String,\"\n"
    "  load FILE                              append records from standard input, one a line\n"
    "  check FILE                             exit 0 only when the file and journal are sound\n"
    "FILE is the database file (Name.pdb). Fields are separated by a tab unless --separator\n"
    "names another character; load batches its commits unless --synced.\n"
    "  --help                                 this text\n"
    "  --version                              the program's version\n";

// One UTF-8 character: a lead byte and its continuation bytes.
bool IsOneCharacter(const std::string& text) {
    // Accepts a first byte of any value followed only by bytes of the form 10xxxxxx. "," and the
    // two bytes of "é" pass, "ab" fails because 'b' masks to 0x40, and "" fails here.
    if (text.empty()) return false;
    for (size_t i = 1; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return false;
    return true;
}

// The store addresses a database without its extension.
std::string DatabasePath(std::string file) {
    // Only a lowercase ".pdb" after at least one other character is cut: "Name.pdb" becomes
    // "Name", while ".pdb" and "Name.PDB" are passed on unchanged.
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".pdb") == 0)
        file.resize(file.size() - 4);
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    namespace tool = horavel::store::tool;
    // AnswerStandardOption yields an exit code when it has handled the arguments itself, and then
    // nothing else runs.
    if (const auto answered =
            horavel::cli::AnswerStandardOption(argc, argv, "horavel-db", kUsage, std::cout)) {
        return *answered;
    }
    tool::Options options;
    std::vector<std::string> args;
    // Options may stand anywhere, before or after the command. A "--separator" with nothing after
    // it falls through and is kept as a positional argument.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--separator" && i + 1 < argc) {
            options.separator = argv[++i];
            if (!IsOneCharacter(options.separator)) {
                std::cerr << kUsage;
                return 2;
            }
        } else if (arg == "--synced") {
            options.synced = true;
        } else {
            args.push_back(arg);
        }
    }
    // Exit 2 marks a usage error, kept apart from the commands' own 0 and 1.
    if (args.size() < 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string& command = args[0];
    const std::string path = DatabasePath(args[1]);
    // Each command is accepted only with its exact argument count, so a known command with too
    // many or too few arguments falls through to the usage text like an unknown one.
    try {
        if (command == "info" && args.size() == 2) return tool::Info(path, std::cout, std::cerr);
        if (command == "dump" && args.size() == 2)
            return tool::Dump(path, options, std::cout, std::cerr);
        if (command == "create" && args.size() == 5)
            return tool::Create(path, args[2], args[3], args[4], std::cout, std::cerr);
        if (command == "load" && args.size() == 2)
            return tool::Load(path, options, std::cin, std::cout, std::cerr);
        if (command == "check" && args.size() == 2) return tool::Check(path, std::cout, std::cerr);
    } catch (const horavel::store::StoreError& error) {
        // Only StoreError is turned into exit 1, reported with its message and number; any other
        // exception leaves main uncaught.
        std::cerr << "horavel-db: " << error.what() << " (error " << error.number() << ")\n";
        return 1;
    }
    std::cerr << kUsage;
    return 2;
}
