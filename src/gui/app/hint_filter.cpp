/*
 * Shows a help text in the status box while the right button is held over a watched control, using
 * one event filter shared by all of them. The constructor fills a hash from watched object to hint
 * source. Each event is looked up there: a right press saves and replaces the box's text, and a
 * release restores it. The saved text waits in AppState between the two events.
 */
#include "gui/app/hint_filter.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QHash>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/app/control_hints.h"
#include "gui/app/form1.h"
#include "gui/app/startup_sequence.h"

namespace rummix {

namespace {

class HintFilter : public QObject {
public:
    HintFilter(Form1& form, AppState& state) : QObject(&form), form_(form), state_(state) {
        for (const ControlHint& h : control_hints()) {
            QWidget* w = form.findChild<QWidget*>(QLatin1String(h.control));
            if (!w) qFatal("Form1 has no control named \"%s\" for its hint", h.control);
            // The mouse reaches a scrolling box through its viewport.
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();
            watch(w, Watched{h.hint, 0});
        }
        // Slots count from 1. These inserts come after the table's, and QHash::insert replaces, so
        // a button named in both would keep its slot entry.
        for (int n = 1; n <= kFileButtons; ++n) watch(form.file_button(n), Watched{nullptr, n});
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        const auto it = watched_.constFind(object);
        if (it == watched_.constEnd()) return false;
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) show_hint(*it);
                break;
            case QEvent::MouseButtonRelease:
                restore_status_box();
                break;
            case QEvent::ContextMenu:
                // The right press has shown the hint; the keyboard's menu key still opens the menu.
                return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse;
            default:
                break;
        }
        // False lets the press or release go on to the control itself.
        return false;
    }

private:
    struct Watched {
        const char* hint;  // fixed hint, or nullptr for file slot `slot`
        int slot;
    };

    void watch(QWidget* w, Watched what) {
        watched_.insert(w, what);
        w->installEventFilter(this);
    }

    void show_hint(const Watched& what) {
        QPlainTextEdit* box = form_.status_box();
        // Read at press time, so changed help text is picked up; slot 1 reads buttons[0].
        state_.hint_text = what.hint ? what.hint : state_.settings.buttons[what.slot - 1].help;
        // Has to be saved before the next line overwrites the box.
        state_.saved_status_text = box->toPlainText().toStdString();
        box->setPlainText(window_text(state_.hint_text));
        box->show();
        box->raise();
    }

    void restore_status_box() {
        QPlainTextEdit* box = form_.status_box();
        box->setPlainText(QString::fromStdString(state_.saved_status_text));
        box->hide();
    }

    Form1& form_;
    AppState& state_;
    QHash<QObject*, Watched> watched_;
};

}  // namespace

// The form is the filter's QObject parent and deletes it, so no pointer is kept here.
void install_control_hints(Form1& form, AppState& state) { new HintFilter(form, state); }

}  // namespace rummix
