#pragma once
// Web search: the address each engine is sent, the order of the launches and
// the pause after each one. Decided here so the Web button only launches.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/config/settings.h"

namespace rummix::web {

// A browser, word processor or spreadsheet path counts as defined only when
// it is longer than 4 characters.
bool program_defined(const std::string& path);

// The engines in the order the Web button launches them.
inline constexpr std::array<Engine, EngineCount> kLaunchOrder{Dogpile,      Webcrawler, Altavista, Go2net,
                                                              Thunderstone, Yahoo,      Lycos};

const char* default_host(Engine e);

// The three terms as typed: FIND, AND 1, AND 2.
struct Terms {
    std::string find, and1, and2;
    bool all_empty() const { return find.empty() && and1.empty() && and2.empty(); }
};

// The search address of one engine: "http://" + host, the engine's path and
// query, the terms joined by its joiner, and its closing text. The terms go in
// exactly as typed. No address (nullopt) when AND 1 is empty and AND 2 is not:
// no query shape covers that.
std::optional<std::string> search_address(Engine e, const std::string& host, const Terms& t);

// One step of a web search: launch the browser with the address (nothing is
// launched when there is none), then pause for the given tenths of a second.
struct WebLaunch {
    Engine engine;
    std::optional<std::string> address;
    int pause_tenths;
};

// The launches of a web search, in launch order: one for each enabled engine,
// each with the pause that follows it.
std::vector<WebLaunch> web_search_plan(const Terms& t, const std::array<bool, EngineCount>& enabled,
                                       const std::array<std::string, EngineCount>& hosts);

}  // namespace rummix::web
