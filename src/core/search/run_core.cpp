/*
 * Holds the steps that the parts of a run share: choosing the handler for a line, handing the line
 * over, sending out a long result and marking how the run stands. A result goes to the sink first,
 * then to the work file if one is open, and only then into the count. Failures and pauses are not
 * thrown but left in state and error. The handlers array must be filled before a line is handed
 * over.
 */
#include "core/search/run_core.h"

#include <cstdlib>

#include "core/base/paths.h"
#include "core/search/line_span.h"
#include "core/search/record_handler.h"
#include "core/search/results_format.h"

namespace rummix::search {

namespace {

const char* const kRunLocation = "Open_File_ForSearch";

double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Members are built in the order the class declares them; matcher and count read opt and live, so
// those two must stay declared first.
RunCore::RunCore(Options o, Sink& s, Worker& releaser)
    : opt(std::move(o)),
      sink(s),
      live(opt.live),
      matcher(opt.terms),
      count(opt.clock ? opt.clock : steady_seconds, live.status_interval),
      location(kRunLocation),
      work(releaser) {
    // Stays false when there is neither a finder nor a candidate to look for, even if the options
    // allow the quick passage.
    fast = opt.fast_path && !matcher.empty_terms() && (matcher.finder() || !matcher.candidates().empty());
}

RecordHandler& RunCore::handler() const {
    const Mode mode = live.mode == Mode::Sentence && matcher.empty_terms() ? Mode::Text : live.mode;
    // The value of the mode is the index, so the array must follow the order of Mode.
    return *handlers[static_cast<std::size_t>(mode)];
}

void RunCore::fail(Error e) {
    if (e.location.empty()) e.location = location;
    error = std::move(e);
    state = State::Failed;
}

void RunCore::hard_error(std::string_view line) {
    location = kLayoutLocation;
    hard_line.assign(line.substr(0, kMostHardLine));
    error = Error::of(5);
    state = State::HardError;
}

bool RunCore::terms_within_lines() const {
    for (const std::string* t : {&opt.terms.find, &opt.terms.and1, &opt.terms.and2})
        if (t->find_first_of("\r\n") != std::string::npos) return false;
    return true;
}

// The sink takes the record as one result or in pieces, as it says; the
// pieces go to the work file as they come.
void RunCore::emit_long(LongRecord& rec, std::string_view head, bool sentence) {
    if (!rec.matches()) return;
    switch (sink.long_result(rec.size())) {
        case LongResult::Refuse:
            return fail(sink.refusal());
        case LongResult::Whole: {
            result_ = head;
            Error e = rec.write(sentence, [this](std::string_view text) {
                result_ += text;
                return Error{};
            });
            if (e) return fail(e);
            result_ += kResultEnd;
            return emit(result_);
        }
        case LongResult::Pieces:
            break;
    }
    Flow flow = Flow::Go;
    auto out = [this, &flow](std::string_view text) -> Error {
        const Flow f = sink.result(text);
        if (f == Flow::Refuse) return sink.refusal();
        // A pause is only noted here, and a later Go does not clear it: the rest of the result
        // still goes out before the run pauses.
        if (f == Flow::Pause) flow = f;
        return work.is_open() ? work.write(text) : Error{};
    };
    Error e = out(head);
    if (!e) e = rec.write(sentence, out);
    if (!e) e = out(kResultEnd);
    if (e) return fail(e);
    // Reached only when the head, the record and the end all went out; a result that failed midway
    // is not counted.
    count.add_found();
    if (flow == Flow::Pause) state = State::Paused;
}

const char* RunCore::plain_line(const char* p, const char* r, const char* from) {
    const char* le;
    const char* next = after_line(from ? from : p, r, le);
    src.consume_to(next);
    handler().line(std::string_view(p, static_cast<std::size_t>(le - p)), src.offset_of(next));
    return next;
}

std::string RunCore::spool_dir() const {
    const std::string& beside = !opt.work_file.empty() ? opt.work_file : opt.results_file;
    if (!beside.empty()) {
        const std::string host = map_path(beside);
        const auto slash = host.rfind('/');
        // "/out.txt" gives "/", since a cut at 0 would leave an empty path; "out.txt" gives ".".
        if (slash != std::string::npos) return slash == 0 ? "/" : host.substr(0, slash);
        return ".";
    }
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

}  // namespace rummix::search
