#pragma once
// The file to start for a configured outside program (browser, word processor,
// spreadsheet). The configuration upper-cases what it loads, so the name is
// matched on the host without regard to letter case.
#include <string>

namespace rummix::web {

// A path with a separator is mapped like every program path. A bare name
// ("XDG-OPEN") is looked for in each directory of search_path (the PATH
// variable's value, directories separated by ":"), the first executable file
// found winning. When nothing is found the text is returned as given, and
// starting it fails as it would have.
std::string program_file(const std::string& configured, const std::string& search_path);

}  // namespace rummix::web
