#pragma once
// The program's own pages that the menus and the help window open in the
// browser. Each address is a setting; the default is the help file shipped
// beside the program, since there is no web site to send the user to.
#include <string>

#include "core/config/settings.h"

namespace rummix::web {

// The address to open: the configured one, or else the help file
// rummixhp.txt in the program directory, as a host path.
std::string page_address(const Settings& s, WebPage p, const std::string& program_dir);

}  // namespace rummix::web
