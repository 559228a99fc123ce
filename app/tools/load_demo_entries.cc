// horavel_demo_entries FOLDER ENTRIES.tsv: adds the demo entries to the data folder's entries
// databases, creating them as the program does. Each line of the file is a company code and
// the entry's nineteen fields in order, tab-separated, in the text forms of the adapters;
// lines starting with "#" are comments.

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "horavel/codec/record_codec.h"
#include "horavel/codec/schema.h"
#include "store/catalogue.h"
#include "store/fixtures/company_writer.h"

namespace {

using namespace horavel;

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: horavel_demo_entries FOLDER ENTRIES.tsv\n");
        return 2;
    }
    const auto table = codec::ParseTableDefinition(store::kEntriesDefinition);
    std::ifstream in(argv[2]);
    if (!table.ok() || !in) {
        std::fprintf(stderr, "horavel_demo_entries: cannot read %s\n", argv[2]);
        return 1;
    }
    std::map<std::string, std::vector<store::EntryRecord>> byCompany;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line.front() == '#') continue;
        const auto fields = SplitTabs(line);
        if (fields.size() != table.value().size() + 1) {
            std::fprintf(stderr, "horavel_demo_entries: line %d has %zu fields\n", number,
                         fields.size());
            return 1;
        }
        store::RecordStruct record;
        for (size_t i = 0; i < table.value().size(); ++i) {
            auto value = codec::FieldFromText(fields[i + 1], table.value()[i].type,
                                              codec::Flavour::kDesktop);
            if (!value.ok()) {
                std::fprintf(stderr, "horavel_demo_entries: line %d, %s: %s\n", number,
                             table.value()[i].name.c_str(), value.error().description.c_str());
                return 1;
            }
            record.push_back(std::move(value).value());
        }
        byCompany[fields[0]].push_back(store::EntryRecord::FromStruct(std::move(record)));
    }
    for (const auto& [company, entries] : byCompany) {
        store::fixtures::WriteEntries(store::RecordStore::Instance(), argv[1], company, entries);
    }
    return 0;
}
