/*
 * Describes a tree of menus as one flat array, where each row names its parent instead of
 * containing its children. A parent's row has already gone by when a child refers to it, so one
 * pass from top to bottom can build the tree. Nesting goes as deep as the rows make it: Background
 * Blue is in mnuColor, which is in mnuPreferences, which is in mnuOptions, which is on the bar.
 * The table holds no behaviour; what an item does is attached elsewhere, by its objectName.
 */
#pragma once
// The main window's menu bar as data: every menu and item, in the order each
// menu shows them. The window builds its menus from this table alone, and the
// tests hold the built menu bar against it.
#include "gui/app/names.h"

namespace rummix {

// One row of the table, filled by position. The members after the kind are all character pointers,
// so swapping two of them still compiles and shows only as a wrong menu. A new member goes at the
// end with a default, as key has, so that existing rows keep their meaning. Rows that stop after
// the text have no shortcut, such as mnuExit, while Text_FindNext adds "F3". The strings are
// literals, directly or through names.h, so a row owns nothing and stays valid for the whole run.
struct MenuEntry {
    // Kept inside the struct, so rows write MenuEntry::Menu and the short words do not spread into
    // the namespace. The kind is stated because a name does not settle it: FileSend is a menu
    // although it lacks the "mnu" beginning, and mnuExitTop sits on the bar yet is an item.
    enum Kind {
        // Its name is what other rows put in their parent member. mnuEdit has a null parent and
        // stands on the bar, while mnuFontSizes names mnuFormat and so becomes a submenu of it.
        // Every menu in the table has at least one entry.
        Menu,    // a menu, on the bar or within another menu
        // A leaf: no row names an Item as its parent. The font sizes and background colours are
        // plain items too, so the table carries no mark of which one is in force.
        Item,    // an item that does something when chosen
        // Also a leaf, but with a state that outlasts the click. mnuHighlightTerms is the one row
        // of this kind, and since it starts ticked, choosing it the first time turns it off.
        Ticked,  // an item with a tick that turns on and off, on at start
    };
    // Decides which lookup fits the row's name: Form1::menu() for a Menu, Form1::action() for the
    // other two kinds.
    Kind kind;
    // Rows with the same value here form one menu and need not be next to each other: mnuFile's
    // list is broken by the four rows of mnuFileSub and then goes on with Make Directory. The
    // value is a constant from names.h, so a misspelt parent fails to compile, but a wrong
    // existing one does not. Null is not limited to menus, since the last row puts an item
    // straight on the bar.
    const char* in;    // the objectName of the menu it is in; nullptr: the bar
    // The key by which features find the menu or action, so it has to be unique in the table; with
    // two alike, a lookup could return either. The shown text cannot serve for this, because
    // mnuFile and mnuFileSub both read "File". Rewording the text leaves lookups working, while a
    // change here must reach the code that uses the old string.
    const char* name;  // its objectName
    // The text shown: "&" marks the letter that chooses it, "&&" shows "&".
    const char* text;
    // Its shortcut as the toolkit writes one ("Ctrl+S"); nullptr for none.
    const char* key = nullptr;
};

// A menu comes before its entries; entries of one menu are in its order.
inline constexpr MenuEntry kMenuBar[] = {
    {MenuEntry::Menu, nullptr, name::mnuFile, "File"},
    {MenuEntry::Item, name::mnuFile, name::File_Append, "Append Search Results to Target"},
    {MenuEntry::Item, name::mnuFile, name::File_Copy, "CopySearch Results to Target"},
    {MenuEntry::Menu, name::mnuFile, name::mnuFileSub, "File"},
    {MenuEntry::Item, name::mnuFileSub, name::mnuCommandLine, "File  - Command  Line"},
    {MenuEntry::Item, name::mnuFileSub, name::Select_Source_file, "&Select Source File", "Ctrl+S"},
    {MenuEntry::Item, name::mnuFileSub, name::Select_Target_File, "Select &Target File", "Ctrl+T"},
    {MenuEntry::Item, name::mnuFileSub, name::Filesubsearch, "Source  File = Last Search Results File "},
    {MenuEntry::Item, name::mnuFile, name::mnuMakeDirectory, "Make Directory"},
    {MenuEntry::Item, name::mnuFile, name::FilePrintOptions, "&Print ", "Ctrl+P"},
    {MenuEntry::Menu, name::mnuFile, name::FileSend, "Send"},
    {MenuEntry::Item, name::FileSend, name::msword_SendPadText, "Send Text Search Window --> MS Word"},
    {MenuEntry::Item, name::FileSend, name::MSWordSendTempRmx, "Send File Created by Search --> MS Word"},
    {MenuEntry::Item, name::FileSend, name::callMSExcelText, "Send Text Search Window--> MS Excel"},
    {MenuEntry::Item, name::FileSend, name::CallMSExcelFile, "Send File  Created by Search --> MS Excel"},
    {MenuEntry::Item, name::mnuFile, name::mnuExit, "Exit"},

    {MenuEntry::Menu, nullptr, name::mnuEdit, "Edit"},
    {MenuEntry::Item, name::mnuEdit, name::EditMenu_Clr, "Clear All"},
    {MenuEntry::Item, name::mnuEdit, name::Copy_Text, "Copy", "Ctrl+C"},
    {MenuEntry::Item, name::mnuEdit, name::mnuEditIni, "Edit Rummix INI file"},
    {MenuEntry::Item, name::mnuEdit, name::mnuReReadIni, "Re-Read RUMMIX.INI file"},
    {MenuEntry::Item, name::mnuEdit, name::Paste_Text, "Paste"},
    {MenuEntry::Item, name::mnuEdit, name::Paste_TimeDate, "Paste Time/Date", "F5"},
    {MenuEntry::Item, name::mnuEdit, name::mnuPasteTimeDateSource, "Paste Time/Date/Source File Name"},
    {MenuEntry::Item, name::mnuEdit, name::Sel_All, "Select All"},

    {MenuEntry::Menu, nullptr, name::mnuFormat, "Format"},
    {MenuEntry::Menu, name::mnuFormat, name::mnuFontSizes, "Screen Fonts Size"},
    {MenuEntry::Item, name::mnuFontSizes, name::mnuFontSize5, "Screen Font Size 5"},
    {MenuEntry::Item, name::mnuFontSizes, name::mnuFontSize6, "Screen Font Size 6"},
    {MenuEntry::Item, name::mnuFontSizes, name::mnuFontSize85, "Screen Font Size  8.5"},
    {MenuEntry::Item, name::mnuFontSizes, name::mnuFontSize10, "Screen Font Size 10"},
    {MenuEntry::Item, name::mnuFontSizes, name::mnuFontSize12, "Screen Font Size 12"},
    {MenuEntry::Item, name::mnuFontSizes, name::mnuFontSize14, "Screen Font Size 14"},
    {MenuEntry::Item, name::mnuFontSizes, name::mnuFontSize16, "Screen Font Size 16"},
    {MenuEntry::Menu, name::mnuFormat, name::mnuFontFaces, "Screen Font Face"},
    {MenuEntry::Item, name::mnuFontFaces, name::mnuFontArial, "Screen Font Arial"},
    {MenuEntry::Item, name::mnuFontFaces, name::mnuFontCourier, "Screen Font Courier New"},
    {MenuEntry::Item, name::mnuFontFaces, name::mnuFontTimes, "Screen Font Times, New Roman"},
    {MenuEntry::Ticked, name::mnuFormat, name::mnuHighlightTerms, "Highlight Search Terms"},

    {MenuEntry::Menu, nullptr, name::PadText_Search, "Search"},
    {MenuEntry::Item, name::PadText_Search, name::Text_Find, "Find 1 within Search Window", "Shift+F1"},
    {MenuEntry::Item, name::PadText_Search, name::AlsoFind_text2, "Find 2  within Search Window", "Shift+F2"},
    {MenuEntry::Item, name::PadText_Search, name::AlsoFind_text3, "Find 3 within Search Window", "Shift+F3"},
    {MenuEntry::Item, name::PadText_Search, name::Text_FindNext, "Find Next within Search Window", "F3"},
    {MenuEntry::Item, name::PadText_Search, name::SetNoPromptSearch,
     "When Search Buffer  Full - Search to End "},
    {MenuEntry::Item, name::PadText_Search, name::Set_PromptSearch,
     "When  Search Buffer Full - Prompt  Action"},

    {MenuEntry::Menu, nullptr, name::mnuOptions, "Options"},
    {MenuEntry::Item, name::mnuOptions, name::Option_TipsShow, "Call Tips WINDOW"},
    {MenuEntry::Item, name::mnuOptions, name::OptionShowTips, "Enable Tips of the Day"},
    {MenuEntry::Item, name::mnuOptions, name::definebrowser, "Define Web Browser"},
    {MenuEntry::Item, name::mnuOptions, name::Option_Endings, "Define Sentence Endings"},
    {MenuEntry::Menu, name::mnuOptions, name::mnuPreferences, "Preferences"},
    {MenuEntry::Menu, name::mnuPreferences, name::mnuColor, "Color"},
    {MenuEntry::Item, name::mnuColor, name::mnuBackBlue, "Background Blue"},
    {MenuEntry::Item, name::mnuColor, name::mnuBackGreen, "Background Green"},
    {MenuEntry::Item, name::mnuColor, name::mnuBackOrange, "Background Orange"},
    {MenuEntry::Item, name::mnuColor, name::mnuBackYellow, "Background Yellow"},
    {MenuEntry::Item, name::mnuPreferences, name::DefineWebSearchOptions, "Define Web Search Options"},
    {MenuEntry::Item, name::mnuPreferences, name::Preference_Define_WhereIs_Winword, "Define Winword's Path"},
    {MenuEntry::Item, name::mnuPreferences, name::Preference_Define_WhereIs_Excel, "Define Excel's Path"},
    {MenuEntry::Item, name::mnuPreferences, name::mnuDefineTempDir, "Define Temp File Directory"},
    {MenuEntry::Item, name::mnuPreferences, name::mnuScreenPercent, "Set a Percent Screen Size"},
    {MenuEntry::Item, name::mnuOptions, name::Opt_FileProccessing, "Processing File Options"},

    {MenuEntry::Menu, nullptr, name::RummixHomePage, "Rummix"},
    {MenuEntry::Item, name::RummixHomePage, name::BrowseRummix, "Browse Rummix's Home Page"},
    {MenuEntry::Item, name::RummixHomePage, name::BrowseSearchables, "Browse Rummix Searchables"},

    // The help topics; each opens its topic of the help file.
    {MenuEntry::Menu, nullptr, name::Help_Menu, "Help"},
    {MenuEntry::Item, name::Help_Menu, name::Rummix, "Rummix"},
    {MenuEntry::Item, name::Help_Menu, name::Apnd2trgt, "Append to Target"},
    {MenuEntry::Item, name::Help_Menu, name::Help_BankSelect, "Bank Select Buttons"},
    {MenuEntry::Item, name::Help_Menu, name::Help_Command_Line, "Command Line File "},
    {MenuEntry::Item, name::Help_Menu, name::helpBookmarks, "Browsing HTM Bookmarks Files"},
    {MenuEntry::Item, name::Help_Menu, name::Copy2Trgt, "Copy to Traget"},
    {MenuEntry::Item, name::Help_Menu, name::Help_CSV, "Comma Delimited Mode"},
    {MenuEntry::Item, name::Help_Menu, name::HelpDragDropSourceTarget,
     "Drag and Drop Target && Source Files"},
    {MenuEntry::Menu, name::Help_Menu, name::Help_Favorite_ButtonsMenu, "Favorite File Buttons"},
    {MenuEntry::Item, name::Help_Favorite_ButtonsMenu, name::Help_UseFileButtons, "Use of Buttons"},
    {MenuEntry::Item, name::Help_Favorite_ButtonsMenu, name::Help_FileButtonDragDrop,
     "Drag /Drop Setup File Buttons"},
    {MenuEntry::Item, name::Help_Menu, name::Help_Results_Window, "Find Results Window"},
    {MenuEntry::Item, name::Help_Menu, name::Help_Find_Parameters, "Find  Parameters"},
    {MenuEntry::Item, name::Help_Menu, name::Help_Find123, "Find 1, 2, and 3"},
    {MenuEntry::Item, name::Help_Menu, name::Help_HeaderText, "Header Text"},
    {MenuEntry::Item, name::Help_Menu, name::Help_NewThisVersion, "New this Version"},
    {MenuEntry::Item, name::Help_Menu, name::HelpOnPrint, "Print"},
    {MenuEntry::Item, name::Help_Menu, name::Help_PrinterFonts, "Printer Fonts"},
    {MenuEntry::Item, name::Help_Menu, name::Help_Printer_Setup, "Printer Select"},
    {MenuEntry::Item, name::Help_Menu, name::Help_Screen_Size, "Screen Size Options"},
    {MenuEntry::Item, name::Help_Menu, name::HelpSearchResultsWindow, "Search Results Window"},
    {MenuEntry::Item, name::Help_Menu, name::HelpSearchTheWeb, "Search the Web (Web Button)"},
    {MenuEntry::Item, name::Help_Menu, name::Help_SentenceEdings, "Sentence Ending Options"},
    {MenuEntry::Item, name::Help_Menu, name::Help_SentenceMode, "Sentence Mode Operation"},
    {MenuEntry::Item, name::Help_Menu, name::Help_Source_File, "Source File"},
    {MenuEntry::Item, name::Help_Menu, name::Help_Sub_Search, "Sub Search the Lines Found"},
    {MenuEntry::Item, name::Help_Menu, name::Help_Target_File, "Target File"},
    {MenuEntry::Item, name::Help_Menu, name::HelpTips, "Tips of the Day"},
    {MenuEntry::Item, name::Help_Menu, name::Help_Right_Mouse_Click, "Right Mouse Click Key Help"},
    {MenuEntry::Item, name::Help_Menu, name::WelbHelpPages, "Web Help Pages"},
    {MenuEntry::Item, name::Help_Menu, name::About, "About"},

    {MenuEntry::Item, nullptr, name::mnuExitTop, "Exit "},
};

}  // namespace rummix
