#pragma once
// Marks the FIND and AND terms of the last search in the results window
// (Pad_text) with a background colour of their own (results/marks.h finds
// them). The marks are drawn by the window's text layout only: they are not
// part of the document, so the window's text, Copy, Copy to, Append to,
// Send, printing and the clipboard hold exactly what they hold without them.
//
// Every line of the window is marked as it is put in or changed: results as
// they stream in, a paste, a date stamp, text the user types (such text is
// marked where it holds a term of the last search). A new search takes its
// own terms; Clear All forgets the terms. The Format menu's check item
// "Highlight Search Terms" turns the marks off and on at once and appends
// its state to RUMMIX.INI.
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <vector>

#include "core/app/state.h"
#include "core/results/marks.h"
#include "core/search/search_run.h"

class QPlainTextEdit;

namespace rummix {

class Desktop;
class Form1;
class SearchController;

class TermHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit TermHighlighter(QPlainTextEdit* pad);

    // The terms to mark (the FIND term and the two AND terms of a search);
    // none forgets them.
    void set_terms(const std::vector<std::u16string>& terms);
    // The FIND and AND terms a search run took.
    void take_terms(const search::Terms& terms);
    void set_on(bool on);
    bool is_on() const { return on_; }

protected:
    void highlightBlock(const QString& text) override;

private:
    // Marks the whole window afresh. The highlighter is attached to the
    // window's document only while there is something to mark, so that with
    // the marks off or no terms the window does no work for them.
    void refresh();

    QPlainTextEdit* pad_;
    results::TermMarks marks_;
    std::vector<results::MarkRange> ranges_;
    QTextCharFormat format_;
    bool on_ = true;
};

// Puts the marks on a newly built main window: the highlighter, the Format
// menu's check item, the terms of each search run, and Clear All.
void install_term_highlighter(Form1& form, AppState& state, Desktop& desktop, SearchController& search);

}  // namespace rummix
