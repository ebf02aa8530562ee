/*
 * Shows one topic of the help file in a read-only window with a way on to the web pages.
 * show_help_topic builds the window, reads the topic, reports a read error, fills the text in and
 * only then runs the window modally. The window itself reads no help file; it gets its bytes
 * through set_topic_text. State and desktop are held by reference for the web button and must
 * outlive the window.
 */
#include "gui/help/help_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/external/pages.h"
#include "core/help/topics.h"
#include "gui/app/form1.h"
#include "gui/external/browser.h"
#include "gui/platform/desktop.h"
#include "gui/search/display_text.h"

namespace rummix {

namespace {

constexpr std::uint32_t kLightGrey = 0x00E0E0E0;
// Colours here are written blue, green, red from the high byte down: 0x00FF0000 has FF for blue
// and nothing for green and red.
constexpr std::uint32_t kBlueText = 0x00FF0000;

// Places a window at the given twips from the screen's top and left edges.
void place_from_screen_corner(QWidget* w, int twips_from_edge) {
    // Without a primary screen the offset counts from 0,0. Otherwise the screen's own corner is
    // added, as it need not lie at 0,0 on a desktop of several screens.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint corner = screen ? screen->geometry().topLeft() : QPoint();
    w->move(corner + QPoint(px(twips_from_edge), px(twips_from_edge)));
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent, AppState& state, Desktop& desktop)
    : QDialog(parent), state_(state), desktop_(desktop) {
    setObjectName(QStringLiteral("Help_Window"));
    setWindowTitle(QStringLiteral("Rummix's Help Window"));
    setAccessibleName(windowTitle());
    QPalette back = palette();
    back.setColor(QPalette::Window, colour_from_bgr(kLightGrey));
    setPalette(back);
    setAutoFillBackground(true);
    resize(px(9600), px(6600));

    auto* layout = new QHBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("Text_DisplayBox"));
    text_->setAccessibleName(QStringLiteral("Help text"));
    text_->setReadOnly(true);
    // Must follow setReadOnly, which sets these flags itself and leaves selection by mouse only.
    // The keyboard flag is what makes the text selectable without a mouse.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The box wraps lines at its own width by default, so no text is out of reach to the right.
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setFont(sans_font(9.75));
    QPalette blue = text_->palette();
    blue.setColor(QPalette::Text, colour_from_bgr(kBlueText));
    text_->setPalette(blue);
    layout->addWidget(text_, 1);
    text_->setFocus();  // Select All and Copy work from the keyboard at once

    auto* column = new QVBoxLayout;
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("Done_Command"));
    done->setAccessibleName(done->text());
    auto* web = new QPushButton(QStringLiteral("Web Pages"), this);
    web->setObjectName(QStringLiteral("callWebPageHelp"));
    web->setAccessibleName(web->text());
    column->addWidget(done);
    column->addWidget(web);
    column->addStretch();
    layout->addLayout(column);
    done->setDefault(true);

    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(web, &QPushButton::clicked, this, &HelpWindow::open_web_pages);
}

void HelpWindow::set_topic_text(const std::string& bytes) {
    text_->setPlainText(display_text(bytes));
    // Puts the cursor, and with it the view, at the top of the topic.
    text_->moveCursor(QTextCursor::Start);
}

// The web help page (the help window's own address of it) in the browser.
void HelpWindow::open_web_pages() {
    // The address is worked out at each click from the current settings. Nothing here closes the
    // help window, so the topic stays open beside the browser.
    browse_address(this, state_, desktop_,
                   web::page_address(state_.settings, WebHelpWindowPage, state_.program_dir),
                   "Call Web Browser Help Pages with HTTP:// address");
}

void show_help_topic(QWidget* parent, AppState& state, Desktop& desktop, const std::string& marker) {
    HelpWindow window(parent, state, desktop);
    {
        // Text and error come back together. An error is reported while the window is still
        // hidden, and the text is set in either case, so a failed read still opens the window with
        // whatever was read.
        help::TopicText topic = help::read_help_topic(help::help_file_path(state.program_dir), marker);
        if (topic.error)
            desktop.message_box(
                QString::fromStdString(help::help_failure_message(topic.error, state.program_dir)));
        window.set_topic_text(topic.text);
    }  // the bytes go before the window shows them
    // Comes before the window is shown, so that it opens here and is not centred over its parent:
    // 200 twips are about 13 pixels at 96 dots per inch.
    place_from_screen_corner(&window, 200);
    desktop.show_modal(&window);
}

}  // namespace rummix
