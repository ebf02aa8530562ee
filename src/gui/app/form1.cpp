#include "gui/app/form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

#include "core/app/startup.h"
#include "gui/app/accessible_names.h"
#include "gui/app/names.h"

namespace rummix {

QColor colour_from_bgr(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QFont sans_font(double point_size, bool bold) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(point_size);
    f.setBold(bold);
    return f;
}

namespace {

constexpr std::uint32_t kDesignBackground = 0x00FFFFC0;
constexpr std::uint32_t kGrey = 0x00C0C0C0;
constexpr std::uint32_t kGreenLight = 0x0000FF00;
constexpr std::uint32_t kBlack = 0x00000000;

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

void set_colours(QWidget* w, std::uint32_t back, std::optional<std::uint32_t> fore = std::nullopt) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour_from_bgr(back));
    p.setColor(QPalette::Base, colour_from_bgr(back));
    p.setColor(QPalette::Button, colour_from_bgr(back));
    if (fore) {
        p.setColor(QPalette::WindowText, colour_from_bgr(*fore));
        p.setColor(QPalette::Text, colour_from_bgr(*fore));
    }
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QPushButton* make_button(QWidget* parent, const char* name, const QString& caption, int left, int top,
                         int width, int height) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFont(sans_font(8.25));
    b->setFocusPolicy(Qt::TabFocus);
    place(b, left, top, width, height);
    return b;
}

QLabel* make_label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                   int height, bool bold) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(sans_font(8.25, bold));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(l, left, top, width, height);
    return l;
}

QLineEdit* make_box(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFont(sans_font(8.25));
    place(e, left, top, width, height);
    return e;
}

QAction* add_item(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key = {}) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) a->setShortcut(key);
    a->setEnabled(false);
    return a;
}

QMenu* add_menu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    return m;
}

QMenu* add_submenu(QMenu* parent, const char* name, const QString& caption) {
    QMenu* m = parent->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    return m;
}

}  // namespace

