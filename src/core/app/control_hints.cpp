/*
 * Keeps the fixed hint texts in one constant table and finds them by control name. The table is
 * built on the first call to control_hints, and hint_for walks it from the front until a name
 * matches. Both hand out what the table itself holds, a reference or a raw pointer, so nothing is
 * copied and the caller frees nothing. The entries are plain pointers, which means that every text
 * put into the table has to live as long as the table does.
 */
#include "core/app/control_hints.h"

#include <string>

namespace rummix {

namespace {

// Shared by the four BankLbl entries, so a change here changes the hint of all four.
constexpr const char* kBankLight = "Green Light indicates your on this bank of ten file button. ";
// Begins with two CR LF pairs, which end the hint's last line and leave one blank line before the
// note.
constexpr const char* kLeaveNote =
    "\r\n\r\nNow left click elsewhere in this window  or Hit the ESCAPE (Esc) key now.";

}  // namespace

const std::vector<ControlHint>& control_hints() {
    // The initialiser runs once, even when several threads make the first call together, and the
    // vector is not changed afterwards. Pointers into it therefore stay valid until the program's
    // statics are destroyed.
    static const std::vector<ControlHint> table = [] {
        // Static because the table stores only its c_str(): an ordinary local would be destroyed
        // when the lambda returns and leave the entry dangling. The std::string is needed for the
        // joining, since two character pointers cannot be added.
        static const std::string pad_hint =
            std::string(
                "Search-Results-Window displays matching Lines. A tempory file temp.rmx is also "
                "simultaneously created during the search process.  To  Search within this "
                "window-See Help Sub-Search") +
            kLeaveNote;
        static const std::string header_hint =
            std::string(
                "Header Display Bar displays text string from the RUMMIX.INI File for the selected "
                "file. Headers may be derived by extracting from the first non-blank line found when "
                "Drag/Drop Defining a file button.") +
            kLeaveNote;
        // Names keep the exact spelling of the controls, whose letter case varies: also_Text1 but
        // Also_Text2, command1 but Command2. Evening them out here would make the lookup miss.
        return std::vector<ControlHint>{
            {"find_text",
             "First Search String to Match- This becomes anded with other non-blank Fields. "
             "[Hit ESC to unload or click elsewhere on Rummixs Form.] "},
            {"also_Text1",
             "Second Search String to Match- This becomes and-ed with other non-blank Fields. "
             "[Hit ESC to unload or click elsewhere on Rummixs Form.] "},
            {"Also_Text2",
             "Third Search String to Match- This becomes and-ed with other non-blank Fields.  "
             "[Hit ESC to unload or click elsewhere on Rummixs Form.] "},
            {"And_Not1",
             "Not-Search-String,  Exclude lines with this TEXT in it.  "
             "[Hit ESC to unload or click elsewhere on Rummixs Form.] "},
            {"Command3",
             "Find Search String 1 with Search Results Window - Use F3 to find the next occurance "
             "of the same string or phrase."},
            {"Command5",
             "Find Search String 2 with Search Results Window - Use F3 to find the next occurance "
             "of the same string or phrase."},
            {"Command6",
             "Find Search String 3 with Search Results Window - Use F3 to find the next occurance "
             "of the same string or phrase."},
            {"Command4", "Start or Stop the Search. Labeled GO when ready to Start, or Labled Stop for STOP"},
            {"Command2",
             "Try your search on World Wide Web. Heaped searching is one where the search is sent "
             "multiple places for concurrent searching. Multiple browser windows may be accessed "
             "in turn with the <alt>-Tab key. "},
            {"command1", "Clears Text window and Search Parameters"},
            {"Print_Pad_text", "Prints the content of the Search Results Windows"},
            {"FileProcessingOptionMode", "Option: text, Comma Delimited, or Sentence Mode <click here>"},
            {"FastMode",
             "Turns off the View Window to speed up the search while a search is in progress. "
             "This button alternates to SHOW. Clicking on SHOW turns the Search Window back on. "
             "Search Results window will also turn back on at the end of the search. "},
            {"Cpy2Trgt", "This key Creates a Target file with the Search Window Results"},
            {"Command8", "This key Appends to the Target file the Search Window Results"},
            {"ReDef_SourceFile", "Change the  Source File that RUMMIX will  search when GO is Clicked."},
            {"ReDefTargetFile", "Re-Define  the File that  is used to save the Search Window's Results."},
            {"file_Date_box", "This is the Date of the Source File."},
            {"Bank1select", "Select the ONES BANK of ten File Keys"},
            {"Bank2select", "Select the TWOS BANK of ten File Keys"},
            {"Bank3select", "Select the  THREES BANK of ten File Keys"},
            {"Bank4select", "Select the FOURS BANK of ten File Keys"},
            {"BankLbl1", kBankLight},
            {"BankLbl2", kBankLight},
            {"BankLbl3", kBankLight},
            {"BankLbl4", kBankLight},
            {"Pad_text", pad_hint.c_str()},
            {"HeaderBar", header_hint.c_str()},
        };
    }();
    return table;
}

const char* hint_for(std::string_view control) {
    // The whole name is compared with letter case, so "command1" finds its hint while "Command1"
    // gives nullptr. The first match wins, so a second entry with the same name would never be
    // reached.
    for (const ControlHint& h : control_hints())
        if (control == h.control) return h.hint;
    return nullptr;
}

}  // namespace rummix
