/*
 * Shows tips one window at a time and lets the user step on, stop, or turn the tips off. Here the
 * prompt text of the shared state is the signal between window and loop: "YES" asks for another
 * tip and "NO" ends the series. Each tip gets a new window from show_tip_once, and the buttons
 * store the next tip number in the program directory before closing, so the position does not
 * depend on the window. The two loops differ in when they start and what ends them.
 */
#include "gui/help/tips_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/config/writer.h"
#include "gui/app/form1.h"
#include "gui/app/qt_text.h"
#include "gui/help/pictures.h"
#include "gui/platform/desktop.h"
#include "gui/search/display_text.h"

namespace rummix {

namespace {

constexpr std::uint32_t kLightGrey = 0x00E0E0E0;
constexpr std::uint32_t kBlueText = 0x00FF0000;

}  // namespace

// The tip is used only while the window is built, apart from its number, which is copied for
// close_with. The grid has three columns: picture, tip and buttons above, and below them the check
// box across the first two with the tip number in the third.
TipOfTheDay::TipOfTheDay(QWidget* parent, AppState& state, Desktop& desktop, const help::TipChoice& tip)
    : QDialog(parent), state_(state), desktop_(desktop), number_(tip.number) {
    setObjectName(QStringLiteral("TipOfTheDay"));
    setWindowTitle(QStringLiteral("TIP OF THE DAY"));
    setAccessibleName(windowTitle());
    QPalette back = palette();
    back.setColor(QPalette::Window, colour_from_bgr(kLightGrey));
    setPalette(back);
    setAutoFillBackground(true);

    auto* grid = new QGridLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setAccessibleName(QStringLiteral("Rummix icon"));
    picture->setPixmap(program_picture(48));
    grid->addWidget(picture, 0, 0, Qt::AlignTop);

    tip_box_ = new QPlainTextEdit(this);
    tip_box_->setObjectName(QStringLiteral("TipBox"));
    tip_box_->setAccessibleName(QStringLiteral("Tip"));
    tip_box_->setReadOnly(true);
    tip_box_->setFocusPolicy(Qt::ClickFocus);  // the keyboard starts on DONE; Tab goes to Next Tip
    tip_box_->setFont(sans_font(9.75));
    QPalette blue = tip_box_->palette();
    blue.setColor(QPalette::Text, colour_from_bgr(kBlueText));
    tip_box_->setPalette(blue);
    tip_box_->setMinimumSize(px(5400), px(1800));
    tip_box_->setPlainText(display_text(tip.text));
    grid->addWidget(tip_box_, 0, 1);

    auto* buttons = new QVBoxLayout;
    auto* done = new QPushButton(QStringLiteral("DONE"), this);
    done->setObjectName(QStringLiteral("OK_Button"));
    done->setAccessibleName(done->text());
    auto* next = new QPushButton(QStringLiteral("Next Tip"), this);
    next->setObjectName(QStringLiteral("Next_Tip"));
    next->setAccessibleName(next->text());
    buttons->addWidget(done);
    buttons->addWidget(next);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2);
    done->setDefault(true);
    done->setFocus();

    auto* show_row = new QHBoxLayout;
    check_ = new QCheckBox(this);
    check_->setObjectName(QStringLiteral("Check1"));
    // The check box has no text of its own, the caption being a separate label, so a screen reader
    // needs the name set here.
    check_->setAccessibleName(QStringLiteral("Show Tips of the Day"));
    check_->setChecked(true);
    auto* check_label = new QLabel(QStringLiteral("Show Tips of the Day"), this);
    check_label->setObjectName(QStringLiteral("Label2"));
    check_label->setBuddy(check_);
    show_row->addWidget(check_);
    show_row->addWidget(check_label);
    show_row->addStretch();
    grid->addLayout(show_row, 1, 0, 1, 2);

