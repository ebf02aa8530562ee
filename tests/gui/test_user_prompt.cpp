/*
 * Runs the confirmation dialog once per way of closing it, with a queued handler playing the user,
 * then checks the returned bool against the answer string left in the shared state.
 */
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "core/app/state.h"
#include "fake_desktop.h"
#include "gui/files/user_prompt.h"

using namespace rummix;
using rummix::test::FakeDesktop;

class UserPromptTest : public QObject {
    Q_OBJECT
private slots:
    // The question is shown as given; only OK confirms, whatever else closes it.
    void answers() {
        struct Case {
            const char* how;
            bool confirmed;
            const char* answer;
        } cases[] = {{"ProConfirm", true, "YES"}, {"ProCancel", false, "no"}, {"escape", false, "no"}};
        for (const Case& c : cases) {
            // Fresh objects for each case: the title check below expects exactly one dialog, and
            // no answer carries over.
            AppState state;
            FakeDesktop desktop;
            QString shown;
            desktop.modal_handlers.push_back([&](QDialog* d) {
                shown = d->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
                // The answer already reads YES while the dialog is open, so cancelling has to
                // overwrite it: ProCancel goes from YES to "no".
                QCOMPARE(QString::fromStdString(state.prompt_answer), QStringLiteral("YES"));
                if (QByteArray(c.how) == "escape")
                    QTest::keyClick(d, Qt::Key_Escape);
                else
                    d->findChild<QPushButton*>(QLatin1String(c.how))->click();
            });
            QCOMPARE(confirm(nullptr, state, desktop, "Open it?\r\nThe file: a.txt"), c.confirmed);
            QCOMPARE(QString::fromStdString(state.prompt_answer), QLatin1String(c.answer));
            // The CR LF passed in reads back from the text box as a single LF.
            QCOMPARE(shown, QStringLiteral("Open it?\nThe file: a.txt"));
            QCOMPARE(desktop.modal_titles, QStringList{QStringLiteral("CONFIRMATION")});
        }
    }
};

QTEST_MAIN(UserPromptTest)
#include "test_user_prompt.moc"
