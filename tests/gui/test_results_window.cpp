// The results window's commands in the whole program: finds within the
// results, the Edit menu, the date stamps and the window's cap.
#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QtTest>

#include "app_fixture.h"
#include "core/results/find.h"

using namespace rummix;
using rummix::test::AppFixture;

namespace {

// Drives the results window of the whole program by keys, clicks and menu actions, and checks the
// selection, the window's text, the fake clipboard and the find state. Finds read a term from one
// of the boxes, start from next_find_start and show the match as the pad's selection, which Copy
// then takes. Paste, typing and drops share one limit on the window's length, in which a line
// break counts as two characters. Many expected values are character offsets into this text, so
// editing it means working them out again.
const QString kText = QStringLiteral("Apple pie\nan apple a day\nAPPLE\nStraße ÉCOLE école\n");

// Both pointers stay null until open() has succeeded, so a test must check its result before using
// them. The widgets belong to the form.
struct Window : AppFixture {
    QPlainTextEdit* pad = nullptr;
    QLineEdit* find = nullptr;

    bool open(const QString& text) {
        if (!start()) return false;
        pad = form().pad_text();
        find = form().line_edit(name::find_text);
        pad->setPlainText(text);
        QTextCursor c = pad->textCursor();
        c.setPosition(0);
        // textCursor() returns a copy, so moving the caret takes effect only once the cursor is
        // set back.
        pad->setTextCursor(c);
        return true;
    }
    void press(const QKeySequence& key, QWidget* to) { QTest::keySequence(to, key); }
    // Qt gives a line break inside selectedText() as U+2029 and not as a newline, so this suits
    // selections within one line.
    QString selected() const { return pad->textCursor().selectedText(); }
    int selection_start() const { return pad->textCursor().selectionStart(); }
    // A left click just after character `pos` of the results window.
    void click_after(int pos) {
        // A cursor of its own on the document measures the position without moving the pad's
        // caret, which would spoil the click under test. cursorRect gives viewport coordinates,
        // hence the click goes to the viewport; one pixel to the right still lies nearest to this
        // position.
        QTextCursor c(pad->document());
        c.setPosition(pos);
        const QRect r = pad->cursorRect(c);
        QTest::mouseClick(pad->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 1, r.center().y()));
    }
};

}  // namespace

class TestResultsWindow : public QObject {
    Q_OBJECT
private slots:
    void findStepsWrapsAndRestarts();
    void findReadsItsBoxAfreshAndFindNextRepeatsKind();
    void findInFullWindowIsQuick();
    void copyTakesResultsSelectionWhateverHasFocus();
    void pasteKeepsTheCap();
    void stampsGoToTheTopInOrder();
    void clearAllAndSelectAll();
};

