/*
 * Builds the main window in code: the controls at fixed places given in twips, the menus from the
 * kMenuBar table, and a status bar of eight panels. Each control and menu item gets an object
 * name, and the rest of the program reaches them by it through line_edit, button, label, action
 * and menu, which stop the program when a name is missing. Menu items start disabled until a
 * feature enables them. Afterwards the window itself handles the choice of bank, the background
 * colour and the close request, which it passes on as a signal.
 */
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
#include "gui/app/menus.h"
#include "gui/app/names.h"

namespace rummix {

// The low byte is red and the third byte blue; the top byte is ignored. So 0x00FFFFC0 becomes red
// 0xC0, green 0xFF, blue 0xFF, a pale cyan.
QColor colour_from_bgr(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// The style hint lets the toolkit pick another sans serif face where the named family is not
// installed.
QFont sans_font(double point_size, bool bold) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(point_size);
    f.setBold(bold);
    return f;
}

namespace {

// These are in the byte order colour_from_bgr takes, not the RRGGBB order of web colours.
constexpr std::uint32_t kDesignBackground = 0x00FFFFC0;
constexpr std::uint32_t kGrey = 0x00C0C0C0;
constexpr std::uint32_t kGreenLight = 0x0000FF00;
constexpr std::uint32_t kBlack = 0x00000000;

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

// Widgets of different kinds paint their background from different palette roles, so all three get
// the colour. Without fore the text colour stays as it was. The fill must be switched on because a
// label, for one, otherwise lets its parent show through.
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

// The object name is what must_find and the accessibility code look for, so it must be exact. With
// TabFocus a click does not take the keyboard focus away from the box being typed in.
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

}  // namespace

// The order matters. apply_background needs the central widget and looks up four labels by name,
// and name_controls_for_accessibility looks up controls as far as the status bar, so both come
// after the three build steps.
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
    // The resize covers the whole window, so the heights of the two bars are added to the 8100
    // twips meant for the client area.
    resize(px(13275), px(8100) + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

// Creation order counts here: it gives the tab order, and of two controls that overlap the later
// one lies on top.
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
        // The lights and their buttons start at 7440, 7680, 7920 and 8160 twips. Each is 255 wide,
        // so neighbours share 15 twips and their borders meet.
        const int left = 7440 + 240 * b;
        QLabel* l = make_label(c, bank_light_name(b + 1).constData(), QString(), left, 960, 255, 135, false);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        // This sets the starting colour and nothing more; select_bank is what records the bank in
        // state_ and hides the other banks' file buttons.
        set_colours(l, b == 0 ? kGreenLight : kBlack);
        bank_lights_[b] = l;

        QPushButton* s =
            make_button(c, bank_select_name(b + 1).constData(), QString::number(b + 1), left, 1080, 255, 735);
        s->setStyleSheet(QStringLiteral("padding: 0px;"));
        // b is captured by value and counts from 0, while select_bank counts from 1.
        connect(s, &QPushButton::clicked, this, [this, b] { select_bank(b + 1); });
    }

