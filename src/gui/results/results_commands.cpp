/*
 * Carries out the edit and find commands on the results text, and filters events so that other
 * ways of putting text in obey the same size limit. The constructor ties buttons and menu items to
 * the methods and installs the object as event filter on the form's text boxes. Paste, stamps and
 * drops from outside go through insert_capped, while typed keys are tested by full_for before the
 * editor sees them. Finds share next_find_start and last_find_kind in the application state, which
 * term edits and mouse clicks also change.
 */
#include "gui/results/results_commands.h"

#include <QAction>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include "core/results/find.h"
#include "core/results/stamps.h"
#include "gui/app/display_prefs.h"
#include "gui/app/form1.h"
#include "gui/app/startup_sequence.h"
#include "gui/platform/desktop.h"

namespace rummix {

namespace {

// The view points into the QString's own buffer and copies nothing, so the string must stay alive
// and unchanged while the view is in use. A temporary passed straight into a call lasts until that
// whole expression ends, which is enough for the calls below.
std::u16string_view units(const QString& s) {
    return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
}

// Text as the window holds it: every line break one "\n".
QString window_lines(QString text) {
    // The pair has to go first: "a\r\nb" becomes "a\nb", whereas replacing the lone "\r" first
    // would give "a\n\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The selection as plain text, its line breaks as "\n".
QString selected_text(const QTextCursor& c) {
    // Qt returns a selection with U+2029 between paragraphs instead of "\n", so it must be
    // translated before it is counted or put on the clipboard.
    QString s = c.selectedText();
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    s.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return s;
}

}  // namespace

// The form becomes the QObject parent and deletes this object with itself, so the references and
// widget pointers kept here are used only during the form's life. The order of terms_ matters:
// kind 1, 2 or 3 is always looked up at index kind - 1.
ResultsCommands::ResultsCommands(Form1& form, AppState& state, Desktop& desktop)
    : QObject(&form),
      form_(form),
      state_(state),
      desktop_(desktop),
      pad_(form.pad_text()),
      terms_{form.line_edit(name::find_text), form.line_edit(name::also_Text1),
             form.line_edit(name::Also_Text2)} {
    // Connects and enables in one step, so a menu item handled here becomes available only once it
    // has something to do.
    auto on = [this](QAction* a, auto slot) {
        connect(a, &QAction::triggered, this, slot);
        a->setEnabled(true);
    };
    const char* find_buttons[3] = {name::Command3, name::Command5, name::Command6};
    const char* find_items[3] = {name::Text_Find, name::AlsoFind_text2, name::AlsoFind_text3};
    for (int kind = 1; kind <= 3; ++kind) {
        connect(form.button(find_buttons[kind - 1]), &QPushButton::clicked, this,
                [this, kind] { FindTextInPadText(kind); });
        on(form.action(find_items[kind - 1]), [this, kind] { FindTextInPadText(kind); });
        // Any change of a term makes the next find start at the top.
        connect(terms_[kind - 1], &QLineEdit::textChanged, this, [this] { state_.next_find_start = 0; });
    }
    on(form.action(name::Text_FindNext), [this] { find_next(); });

    connect(form.button(name::command1), &QPushButton::clicked, this, &ResultsCommands::clear_all);
    on(form.action(name::EditMenu_Clr), [this] { clear_all(); });
    on(form.action(name::Copy_Text), [this] { copy(); });
    on(form.action(name::Paste_Text), [this] { paste(); });
    on(form.action(name::Paste_TimeDate), [this] { stamp(false); });
    on(form.action(name::mnuPasteTimeDateSource), [this] { stamp(true); });
    on(form.action(name::Sel_All), [this] { select_all(); });

    // Text boxes take Ctrl+C for themselves; the filter hands it to Copy.
    for (QLineEdit* box : form.findChildren<QLineEdit*>()) box->installEventFilter(this);
    // Only boxes that exist at this moment get the filter; one created later would keep its own
    // handling of Ctrl+C.
    for (QPlainTextEdit* box : form.findChildren<QPlainTextEdit*>()) box->installEventFilter(this);
    // A scroll area receives mouse and drop events on its viewport, not on the widget itself, so
    // the viewport needs the filter as well.
    pad_->viewport()->installEventFilter(this);
}

// The kind is stored so that find_next can repeat the same search. Offsets in the plain text serve
// directly as cursor positions, because each paragraph break takes one place in both.
void ResultsCommands::FindTextInPadText(int kind) {
    pad_->setFocus();
    const QString term = terms_[kind - 1]->text();
    state_.last_find_kind = kind;

    const QString text = pad_->toPlainText();
    const results::FindOutcome found =
        results::find_in_results(units(text), units(term), state_.next_find_start);
    QTextCursor c = pad_->textCursor();
    // This is tested apart from found, and before it, so that a selection made below is what the
    // window finally shows.
    if (found.caret_to_top) {
        c.setPosition(0);
        pad_->setTextCursor(c);
    }
    if (found.found) {
        // The first call sets the anchor and the second drags the position away from it: a start
        // of 10 and a length of 4 select from 10 to 14. The cursor is a copy, so nothing shows
        // until setTextCursor.
        c.setPosition(static_cast<int>(found.selection_start));
        c.setPosition(static_cast<int>(found.selection_start + found.selection_length),
                      QTextCursor::KeepAnchor);
        pad_->setTextCursor(c);
        pad_->ensureCursorVisible();
    }
}

// Clearing a box that held a term also fires its textChanged signal, which puts next_find_start
// back to 0. Clearing the editor drops its undo history too, so the results cannot be brought back
// with Undo.
void ResultsCommands::clear_all() {
    pad_->clear();
    for (QLineEdit* box : terms_) box->clear();
    form_.line_edit(name::And_Not1)->clear();
    form_.status_box()->clear();
    terms_[0]->setFocus();
}

void ResultsCommands::copy() { desktop_.set_clipboard_text(selected_text(pad_->textCursor())); }

void ResultsCommands::paste() { insert_capped(window_lines(desktop_.clipboard_text())); }

void ResultsCommands::stamp(bool with_source) {
    const std::string date = desktop_.date_text().toStdString();
    const std::string time = desktop_.time_text().toStdString();
    QTextCursor c = pad_->textCursor();
    // Moving without KeepAnchor drops the selection, so insert_capped has nothing to replace and
    // the stamp pushes the existing text down.
    c.setPosition(0);
    pad_->setTextCursor(c);
    pad_->setFocus();
    insert_capped(window_text(with_source ? results::date_stamp_with_source(date, time, state_.source_path)
                                          : results::date_stamp(date, time)));
}

void ResultsCommands::select_all() {
    pad_->setFocus();
    pad_->selectAll();
}

// The selection is measured as well as the whole text, because insertText deletes it. Lengths come
// from window_length, while the result is a count of UTF-16 units to keep from the left of text.
// Text that does not fit is cut without a message.
void ResultsCommands::insert_capped(const QString& text) {
    QTextCursor c = pad_->textCursor();
    const std::int64_t held = results::window_length(units(pad_->toPlainText()));
    const std::int64_t replaced = results::window_length(units(selected_text(c)));
    const std::size_t fits = results::fitting_prefix(held, replaced, units(text));
    c.insertText(text.left(static_cast<qsizetype>(fits)));
    pad_->setTextCursor(c);
}

// Whether typing `typed` over no selection would take the window past its cap.
bool ResultsCommands::full_for(const QString& typed) const {
    // Each code unit takes at most two characters: far from the cap, no count.
    if (pad_->document()->characterCount() * 2 < results::kWindowCapacity - 4) return false;
    // Typing over a selection is let through without a count, which is why the replaced length
    // passed below is 0.
    if (pad_->textCursor().hasSelection()) return false;
    // Enter arrives as "\r" and has to be counted as the line break the window will hold.
    const QString add = window_lines(typed);
    return results::fitting_prefix(results::window_length(units(pad_->toPlainText())), 0, units(add)) <
           static_cast<std::size_t>(add.size());
}

// Returning true swallows the event; returning false lets the widget handle it as usual. Viewport
// events are dealt with first, then the copy key for every filtered box, and the remaining key
// rules apply to the results window alone.
bool ResultsCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pad_->viewport()) {
        // Text dragged in from elsewhere goes in as a paste does, capped;
        // a drag within the window only moves what is already there.
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData()->hasText() || drop->source() == pad_) return false;
            // The caret moves to the drop point with no selection, so the dropped text replaces
            // nothing.
            pad_->setTextCursor(pad_->cursorForPosition(drop->position().toPoint()));
            insert_capped(window_lines(drop->mimeData()->text()));
            drop->acceptProposedAction();
            return true;
        }
        // A click sets the next find's start to the caret: the next find
        // begins at the character just before it.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            state_.next_find_start = pad_->textCursor().selectionStart();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy)) {
        // Going through the menu action gives the key and the menu one path. The event stops here,
        // or a text box with the focus would then copy its own selection over the clipboard.
        form_.action(name::Copy_Text)->trigger();
        return true;
    }
    if (watched != pad_) return false;
    // The editor's built-in paste knows no cap, so it must not see this key.
    if (key->matches(QKeySequence::Paste)) {
        paste();
        return true;
    }
    // Arrow keys carry no text and Backspace carries an unprintable character, so both pass even
    // when the window is full and the user can still move and delete. A letter or Enter is
    // swallowed when it would not fit.
    const QString typed = key->text();
    const bool inserts = !typed.isEmpty() && (typed.front().isPrint() || typed.front() == QLatin1Char('\r'));
    return inserts && !(key->modifiers() & Qt::ControlModifier) && full_for(typed);
}

void install_results_window(Form1& form, AppState& state, Desktop& desktop) {
    // No pointer is kept because the form, as parent, owns the object.
    new ResultsCommands(form, state, desktop);
    install_display_preferences(form, state, desktop);
}

}  // namespace rummix