// The apples stand at 0, 13 and 25: the first line takes 10 characters with its break, "an " three
// more, and the second line ends at 24.
void TestResultsWindow::findStepsWrapsAndRestarts() {
    Window w;
    QVERIFY(w.open(kText));
    w.find->setText(QStringLiteral("apple"));
    QTest::mouseClick(w.form().button(name::Command3), Qt::LeftButton);
    QCOMPARE(w.selection_start(), 0);
    QCOMPARE(w.selected(), QStringLiteral("Apple"));
    QVERIFY(w.pad->hasFocus());

    const int expected[] = {13, 25, 0};  // F3: lower case, capitals, and the wrap to the first
    for (int at : expected) {
        w.press(QKeySequence(Qt::Key_F3), w.pad);
        QCOMPARE(w.selection_start(), at);
        QCOMPARE(w.selected().toUpper(), QStringLiteral("APPLE"));
    }

    // A click just after the first letter of the second apple: F3 selects it.
    w.click_after(14);
    // The caret stands at 14, between the "a" and the "p", and the next find still matches at 13.
    // A find therefore looks from one character before next_find_start.
    QCOMPARE(w.state().next_find_start, 14);
    w.press(QKeySequence(Qt::Key_F3), w.pad);
    QCOMPARE(w.selection_start(), 13);

    // Typing into the box starts again at the top.
    QTest::keyClick(w.find, Qt::Key_Backspace);
    QCOMPARE(w.state().next_find_start, 0);
    w.press(QKeySequence(Qt::SHIFT | Qt::Key_F1), w.pad);
    QCOMPARE(w.selection_start(), 0);
    QCOMPARE(w.selected(), QStringLiteral("Appl"));

    // A term that does not occur: no message, the selection stays.
    w.find->setText(QStringLiteral("école"));
    w.press(QKeySequence(Qt::Key_F3), w.pad);
    // Turning the whole text into capitals would make "SS" of the ß and put this match at 39.
    QCOMPARE(w.selection_start(), 38);  // after "Straße ": ß has not shifted it
    QCOMPARE(w.selected(), QStringLiteral("ÉCOLE"));
    w.find->setText(QStringLiteral("pear"));
    // Set after the term, since a changed term sends the search back to the top. The start must
    // not be 0 here: a failed find from the top drops the selection and moves the caret to 0, as
    // the loop below shows, while one from further down leaves the selection alone.
    w.state().next_find_start = 20;
    w.press(QKeySequence(Qt::Key_F3), w.pad);
    QCOMPARE(w.selected(), QStringLiteral("ÉCOLE"));
    QCOMPARE(w.desktop.messages.size(), size_t(0));

    // Blanks, an empty term and a term longer than the text find nothing.
    for (const QString& term : {QStringLiteral(" pie "), QString(), kText + QStringLiteral("x")}) {
        w.find->setText(term);
        w.press(QKeySequence(Qt::Key_F3), w.pad);
        QCOMPARE(w.pad->textCursor().hasSelection(), false);  // the find from the top put the caret there
        QCOMPARE(w.pad->textCursor().position(), 0);
    }
    QCOMPARE(w.desktop.messages.size(), size_t(0));
}

// last_find_kind records which box was searched last, and Find Next repeats that kind with
// whatever the box holds at that moment.
void TestResultsWindow::findReadsItsBoxAfreshAndFindNextRepeatsKind() {
    Window w;
    QVERIFY(w.open(kText));
    w.form().line_edit(name::also_Text1)->setText(QStringLiteral("day"));
    w.form().line_edit(name::Also_Text2)->setText(QStringLiteral("pie"));
    QTest::mouseClick(w.form().button(name::Command5), Qt::LeftButton);
    QCOMPARE(w.selected(), QStringLiteral("day"));
    QCOMPARE(w.state().last_find_kind, 2);
    w.form().line_edit(name::also_Text1)->setText(QStringLiteral("a"));
    w.form().action(name::Text_FindNext)->trigger();  // the box's new term, from the top
    // "day" was found at 21, so a search carried on from there would have reached the "A" at 25
    // first.
    QCOMPARE(w.selection_start(), 0);
    QCOMPARE(w.selected(), QStringLiteral("A"));
    w.form().action(name::AlsoFind_text3)->trigger();
    QCOMPARE(w.selected(), QStringLiteral("pie"));
    w.press(QKeySequence(Qt::SHIFT | Qt::Key_F2), w.pad);
    QCOMPARE(w.state().last_find_kind, 2);
}

