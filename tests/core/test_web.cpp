// Web search addresses and pauses, Wait_Tenths, links in the results, the
// files handed to outside programs, and finding those programs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/config/loader.h"
#include "core/external/links.h"
#include "core/external/pages.h"
#include "core/external/program_file.h"
#include "core/external/send_files.h"
#include "core/external/wait.h"
#include "core/external/web_search.h"
#include "temp_dir.h"

using namespace rummix;
using namespace rummix::web;
using rummix::test::TempDir;

namespace {

// An empty host makes the plan use the engine's default host.
const std::array<std::string, EngineCount> kDefaultHosts{};
// One flag for each engine, indexed by Engine. An engine added to the enumeration would be off
// here until another true is written, as missing elements of an array start as false.
constexpr std::array<bool, EngineCount> kAll{true, true, true, true, true, true, true};

}  // namespace

TEST(WebSearch, AddressesForTheThreeQueryShapes) {
    struct Case {
        Terms terms;
        Engine engine;
        std::string address;
    };
    // The three shapes are FIND alone, FIND with AND 1, and all three terms. Each engine has its
    // own joiner between terms: "%20and%20" for Dogpile, "++" for AltaVista and "+" for Yahoo.
    const Case cases[] = {
        // AND 1 alone: FIND is used even empty, so the joiner comes first.
        {{"", "apple", ""},
         Dogpile,
         "http://www.dogpile.com/texis/search?sa=1&q=%20and%20apple&fs=web&ss=&to=forty"},
        {{"cat", "dog", "bird"},
         Altavista,
         "http://www.altavista.com/cgi-bin/query?pg=aq&kl=XX&r=cat++dog++bird&search=Search&q=&d0=&d1="},
        {{"cat", "dog", "bird"},
         Dogpile,
         "http://www.dogpile.com/texis/search?sa=1&q=cat%20and%20dog%20and%20bird&fs=web&ss=&to=forty"},
        {{"cat", "dog", "bird"}, Yahoo, "http://search.yahoo.com/bin/search?p=cat+dog+bird"},
        {{"cat", "dog", "bird"},
         Thunderstone,
         "http://search.thunderstone.com/texis/websearch/?q=cat+dog+bird&max=20&dbsu=1"},
        {{"cat", "dog", ""},
         Go2net,
         "http://www.go2net.com/"
         "crawler?general=cat+dog&method=0&target=&region=0&rpp=30&timeout=60&hpe=30&format=power"},
        // Blanks and every other character go in as typed.
        {{"red fox", "", ""},
         Webcrawler,
         "http://www.webcrawler.com/cgi-bin/WebQuery?text=red fox;summaries=yes;src=wc_summaries;maxHits=20"},
        {{"a\"b;c$(id)`x`&d", "Ünïcödé", ""},
         Yahoo,
         "http://search.yahoo.com/bin/search?p=a\"b;c$(id)`x`&d+Ünïcödé"},
        {{"cat", "", ""},
         Lycos,
         "http://lycospro.lycos.com/cgi-bin/"
         "pursuit?mtemp=nojava&etemp=error_nojava&rt=1&qs=gt%7Cdate&npl=matchmode%3Dand%26adv%3D1&query=cat&"
         "maxhits=40&cat=lycos&npl1=ignore%3Dfq&fq=&lang=&rtwm=45000&rtpy=2500&rttf=5000&rtfd=2500&rtpn=2500&"
         "rtor=2500"},
    };
    for (const Case& c : cases) {
        auto a = search_address(c.engine, default_host(c.engine), c.terms);
        // The address is read through on the next line, so a missing one has to end the test here.
        ASSERT_TRUE(a) << c.address;
        EXPECT_EQ(*a, c.address);
    }
    // AND 2 without AND 1 fits no shape: no address.
    EXPECT_FALSE(search_address(Dogpile, "h", {"cat", "", "bird"}));
}

