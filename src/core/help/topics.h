#pragma once
// The help topics: which marker each Help menu item opens, and the reading of
// one topic's block from the help file. A block begins at the first line that
// holds its marker and ends before the next line that holds the end marker
// ">>>"; both tests ignore letter case.
#include <array>
#include <string>
#include <string_view>

#include "core/base/errors.h"

namespace rummix::help {

inline constexpr const char* kHelpFileName = "rummixhp.txt";
inline constexpr const char* kEndMarker = ">>>";
inline constexpr const char* kHelpLocation = "RUMMHELP Load Form ";
// The PRINT dialog's Help button.
inline constexpr const char* kPrintingMarker = "*** PRINTING";

// A Help menu item that opens a topic: its objectName, caption and marker.
struct MenuTopic {
    const char* item;
    const char* caption;
    const char* marker;
};

// Every topic item of the Help menu, in menu order.
inline constexpr std::array<MenuTopic, 27> kMenuTopics{{
    {"Apnd2trgt", "Append to Target", "*** APPEND TO TARGET"},
    {"Help_BankSelect", "Bank Select Buttons", "*** BANK SELECT BUTTONS"},
    {"Help_Command_Line", "Command Line File ", "*** COMMAND LINE FILE"},
    {"helpBookmarks", "Browsing HTM Bookmarks Files", "*** BROWSING HTML BOOKMARKS"},
    {"Copy2Trgt", "Copy to Traget", "*** COPY TO TARGET"},
    {"Help_CSV", "Comma Delimited Mode", "*** COMMA DELIMITED FILE MODE"},
    {"HelpDragDropSourceTarget", "Drag and Drop Target & Source Files", "*** DRAG DROP SOURCE TO TARGET"},
    {"Help_UseFileButtons", "Use of Buttons", "*** FAVORITES BUTTONS"},
    {"Help_FileButtonDragDrop", "Drag /Drop Setup File Buttons", "*** DRAG AND DROP SETUP OF FILE BUTTONS"},
    {"Help_Results_Window", "Find Results Window", "*** FIND RESULTS WINDOW"},
    {"Help_Find_Parameters", "Find  Parameters", "*** FIND PARAMETERS"},
    {"Help_Find123", "Find 1, 2, and 3", "*** FIND 1, 2 & 3"},
    {"Help_HeaderText", "Header Text", "*** HEADERS"},
    {"Help_NewThisVersion", "New this Version", "*** WHAT'S NEW THIS VERSION"},
    {"HelpOnPrint", "Print", "*** PRINT"},
    {"Help_PrinterFonts", "Printer Fonts", "*** PRINTER FONT SELECT"},
    {"Help_Printer_Setup", "Printer Select", "*** PRINTER SELECT"},
    {"Help_Screen_Size", "Screen Size Options", "*** SCREEN SIZE OPTIONS"},
    {"HelpSearchResultsWindow", "Search Results Window", "*** SEARCH RESULTS WINDOW"},
    {"HelpSearchTheWeb", "Search the Web (Web Button)", "*** SEARCHING THE WEB"},
    {"Help_SentenceEdings", "Sentence Ending Options", "*** SENTENCE ENDINGS"},
    {"Help_SentenceMode", "Sentence Mode Operation", "*** SENTENCE MODE OPERATION"},
    {"Help_Source_File", "Source File", "*** SOURCE FILE"},
    {"Help_Sub_Search", "Sub Search the Lines Found", "*** SUB SEARCHING"},
    {"Help_Target_File", "Target File", "*** TARGET FILE"},
    {"HelpTips", "Tips of the Day", "*** TIPS OF THE DAY"},
    {"Help_Right_Mouse_Click", "Right Mouse Click Key Help", "*** RIGHT MOUSE CLICK"},
}};

// The help file of a program directory.
std::string help_file_path(const std::string& program_dir);

// What reading one topic gave: the block's lines, each followed by CR LF, and
// the failure that ended the reading (53 for a missing file; 62 for an empty
// one), with the lines read before it.
struct TopicText {
    std::string text;
    Error error;
};

// Reads the block of marker from the help file. The file is read a buffer at
// a time: lines outside the block are never held, so a file of any size costs
// no more memory than the block itself. A marker line that also holds the end
// marker gives an empty block; the last block of a file may end at its end.
TopicText read_help_topic(const std::string& help_file, std::string_view marker,
                          std::string_view end_marker = kEndMarker);

// The message for a failed reading: the missing-file text naming the program
// directory for 53, the common error message under kHelpLocation otherwise.
std::string help_failure_message(const Error& e, const std::string& program_dir);

}  // namespace rummix::help
