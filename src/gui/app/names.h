/*
 * Gives each objectName a spelling the compiler can check: a mistyped constant stops the build,
 * while a mistyped string would show only when a lookup fails at run time. The constants are
 * inline, so the files that include this header share one definition. Lookups compare the whole
 * string with its letter case, so a constant and its text have to change together. The inner
 * namespace keeps name::Form1, a string, apart from the class rummix::Form1; a using directive for
 * it inside rummix would make that word ambiguous. The order here decides nothing on screen, as
 * menus take theirs from kMenuBar.
 */
#pragma once
// The names of the main window's controls, menus and menu items: the one
// list that the window, the features that attach to it and the tests share.
// Each constant is spelled as the objectName it stands for, in its own letter
// case, so `form.action(name::Text_Find)` reads as the item it finds. Menus
// and items the program adds of its own accord carry names beginning "mnu".
namespace rummix::name {

// Controls.
inline constexpr const char* Form1 = "Form1";
// The InterActive dialog gives its own label this objectName as well. findChild searches all
// descendants by default, so the search has to start at the window whose label is meant. The label
// numbers follow no order in this list: 1, 6, 7, 9, then 2, 3 and 4.
inline constexpr const char* Label1 = "Label1";
inline constexpr const char* ReDefTargetFile = "ReDefTargetFile";
inline constexpr const char* Target_FileNameBox = "Target_FileNameBox";
inline constexpr const char* Label6 = "Label6";
inline constexpr const char* ReDef_SourceFile = "ReDef_SourceFile";
inline constexpr const char* FileBox_Name = "FileBox_Name";
inline constexpr const char* Label7 = "Label7";
inline constexpr const char* file_Date_box = "file_Date_box";
inline constexpr const char* Command2 = "Command2";  // "Web"
inline constexpr const char* Command8 = "Command8";  // "Append to"
// One letter short of Copy2Trgt, which is a Help item; this one is a control.
inline constexpr const char* Cpy2Trgt = "Cpy2Trgt";  // "Copy to"
// Begins with a small letter, unlike the other Command names, and the lookup tells the two cases
// apart.
inline constexpr const char* command1 = "command1";  // "Clear All"
inline constexpr const char* Print_Pad_text = "Print_Pad_text";
inline constexpr const char* FileProcessingOptionMode = "FileProcessingOptionMode";
inline constexpr const char* FastMode = "FastMode";
inline constexpr const char* Label9 = "Label9";
inline constexpr const char* Command4 = "Command4";  // "GO" / "STOP"
inline constexpr const char* Command3 = "Command3";  // "Find1"
inline constexpr const char* Command5 = "Command5";  // "Find2"
inline constexpr const char* Command6 = "Command6";  // "Find3"
inline constexpr const char* Find_textWindow = "Find_textWindow";
inline constexpr const char* find_text = "find_text";
inline constexpr const char* Label2 = "Label2";
// Small first letter here, capital in Also_Text2; copying one to make the other misses the object.
inline constexpr const char* also_Text1 = "also_Text1";
inline constexpr const char* Label3 = "Label3";
inline constexpr const char* Also_Text2 = "Also_Text2";
inline constexpr const char* Label4 = "Label4";
inline constexpr const char* And_Not1 = "And_Not1";
inline constexpr const char* HeaderBar = "HeaderBar";
inline constexpr const char* Text2 = "Text2";
inline constexpr const char* Pad_text = "Pad_text";
// Status_Bar and StatusBar1 are separate names, so neither can stand in for the other in a lookup.
inline constexpr const char* Status_Bar = "Status_Bar";
inline constexpr const char* StatusBar1 = "StatusBar1";
// BankLbl1..4, Bank1select..4select, File1Button..File20Button and
// File21button..File40button are numbered: see the functions below.

// File menu.
inline constexpr const char* mnuFile = "mnuFile";
inline constexpr const char* File_Append = "File_Append";
inline constexpr const char* File_Copy = "File_Copy";
// A menu inside mnuFile, although both read "File", so it is found with Form1::menu() and not with
// action().
inline constexpr const char* mnuFileSub = "mnuFileSub";
inline constexpr const char* mnuCommandLine = "mnuCommandLine";
inline constexpr const char* Select_Source_file = "Select_Source_file";
inline constexpr const char* Select_Target_File = "Select_Target_File";
inline constexpr const char* Filesubsearch = "Filesubsearch";
inline constexpr const char* mnuMakeDirectory = "mnuMakeDirectory";
inline constexpr const char* FilePrintOptions = "FilePrintOptions";
// Also a menu, holding the four send items that follow it.
inline constexpr const char* FileSend = "FileSend";
inline constexpr const char* msword_SendPadText = "msword_SendPadText";
inline constexpr const char* MSWordSendTempRmx = "MSWordSendTempRmx";
inline constexpr const char* callMSExcelText = "callMSExcelText";
inline constexpr const char* CallMSExcelFile = "CallMSExcelFile";
// A separate action from mnuExitTop on the bar: connecting or disabling one leaves the other as it
// is.
inline constexpr const char* mnuExit = "mnuExit";

// Edit menu.
inline constexpr const char* mnuEdit = "mnuEdit";
inline constexpr const char* EditMenu_Clr = "EditMenu_Clr";
inline constexpr const char* Copy_Text = "Copy_Text";
inline constexpr const char* mnuEditIni = "mnuEditIni";
inline constexpr const char* mnuReReadIni = "mnuReReadIni";
inline constexpr const char* Paste_Text = "Paste_Text";
inline constexpr const char* Paste_TimeDate = "Paste_TimeDate";
inline constexpr const char* mnuPasteTimeDateSource = "mnuPasteTimeDateSource";
inline constexpr const char* Sel_All = "Sel_All";

// Format menu.
inline constexpr const char* mnuFormat = "mnuFormat";
inline constexpr const char* mnuFontSizes = "mnuFontSizes";
inline constexpr const char* mnuFontSize5 = "mnuFontSize5";
inline constexpr const char* mnuFontSize6 = "mnuFontSize6";
// The digits are 8.5 without its point, which an identifier cannot hold. mnuFontSize10 beside it
// is a plain 10, so no single rule reads the size off the name.
inline constexpr const char* mnuFontSize85 = "mnuFontSize85";
inline constexpr const char* mnuFontSize10 = "mnuFontSize10";
inline constexpr const char* mnuFontSize12 = "mnuFontSize12";
inline constexpr const char* mnuFontSize14 = "mnuFontSize14";
inline constexpr const char* mnuFontSize16 = "mnuFontSize16";
inline constexpr const char* mnuFontFaces = "mnuFontFaces";
inline constexpr const char* mnuFontArial = "mnuFontArial";
inline constexpr const char* mnuFontCourier = "mnuFontCourier";
inline constexpr const char* mnuFontTimes = "mnuFontTimes";
// The one entry with a tick, so its checked state matters as well as the moment it is chosen.
inline constexpr const char* mnuHighlightTerms = "mnuHighlightTerms";

// Search menu.
inline constexpr const char* PadText_Search = "PadText_Search";
inline constexpr const char* Text_Find = "Text_Find";
inline constexpr const char* AlsoFind_text2 = "AlsoFind_text2";
inline constexpr const char* AlsoFind_text3 = "AlsoFind_text3";
inline constexpr const char* Text_FindNext = "Text_FindNext";
// Forms a pair with Set_PromptSearch, but both are plain items in the table, so no tick there
// tells which mode holds.
inline constexpr const char* SetNoPromptSearch = "SetNoPromptSearch";
inline constexpr const char* Set_PromptSearch = "Set_PromptSearch";

// Options menu.
inline constexpr const char* mnuOptions = "mnuOptions";
// Reads "Call Tips WINDOW", while OptionShowTips reads "Enable Tips of the Day"; the two names are
// easily swapped.
inline constexpr const char* Option_TipsShow = "Option_TipsShow";
inline constexpr const char* OptionShowTips = "OptionShowTips";
inline constexpr const char* definebrowser = "definebrowser";
inline constexpr const char* Option_Endings = "Option_Endings";
// A menu within mnuOptions, and mnuColor is in turn a menu within this one.
inline constexpr const char* mnuPreferences = "mnuPreferences";
inline constexpr const char* mnuColor = "mnuColor";
inline constexpr const char* mnuBackBlue = "mnuBackBlue";
inline constexpr const char* mnuBackGreen = "mnuBackGreen";
inline constexpr const char* mnuBackOrange = "mnuBackOrange";
inline constexpr const char* mnuBackYellow = "mnuBackYellow";
inline constexpr const char* DefineWebSearchOptions = "DefineWebSearchOptions";
inline constexpr const char* Preference_Define_WhereIs_Winword = "Preference_Define_WhereIs_Winword";
inline constexpr const char* Preference_Define_WhereIs_Excel = "Preference_Define_WhereIs_Excel";
inline constexpr const char* mnuDefineTempDir = "mnuDefineTempDir";
inline constexpr const char* mnuScreenPercent = "mnuScreenPercent";
// Back at the level of mnuOptions: the table places it after the Preferences menu, not in it.
inline constexpr const char* Opt_FileProccessing = "Opt_FileProccessing";

// The top-level "Rummix" menu.
inline constexpr const char* RummixHomePage = "RummixHomePage";
inline constexpr const char* BrowseRummix = "BrowseRummix";
inline constexpr const char* BrowseSearchables = "BrowseSearchables";

// Help menu, in menu order.
inline constexpr const char* Help_Menu = "Help_Menu";
// The first Help item. The menu on the bar that also reads "Rummix" is RummixHomePage.
inline constexpr const char* Rummix = "Rummix";
inline constexpr const char* Apnd2trgt = "Apnd2trgt";
inline constexpr const char* Help_BankSelect = "Help_BankSelect";
inline constexpr const char* Help_Command_Line = "Help_Command_Line";
inline constexpr const char* helpBookmarks = "helpBookmarks";
inline constexpr const char* Copy2Trgt = "Copy2Trgt";
inline constexpr const char* Help_CSV = "Help_CSV";
inline constexpr const char* HelpDragDropSourceTarget = "HelpDragDropSourceTarget";
// A menu within Help_Menu. The two names after it are its items, and then the list returns to
// Help_Menu's own.
inline constexpr const char* Help_Favorite_ButtonsMenu = "Help_Favorite_ButtonsMenu";
inline constexpr const char* Help_UseFileButtons = "Help_UseFileButtons";
inline constexpr const char* Help_FileButtonDragDrop = "Help_FileButtonDragDrop";
// Reads "Find Results Window"; the topic that reads "Search Results Window" is
// HelpSearchResultsWindow.
inline constexpr const char* Help_Results_Window = "Help_Results_Window";
inline constexpr const char* Help_Find_Parameters = "Help_Find_Parameters";
inline constexpr const char* Help_Find123 = "Help_Find123";
inline constexpr const char* Help_HeaderText = "Help_HeaderText";
inline constexpr const char* Help_NewThisVersion = "Help_NewThisVersion";
inline constexpr const char* HelpOnPrint = "HelpOnPrint";
inline constexpr const char* Help_PrinterFonts = "Help_PrinterFonts";
inline constexpr const char* Help_Printer_Setup = "Help_Printer_Setup";
inline constexpr const char* Help_Screen_Size = "Help_Screen_Size";
inline constexpr const char* HelpSearchResultsWindow = "HelpSearchResultsWindow";
inline constexpr const char* HelpSearchTheWeb = "HelpSearchTheWeb";
inline constexpr const char* Help_SentenceEdings = "Help_SentenceEdings";
inline constexpr const char* Help_SentenceMode = "Help_SentenceMode";
inline constexpr const char* Help_Source_File = "Help_Source_File";
inline constexpr const char* Help_Sub_Search = "Help_Sub_Search";
inline constexpr const char* Help_Target_File = "Help_Target_File";
inline constexpr const char* HelpTips = "HelpTips";
inline constexpr const char* Help_Right_Mouse_Click = "Help_Right_Mouse_Click";
inline constexpr const char* WelbHelpPages = "WelbHelpPages";
inline constexpr const char* About = "About";

// The top-level "Exit " item.
inline constexpr const char* mnuExitTop = "mnuExitTop";

}  // namespace rummix::name
