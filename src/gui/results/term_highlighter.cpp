/*
 * Colours the search terms in the results window through Qt's syntax highlighting. Terms arrive
 * when a search run starts and go when the window is cleared, while a menu item switches the marks
 * on or off. Each of these changes ends in refresh, which either detaches the highlighter or
 * attaches it and marks every line again.
 */
#include "gui/results/term_highlighter.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/config/writer.h"
#include "gui/app/form1.h"
#include "gui/platform/desktop.h"
#include "gui/search/search_controller.h"

namespace rummix {

namespace {

constexpr const char* kLocation = "Format Highlight Search Terms";

std::u16string units(const std::string& utf8) { return QString::fromStdString(utf8).toStdU16String(); }

}  // namespace

// The pad is passed as a plain QObject parent, which ties the highlighter's life to it. Qt
// attaches a document by itself only for a QTextEdit, so none is attached here until refresh does
// it.
TermHighlighter::TermHighlighter(QPlainTextEdit* pad)
    : QSyntaxHighlighter(static_cast<QObject*>(pad)), pad_(pad) {
    setObjectName(QStringLiteral("TermHighlighter"));
    format_.setBackground(colour_from_bgr(results::kMarkBackground));
}

void TermHighlighter::set_terms(const std::vector<std::u16string>& terms) {
    marks_ = results::TermMarks(terms);
    refresh();
}

void TermHighlighter::take_terms(const search::Terms& t) {
    set_terms({units(t.find), units(t.and1), units(t.and2)});
}

void TermHighlighter::set_on(bool on) {
    on_ = on;
    refresh();
}

void TermHighlighter::refresh() {
    if (!on_ || marks_.empty()) {
        if (document()) setDocument(nullptr);  // takes every mark away
        return;
    }
    if (!document()) setDocument(pad_->document());
    // Needed even when the document was attached already, since lines in place would otherwise
    // keep the marks of the previous terms.
    rehighlight();
}

// Qt calls this for one paragraph at a time, so a term is never matched across a line break.
// Ranges count UTF-16 units from the start of the paragraph, as setFormat expects: start 4 and
// length 3 colour units 4 to 6.
void TermHighlighter::highlightBlock(const QString& text) {
    marks_.find(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size())),
                ranges_);
    for (const results::MarkRange& r : ranges_)
        setFormat(static_cast<int>(r.start), static_cast<int>(r.length), format_);
}

void install_term_highlighter(Form1& form, AppState& state, Desktop& desktop, SearchController& search) {
    auto* marks = new TermHighlighter(form.pad_text());
    QObject::connect(&search, &SearchController::run_started, marks, &TermHighlighter::take_terms);
    // An empty list makes refresh detach the highlighter. Both the button and the menu item need
    // it, as each clears the window.
    auto forget = [marks] { marks->set_terms({}); };
    QObject::connect(form.button(name::command1), &QPushButton::clicked, marks, forget);
    QObject::connect(form.action(name::EditMenu_Clr), &QAction::triggered, marks, forget);

    QAction* item = form.action(name::mnuHighlightTerms);
    marks->set_on(item->isChecked());
    // The start-up sets the item from the configuration; only the user's
    // choice is stored.
    QObject::connect(item, &QAction::toggled, marks, &TermHighlighter::set_on);
    // Calling setChecked emits toggled but not triggered, so this runs only for a user's action. A
    // failed write shows a message, and the new setting still holds in memory. The state and
    // desktop are captured by reference and must outlive the highlighter.
    QObject::connect(item, &QAction::triggered, marks, [&state, &desktop](bool on) {
        state.settings.highlight_terms = on;
        if (Error e = config::append_config(state.program_dir, {config::highlight_terms_line(on)}))
            desktop.message_box(QString::fromStdString(common_error_message(e, kLocation)));
    });
    item->setEnabled(true);
}

}  // namespace rummix