    // The forty file buttons: four banks over the same ten places.
    static const int lefts[5] = {120, 1560, 3000, 4440, 5880};
    for (int n = 1; n <= kFileButtons; ++n) {
        // The place repeats every ten buttons, in two rows of five. For n = 17, place_no is 6,
        // which gives the second column (1560) of the lower row (1440).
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
    // This box lies over the left part of the header bar. An explicit hide holds when the window
    // is shown, so it stays out of sight until something shows it.
    make_box(c, name::Text2, 1080, 2760, 2655, 285)->hide();

    // The Search Results Window.
    pad_text_ = new QPlainTextEdit(c);
    pad_text_->setObjectName(QLatin1String(name::Pad_text));
    pad_text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    pad_text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pad_text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pad_text_->setFont(sans_font(8.25));
    // In this byte order the text is blue on white; the status box below gets pale yellow on dark
    // green.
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

// The table is worked through from top to bottom, and an entry's parent menu is looked up by name.
// A menu must therefore stand before its own entries, or the lookup in menu ends the program.
// Entries without a parent go straight on the bar.
void Form1::build_menus() {
    QMenuBar* bar = menuBar();
    for (const MenuEntry& e : kMenuBar) {
        QMenu* in = e.in ? menu(e.in) : nullptr;
        const QString text = QString::fromUtf8(e.text);
        if (e.kind == MenuEntry::Menu) {
            QMenu* m = in ? in->addMenu(text) : bar->addMenu(text);
            m->setObjectName(QLatin1String(e.name));
            continue;
        }
        QAction* a = in ? in->addAction(text) : bar->addAction(text);
        a->setObjectName(QLatin1String(e.name));
        // PortableText reads the key names in their fixed English form, whatever the user's
        // language.
        if (e.key) a->setShortcut(QKeySequence(QLatin1String(e.key), QKeySequence::PortableText));
        // A Ticked entry starts out ticked; a feature whose setting is off has to clear it.
        if (e.kind == MenuEntry::Ticked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        // Each feature enables the items it serves when it attaches.
        a->setEnabled(false);
    }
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
    // set_panel walks through all eight panels, so they must all exist before its first call;
    // hence the second loop.
    for (int i = 1; i <= 8; ++i) set_panel(i, QString(), 1000);
}

// n runs from 1 to 8. The width is kept on the label itself, in twips, and every panel is placed
// anew because a change in one moves those to its right. With a gap of 2 pixels, first widths of
// 100 and 50 pixels put the third panel at 154. A panel not yet given a width reads as 0.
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
    // The search goes through all levels below the owner and matches both type and name, so a
    // control of another class under the same name is not found.
    T* found = owner->findChild<T*>(QLatin1String(object_name));
    if (!found) qFatal("Form1 has no %s named \"%s\"", T::staticMetaObject.className(), object_name);
    return found;
}

}  // namespace

// Each call searches the tree again, so a caller that needs a control often can keep the pointer
// for as long as this window lives.
QLineEdit* Form1::line_edit(const char* n) const { return must_find<QLineEdit>(this, n); }
QPushButton* Form1::button(const char* n) const { return must_find<QPushButton>(this, n); }
QLabel* Form1::label(const char* n) const { return must_find<QLabel>(this, n); }
QAction* Form1::action(const char* n) const { return must_find<QAction>(this, n); }
QMenu* Form1::menu(const char* n) const { return must_find<QMenu>(this, n); }

// The spelling changes after 20: File20Button, but File21button. Lookups by object name are case
// sensitive, so names should be made here rather than put together elsewhere.
QByteArray file_button_name(int n) {
    return "File" + QByteArray::number(n) + (n <= 20 ? "Button" : "button");
}
QByteArray bank_light_name(int b) { return "BankLbl" + QByteArray::number(b); }
QByteArray bank_select_name(int b) { return "Bank" + QByteArray::number(b) + "select"; }

// A number outside 1 to 4 is ignored and leaves the current bank in place. Otherwise the lights,
// state_, the panel text and the visible buttons all change together, and so stay in step.
void Form1::select_bank(int b) {
    if (b < 1 || b > 4) return;
    for (int i = 0; i < 4; ++i) {
        set_colours(bank_lights_[i], i + 1 == b ? kGreenLight : kBlack);
        // What the green light tells a sighted user, for screen readers.
        bank_lights_[i]->setAccessibleDescription(i + 1 == b ? QStringLiteral("lit") : QString());
    }
    state_.current_bank = b;
    // This is the sixth panel. Setting the text directly keeps the width it was last given.
    panels_[5]->setText(QStringLiteral("Bank %1").arg(b));
    // Buttons 1 to 10 give bank 1 and 11 to 20 give bank 2: (10 - 1) / 10 + 1 is 1, (11 - 1) / 10
    // + 1 is 2.
    for (int n = 1; n <= kFileButtons; ++n) file_buttons_[n - 1]->setVisible((n - 1) / 10 + 1 == b);
}

// The colour goes on the client area, not on the whole window, so the menu bar and status bar keep
// theirs. The four labels named here fill their own background and must be given the new colour
// too, while the AND and NOT labels have no fill and let the client area show through.
void Form1::apply_background(std::uint32_t bgr) {
    background_ = bgr;
    QPalette p = palette();
    p.setColor(QPalette::Window, colour_from_bgr(bgr));
    centralWidget()->setPalette(p);
    centralWidget()->setAutoFillBackground(true);
    for (const char* name : {"Label1", "Label6", "Label7", "Find_textWindow"}) set_colours(label(name), bgr);
}

// Accepting the event lets the window close. What follows from that is left to whoever is
// connected to closeRequested; Application ends the program there.
void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closeRequested();
}

}  // namespace rummix