TEST(WebSearch, PlanOrderAndPauses) {
    struct Case {
        std::vector<Engine> off;
        // The launches expected, in order, each with the pause that goes with it in tenths of a
        // second.
        std::vector<std::pair<Engine, int>> plan;
    };
    const Case cases[] = {
        {{},
         {{Dogpile, 45},
          {Webcrawler, 45},
          {Altavista, 120},
          {Go2net, 45},
          {Thunderstone, 45},
          {Yahoo, 120},
          {Lycos, 0}}},
        // One of the first three off: the long pause moves from AltaVista to go2net.
        {{Dogpile, Webcrawler},
         {{Altavista, 45}, {Go2net, 120}, {Thunderstone, 45}, {Yahoo, 120}, {Lycos, 0}}},
        {{Webcrawler},
         {{Dogpile, 45}, {Altavista, 45}, {Go2net, 120}, {Thunderstone, 45}, {Yahoo, 120}, {Lycos, 0}}},
        // Yahoo waits long only after Thunderstone, go2net and AltaVista all ran.
        {{Thunderstone},
         {{Dogpile, 45}, {Webcrawler, 45}, {Altavista, 120}, {Go2net, 45}, {Yahoo, 45}, {Lycos, 0}}},
        {{Altavista},
         {{Dogpile, 45}, {Webcrawler, 45}, {Go2net, 120}, {Thunderstone, 45}, {Yahoo, 45}, {Lycos, 0}}},
        {{Dogpile, Webcrawler, Altavista, Go2net, Thunderstone, Yahoo, Lycos}, {}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that engines switched off in one case are on again in the
        // next.
        auto on = kAll;
        for (Engine e : c.off) on[e] = false;
        const auto plan = web_search_plan({"x", "", ""}, on, kDefaultHosts);
        // The addresses are left out of the comparison; only the order and the pauses are at issue
        // here.
        std::vector<std::pair<Engine, int>> got;
        for (const WebLaunch& l : plan) got.emplace_back(l.engine, l.pause_tenths);
        EXPECT_EQ(got, c.plan) << "engines off: " << c.off.size();
    }
    int total = 0;
    for (const WebLaunch& l : web_search_plan({"x", "", ""}, kAll, kDefaultHosts)) total += l.pause_tenths;
    // 45 + 45 + 120 + 45 + 45 + 120 + 0 = 420 tenths, so a full round spends 42 seconds pausing.
    EXPECT_EQ(total, 420);
}

TEST(WebSearch, PlanUsesConfiguredHostsAndKeepsPausesWithoutAddress) {
    auto hosts = kDefaultHosts;
    hosts[Yahoo] = "search.example.net";
    auto on = kAll;
    // All engines go off first, then just the two wanted come on, which leaves a plan of two
    // launches.
    on.fill(false);
    on[Yahoo] = on[Lycos] = true;
    auto plan = web_search_plan({"q", "", ""}, on, hosts);
    ASSERT_EQ(plan.size(), 2u);
    // Only the host part is replaced; the scheme before it and the engine's own path and query
    // after it stay the same.
    EXPECT_EQ(*plan[0].address, "http://search.example.net/bin/search?p=q");
    // rfind from position 0 can match only at the very start, so this tests for a prefix. Lycos
    // has no host configured and gets its default.
    EXPECT_EQ(plan[1].address->rfind("http://lycospro.lycos.com/", 0), 0u);

    // AND 2 without AND 1 has no address, yet the launch keeps its place and its pause in the
    // plan. Code that uses a plan must therefore test the address before reading it.
    plan = web_search_plan({"q", "", "z"}, on, hosts);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_FALSE(plan[0].address);
    EXPECT_EQ(plan[0].pause_tenths, 45);
}

TEST(WebSearch, ProgramDefinedOnlyBeyondFourCharacters) {
    EXPECT_FALSE(program_defined(""));
    // Four characters are still too few; the fifth in the next line makes the program count as
    // defined.
    EXPECT_FALSE(program_defined("/bin"));
    EXPECT_TRUE(program_defined("/bin/"));
}

TEST(WebSearch, LoaderReadsHostAndPageKeysApartFromTheEngineFlags) {
    TempDir d;
    d.write("RUMMIX.INI",
            "title\r\nSEARCHENGINE_DOGPILE = FALSE\r\nWEBHOST_DOGPILE = Search.Example.COM \r\n"
            "WEBHOST_YAHOO = y.example\r\nHOMEPAGE_ADDRESS = file:///Home/Help.HTML\r\n"
            "WEBHELP_WINDOW_ADDRESS = http://Example.org/Help\r\n");
    Settings s;
    config::load(d.path("RUMMIX.INI"), s, "/tmp");
    // SEARCHENGINE_DOGPILE and WEBHOST_DOGPILE both name the engine, and each must reach its own
    // setting: the flag here, the host below.
    EXPECT_FALSE(s.engines[Dogpile]);
    // A host key alone does not switch its engine off.
    EXPECT_TRUE(s.engines[Yahoo]);
    // The blank before the line end is dropped, but the capitals are kept.
    EXPECT_EQ(s.engine_hosts[Dogpile], "Search.Example.COM");
    EXPECT_EQ(s.engine_hosts[Yahoo], "y.example");
    // A host that the file does not mention stays empty.
    EXPECT_EQ(s.engine_hosts[Lycos], "");
    EXPECT_EQ(s.web_pages[HomePage], "file:///Home/Help.HTML");
    EXPECT_EQ(s.web_pages[WebHelpWindowPage], "http://Example.org/Help");
    EXPECT_EQ(s.web_pages[WebHelpMenuPage], "");
    // A page that is not configured opens the help shipped beside the program.
    d.write("rummixhp.txt", "help");
    // The fallback is looked for in the directory passed as the third argument, here d.root, where
    // the help file was just written.
    EXPECT_EQ(page_address(s, WebHelpMenuPage, d.root), d.path("rummixhp.txt"));
    EXPECT_EQ(page_address(s, HomePage, d.root), "file:///Home/Help.HTML");
}

TEST(WaitTenths, ElapsedTimeAcrossMidnight) {
    EXPECT_DOUBLE_EQ(elapsed_tenths(100.0, 101.5), 15.0);
    // The clock counts seconds since midnight, so a later time can be the smaller number: 0.5 -
    // 86399.5 + 86400 = 1 second, or 10 tenths.
    EXPECT_DOUBLE_EQ(elapsed_tenths(86399.5, 0.5), 10.0);
    // Equal times mean that nothing has passed, not a whole day.
    EXPECT_DOUBLE_EQ(elapsed_tenths(86395.0, 86395.0), 0.0);
}

TEST(WaitTenths, WaitsTheCountOnAFakeClockWhileEventsRun) {
    struct Case {
        double start;
        int count;
    };
    // Two of the waits cross midnight: 4.5 seconds from 86399 and 12 seconds from 86390. The last
    // one has nothing to wait for.
    for (const Case c : {Case{3600.0, 15}, Case{86399.0, 45}, Case{86390.0, 120}, Case{5.0, 0}}) {
        double now = c.start;
        double waited_ms = 0;
        int waits = 0;
        // The first function tells the time in seconds, the second waits the milliseconds it is
        // given. Both work on the same variable, so the test takes no real time.
        Wait_Tenths(
            c.count, [&] { return now; },
            [&](int ms) {
                // The clock moves only inside this function, so a wait of 0 ms would leave the
                // time unchanged and the loop could go on forever.
                EXPECT_GE(ms, 1);
                // Short slices let events be handled often during a long pause.
                EXPECT_LE(ms, 50);
                ++waits;
                waited_ms += ms;
                now += ms / 1000.0;
                if (now >= 86400.0) now -= 86400.0;  // the timer restarts at midnight
            });
        // The waits are whole milliseconds, so the sum may miss the exact count by a little; one
        // millisecond is allowed.
        EXPECT_NEAR(waited_ms, c.count * 100.0, 1.0) << c.start;
        if (c.count == 0) {
            EXPECT_EQ(waits, 0);
        }
    }
}

TEST(FolderExists, DirectoriesOnly) {
    TempDir d;
    d.write("file.txt", "x");
    ::mkdir(d.path("Sub").c_str(), 0755);
    EXPECT_TRUE(Folder_Exists(d.root));
    EXPECT_TRUE(Folder_Exists(d.root + "/"));
    EXPECT_TRUE(Folder_Exists(d.root + "/SUB  "));  // trailing blanks dropped, letter case ignored
    // The name exists but is a file, which does not count as a folder.
    EXPECT_FALSE(Folder_Exists(d.path("file.txt")));
    EXPECT_FALSE(Folder_Exists(d.path("missing")));
    // Once trailing blanks are dropped, no name is left.
    EXPECT_FALSE(Folder_Exists("   "));
}

namespace {

// The double-click on the first occurrence of word (its whole word selected).
LinkSearch click(const std::u16string& text, const std::u16string& word) {
    // The word must occur in the text, and its first occurrence is the one clicked. That is why
    // some cases use words such as "X</", which do not match an earlier part of the tag.
    return find_link(text, text.find(word), word.size());
}

}  // namespace

TEST(Links, AddressOfTheElementAroundTheClick) {
    struct Case {
        std::u16string text, word, address;
    };
    // An address between quotes is returned without them, in its own letter case. The click may
    // fall on any word of the element, even inside a nested tag.
    const Case cases[] = {
        {u"see <A HREF=\"http://www.example.com/x\">Example</A> here", u"Example",
         u"http://www.example.com/x"},
        {u"<a href=\"https://Example.com/Q?a=b\">lower case tags</a>", u"tags", u"https://Example.com/Q?a=b"},
        // The walk steps back one character at a time near the start.
        {u"ab<A HREF=\"http://q.r/\">link</A>", u"link", u"http://q.r/"},
        {u"<A HREF=\"http://x.y/\"><B>bold</B> text</A>", u"bold", u"http://x.y/"},
        // Without quotes (or without the closing one) the address runs to the end of the selection.
        {u"<A HREF=http://x.y/>X</A>", u"X</", u"http://x.y/>X</A>"},
        {u"<A HREF=\"http://x.y/>X</A>", u"X</", u"http://x.y/>X</A>"},
        {u"line one\nline two <A HREF=\"http://a.example/\">two</A>\nthree", u"two<", u"http://a.example/"},
    };
    for (const Case& c : cases) {
        LinkSearch r = click(c.text, c.word);
        EXPECT_EQ(r.outcome, LinkSearch::Found);
        // The message narrows each character to a byte, which is readable because these addresses
        // are plain ASCII.
        EXPECT_TRUE(r.address == c.address) << std::string(c.address.begin(), c.address.end());
    }
}

TEST(Links, EndsWithoutALink) {
    struct Case {
        std::u16string text, word;
        LinkSearch::Outcome outcome;
    };
    // The element is made so long that the walk back from its end to its start tag uses up the
    // passes allowed.
    const std::u16string long_link = u"<A HREF=\"http://" + std::u16string(60000, u'x') + u"\">t</A>";
    const Case cases[] = {
        // An end tag with no start tag before it: the walk reaches the start silently.
        {u"just text here and</A> more", u"text", LinkSearch::NoLink},
        {u"<A NAME=\"http://x\">X</A>", u"X<", LinkSearch::NoLink},
        {u"<A HREF=\"ftp://x\">X</A>", u"X<", LinkSearch::NoLink},
        // No end tag after the word: the selection grows to the end and the passes run out.
        {u"plain text without any link at all", u"without", LinkSearch::PassCapReached},
        {u"<A HREF=\"http://a.b/\">open", u"open", LinkSearch::PassCapReached},
        // The walk back over a very long element runs out of passes.
        {long_link, u"t<", LinkSearch::PassCapReached},
    };
    // NoLink and PassCapReached are kept apart: the first means the walk ended by itself, the
    // second that it was cut off.
    for (const Case& c : cases) EXPECT_EQ(click(c.text, c.word).outcome, c.outcome);
}

TEST(Links, SelectionLeftAsTheWalkEnds) {
    const std::u16string text = u"xx <A HREF=\"http://s.t/\">go</A> yy";
    LinkSearch r = click(text, u"go");
    ASSERT_EQ(r.outcome, LinkSearch::Found);
    // The selection has to cover the whole element, from "<A" at the latest to past the four
    // characters of "</A>".
    EXPECT_LE(r.sel_start, text.find(u"<A"));
    EXPECT_GE(r.sel_start + r.sel_length, text.find(u"</A>") + 4);
    // Grown to the end of the text, never past it.
    r = click(u"no link", u"no");
    // "no link" has 7 characters, so the grown selection must end exactly there.
    EXPECT_EQ(r.sel_start + r.sel_length, 7u);
}

TEST(Links, OnlyForHtmlSources) {
    EXPECT_TRUE(links_followed_for("/home/me/bookmark.htm"));
    // The extension is matched in either letter case, and .html counts as well as .htm.
    EXPECT_TRUE(links_followed_for("C:\\SAVED\\PAGE.HTML"));
    EXPECT_FALSE(links_followed_for("/home/me/notes.txt"));
}

TEST(SendFiles, WrittenWithALineEndAndReplaced) {
    TempDir d;
    d.write("temp.txt", "an older and longer text");
    // An Error tests false when there was none. The capitals must lead to the existing temp.txt,
    // which the next line reads back.
    ASSERT_FALSE(write_send_file(d.path("TEMP.TXT"), "one\r\ntwo"));
    // Nothing of the longer old text remains, and a CR LF is added after the last line.
    EXPECT_EQ(d.read("temp.txt"), "one\r\ntwo\r\n");
    // A missing directory gives 76, unlike a missing source file, which gives 53 in the copy test
    // below.
    EXPECT_EQ(write_send_file(d.path("missing/temp.txt"), "x").number, 76);
}

TEST(SendFiles, CopyReplacesAndSurvivesACopyOntoItself) {
    TempDir d;
    d.write("temp.rmx", "results\r\n");
    d.write("temp.csv", "old old old");
    ASSERT_FALSE(copy_send_file(d.path("temp.rmx"), d.path("temp.csv")));
    EXPECT_EQ(d.read("temp.csv"), "results\r\n");
    // The same file under another spelling.
    ASSERT_FALSE(copy_send_file(d.path("TEMP.CSV"), d.path("temp.csv")));
    EXPECT_EQ(d.read("temp.csv"), "results\r\n");
    EXPECT_EQ(copy_send_file(d.path("none.rmx"), d.path("temp.csv")).number, 53);
    // A failed copy leaves the target as it was, so the source must be found missing before the
    // target is emptied.
    EXPECT_EQ(d.read("temp.csv"), "results\r\n");

    // A trailing slash makes no difference.
    EXPECT_TRUE(same_directory(d.root, d.root + "/"));
    ::mkdir(d.path("Other").c_str(), 0755);
    EXPECT_TRUE(same_directory(d.path("other"), d.path("Other")));
    EXPECT_FALSE(same_directory(d.root, d.path("Other")));
    // Two equal names are not enough: a directory that does not exist is not the same as anything,
    // even itself.
    EXPECT_FALSE(same_directory(d.path("gone"), d.path("gone")));
}

TEST(ProgramFile, FoundWhateverTheLetterCase) {
    TempDir d;
    ::mkdir(d.path("bin1").c_str(), 0755);
    ::mkdir(d.path("bin2").c_str(), 0755);
    ::chmod(d.write("bin1/opener", "#!/bin/sh\n").c_str(), 0644);  // not executable: passed over
    ::chmod(d.write("bin2/opener", "#!/bin/sh\n").c_str(), 0755);
    // bin1 comes first, so its file that cannot be executed is met before the right one in bin2.
    const std::string path = d.path("bin1") + ":" + d.path("bin2");
    // The result carries the spelling found on disk, not the capitals asked for.
    EXPECT_EQ(program_file("OPENER", path), d.path("bin2/opener"));
    // A name that holds a directory is looked up where it points, and the search path plays no
    // part.
    EXPECT_EQ(program_file(d.root + "/BIN2/OPENER", "/nowhere"), d.path("bin2/opener"));
    // A program that is not found comes back as it was given, so the result alone does not prove
    // that the file exists.
    EXPECT_EQ(program_file("NOSUCH", path), "NOSUCH");
    EXPECT_EQ(program_file("", path), "");
}