void TestResultsWindow::findInFullWindowIsQuick() {
    // A full window: 65535 characters, lines of 80 with a term at the very end.
    QString text;
    // A line of 78 letters and a break counts as 80. The loop runs while the length is below
    // 65445, so it stops after 819 lines at 65520; the needle brings it to 65526, still within the
    // cap.
    while (results::window_length({reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<std::size_t>(text.size())}) < results::kWindowCapacity - 90)
        text += QString(78, QLatin1Char('x')) + QLatin1Char('\n');
    text += QStringLiteral("needle");
    Window w;
    QVERIFY(w.open(text));
    // Capitals against a lower-case text make the find compare without regard to case over the
    // full length.
    w.find->setText(QStringLiteral("NEEDLE"));
    QElapsedTimer clock;
    qint64 slowest = 0;
    for (int i = 0; i < 50; ++i) {
        clock.start();
        w.press(QKeySequence(Qt::Key_F3), w.pad);
        // The time is taken before the comparison, so checking the result is not counted. The term
        // occurs once, so repeated finds have to wrap round to it.
        slowest = std::max(slowest, clock.nsecsElapsed());
        QCOMPARE(w.selected(), QStringLiteral("needle"));
    }
    qInfo("slowest of 50 finds in a full window: %.2f ms", slowest / 1e6);
    // The limit is 50 ms for the slowest single find, not for the average.
    QVERIFY(slowest < 50'000'000);
}

