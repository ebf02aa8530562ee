#pragma once
// The commands on the Search Results Window (Pad_text): Find1/Find2/Find3 and
// Find Next (FindTextInPadText), Clear All, Copy, Paste, the two date stamps
// and Select All. The window keeps its cap of 65535 characters whatever is
// pasted, stamped or typed into it, and Ctrl+C copies the results window's
// selection whichever control has the focus. Nothing here writes the results
// file.
#include <QObject>
#include <QString>

#include "core/app/state.h"

class QEvent;
class QLineEdit;
class QPlainTextEdit;

namespace rummix {

class Desktop;
class Form1;

class ResultsCommands : public QObject {
    Q_OBJECT
public:
    ResultsCommands(Form1& form, AppState& state, Desktop& desktop);

    // Selects the next occurrence of the term in box `kind` (1 FIND, 2 and 3
    // the AND boxes); the box is read afresh at each call.
    void FindTextInPadText(int kind);
    void find_next() { FindTextInPadText(state_.last_find_kind); }
    void clear_all();
    void copy();
    void paste();
    // At the very top of the window: the date stamp, or the one with the
    // source path.
    void stamp(bool with_source);
    void select_all();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Replaces the selection (or inserts at the caret) with as much of text
    // as the window's cap lets in.
    void insert_capped(const QString& text);
    bool full_for(const QString& typed) const;

    Form1& form_;
    AppState& state_;
    Desktop& desktop_;
    QPlainTextEdit* pad_;
    QLineEdit* terms_[3];
};

// Connects, in a newly built main window, the results window's commands and
// the display preferences (window size, colours, the results window's font).
void install_results_window(Form1& form, AppState& state, Desktop& desktop);

}  // namespace rummix
