#pragma once
// The hints a right mouse press over a control of the main window shows in
// the status box. The forty file buttons show their help texts instead.
#include <string_view>
#include <vector>

namespace rummix {

struct ControlHint {
    const char* control;  // objectName
    const char* hint;     // lines end in CR LF
};

// Every control that has a fixed hint, with its hint.
const std::vector<ControlHint>& control_hints();

// The hint of a control, or nullptr when it has none.
const char* hint_for(std::string_view control);

}  // namespace rummix
