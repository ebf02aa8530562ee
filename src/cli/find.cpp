#include "find.h"

namespace rummix::cli {

int run_find(const std::vector<std::string>&, std::ostream&, std::ostream& err, bool) {
    err << "rummix-find: not built yet\n";
    return 2;
}

}  // namespace rummix::cli
