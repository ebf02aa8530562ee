// The search terms marked in the results window, in the whole program: marks
// as results stream in, after editing, Clear All and a new search, the Format
// menu's check item and its stored state, and the window's text untouched.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include "app_fixture.h"
#include "core/results/marks.h"
#include "gui/search/search_controller.h"

using namespace rummix;
using rummix::test::AppFixture;

namespace {

struct Window : AppFixture {
    using AppFixture::AppFixture;
    QPlainTextEdit* pad = nullptr;
    QAction* item = nullptr;

    bool open() {
        if (!start()) return false;
        pad = form().pad_text();
        item = form().action(name::mnuHighlightTerms);
        // Many slices of a few bytes each: the results come in many insertions.
        auto* search = form().findChild<SearchController*>(QStringLiteral("SearchController"));
        search->set_slice_budget(std::chrono::nanoseconds(1));
        search->set_read_buffer(8);
        return true;
    }
    QString source(const QByteArray& bytes) {
        const QString path = dir + QStringLiteral("/source.txt");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        return path;
    }
    void set_terms(const QString& find, const QString& and1 = {}, const QString& not_term = {}) {
        form().line_edit(name::find_text)->setText(find);
        form().line_edit(name::also_Text1)->setText(and1);
        form().line_edit(name::And_Not1)->setText(not_term);
    }
    bool search(const QString& path) {
        state().source_path = path.toStdString();
        auto* search = form().findChild<SearchController*>(QStringLiteral("SearchController"));
        QSignalSpy ended(search, &SearchController::run_ended);
        QTest::mouseClick(form().button(name::Command4), Qt::LeftButton);
        return ended.wait(5000);
    }
    // Every marked range, line by line: "line:[start,end)" in window characters.
    QString marks() const {
        const QColor mark = colour_from_bgr(results::kMarkBackground);
        QString out;
        for (QTextBlock b = pad->document()->begin(); b.isValid(); b = b.next())
            for (const QTextLayout::FormatRange& r : b.layout()->formats())
                if (r.format.background().color() == mark)
                    out += QStringLiteral("%1:[%2,%3) ")
                               .arg(b.blockNumber())
                               .arg(r.start)
                               .arg(r.start + r.length);
        return out.trimmed();
    }
    QByteArray ini() const {
        QFile f(dir + QStringLiteral("/RUMMIX.INI"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

class TestTermMarks : public QObject {
    Q_OBJECT
private slots:
    void marksFollowResultsAndEdits();
    void menuItemTurnsMarksOffAndStoresIt();
    void storedOffAtStartUp();
    void windowTextUntouched();
};

void TestTermMarks::marksFollowResultsAndEdits() {
    Window w;
    QVERIFY(w.open());
    const QString path = w.source(
        "Apple pie with pineapple\r\nno fruit here\r\nbANANa pie\r\nban\xC3\xA1na\r\ncaf\xE9 pie\r\nmust not "
        "appear: PIE\r\n");
    w.set_terms(QStringLiteral("pie"), QStringLiteral(""), QStringLiteral("appear"));
    QVERIFY(w.search(path));
    QCOMPARE(w.pad->toPlainText(), QStringLiteral("Apple pie with pineapple\nbANANa pie\ncafé pie\n"));
    QCOMPARE(w.marks(), QStringLiteral("0:[6,9) 1:[7,10) 2:[5,8)"));

    // FIND and AND both marked, in one colour, overlaps joined; the NOT term never.
    w.set_terms(QStringLiteral("an"), QStringLiteral("b"), QStringLiteral("pie"));
    QVERIFY(w.search(path));
    QCOMPARE(w.pad->toPlainText(), QStringLiteral("banána\n"));
    QCOMPARE(w.marks(), QStringLiteral("0:[0,3)"));  // á is not a
    w.set_terms(QStringLiteral("ANA"), QStringLiteral("pie"));
    QVERIFY(w.search(path));
    QCOMPARE(w.pad->toPlainText(), QStringLiteral("bANANa pie\n"));
    QCOMPARE(w.marks(), QStringLiteral("0:[1,6) 0:[7,10)"));

    // Typed and pasted text holding a term of the last search is marked;
    // a date stamp moves the marks down with their lines.
    QTextCursor c = w.pad->textCursor();
    c.movePosition(QTextCursor::End);
    w.pad->setTextCursor(c);
    QTest::keyClicks(w.pad, QStringLiteral("typed banana"));
    QCOMPARE(w.marks(), QStringLiteral("0:[1,6) 0:[7,10) 1:[7,12)"));
    w.desktop.clipboard = QStringLiteral("\npasted pie");
    w.form().action(name::Paste_Text)->trigger();
    QCOMPARE(w.marks(), QStringLiteral("0:[1,6) 0:[7,10) 1:[7,12) 2:[7,10)"));
    w.form().action(name::Paste_TimeDate)->trigger();
    QCOMPARE(w.marks(), QStringLiteral("1:[1,6) 1:[7,10) 2:[7,12) 3:[7,10)"));

    // Clear All forgets the terms: text typed afterwards is not marked.
    QTest::mouseClick(w.form().button(name::command1), Qt::LeftButton);
    QCOMPARE(w.pad->toPlainText(), QString());
    QTest::keyClicks(w.pad, QStringLiteral("pie banana"));
    QCOMPARE(w.marks(), QString());
}

void TestTermMarks::menuItemTurnsMarksOffAndStoresIt() {
    Window w;
    QVERIFY(w.open());
    QVERIFY(w.item->isCheckable());
    QVERIFY(w.item->isChecked());
    QVERIFY(w.item->isEnabled());
    QCOMPARE(w.item->text(), QStringLiteral("Highlight Search Terms"));
    w.set_terms(QStringLiteral("pie"));
    QVERIFY(w.search(w.source("apple pie\r\npie\r\n")));
    QCOMPARE(w.marks(), QStringLiteral("0:[6,9) 1:[0,3)"));
    const QByteArray before = w.ini();

    w.item->trigger();
    QVERIFY(!w.item->isChecked());
    QCOMPARE(w.marks(), QString());
    QVERIFY(!w.state().settings.highlight_terms);
    QCOMPARE(w.ini(), before + "HIGHLIGHT SEARCH TERMS = FALSE\r\n\r\n");
    // Off, results of a new search come in without marks.
    QVERIFY(w.search(w.source("pie again\r\n")));
    QCOMPARE(w.marks(), QString());

    w.item->trigger();
    QVERIFY(w.item->isChecked());
    QCOMPARE(w.marks(), QStringLiteral("0:[0,3)"));
    QCOMPARE(w.ini(), before + "HIGHLIGHT SEARCH TERMS = FALSE\r\n\r\nHIGHLIGHT SEARCH TERMS = TRUE\r\n\r\n");
}

void TestTermMarks::storedOffAtStartUp() {
    Window w("Highlight Search Terms = False\r\n");
    QVERIFY(w.open());
    QVERIFY(!w.item->isChecked());
    const QByteArray before = w.ini();
    w.set_terms(QStringLiteral("pie"));
    QVERIFY(w.search(w.source("apple pie\r\n")));
    QCOMPARE(w.marks(), QString());
    QCOMPARE(w.ini(), before);  // the start-up stored nothing
    w.item->trigger();
    QCOMPARE(w.marks(), QStringLiteral("0:[6,9)"));
}

// The marks live in the window's layout only: no character of the document
// carries the colour, so its text, its selection and every copy of it are as
// they are without marks.
void TestTermMarks::windowTextUntouched() {
    Window w;
    QVERIFY(w.open());
    w.set_terms(QStringLiteral("pie"));
    QVERIFY(w.search(w.source("apple pie\r\npie\r\n")));
    QVERIFY(!w.marks().isEmpty());
    for (QTextBlock b = w.pad->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            QCOMPARE(it.fragment().charFormat().background().style(), Qt::NoBrush);
    w.form().action(name::Sel_All)->trigger();
    w.form().action(name::Copy_Text)->trigger();
    QCOMPARE(w.desktop.clipboard, QStringLiteral("apple pie\npie\n"));
}

QTEST_MAIN(TestTermMarks)
#include "test_term_marks.moc"
