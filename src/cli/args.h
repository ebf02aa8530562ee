#pragma once
// The command line of rummix-find, parsed into what the tool will do.
#include <optional>
#include <string>
#include <vector>

#include "core/search/search_run.h"
#include "core/search/sentence.h"

namespace rummix::cli {

struct FindArgs {
    enum class Action { Search, ShowConfig, Help, Version };
    Action action = Action::Search;

    search::Terms terms;
    int and_terms = 0;         // how many --and were given (at most two)
    std::string results_file;  // "" for none
    bool count = false;
    bool quiet = false;
    bool raw = false;  // --raw: the source's bytes as they are
    search::Mode mode = search::Mode::Text;
    int csv_spacing = 5;              // 16-bit; 0 stands for the default 5
    search::SentenceEndings endings;  // all on unless --endings names a subset
    std::string source;
    std::string config_file;  // --show-config
};

// Either the parsed arguments or a usage error (one line, without the
// program name and without a line end).
struct ParseOutcome {
    std::optional<FindArgs> args;
    std::string error;
};

ParseOutcome parse_args(const std::vector<std::string>& args);

// The --help text, LF line ends.
const char* usage_text();

}  // namespace rummix::cli
