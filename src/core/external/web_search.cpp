/*
 * Plans a web search without launching anything. web_search_plan walks kLaunchOrder, skips engines
 * that are off, and gives each remaining one an address from search_address and a pause from
 * pause_after. Both address and default host come from the kEngines table, whose rows must stay in
 * the order of the Engine values.
 */
#include "core/external/web_search.h"

namespace rummix::web {

namespace {

struct EngineAddress {
    const char* host;
    const char* before;  // path and query before the terms
    const char* joiner;
    const char* after;  // text after the terms
};

// Indexed by Engine.
const EngineAddress kEngines[EngineCount] = {
    /* Thunderstone */ {"search.thunderstone.com", "/texis/websearch/?q=", "+", "&max=20&dbsu=1"},
    /* Lycos */
    {"lycospro.lycos.com",
     "/cgi-bin/"
     "pursuit?mtemp=nojava&etemp=error_nojava&rt=1&qs=gt%7Cdate&npl=matchmode%3Dand%26adv%3D1&query=",
     "+",
     "&maxhits=40&cat=lycos&npl1=ignore%3Dfq&fq=&lang=&rtwm=45000&rtpy=2500&rttf=5000&rtfd=2500&rtpn=2500&"
     "rtor=2500"},
    /* Dogpile */ {"www.dogpile.com", "/texis/search?sa=1&q=", "%20and%20", "&fs=web&ss=&to=forty"},
    /* Yahoo */ {"search.yahoo.com", "/bin/search?p=", "+", ""},
    /* Altavista */ {"www.altavista.com", "/cgi-bin/query?pg=aq&kl=XX&r=", "++", "&search=Search&q=&d0=&d1="},
    /* Go2net */
    {"www.go2net.com", "/crawler?general=", "+",
     "&method=0&target=&region=0&rpp=30&timeout=60&hpe=30&format=power"},
    /* Webcrawler */
    {"www.webcrawler.com", "/cgi-bin/WebQuery?text=", "+", ";summaries=yes;src=wc_summaries;maxHits=20"},
};

// Tenths of a second to wait after an engine's launch.
int pause_after(Engine e, const std::array<bool, EngineCount>& on) {
    // The long pause moves with this flag: with all three on, Altavista is followed by 12 seconds
    // and Go2net by 4.5; otherwise Altavista gets 4.5 and Go2net 12.
    const bool first_three = on[Dogpile] && on[Webcrawler] && on[Altavista];
    switch (e) {
        case Altavista:
            return first_three ? 120 : 45;
        case Go2net:
            return first_three ? 45 : 120;
        case Yahoo:
            return on[Thunderstone] && on[Go2net] && on[Altavista] ? 120 : 45;
        // Lycos is last in kLaunchOrder, so no launch follows that would need a pause.
        case Lycos:
            return 0;
        default:
            return 45;
    }
}

}  // namespace

bool program_defined(const std::string& path) { return path.size() > 4; }

const char* default_host(Engine e) { return kEngines[e].host; }

std::optional<std::string> search_address(Engine e, const std::string& host, const Terms& t) {
    const EngineAddress& a = kEngines[e];
    std::string query;
    // The order of the tests matters: the third is reached only when AND 2 is filled, so it need
    // only look at AND 1. For Dogpile, "a", "b" and "c" become "a%20and%20b%20and%20c".
    if (t.and1.empty() && t.and2.empty())
        query = t.find;
    else if (!t.and1.empty() && t.and2.empty())
        query = t.find + a.joiner + t.and1;
    else if (!t.and1.empty())
        query = t.find + a.joiner + t.and1 + a.joiner + t.and2;
    else
        return std::nullopt;
    return "http://" + host + a.before + query + a.after;
}

std::vector<WebLaunch> web_search_plan(const Terms& t, const std::array<bool, EngineCount>& enabled,
                                       const std::array<std::string, EngineCount>& hosts) {
    std::vector<WebLaunch> plan;
    for (Engine e : kLaunchOrder) {
        if (!enabled[e]) continue;
        const std::string host = hosts[e].empty() ? std::string(default_host(e)) : hosts[e];
        // An engine without an address still gets its entry and pause, so the plan holds one step
        // for each enabled engine.
        plan.push_back({e, search_address(e, host, t), pause_after(e, enabled)});
    }
    return plan;
}

}  // namespace rummix::web
