/*
 * Serves the menu items that change how the main window looks: its size as a percentage of the
 * screen, its background, and the font face and size of the results window and header bar. The
 * constructor connects the items to their handlers and watches the window's events, so that a
 * later resize can fit both controls again. Sizes are worked out in twips and turned into pixels
 * when applied. The object belongs to the form and goes with it.
 */
#include "gui/app/display_prefs.h"

#include <QAction>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>

#include "core/app/display.h"
#include "gui/app/form1.h"
#include "gui/app/inter_active.h"
#include "gui/platform/desktop.h"
#include "gui/platform/font_substitutes.h"

namespace rummix {

namespace {

// An item's index here is also its index into the matching value table (kBackgroundItems,
// kFaceWords and kFaceFamilies, kFontSizeItems), so the orders must agree.
const char* const kBackgroundItemNames[4] = {name::mnuBackBlue, name::mnuBackGreen, name::mnuBackOrange,
                                             name::mnuBackYellow};
const char* const kFaceItemNames[3] = {name::mnuFontArial, name::mnuFontCourier, name::mnuFontTimes};
const char* const kSizeItemNames[7] = {name::mnuFontSize5,  name::mnuFontSize6,  name::mnuFontSize85,
                                       name::mnuFontSize10, name::mnuFontSize12, name::mnuFontSize14,
                                       name::mnuFontSize16};

}  // namespace

DisplayPreferences::DisplayPreferences(Form1& form, AppState& state, Desktop& desktop)
    : QObject(&form), form_(form), state_(state), desktop_(desktop) {
    auto on = [this](const char* item, auto slot) {
        QAction* a = form_.action(item);
        connect(a, &QAction::triggered, this, slot);
        a->setEnabled(true);
    };
    on(name::mnuScreenPercent, [this] { set_screen_percent(); });
    for (int i = 0; i < 4; ++i)
        on(kBackgroundItemNames[i], [this, i] { form_.apply_background(kBackgroundItems[i]); });
    for (int i = 0; i < 3; ++i) on(kFaceItemNames[i], [this, i] { set_face(i); });
    for (int i = 0; i < 7; ++i) on(kSizeItemNames[i], [this, i] { set_size(i); });
    form.installEventFilter(this);
}

// The percentage is read from state_ after the modal dialog has closed. At 0 the window is still
// brought back to its normal state, but not resized.
void DisplayPreferences::set_screen_percent() {
    {
        InterActive dialog(state_, desktop_, &form_);
        desktop_.show_modal(&dialog);
    }
    form_.showNormal();
    const int percent = state_.settings.screen_percent;
    if (percent == 0) return;
    QScreen* screen = form_.screen() ? form_.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize s = screen->geometry().size();
    const WindowSize w = percent_window_size(percent, twips(s.width()), twips(s.height()));
    form_.resize(px(w.width), px(w.height));
    const FittedSizes f = fitted_sizes(w.width, w.height, kPadOffset);
    fit(f.pad_width, f.pad_height, f.header_width, f.header_height);
}

void DisplayPreferences::set_face(int item) {
    std::vector<std::string> installed;
    for (const QString& family : QFontDatabase::families()) installed.push_back(family.toStdString());
    const auto face = pick_face(installed, kFaceWords[item], font_substitutes(kFaceFamilies[item]));
    if (!face) return;
    for (QWidget* w :
         {static_cast<QWidget*>(form_.pad_text()), static_cast<QWidget*>(form_.line_edit(name::HeaderBar))}) {
        // Changing a copy of the current font keeps its size and weight; set_size keeps the face
        // in the same way.
        QFont f = w->font();
        f.setFamily(QString::fromStdString(*face));
        w->setFont(f);
    }
}

void DisplayPreferences::set_size(int item) {
    for (QWidget* w :
         {static_cast<QWidget*>(form_.pad_text()), static_cast<QWidget*>(form_.line_edit(name::HeaderBar))}) {
        QFont f = w->font();
        f.setPointSizeF(kFontSizeItems[item].points);
        w->setFont(f);
    }
}

void DisplayPreferences::fit(int pad_width, int pad_height, int header_width, int header_height) {
    form_.pad_text()->resize(px(pad_width), px(pad_height));
    form_.line_edit(name::HeaderBar)->resize(px(header_width), px(header_height));
}

// Returning false lets the form handle the event as usual. A Resize before the first Show is
// ignored, and when resize_rule gives no sizes both controls stay as they are.
bool DisplayPreferences::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &form_) return false;
    if (event->type() == QEvent::Show) {
        shown_ = true;
    } else if (event->type() == QEvent::Resize && shown_) {
        if (const auto f = resize_rule(twips(form_.width()), twips(form_.height())))
            fit(f->pad_width, f->pad_height, f->header_width, f->header_height);
    }
    return false;
}

void install_display_preferences(Form1& form, AppState& state, Desktop& desktop) {
    // No pointer is kept, since the form, as parent, deletes the object.
    new DisplayPreferences(form, state, desktop);
}

}  // namespace rummix
