// Display preferences of the main window, in the whole program on the
// recording desktop.
#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "app_fixture.h"
#include "core/app/display.h"
#include "gui/platform/font_substitutes.h"

using namespace rummix;
using rummix::test::AppFixture;

namespace {

// A handler for the next Inter_active dialog: types text into Users_Value and
// presses the named button (or Enter, for "Enter"); the dialog must be gone
// afterwards unless stays_open.
std::function<void(QDialog*)> answer(const QString& text, const QString& button, bool stays_open = false) {
    // The strings are captured by value, because the handler runs later, when the arguments given
    // to answer() may be gone.
    return [=](QDialog* d) {
        // A failed check returns from this handler alone; the test that opened the dialog then
        // goes on with its own checks.
        QCOMPARE(d->objectName(), QStringLiteral("Inter_active"));
        QCOMPARE(d->windowTitle(), QStringLiteral("SELECT SCREEN SIZE %"));
        auto* box = d->findChild<QLineEdit*>(QStringLiteral("Users_Value"));
        // The box must start empty, since keyClicks adds to what is there: a leftover "7" before a
        // typed "80" would be read as 780.
        QVERIFY(box && box->text().isEmpty());
        QTest::keyClicks(box, text);
        if (button == QLatin1String("Enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::mouseClick(d->findChild<QPushButton*>(button), Qt::LeftButton);
        // A refused number leaves the dialog open, so Cancel has to end it before the menu action
        // can return. Callers that pass true therefore see the effects of a cancel as well, such
        // as a percent of 0.
        if (stays_open) {
            QVERIFY(d->isVisible());
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Cancel")), Qt::LeftButton);
        }
    };
}

}  // namespace

// Every test builds its own AppFixture, so a percent, colour or font set by one is not seen by the
// next. Answers to dialogs are queued before the menu item is triggered, because the dialog is
// dealt with while trigger() is still running.
class TestDisplayPrefs : public QObject {
    Q_OBJECT
private slots:
    void screenPercentDialog_data();
    void screenPercentDialog();
    void tooLargeNumberIsReportedAndDialogStaysOpen();
    void cancelPutsMaximisedWindowBackToNormal();
    void resizeKeepsResultsWindowFitted();
    void coloursFacesAndSizesAreNotWritten();
    void eachFaceItemRedrawsTheResults();
};

// Qt Test finds this table by the _data ending of its name and runs screenPercentDialog once for
// each row. The rows show how input becomes a percent: 80 is kept, 30 is raised to 50, 120 is
// lowered to 99, and an empty box or letters give 50.
void TestDisplayPrefs::screenPercentDialog_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("percent");
    QTest::newRow("empty") << ""
                           << "OK" << 50;
    QTest::newRow("30") << "30"
                        << "OK" << 50;
    QTest::newRow("80 by Enter") << "80"
                                 << "Enter" << 80;
    QTest::newRow("120") << "120"
                         << "OK" << 99;
    QTest::newRow("letters") << "big"
                             << "OK" << 50;
}

void TestDisplayPrefs::screenPercentDialog() {
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(int, percent);
    AppFixture f;
    QVERIFY(f.start());
    f.desktop.modal_handlers.push_back(answer(typed, button));
    f.form().action(name::mnuScreenPercent)->trigger();
    // A number outside the range is changed without a message. The cast is needed because QCOMPARE
    // wants both sides to have the same type.
    QCOMPARE(f.desktop.messages.size(), size_t(0));
    QCOMPARE(f.state().settings.screen_percent, percent);

    // The expected size is worked out from the real screen, in twips, and turned back into pixels
    // for the comparison, so the test does not depend on one resolution.
    const QSize screen = f.form().screen()->geometry().size();
    const WindowSize w = percent_window_size(percent, twips(screen.width()), twips(screen.height()));
    // A window system may carry out a resize later, so this check is repeated until it holds or
    // times out. The child sizes below are read once the window has its size.
    QTRY_COMPARE(f.form().size(), QSize(px(w.width), px(w.height)));
    QCOMPARE(f.form().pad_text()->height(), px(w.height - 4400));
    QCOMPARE(f.form().pad_text()->width(), px(w.width - 330));
    QCOMPARE(f.form().line_edit(name::HeaderBar)->size(), QSize(px(w.width - 330 - 255), px(400)));
}

// Reported under the button's location, or the box's for the Enter key.
void TestDisplayPrefs::tooLargeNumberIsReportedAndDialogStaysOpen() {
    // The location is the last line of the message and is compared exactly, so the leading space
    // in the Enter case counts.
    const struct {
        const char* button;
        const char* location;
    } cases[] = {{"OK", "Inter_Active Ok Click"}, {"Enter", " Inter_active Users_value"}};
    for (const auto& c : cases) {
        AppFixture f;
        QVERIFY(f.start());
        const QSize before = f.form().size();
        // 40000 is refused as an overflow, unlike the 120 of the table above, which is merely
        // lowered to 99.
        f.desktop.modal_handlers.push_back(answer(QStringLiteral("40000"), QLatin1String(c.button), true));
        f.form().action(name::mnuScreenPercent)->trigger();
        QCOMPARE(f.desktop.messages.size(), size_t(1));
        QCOMPARE(f.desktop.messages[0].prompt,
                 QStringLiteral("Error #  6\r\nOverflow\r\n") + QLatin1String(c.location));
        QCOMPARE(f.state().settings.screen_percent, 0);  // then cancelled
        QCOMPARE(f.form().size(), before);
    }
}

void TestDisplayPrefs::cancelPutsMaximisedWindowBackToNormal() {
    AppFixture f("PERCENT_SCREENSIZE = 70\r\n");
    QVERIFY(f.start());
    // The size is taken before the window is maximised, as this is what Cancel must bring back.
    const QSize before = f.form().size();
    f.form().showMaximized();
    QTRY_VERIFY(f.form().isMaximized());
    f.desktop.modal_handlers.push_back(answer(QStringLiteral("60"), QStringLiteral("Cancel")));
    f.form().action(name::mnuScreenPercent)->trigger();
    // Cancel leaves 0, neither the 70 from the configuration nor the 60 typed into the dialog.
    QCOMPARE(f.state().settings.screen_percent, 0);
    QTRY_VERIFY(!f.form().isMaximized());
    QTRY_COMPARE(f.form().size(), before);
}

void TestDisplayPrefs::resizeKeepsResultsWindowFitted() {
    AppFixture f;
    QVERIFY(f.start());
    QPlainTextEdit* pad = f.form().pad_text();
    const QSize designed = pad->size();
    f.form().resize(f.form().width(), 333);  // 4995 twips: below the rule's 5000
    QTRY_COMPARE(f.form().height(), 333);
    // The expected outcome is that nothing changes, which would hold at once; the wait gives a
    // wrongly triggered fit time to show itself.
    QTest::qWait(20);
    QCOMPARE(pad->size(), designed);
    // 9000 twips are 600 pixels at 15 twips a pixel. The results box should then be 8670 twips or
    // 578 pixels wide, and the header bar 8415 twips or 561 pixels.
    f.form().resize(px(9000), 334);  // 5010 twips
    QTRY_COMPARE(pad->size(), QSize(px(9000 - 330), px(5010 - 4400)));
    QCOMPARE(f.form().line_edit(name::HeaderBar)->width(), px(9000 - 330 - 255));
}

void TestDisplayPrefs::coloursFacesAndSizesAreNotWritten() {
    AppFixture f;
    QVERIFY(f.start());
    QFile ini(f.dir + QStringLiteral("/RUMMIX.INI"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The bytes are kept from before the first menu choice, to be compared with the file after the
    // last one.
    const QByteArray config = ini.readAll();
    ini.close();

    const struct {
        const char* item;
        QColor colour;
    } colours[] = {{name::mnuBackBlue, QColor(0xC0, 0xFF, 0xFF)},
                   {name::mnuBackGreen, QColor(0xC0, 0xFF, 0xC0)},
                   {name::mnuBackOrange, QColor(0xFF, 0xE0, 0xC0)},
                   {name::mnuBackYellow, QColor(0xFF, 0xFF, 0xC0)}};
    for (const auto& c : colours) {
        f.form().action(c.item)->trigger();
        for (const char* label : {name::Label1, name::Label6, name::Label7, name::Find_textWindow})
            QCOMPARE(f.form().label(label)->palette().color(QPalette::Window), c.colour);
        QCOMPARE(f.form().centralWidget()->palette().color(QPalette::Window), c.colour);
    }

    // Faces: the last installed family holding the word, else fontconfig's
    // installed stand-in for the face, or no change.
    std::vector<std::string> installed;
    for (const QString& family : QFontDatabase::families()) installed.push_back(family.toStdString());
    const char* faces[] = {name::mnuFontArial, name::mnuFontCourier, name::mnuFontTimes};
    // The three arrays are read with the same index, so faces[] must keep the order of kFaceWords
    // and kFaceFamilies.
    for (int i = 0; i < 3; ++i) {
        // Read again in each pass, because a face that cannot be picked leaves the one from the
        // pass before in force.
        const QString before = f.form().pad_text()->font().family();
        f.form().action(faces[i])->trigger();
        const auto picked = pick_face(installed, kFaceWords[i], font_substitutes(kFaceFamilies[i]));
        const QString expected = picked ? QString::fromStdString(*picked) : before;
        QCOMPARE(f.form().pad_text()->font().family(), expected);
        QCOMPARE(f.form().line_edit(name::HeaderBar)->font().family(), expected);
    }

    f.form().action(name::mnuFontSize85)->trigger();
    QCOMPARE(f.form().pad_text()->font().pointSizeF(), 8.5);
    QCOMPARE(f.form().line_edit(name::HeaderBar)->font().pointSizeF(), 8.5);
    f.form().action(name::mnuFontSize16)->trigger();
    QCOMPARE(f.form().pad_text()->font().pointSizeF(), 16.0);

    // Nothing of it reached the configuration file; a new window takes its values again.
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), config);
    QVERIFY(f.app->reload());
    // Yellow was the last colour chosen from the menu, so the green value here shows that the new
    // window did not take it over. The window is fetched from the application again after the
    // reload.
    QCOMPARE(f.app->window()->background(), 0x00C0FFC0u);
    QVERIFY(f.app->window()->pad_text()->font().pointSizeF() != 16.0);
}

// On a machine whose fonts stand in for the three faces (fonts-liberation on
// Debian), each face item draws the results text anew, and Courier New gives
// back the face the program started with.
void TestDisplayPrefs::eachFaceItemRedrawsTheResults() {
    AppFixture f;
    QVERIFY(f.start());
    QPlainTextEdit* pad = f.form().pad_text();
    pad->setPlainText(
        QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789\nWilliam's mill"));
    f.form().show();
    // The pictures compared below are taken from the widget, so the window has to be on the screen
    // with its layout done first.
    QVERIFY(QTest::qWaitForWindowExposed(&f.form()));
    auto text_pixels = [pad] { return pad->viewport()->grab().toImage(); };
    const QImage at_start = text_pixels();

    f.form().action(name::mnuFontArial)->trigger();
    const QImage arial = text_pixels();
    QVERIFY2(arial != at_start, qPrintable(pad->font().family()));
    f.form().action(name::mnuFontTimes)->trigger();
    const QImage times = text_pixels();
    // Times must differ from both earlier pictures; comparing it with Arial alone would miss a
    // fall back to the starting face.
    QVERIFY2(times != arial && times != at_start, qPrintable(pad->font().family()));
    f.form().action(name::mnuFontCourier)->trigger();
    QCOMPARE(text_pixels(), at_start);
}

// Supplies main(), which creates the application object that widgets need and runs the private
// slots. The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDisplayPrefs)
#include "test_display_prefs.moc"
