/*
 * Turns a double-click in the results window into an opened link. The event filter queues
 * follow_link, which passes the text and the current selection to the link search, selects what
 * came back and, for a found link, fills the header bar and opens the browse window.
 */
#include "gui/external/result_links.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "core/external/links.h"
#include "gui/app/form1.h"
#include "gui/external/browser.h"
#include "gui/platform/desktop.h"

namespace rummix {

ResultLinks::ResultLinks(Form1& form, AppState& state, Desktop& desktop)
    : QObject(&form), form_(form), state_(state), desktop_(desktop) {
    // Mouse events of a scrolling text box arrive at its viewport, so the filter sits there.
    form.pad_text()->viewport()->installEventFilter(this);
}

bool ResultLinks::eventFilter(QObject*, QEvent* event) {
    // The text box selects the double-clicked word first; the link is looked
    // for once that is done.
    if (event->type() == QEvent::MouseButtonDblClick)
        QMetaObject::invokeMethod(this, &ResultLinks::follow_link, Qt::QueuedConnection);
    // False lets the text box handle the click too; otherwise no word would be selected.
    return false;
}

void ResultLinks::follow_link() {
    if (!web::links_followed_for(form_.line_edit(name::FileBox_Name)->text().toStdString())) return;

    QPlainTextEdit* pad = form_.pad_text();
    QTextCursor cursor = pad->textCursor();
    const int start = cursor.selectionStart();
    const web::LinkSearch r =
        web::find_link(pad->toPlainText().toStdU16String(), static_cast<std::size_t>(start),
                       static_cast<std::size_t>(cursor.selectionEnd() - start));
    // The first call moves anchor and caret, the second only the caret: start 40 and length 12
    // select 40 to 52. This happens whatever the outcome.
    cursor.setPosition(static_cast<int>(r.sel_start));
    cursor.setPosition(static_cast<int>(r.sel_start + r.sel_length), QTextCursor::KeepAnchor);
    pad->setTextCursor(cursor);

    switch (r.outcome) {
        case web::LinkSearch::PassCapReached:
            desktop_.message_box(QStringLiteral(
                "Parsed 3000 characters without finding a link, or bottomed out and ran out of characters\r\n"
                "Links should look like <A HREF=''http://download.example.org/''>Example Software "
                "Downloads</A>\r\n"
                "Try it again."));
            return;
        case web::LinkSearch::NoLink:
            return;
        case web::LinkSearch::Found:
            break;
    }
    const std::string address = QString::fromStdU16String(r.address).toStdString();
    form_.line_edit(name::HeaderBar)->setText(QString::fromStdU16String(r.address));
    show_browse_window(form_, state_, desktop_, address);
}

void install_result_links(Form1& form, AppState& state, Desktop& desktop) {
    // The form is the parent and deletes the object.
    new ResultLinks(form, state, desktop);
}

}  // namespace rummix
