#pragma once
// A print job as data: the pages of the results window's text with their
// six-line headers, exactly as they are printed, and the settings the printer
// needs (font, orientation). Nothing here touches a printer: the printer
// service of the desktop takes a Job and puts its pages on paper or in a PDF.
//
// Layout rules: the longest line of the spool text chooses the page, 80
// columns portrait or 132 landscape; every line is printed after a margin of
// four blanks and cut after 132 characters; in WrapText mode characters 133
// to 258 follow on a second line after 9 blanks. A page holds at most 55
// source lines (48 in landscape), the first page one fewer, empty lines
// counted but not printed. Characters of every script are printed; only
// control characters other than backspace, tab, line feed and carriage
// return are dropped. Widths and cuts count characters (code points).
#include <string>
#include <string_view>
#include <vector>

#include "core/base/errors.h"

namespace rummix::print {

// The font chosen in the PRINT dialog; an empty name means none was chosen.
struct ChosenFont {
    std::string name;
    bool bold = false;
    int size = 0;  // whole points
    bool italic = false;
};

// The Printer Fonts rule: a font dialog that returns a name of fewer than 5
// characters (an empty one included) leaves the chosen font as it was;
// otherwise the returned font is chosen, its size rounded to whole points
// with halves to the even number (10.5 gives 10).
ChosenFont font_choice(const ChosenFont& old, const std::string& name, double size, bool bold, bool italic);

// The font a job prints in: always 9-point "Courier New"; a chosen font
// lends it only its bold and italic.
struct JobFont {
    std::string face = "Courier New";
    double size = 9;
    bool bold = false;
    bool italic = false;
};

enum class Orientation { Portrait, Landscape };

struct Page {
    int number = 1;                  // the printer's running page count
    std::vector<std::string> lines;  // UTF-8, header first, without line ends
};

struct Job {
    int width = 80;  // columns: 80 or 132
    Orientation orientation = Orientation::Portrait;
    int line_limit = 55;  // source lines counted per page: 55 or 48
    JobFont font;
    bool warn_truncation = false;  // a line is cut in Truncate mode: warn once
    std::vector<Page> pages;       // never empty
};

// What one job prints.
struct JobInput {
    std::string spool;       // the spool file's text (see spool_text)
    std::string header_bar;  // the source file's header line
    std::string source_path;
    std::string date;   // "mm-dd-yyyy"
    std::string time;   // "hh:mm:ss"
    bool wrap = false;  // WrapText (true) or Truncate (false)
    ChosenFont chosen;
};

inline constexpr int kPortraitWidth = 80;
inline constexpr int kLandscapeWidth = 132;
inline constexpr int kCutLength = 132;
inline constexpr int kHardLimit = 258;
inline constexpr std::string_view kMargin = "    ";
inline constexpr std::string_view kTruncationWarning =
    "Some Print Lines are greater than 132  characters in length: truncating Lines.\r\n";
// The location text of a job's error report.
inline constexpr std::string_view kLocation = " Rummix Print ";
inline constexpr std::string_view kSpoolName = "temp.prn";
inline constexpr std::string_view kPdfName = "temp.pdf";

// The spool file's text: the window's text with every line end (CR LF, CR or
// LF) written as CR LF, followed by one CR LF.
std::string spool_text(std::string_view window_text);

// Lays the spool text out on pages. A line that is not valid UTF-8 is read
// as Windows-1252.
Job lay_out(const JobInput& in);

// Makes the spool file at the host path (the program's own, in the program
// directory) hold the text: write_own_file, never through a link.
Error write_spool(const std::string& host_path, std::string_view spool);

// Where a job stopped, and the step number its error message names: 0 while
// the spool file is written, 210 when the printer could not be set up, 20 at
// a page break, 25 when the document could not be finished.
enum class Stage { Spool, PrinterStart, PageBreak, PrinterEnd };
int step_number(Stage stage);

// The common error message, then CR LF, "on line# " and the step number as
// a number field (" 20").
std::string failure_message(const Error& e, std::string_view location, int step);

}  // namespace rummix::print