void TestResultsWindow::copyTakesResultsSelectionWhateverHasFocus() {
    Window w;
    QVERIFY(w.open(kText));
    w.find->setText(QStringLiteral("apple a day"));
    w.form().action(name::Text_Find)->trigger();
    w.find->setText(QStringLiteral("other words"));
    w.find->setFocus();
    // The box gets a selection of its own, so an ordinary Ctrl+C there would copy "other words".
    w.find->selectAll();
    QTest::keyClick(w.find, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(w.desktop.clipboard, QStringLiteral("apple a day"));
    // A selection over a line break keeps the break.
    QTextCursor c = w.pad->textCursor();
    c.setPosition(6);
    // Positions 6 to 13 cover "pie", the break at 9 and "an " on the next line; the end position
    // is not included.
    c.setPosition(13, QTextCursor::KeepAnchor);
    w.pad->setTextCursor(c);
    QTest::keyClick(w.pad, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(w.desktop.clipboard, QStringLiteral("pie\nan "));
    // Nothing selected: an empty text.
    c.clearSelection();
    w.pad->setTextCursor(c);
    w.form().action(name::Copy_Text)->trigger();
    QCOMPARE(w.desktop.clipboard, QString());
}

// The window is filled to five below the cap, and each later step works with the room the one
// before left. Of the pasted text "12" takes two, the CR LF two and "3" one, so "45678" is cut
// off.
void TestResultsWindow::pasteKeepsTheCap() {
    Window w;
    const qsizetype cap = results::kWindowCapacity;
    QVERIFY(w.open(QString(cap - 5, QLatin1Char('a'))));
    w.desktop.clipboard = QStringLiteral("12\r\n345678");
    w.form().action(name::Paste_Text)->trigger();  // at the caret, the start
    QVERIFY(w.pad->toPlainText().startsWith(QStringLiteral("12\n3aaa")));
    QCOMPARE(w.pad->document()->characterCount() - 1, cap - 5 + 4);  // "12", a break counted twice, "3"

    // Ctrl+V in the window takes the same road; a full window takes nothing,
    // typing included, but a selection makes room.
    QTest::keyClick(w.pad, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(w.pad, Qt::Key_Z);
    // characterCount() includes the document's closing paragraph mark, hence the 1 taken off. It
    // counts a break once, so a full window with one break comes to cap - 1.
    QCOMPARE(w.pad->document()->characterCount() - 1, cap - 1);
    QTextCursor c = w.pad->textCursor();
    c.setPosition(0);
    // Replacing "12" frees two characters, so "xyz" loses its last letter.
    c.setPosition(2, QTextCursor::KeepAnchor);
    w.pad->setTextCursor(c);
    w.desktop.clipboard = QStringLiteral("xyz");
    QTest::keyClick(w.pad, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(w.pad->toPlainText().startsWith(QStringLiteral("xy\n3a")));
    QCOMPARE(results::window_length({reinterpret_cast<const char16_t*>(w.pad->toPlainText().utf16()),
                                     static_cast<std::size_t>(w.pad->toPlainText().size())}),
             results::kWindowCapacity);

    // Text dropped from elsewhere takes the same road.
    c.setPosition(0);
    // "xy" and the break are three positions in the document but count as four towards the cap,
    // which is the room "drop" fills.
    c.setPosition(3, QTextCursor::KeepAnchor);
    w.pad->setTextCursor(c);
    c.removeSelectedText();
    QMimeData dragged;
    dragged.setText(QStringLiteral("dropped text"));
    // The drag has to enter the viewport before the drop, as it would with a real mouse. Both
    // events point to the same mime data, which must outlive them.
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.pad->viewport(), &enter);
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.pad->viewport(), &drop);
    QVERIFY(w.pad->toPlainText().startsWith(QStringLiteral("drop3a")));  // room for four
    // With the break gone, the document's count and the cap agree without a correction.
    QCOMPARE(w.pad->document()->characterCount() - 1, cap);
}

void TestResultsWindow::stampsGoToTheTopInOrder() {
    Window w;
    QVERIFY(w.open(QStringLiteral("result line\n")));
    // The file box and source_path differ on purpose: the last stamp must name the file the
    // results came from, not what the box shows now.
    w.form().line_edit(name::FileBox_Name)->setText(QStringLiteral("/elsewhere/other.txt"));
    w.state().source_path = "/data/phone.txt";
    // A new time before each stamp tells the three apart; as each goes in at the top, the newest
    // comes first.
    w.desktop.time = QStringLiteral("09:00:01");
    w.press(QKeySequence(Qt::Key_F5), w.find);
    w.desktop.time = QStringLiteral("09:00:02");
    w.press(QKeySequence(Qt::Key_F5), w.find);
    w.desktop.time = QStringLiteral("09:00:03");
    w.form().action(name::mnuPasteTimeDateSource)->trigger();
    QCOMPARE(w.pad->toPlainText(), QStringLiteral("Date: 12-16-2026 -- 09:00:03 From File : /data/phone.txt\n"
                                                  "Date: 12-16-2026 TimeStamped:   09:00:02\n"
                                                  "Date: 12-16-2026 TimeStamped:   09:00:01\n"
                                                  "result line\n"));
    QVERIFY(w.pad->hasFocus());
}

void TestResultsWindow::clearAllAndSelectAll() {
    Window w;
    QVERIFY(w.open(kText));
    w.form().action(name::Sel_All)->trigger();
    // The selection covers all 50 characters, the closing line break among them.
    QCOMPARE(w.pad->textCursor().selectionEnd() - w.pad->textCursor().selectionStart(), kText.size());
    QVERIFY(w.pad->hasFocus());

    const char* boxes[] = {name::find_text, name::also_Text1, name::Also_Text2, name::And_Not1};
    for (const char* b : boxes) w.form().line_edit(b)->setText(QStringLiteral("term"));
    w.form().status_box()->setPlainText(QStringLiteral("SEARCH STATUS: ..."));
    w.form().line_edit(name::HeaderBar)->setText(QStringLiteral("NAME  PHONE"));
    // Given a value other than 0 after the boxes are filled, so that the check below proves the
    // clear itself resets it.
    w.state().next_find_start = 9;
    QTest::mouseClick(w.form().button(name::command1), Qt::LeftButton);
    QCOMPARE(w.pad->toPlainText(), QString());
    for (const char* b : boxes) QCOMPARE(w.form().line_edit(b)->text(), QString());
    QCOMPARE(w.form().status_box()->toPlainText(), QString());
    // The header bar is the one box filled here that keeps its text through the clear.
    QCOMPARE(w.form().line_edit(name::HeaderBar)->text(), QStringLiteral("NAME  PHONE"));
    QCOMPARE(w.state().next_find_start, 0);
    QVERIFY(w.find->hasFocus());

    // With everything already empty the menu item still empties the window.
    w.pad->setPlainText(QStringLiteral("typed"));
    w.form().action(name::EditMenu_Clr)->trigger();
    QCOMPARE(w.pad->toPlainText(), QString());
}

QTEST_MAIN(TestResultsWindow)
#include "test_results_window.moc"