    label_ = new QLabel(QStringLiteral("TIP 3"), this);  // its designed caption until a tip is found
    label_->setObjectName(QStringLiteral("Label1"));
    // Its text is a value ("TIP 3"): screen readers read the text as the
    // label's name, and what it is from the description.
    label_->setAccessibleDescription(QStringLiteral("Tip number"));
    // With tip 7 found the label reads "TIP 7". A tip that is not found does not keep the window
    // from opening; only tip.error does that, in show_tip_once.
    if (tip.found) label_->setText(QStringLiteral("TIP ") + QString::number(tip.number));
    grid->addWidget(label_, 1, 2, Qt::AlignRight);

    connect(next, &QPushButton::clicked, this, [this] { close_with("YES", help::kNextTipLocation); });
    connect(done, &QPushButton::clicked, this, [this] { close_with("NO", help::kDoneTipLocation); });
    connect(check_, &QCheckBox::toggled, this, &TipOfTheDay::check_changed);
}

// DONE and Next Tip both end here and both move the counter on; they differ in the answer and in
// the location named in an error message.
void TipOfTheDay::close_with(const char* answer, const char* location) {
    state_.prompt_text = answer;
    if (Error e = help::write_tip_counter(state_.program_dir, help::next_tip_number(number_))) {
        desktop_.message_box(q(common_error_message(e, location)));
        // Replaces the answer set above, so a "YES" does not carry the series on when the counter
        // could not be stored. The window closes all the same.
        state_.prompt_text = "NO";
    }
    accept();
}

void TipOfTheDay::check_changed(bool checked) {
    // Only taking the tick away is acted on; ticking the box returns at once and writes nothing.
    if (checked) return;
    // Adds a line to the stored configuration only: state_.settings.show_tips keeps its value
    // here.
    if (Error e = config::append_config(state_.program_dir, {config::do_not_show_tips_line()})) {
        desktop_.message_box(q(common_error_message(e, help::kCheckTipsLocation)));
        state_.prompt_text = "NO";
        // Closes the window without close_with, so the tip counter stays as it is after this
        // failure.
        reject();
        return;
    }
    state_.prompt_text = "NO";
}

void show_tip_once(QWidget* parent, AppState& state, Desktop& desktop) {
    const help::TipChoice tip = help::choose_tip(state.program_dir);
    if (tip.error) {
        desktop.message_box(q(common_error_message(tip.error, tip.error.location)));
        // Ends either loop; otherwise the same failure could be reported again and again.
        state.prompt_text = "NO";
        // The counter is written back (made, when it was missing) in the
        // program directory, reported under the step that failed; with none
        // there is no place for it.
        if (state.program_dir.empty()) return;
        // Stores the number as it came, without next_tip_number: no tip was shown, so none is to
        // be passed over.
        if (Error e = help::write_tip_counter(state.program_dir, tip.number))
            desktop.message_box(q(common_error_message(e, tip.error.location)));
        return;
    }
    TipOfTheDay window(parent, state, desktop, tip);
    desktop.show_modal(&window);
}

void show_tips_at_startup(QWidget* parent, AppState& state, Desktop& desktop) {
    // The setting is tested before the first tip, so with tips turned off no window opens. The
    // prompt text is read only after a tip has run, so a value left from earlier cannot prevent
    // the first one.
    while (state.settings.show_tips) {
        show_tip_once(parent, state, desktop);
        if (state.prompt_text != "YES") break;
    }
}

void show_tips_on_request(QWidget* parent, AppState& state, Desktop& desktop) {
    // Asked for from the menu, a tip is shown at least once, whatever show_tips says. Only "NO"
    // ends this loop, while the one at startup goes on only for "YES".
    do {
        show_tip_once(parent, state, desktop);
    } while (state.prompt_text != "NO");
}

void enable_tips(AppState& state, Desktop& desktop) {
    // Success is silent and opens no tip. Like the check box, this adds a configuration line and
    // leaves the settings in memory alone.
    if (Error e = config::append_config(state.program_dir, {config::do_show_tips_line()}))
        desktop.message_box(q(e.description + "  in Module  " + help::kEnableTipsLocation));
}

}  // namespace rummix