Form1::Form1(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
    setObjectName(QLatin1String(name::Form1));
    setWindowTitle(QLatin1String(kMainCaption));
    // The form's own font is that of its client area; the menu bar and the
    // status bar keep the desktop's.
    QFont form_font(QStringLiteral("Courier New"));
    form_font.setPointSize(12);
    form_font.setBold(true);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Form1_client"));
    central->setFont(form_font);
    setCentralWidget(central);
    build_controls(central);
    build_menus();
    build_status_bar();
    apply_background(kDesignBackground);
    name_controls_for_accessibility(*this);

    // Client area of the design (the results window ends near 8052 twips),
    // with the menu bar above and the status bar below it.
    central->setMinimumSize(px(2000), px(2000));
    resize(px(13275), px(8100) + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

void Form1::build_controls(QWidget* c) {
    // SOURCE and TARGET files.
    make_label(c, name::Label1, QStringLiteral("TARGET File "), 960, 0, 1332, 252, false);
    make_button(c, name::ReDefTargetFile, QStringLiteral(">"), 240, 240, 252, 300);
    make_box(c, name::Target_FileNameBox, 480, 240, 2655, 285);
    make_label(c, name::Label6, QStringLiteral("SOURCE File "), 4200, 0, 1212, 252, false);
    make_button(c, name::ReDef_SourceFile, QStringLiteral(">"), 3480, 240, 252, 300);
    make_box(c, name::FileBox_Name, 3720, 240, 2655, 285);
    make_label(c, name::Label7, QStringLiteral("SOURCE File Date "), 6600, 0, 1812, 252, false);
    set_colours(make_box(c, name::file_Date_box, 6480, 240, 1812, 288), kGrey);
    make_button(c, name::Command2, QStringLiteral("Web"), 8520, 240, 735, 390);

    // Commands on the results.
    make_button(c, name::Command8, QStringLiteral("Append to"), 240, 600, 1332, 252);
    make_button(c, name::Cpy2Trgt, QStringLiteral("Copy to"), 1680, 600, 1452, 252);
    make_button(c, name::command1, QStringLiteral("Clear All"), 3360, 720, 855, 270);
    make_button(c, name::Print_Pad_text, QStringLiteral("Print"), 4320, 720, 735, 270);
    make_button(c, name::FileProcessingOptionMode, QStringLiteral("Mode"), 5160, 720, 735, 270);
    make_button(c, name::FastMode, QStringLiteral("Fast"), 8520, 720, 735, 270);

    // Banks and their lights.
    make_label(c, name::Label9, QStringLiteral("Bank Select"), 7455, 720, 1005, 255, false);
    for (int b = 0; b < 4; ++b) {
        const int left = 7440 + 240 * b;
        QLabel* l = make_label(c, bank_light_name(b + 1).constData(), QString(), left, 960, 255, 135, false);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        set_colours(l, b == 0 ? kGreenLight : kBlack);
        bank_lights_[b] = l;

        QPushButton* s =
            make_button(c, bank_select_name(b + 1).constData(), QString::number(b + 1), left, 1080, 255, 735);
        s->setStyleSheet(QStringLiteral("padding: 0px;"));
        connect(s, &QPushButton::clicked, this, [this, b] { select_bank(b + 1); });
    }

    // The forty file buttons: four banks over the same ten places.
    static const int lefts[5] = {120, 1560, 3000, 4440, 5880};
    for (int n = 1; n <= kFileButtons; ++n) {
        const int place_no = (n - 1) % 10;
        file_buttons_[n - 1] =
            make_button(c, file_button_name(n).constData(), QStringLiteral("File%1").arg(n),
                        lefts[place_no % 5], place_no < 5 ? 1080 : 1440, 1455, 375);
    }

    QPushButton* go = make_button(c, name::Command4, QStringLiteral("GO"), 8520, 1080, 732, 732);
    set_colours(go, 0x00FFC0C0);

    make_button(c, name::Command3, QStringLiteral("Find1"), 1080, 1920, 735, 300);
    make_button(c, name::Command5, QStringLiteral("Find2"), 3600, 1920, 735, 300);
    make_button(c, name::Command6, QStringLiteral("Find3"), 6120, 1920, 735, 300);

    // The search terms.
    QLabel* find = make_label(c, name::Find_textWindow, QStringLiteral("FIND"), 120, 2280, 732, 372, true);
    find->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    make_box(c, name::find_text, 600, 2280, 2070, 375);
    make_label(c, name::Label2, QStringLiteral("AND"), 2760, 2280, 435, 375, true)
        ->setAlignment(Qt::AlignVCenter);
    make_box(c, name::also_Text1, 3240, 2280, 1815, 375);
    make_label(c, name::Label3, QStringLiteral("AND"), 5160, 2280, 435, 375, true)
        ->setAlignment(Qt::AlignVCenter);
    make_box(c, name::Also_Text2, 5640, 2280, 1815, 375);
    make_label(c, name::Label4, QStringLiteral("NOT"), 7560, 2280, 435, 375, true)
        ->setAlignment(Qt::AlignVCenter);
    make_box(c, name::And_Not1, 8040, 2280, 1590, 375);

    QLineEdit* header = make_box(c, name::HeaderBar, 120, 2760, 10932, 396);
    set_colours(header, kGrey);
    make_box(c, name::Text2, 1080, 2760, 2655, 285)->hide();

    // The Search Results Window.
    pad_text_ = new QPlainTextEdit(c);
    pad_text_->setObjectName(QLatin1String(name::Pad_text));
    pad_text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    pad_text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pad_text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pad_text_->setFont(sans_font(8.25));
    set_colours(pad_text_, 0x00FFFFFF, 0x00FF0000);
    place(pad_text_, 120, 3360, 11172, 4692);

    // The status box, over the results window while in use.
    status_bar_ = new QPlainTextEdit(c);
    status_bar_->setObjectName(QLatin1String(name::Status_Bar));
    status_bar_->setReadOnly(true);
    status_bar_->setFont(sans_font(9.75));
    set_colours(status_bar_, 0x00008000, 0x00C0FFFF);
    place(status_bar_, 480, 4440, 9135, 1575);
    status_bar_->hide();

    // Controls are taken in tab order as the design lists them; the file and
    // bank buttons stay reachable by the mouse only.
    for (QPushButton* b : file_buttons_) b->setFocusPolicy(Qt::NoFocus);
}

void Form1::build_menus() {
    QMenuBar* bar = menuBar();

    QMenu* file = add_menu(bar, name::mnuFile, QStringLiteral("File"));
    add_item(file, name::File_Append, QStringLiteral("Append Search Results to Target"));
    add_item(file, name::File_Copy, QStringLiteral("CopySearch Results to Target"));
    QMenu* file_sub = add_submenu(file, name::mnuFileSub, QStringLiteral("File"));
    add_item(file_sub, name::mnuCommandLine, QStringLiteral("File  - Command  Line"));
    add_item(file_sub, name::Select_Source_file, QStringLiteral("&Select Source File"),
             QKeySequence(Qt::CTRL | Qt::Key_S));
    add_item(file_sub, name::Select_Target_File, QStringLiteral("Select &Target File"),
             QKeySequence(Qt::CTRL | Qt::Key_T));
    add_item(file_sub, name::Filesubsearch, QStringLiteral("Source  File = Last Search Results File "));
    add_item(file, name::mnuMakeDirectory, QStringLiteral("Make Directory"));
    add_item(file, name::FilePrintOptions, QStringLiteral("&Print "), QKeySequence(Qt::CTRL | Qt::Key_P));
    QMenu* send = add_submenu(file, name::FileSend, QStringLiteral("Send"));
    add_item(send, name::msword_SendPadText, QStringLiteral("Send Text Search Window --> MS Word"));
    add_item(send, name::MSWordSendTempRmx, QStringLiteral("Send File Created by Search --> MS Word"));
    add_item(send, name::callMSExcelText, QStringLiteral("Send Text Search Window--> MS Excel"));
    add_item(send, name::CallMSExcelFile, QStringLiteral("Send File  Created by Search --> MS Excel"));
    add_item(file, name::mnuExit, QStringLiteral("Exit"));

    QMenu* edit = add_menu(bar, name::mnuEdit, QStringLiteral("Edit"));
    add_item(edit, name::EditMenu_Clr, QStringLiteral("Clear All"));
    add_item(edit, name::Copy_Text, QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    add_item(edit, name::mnuEditIni, QStringLiteral("Edit Rummix INI file"));
    add_item(edit, name::mnuReReadIni, QStringLiteral("Re-Read RUMMIX.INI file"));
    add_item(edit, name::Paste_Text, QStringLiteral("Paste"));
    add_item(edit, name::Paste_TimeDate, QStringLiteral("Paste Time/Date"), QKeySequence(Qt::Key_F5));
    add_item(edit, name::mnuPasteTimeDateSource, QStringLiteral("Paste Time/Date/Source File Name"));
    add_item(edit, name::Sel_All, QStringLiteral("Select All"));

    QMenu* format = add_menu(bar, name::mnuFormat, QStringLiteral("Format"));
    QMenu* sizes = add_submenu(format, name::mnuFontSizes, QStringLiteral("Screen Fonts Size"));
    add_item(sizes, name::mnuFontSize5, QStringLiteral("Screen Font Size 5"));
    add_item(sizes, name::mnuFontSize6, QStringLiteral("Screen Font Size 6"));
    add_item(sizes, name::mnuFontSize85, QStringLiteral("Screen Font Size  8.5"));
    add_item(sizes, name::mnuFontSize10, QStringLiteral("Screen Font Size 10"));
    add_item(sizes, name::mnuFontSize12, QStringLiteral("Screen Font Size 12"));
    add_item(sizes, name::mnuFontSize14, QStringLiteral("Screen Font Size 14"));
    add_item(sizes, name::mnuFontSize16, QStringLiteral("Screen Font Size 16"));
    QMenu* faces = add_submenu(format, name::mnuFontFaces, QStringLiteral("Screen Font Face"));
    add_item(faces, name::mnuFontArial, QStringLiteral("Screen Font Arial"));
    add_item(faces, name::mnuFontCourier, QStringLiteral("Screen Font Courier New"));
    add_item(faces, name::mnuFontTimes, QStringLiteral("Screen Font Times, New Roman"));
    QAction* marks = add_item(format, name::mnuHighlightTerms, QStringLiteral("Highlight Search Terms"));
    marks->setCheckable(true);
    marks->setChecked(true);

    QMenu* search = add_menu(bar, name::PadText_Search, QStringLiteral("Search"));
    add_item(search, name::Text_Find, QStringLiteral("Find 1 within Search Window"),
             QKeySequence(Qt::SHIFT | Qt::Key_F1));
    add_item(search, name::AlsoFind_text2, QStringLiteral("Find 2  within Search Window"),
             QKeySequence(Qt::SHIFT | Qt::Key_F2));
    add_item(search, name::AlsoFind_text3, QStringLiteral("Find 3 within Search Window"),
             QKeySequence(Qt::SHIFT | Qt::Key_F3));
    add_item(search, name::Text_FindNext, QStringLiteral("Find Next within Search Window"),
             QKeySequence(Qt::Key_F3));
    add_item(search, name::SetNoPromptSearch, QStringLiteral("When Search Buffer  Full - Search to End "));
    add_item(search, name::Set_PromptSearch, QStringLiteral("When  Search Buffer Full - Prompt  Action"));

    QMenu* options = add_menu(bar, name::mnuOptions, QStringLiteral("Options"));
    add_item(options, name::Option_TipsShow, QStringLiteral("Call Tips WINDOW"));
    add_item(options, name::OptionShowTips, QStringLiteral("Enable Tips of the Day"));
    add_item(options, name::definebrowser, QStringLiteral("Define Web Browser"));
    add_item(options, name::Option_Endings, QStringLiteral("Define Sentence Endings"));
    QMenu* prefs = add_submenu(options, name::mnuPreferences, QStringLiteral("Preferences"));
    QMenu* colour = add_submenu(prefs, name::mnuColor, QStringLiteral("Color"));
    add_item(colour, name::mnuBackBlue, QStringLiteral("Background Blue"));
    add_item(colour, name::mnuBackGreen, QStringLiteral("Background Green"));
    add_item(colour, name::mnuBackOrange, QStringLiteral("Background Orange"));
    add_item(colour, name::mnuBackYellow, QStringLiteral("Background Yellow"));
    add_item(prefs, name::DefineWebSearchOptions, QStringLiteral("Define Web Search Options"));
    add_item(prefs, name::Preference_Define_WhereIs_Winword, QStringLiteral("Define Winword's Path"));
    add_item(prefs, name::Preference_Define_WhereIs_Excel, QStringLiteral("Define Excel's Path"));
    add_item(prefs, name::mnuDefineTempDir, QStringLiteral("Define Temp File Directory"));
    add_item(prefs, name::mnuScreenPercent, QStringLiteral("Set a Percent Screen Size"));
    add_item(options, name::Opt_FileProccessing, QStringLiteral("Processing File Options"));

    QMenu* rummix = add_menu(bar, name::RummixHomePage, QStringLiteral("Rummix"));
    add_item(rummix, name::BrowseRummix, QStringLiteral("Browse Rummix's Home Page"));
    add_item(rummix, name::BrowseSearchables, QStringLiteral("Browse Rummix Searchables"));

    // The help topics, in menu order; each opens its topic of the help file.
    QMenu* help = add_menu(bar, name::Help_Menu, QStringLiteral("Help"));
    add_item(help, name::Rummix, QStringLiteral("Rummix"));
    add_item(help, name::Apnd2trgt, QStringLiteral("Append to Target"));
    add_item(help, name::Help_BankSelect, QStringLiteral("Bank Select Buttons"));
    add_item(help, name::Help_Command_Line, QStringLiteral("Command Line File "));
    add_item(help, name::helpBookmarks, QStringLiteral("Browsing HTM Bookmarks Files"));
    add_item(help, name::Copy2Trgt, QStringLiteral("Copy to Traget"));
    add_item(help, name::Help_CSV, QStringLiteral("Comma Delimited Mode"));
    add_item(help, name::HelpDragDropSourceTarget, QStringLiteral("Drag and Drop Target && Source Files"));
    QMenu* fav = add_submenu(help, name::Help_Favorite_ButtonsMenu, QStringLiteral("Favorite File Buttons"));
    add_item(fav, name::Help_UseFileButtons, QStringLiteral("Use of Buttons"));
    add_item(fav, name::Help_FileButtonDragDrop, QStringLiteral("Drag /Drop Setup File Buttons"));
    add_item(help, name::Help_Results_Window, QStringLiteral("Find Results Window"));
    add_item(help, name::Help_Find_Parameters, QStringLiteral("Find  Parameters"));
    add_item(help, name::Help_Find123, QStringLiteral("Find 1, 2, and 3"));
    add_item(help, name::Help_HeaderText, QStringLiteral("Header Text"));
    add_item(help, name::Help_NewThisVersion, QStringLiteral("New this Version"));
    add_item(help, name::HelpOnPrint, QStringLiteral("Print"));
    add_item(help, name::Help_PrinterFonts, QStringLiteral("Printer Fonts"));
    add_item(help, name::Help_Printer_Setup, QStringLiteral("Printer Select"));
    add_item(help, name::Help_Screen_Size, QStringLiteral("Screen Size Options"));
    add_item(help, name::HelpSearchResultsWindow, QStringLiteral("Search Results Window"));
    add_item(help, name::HelpSearchTheWeb, QStringLiteral("Search the Web (Web Button)"));
    add_item(help, name::Help_SentenceEdings, QStringLiteral("Sentence Ending Options"));
    add_item(help, name::Help_SentenceMode, QStringLiteral("Sentence Mode Operation"));
    add_item(help, name::Help_Source_File, QStringLiteral("Source File"));
    add_item(help, name::Help_Sub_Search, QStringLiteral("Sub Search the Lines Found"));
    add_item(help, name::Help_Target_File, QStringLiteral("Target File"));
    add_item(help, name::HelpTips, QStringLiteral("Tips of the Day"));
    add_item(help, name::Help_Right_Mouse_Click, QStringLiteral("Right Mouse Click Key Help"));
    add_item(help, name::WelbHelpPages, QStringLiteral("Web Help Pages"));
    add_item(help, name::About, QStringLiteral("About"));

    QAction* exit_top = bar->addAction(QStringLiteral("Exit "));
    exit_top->setObjectName(QLatin1String(name::mnuExitTop));
    exit_top->setEnabled(false);
}

void Form1::build_status_bar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QLatin1String(name::StatusBar1));
    bar->setSizeGripEnabled(false);
    // The panels keep their own widths; what does not fit the window is cut
    // off at its right edge rather than widening the window.
    panel_strip_ = new QWidget(bar);
    panel_strip_->setObjectName(QStringLiteral("StatusBar1_panels"));
    panel_strip_->setMinimumWidth(0);
    const int height = QFontMetrics(sans_font(8.25, false)).height() + 6;
    panel_strip_->setFixedHeight(height);
    for (int i = 0; i < 8; ++i) {
        auto* p = new QLabel(panel_strip_);
        p->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        p->setFont(sans_font(8.25, false));
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        p->setIndent(3);
        panels_[i] = p;
    }
    bar->addWidget(panel_strip_, 1);
    for (int i = 1; i <= 8; ++i) set_panel(i, QString(), 1000);
}

void Form1::set_panel(int n, const QString& text, int width_twips) {
    panels_[n - 1]->setText(text);
    panels_[n - 1]->setProperty("width_twips", width_twips);
    int left = 0;
    for (QLabel* p : panels_) {
        const int w = px(p->property("width_twips").toInt());
        p->setGeometry(left, 0, w, panel_strip_->height());
        left += w + 2;
    }
}

namespace {

// A control or item the window does not have is a fault in the program, not
// a feature to switch off quietly: stop at once and name it.
template <typename T>
T* must_find(const QObject* owner, const char* object_name) {
    T* found = owner->findChild<T*>(QLatin1String(object_name));
    if (!found) qFatal("Form1 has no %s named \"%s\"", T::staticMetaObject.className(), object_name);
    return found;
}

}  // namespace

QLineEdit* Form1::line_edit(const char* n) const { return must_find<QLineEdit>(this, n); }
QPushButton* Form1::button(const char* n) const { return must_find<QPushButton>(this, n); }
QLabel* Form1::label(const char* n) const { return must_find<QLabel>(this, n); }
QAction* Form1::action(const char* n) const { return must_find<QAction>(this, n); }
QMenu* Form1::menu(const char* n) const { return must_find<QMenu>(this, n); }

QByteArray file_button_name(int n) {
    return "File" + QByteArray::number(n) + (n <= 20 ? "Button" : "button");
}
QByteArray bank_light_name(int b) { return "BankLbl" + QByteArray::number(b); }
QByteArray bank_select_name(int b) { return "Bank" + QByteArray::number(b) + "select"; }

void Form1::select_bank(int b) {
    if (b < 1 || b > 4) return;
    for (int i = 0; i < 4; ++i) {
        set_colours(bank_lights_[i], i + 1 == b ? kGreenLight : kBlack);
        // What the green light tells a sighted user, for screen readers.
        bank_lights_[i]->setAccessibleDescription(i + 1 == b ? QStringLiteral("lit") : QString());
    }
    state_.current_bank = b;
    panels_[5]->setText(QStringLiteral("Bank %1").arg(b));
    for (int n = 1; n <= kFileButtons; ++n) file_buttons_[n - 1]->setVisible((n - 1) / 10 + 1 == b);
}

void Form1::apply_background(std::uint32_t bgr) {
    background_ = bgr;
    QPalette p = palette();
    p.setColor(QPalette::Window, colour_from_bgr(bgr));
    centralWidget()->setPalette(p);
    centralWidget()->setAutoFillBackground(true);
    for (const char* name : {"Label1", "Label6", "Label7", "Find_textWindow"}) set_colours(label(name), bgr);
}

void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closeRequested();
}

}  // namespace rummix
