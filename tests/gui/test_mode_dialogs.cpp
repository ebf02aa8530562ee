// The processing options, sentence endings and CSV hard error dialogs, driven
// as a user would through the recording desktop.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "fake_desktop.h"
#include "gui/search/endings.h"
#include "gui/search/err_prompt.h"
#include "gui/search/fpoption.h"
#include "test_form.h"
#include "test_helpers.h"

using namespace rummix;
using rummix::test::child;
using rummix::test::FakeDesktop;
using rummix::test::read_file;
using rummix::test::write_file;

namespace {

// A stand-in for the main window: the results window and panel 5.
struct Form {
    // The widget is declared first because the two children below take its address as their
    // parent, and members are built in declaration order. It also owns them, so they are deleted
    // with it and need no destructor here.
    QWidget widget;
    QPlainTextEdit* pad = new QPlainTextEdit(&widget);
    // The starting text has a slash where the dialog writes "Mode: Text Normal", so a test that
    // ends in plain text mode can still tell that the panel was rewritten.
    QLabel* panel5 = new QLabel(QStringLiteral("Mode: Text/Normal"), &widget);
    // The functions under test are handed just the widget, so the results window and the panel
    // have to be found from it by these object names.
    Form() {
        pad->setObjectName(QStringLiteral("Pad_text"));
        panel5->setObjectName(QStringLiteral("Panel5"));
    }
};

}  // namespace

// Qt Test runs the private slots in declaration order and calls a slot once per row when a
// matching slot ending in _data exists. Each test builds its own AppState and FakeDesktop, so no
// settings, queued handlers or recorded messages pass from one test to the next.
class ModeDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void load_selects_options_from_state_data();
    void load_selects_options_from_state();
    void sentence_mode_note_each_opening();
    void sentence_mode_turns_auto_detect_off();
    void mode_text_in_panel5_after_ok_data();
    void mode_text_in_panel5_after_ok();
    void cancel_and_close_keep_changes_and_panel5();
    void interval_box_data();
    void interval_box();
    void spaces_box_data();
    void spaces_box();
    void extension_frame();
    void save_settings_append_exact_lines();
    void save_setting_failures();
    void attach_opens_dialogs_from_form();
    void endings_ok_sets_six_flags();
    void endings_escape_does_not_close();
    void err_prompt_texts_and_answers();
};

void ModeDialogsTest::load_selects_options_from_state_data() {
    QTest::addColumn<bool>("sentence");
    QTest::addColumn<bool>("csv");
    QTest::addColumn<bool>("auto_detect");
    // The two option columns hold the object names of the radio buttons that must be checked, so a
    // row names its expected result directly.
    QTest::addColumn<QString>("mode_option");
    QTest::addColumn<QString>("detect_option");
    QTest::newRow("text") << false << false << false << "File_processing_text"
                          << "Ignore_FileExtensions";
    QTest::newRow("text auto") << false << false << true << "File_processing_text"
                               << "CSV_AutoDetect";
    QTest::newRow("csv auto") << false << true << true << "File_processing_CSV"
                              << "CSV_AutoDetect";
    QTest::newRow("sentence") << true << false << false << "File_processing_Sentences"
                              << "Ignore_FileExtensions";
}

void ModeDialogsTest::load_selects_options_from_state() {
    QFETCH(bool, sentence);
    QFETCH(bool, csv);
    QFETCH(bool, auto_detect);
    QFETCH(QString, mode_option);
    QFETCH(QString, detect_option);
    // The state must be filled in before the dialog is built, because the constructor is what
    // loads it into the controls.
    AppState s;
    s.sentence_mode = sentence;
    s.csv_mode = csv;
    s.settings.auto_detect = auto_detect;
    // These values differ from the 50 and 5 that the dialog falls back to, so a control or setting
    // replaced by a fallback would show up below.
    s.settings.status_interval = 120;
    s.settings.csv_spacing = 7;
    s.settings.sentence_extension = "TXT";
    // The desktop and the state are declared before the dialog that works on them, so they are
    // destroyed after it.
    FakeDesktop d;
    FPOption dlg(s, d, nullptr);

    QCOMPARE(child<QLineEdit>(&dlg, "Text1")->text(), QStringLiteral("120"));
    // The spacing is shown with a leading blank, 7 as " 7", while the interval above is shown as
    // bare digits. The blank matters later, since saving writes the box text as it stands.
    QCOMPARE(child<QLineEdit>(&dlg, "SpacesTextBox")->text(), QStringLiteral(" 7"));
    QVERIFY(dlg.findChild<QRadioButton*>(mode_option)->isChecked());
    QVERIFY(dlg.findChild<QRadioButton*>(detect_option)->isChecked());
    // The dialog is never shown here, so isVisible() would be false for every control. isHidden()
    // still tells whether this button was hidden on purpose, which is expected in sentence mode
    // alone.
    QCOMPARE(child<QRadioButton>(&dlg, "CSV_AutoDetect")->isHidden(), sentence);
    // The extension frame opens as designed, whatever the setting holds.
    QVERIFY(child<QRadioButton>(&dlg, "NoSentenceEXT")->isChecked());
    QVERIFY(child<QLineEdit>(&dlg, "Text2")->text().isEmpty());
    // With the extension box empty there is nothing to save, so its button starts disabled.
    QVERIFY(!child<QPushButton>(&dlg, "Command3")->isEnabled());

    // Loading changes no setting.
    QCOMPARE(s.sentence_mode, sentence);
    QCOMPARE(s.csv_mode, csv);
    QCOMPARE(s.settings.auto_detect, auto_detect);
    QCOMPARE(s.settings.status_interval, 120);
    QCOMPARE(s.settings.csv_spacing, 7);
    QCOMPARE(s.settings.sentence_extension, std::string("TXT"));
}

// The same state and results window serve all three openings, so the text checked at the end is
// what they wrote together.
void ModeDialogsTest::sentence_mode_note_each_opening() {
    Form form;
    form.pad->setPlainText(QStringLiteral("earlier"));
    // setPlainText() leaves the cursor at the start. Moving it to the end makes text inserted at
    // the cursor follow "earlier", as it would follow earlier results.
    form.pad->moveCursor(QTextCursor::End);
    AppState s;
    FakeDesktop d;
    show_file_processing_options(&form.widget, s, d);
    QCOMPARE(form.pad->toPlainText(), QStringLiteral("earlier"));  // Text mode writes nothing

    s.sentence_mode = true;
    show_file_processing_options(&form.widget, s, d);
    show_file_processing_options(&form.widget, s, d);
    // Each opening in sentence mode adds one line, even when the mode has not changed in between.
    // No line break is put in front, so the first note joins directly onto "earlier".
    QCOMPARE(form.pad->toPlainText(), QStringLiteral("earliersentencemode\nsentencemode\n"));
    // The opening in text mode counts too, which proves that it showed the dialog and merely wrote
    // no note.
    QCOMPARE(d.modal_titles, QStringList(3, QStringLiteral("File Processing Options")));
}

void ModeDialogsTest::sentence_mode_turns_auto_detect_off() {
    AppState s;
    s.settings.auto_detect = true;
    FakeDesktop d;
    FPOption dlg(s, d, nullptr);
    auto* detect = child<QRadioButton>(&dlg, "CSV_AutoDetect");
    auto* ignore = child<QRadioButton>(&dlg, "Ignore_FileExtensions");
    QVERIFY(detect->isChecked());

    // click() acts as a user would and emits the clicked signal, which setChecked() does not. The
    // state is checked straight afterwards because choices take effect at once, without waiting
    // for OK.
    child<QRadioButton>(&dlg, "File_processing_Sentences")->click();
    QVERIFY(s.sentence_mode && !s.csv_mode);
    QVERIFY(!s.settings.auto_detect);
    QVERIFY(ignore->isChecked());
    QVERIFY(detect->isHidden());

    // Leaving sentence mode brings the auto detect button back but does not restore the earlier
    // choice. The setting was true at the start, was cleared by sentence mode and stays false
    // here.
    child<QRadioButton>(&dlg, "File_processing_CSV")->click();
    QVERIFY(!s.sentence_mode && s.csv_mode);
    QVERIFY(!detect->isHidden());
    QVERIFY(!s.settings.auto_detect && ignore->isChecked());

    // Sentence mode is entered again so that the move to text mode also starts with the button
    // hidden. Text mode is the state in which both mode flags are false.
    child<QRadioButton>(&dlg, "File_processing_Sentences")->click();
    child<QRadioButton>(&dlg, "File_processing_text")->click();
    QVERIFY(!s.sentence_mode && !s.csv_mode);
    QVERIFY(!detect->isHidden());
    QVERIFY(!s.settings.auto_detect);

    // From here the two detect buttons are driven directly, showing that auto detect can be turned
    // on again once sentence mode is left.
    detect->click();
    QVERIFY(s.settings.auto_detect);
    ignore->click();
    QVERIFY(!s.settings.auto_detect);
}

void ModeDialogsTest::mode_text_in_panel5_after_ok_data() {
    QTest::addColumn<QString>("mode_option");
    QTest::addColumn<bool>("auto_detect");
    QTest::addColumn<QString>("panel5");
    QTest::newRow("text") << "File_processing_text" << false << "Mode: Text Normal";
    QTest::newRow("text auto") << "File_processing_text" << true << "Mode: Text/Auto";
    QTest::newRow("csv") << "File_processing_CSV" << false << "Mode: CSV";
    QTest::newRow("csv auto") << "File_processing_CSV" << true << "Mode: CSV/Auto";
    // The handler clicks the auto detect button although sentence mode has just hidden it. The
    // panel text must still come out without an "/Auto" part.
    QTest::newRow("sentence") << "File_processing_Sentences" << true << "Mode: Sentence";
}

void ModeDialogsTest::mode_text_in_panel5_after_ok() {
    QFETCH(QString, mode_option);
    QFETCH(bool, auto_detect);
    QFETCH(QString, panel5);
    Form form;
    AppState s;
    FakeDesktop d;
    // The dialog is modal, so the user's actions have to be queued before it is opened. Capturing
    // the row's values by reference works because the handler runs while this function is still
    // active.
    d.modal_handlers.push_back([&](QDialog* dlg) {
        // The mode is chosen before auto detect because choosing sentence mode clears that
        // setting, so the opposite order would test something else.
        dlg->findChild<QRadioButton*>(mode_option)->click();
        if (auto_detect) child<QRadioButton>(dlg, "CSV_AutoDetect")->click();
        child<QPushButton>(dlg, "OK_button")->click();
    });
    show_file_processing_options(&form.widget, s, d);
    QCOMPARE(form.panel5->text(), panel5);
}

void ModeDialogsTest::cancel_and_close_keep_changes_and_panel5() {
    Form form;
    AppState s;
    FakeDesktop d;
    d.modal_handlers.push_back([](QDialog* dlg) {
        child<QRadioButton>(dlg, "File_processing_CSV")->click();
        // Emptying both boxes before Cancel separates their rules: an interval of 0 is replaced by
        // 50 on the way out, while a spacing of 0 is left in the state.
        child<QLineEdit>(dlg, "Text1")->clear();
        child<QLineEdit>(dlg, "SpacesTextBox")->clear();
        child<QPushButton>(dlg, "Command2")->click();
    });
    show_file_processing_options(&form.widget, s, d);
    // The mode was stored when its button was clicked, so Cancel has nothing to undo.
    QVERIFY(s.csv_mode);
    QCOMPARE(s.settings.status_interval, 50);
    QCOMPARE(s.settings.csv_spacing, 0);  // only OK replaces a spacing of 0
    // The mode chosen stays in force, and panel 5 says so.
    QCOMPARE(form.panel5->text(), QStringLiteral("Mode: CSV"));

    // Closing the window is a Cancel: the interval never stays 0.
    d.modal_handlers.push_back([](QDialog* dlg) {
        // This second opening continues from the state left by the first. It types an explicit 0
        // instead of clearing the box and leaves through close() instead of the button, yet must
        // end with the same 50.
        child<QLineEdit>(dlg, "Text1")->setText(QStringLiteral("0"));
        child<QRadioButton>(dlg, "File_processing_Sentences")->click();
        dlg->close();
    });
    show_file_processing_options(&form.widget, s, d);
    QCOMPARE(s.settings.status_interval, 50);
    QCOMPARE(form.panel5->text(), QStringLiteral("Mode: Sentence"));
}

// Each row gives the typed text, the interval after OK and whether the text is refused. The test
// starts from 300, so 300 in a row means the old value was kept and 50 means that a zero was
// replaced.
void ModeDialogsTest::interval_box_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("after_ok");
    QTest::addColumn<bool>("refused");
    QTest::newRow("empty") << "" << 50 << false;
    QTest::newRow("twenty") << "20" << 20 << false;
    // Text without a leading number counts as 0 and is not refused, so OK turns it into 50 just as
    // it does for an empty box.
    QTest::newRow("not a number") << "abc" << 50 << false;
    // Leading blanks are skipped and reading stops at the first character that cannot belong to
    // the number, so " 75 lines" gives 75.
    QTest::newRow("leading number") << " 75 lines" << 75 << false;
    // Halves round to the even neighbour: 12.5 goes down to 12, while 13.5 in the next row goes up
    // to 14. Plain rounding up would give 13 here.
    QTest::newRow("half to even down") << "12.5" << 12 << false;
    QTest::newRow("half to even up") << "13.5" << 14 << false;
    QTest::newRow("largest") << "32767" << 32767 << false;
    QTest::newRow("beyond 16 bits") << "32768" << 300 << true;
    // Four hundred nines exceed even the range of a double, about 1.8e308, so the conversion
    // itself overflows. Such text must be refused in the same way as 32768.
    QTest::newRow("far beyond") << QString(400, QLatin1Char('9')) << 300 << true;
}

void ModeDialogsTest::interval_box() {
    QFETCH(QString, typed);
    QFETCH(int, after_ok);
    QFETCH(bool, refused);
    AppState s;
    // The starting interval differs from the fallback of 50, otherwise a kept value and a replaced
    // one would look alike.
    s.settings.status_interval = 300;
    FakeDesktop d;
    FPOption dlg(s, d, nullptr);
    auto* box = child<QLineEdit>(&dlg, "Text1");
    box->setText(typed);
    // Refused text keeps the previous value, shows red and cannot be saved.
    QCOMPARE(box->palette().color(QPalette::Text) == QColor(Qt::red), refused);
    QCOMPARE(child<QPushButton>(&dlg, "Command1")->isEnabled(), !refused);
    // OK stays usable while refused text is in the box. It accepts the dialog with the last valid
    // value, here 300, and does not block the user.
    child<QPushButton>(&dlg, "OK_button")->click();
    QCOMPARE(s.settings.status_interval, after_ok);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

// The save_enabled column describes the button after a 0 and then the typed text have been
// entered. The after_ok column is the stored spacing, where 5 replaces a final value of 0.
void ModeDialogsTest::spaces_box_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("save_enabled");
    QTest::addColumn<int>("after_ok");
    QTest::newRow("empty") << "" << false << 5;
    QTest::newRow("zero") << "0" << false << 5;
    QTest::newRow("three") << "3" << true << 3;
    // A negative number is stored but does not touch the button, which therefore stays disabled
    // from the 0 entered before it. OK replaces just 0, so -2 survives.
    QTest::newRow("negative leaves the button") << "-2" << false << -2;
    // The refused text leaves the 0 entered before it in force, and OK then turns that 0 into 5.
    // The 5 is therefore the fallback and not the value from before the box was edited.
    QTest::newRow("beyond 16 bits") << "-40000" << false << 5;
}

void ModeDialogsTest::spaces_box() {
    QFETCH(QString, typed);
    QFETCH(bool, save_enabled);
    QFETCH(int, after_ok);
    AppState s;
    FakeDesktop d;
    FPOption dlg(s, d, nullptr);
    auto* box = child<QLineEdit>(&dlg, "SpacesTextBox");
    auto* save = child<QPushButton>(&dlg, "Command4");
    QVERIFY(save->isEnabled());
    box->setText(QStringLiteral("0"));  // disabled first, so a negative value shows it is left alone
    box->setText(typed);
    QCOMPARE(save->isEnabled(), save_enabled);
    child<QPushButton>(&dlg, "OK_button")->click();
    QCOMPARE(s.settings.csv_spacing, after_ok);

    // A positive number must enable the button again and clear the red left by a refused row. The
    // dialog object can still be driven after OK because OK closes it without destroying it.
    box->setText(QStringLiteral("8"));
    QVERIFY(save->isEnabled());
    QCOMPARE(box->palette().color(QPalette::Text) == QColor(Qt::red), false);
}

void ModeDialogsTest::extension_frame() {
    AppState s;
    FakeDesktop d;
    FPOption dlg(s, d, nullptr);
    auto* box = child<QLineEdit>(&dlg, "Text2");
    auto* save = child<QPushButton>(&dlg, "Command3");
    // Two characters are not enough to enable saving; the third one does it.
    box->setText(QStringLiteral("TX"));
    QVERIFY(!save->isEnabled());
    box->setText(QStringLiteral("TXT"));
    QVERIFY(save->isEnabled());
    box->setText(QStringLiteral("TEXT"));
    QVERIFY(save->isEnabled());  // never disabled again

    // Typing alone is not what this part checks: choosing the recognise option stores the text in
    // the box, and choosing the other option empties the setting again.
    box->setText(QStringLiteral("DOC"));
    child<QRadioButton>(&dlg, "RecogniseSentenceEXT")->click();
    QCOMPARE(s.settings.sentence_extension, std::string("DOC"));
    child<QRadioButton>(&dlg, "NoSentenceEXT")->click();
    QCOMPARE(s.settings.sentence_extension, std::string());
}

void ModeDialogsTest::save_settings_append_exact_lines() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("RUMMIX.INI"));
    // The file has to exist beforehand so that the backup made before each save succeeds and no
    // message appears.
    write_file(ini, "Rummix settings\r\n");
    AppState s;
    s.program_dir = dir.path().toStdString();
    s.settings.auto_detect = true;
    FakeDesktop d;
    FPOption dlg(s, d, nullptr);

    // The interval is saved twice to show that saving appends. The line with 20 stays in the file
    // and the one with 30 follows it.
    child<QLineEdit>(&dlg, "Text1")->setText(QStringLiteral("20"));
    child<QPushButton>(&dlg, "Command1")->click();
    child<QLineEdit>(&dlg, "Text1")->setText(QStringLiteral("30"));
    child<QPushButton>(&dlg, "Command1")->click();
    child<QPushButton>(&dlg, "Command4")->click();  // the box as loaded: " 5"
    child<QPushButton>(&dlg, "Save_AutoDetectMode")->click();
    // Choosing sentence mode switches auto detect off, so the same save button writes TRUE before
    // this click and FALSE after it.
    child<QRadioButton>(&dlg, "File_processing_Sentences")->click();
    child<QPushButton>(&dlg, "Save_AutoDetectMode")->click();
    // The file is read just before the last save, because the backup must hold exactly this
    // content and not the line that save adds.
    const QByteArray before_last = read_file(ini);
    child<QLineEdit>(&dlg, "Text2")->setText(QStringLiteral("txt"));
    child<QPushButton>(&dlg, "Command3")->click();

    // Every saved line ends with CR/LF and is followed by an empty line. The blanks around the
    // equals sign differ by setting: the interval has none after it, while the spacing has two,
    // one from the label and one from the box text " 5".
    QCOMPARE(read_file(ini), QByteArray("Rummix settings\r\n"
                                        "STATUSBARCHANGESONLINESEQUAL =20\r\n\r\n"
                                        "STATUSBARCHANGESONLINESEQUAL =30\r\n\r\n"
                                        "CSV RECORD SPACING =  5\r\n\r\n"
                                        "FILE EXTENSION AUTO DETECT MODE = TRUE\r\n\r\n"
                                        "FILE EXTENSION AUTO DETECT MODE = FALSE\r\n\r\n"
                                        "SENTENCE MODE FILE EXTENSION = txt\r\n\r\n"));
    // The backup is taken before each append.
    QCOMPARE(read_file(dir.filePath(QStringLiteral("rummix.bak"))), before_last);
    QVERIFY(d.messages.empty());
}

void ModeDialogsTest::save_setting_failures() {
    // No configuration file yet: the backup fails and says so, and the line is
    // still appended to a new file.
    QTemporaryDir dir;
    AppState s;
    s.program_dir = dir.path().toStdString();
    FakeDesktop d;
    {
        FPOption dlg(s, d, nullptr);
        child<QPushButton>(&dlg, "Save_AutoDetectMode")->click();
    }
    // One message means that the backup alone failed; a failed append would have added a second.
    QCOMPARE(d.messages.size(), size_t(1));
    QCOMPARE(d.messages[0].prompt, QStringLiteral("Error #  53\r\nFile not found\r\n"
                                                  "Function Bak_ini() in Rummix's Main "));
    QCOMPARE(read_file(dir.filePath(QStringLiteral("RUMMIX.INI"))),
             QByteArray("FILE EXTENSION AUTO DETECT MODE = FALSE\r\n\r\n"));

    // A program directory that does not exist: the append fails too, reported
    // under the backup's location text, with " in module   " for every button
    // but the status interval's.
    s.program_dir = dir.filePath(QStringLiteral("gone")).toStdString();
    struct Case {
        const char* button;
        const char* prefix;
    };
    // Every case starts with an empty message list and a new dialog, so the two messages counted
    // belong to that one button.
    for (const Case& c : {Case{"Command1", ""}, Case{"Command4", " in module   "},
                          Case{"Save_AutoDetectMode", " in module   "}}) {
        d.messages.clear();
        FPOption dlg(s, d, nullptr);
        child<QPushButton>(&dlg, c.button)->click();
        // The order is fixed: the backup reports first and its failure does not stop the append,
        // which then reports its own.
        QCOMPARE(d.messages.size(), size_t(2));
        QVERIFY(d.messages[0].prompt.endsWith(QStringLiteral("Function Bak_ini() in Rummix's Main ")));
        // For Command4 this builds "Path not found", a line break, " in module   " and then the
        // location text. For Command1 the location text follows the line break directly.
        QCOMPARE(d.messages[1].prompt, QStringLiteral("Path not found\r\n") + QLatin1String(c.prefix) +
                                           QStringLiteral("Function Bak_ini() in Rummix's Main \r\n"));
    }
    // A failed save must not create the missing directory as a side effect.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("gone"))));
}

void ModeDialogsTest::attach_opens_dialogs_from_form() {
    Form form;
    auto* mode = new QPushButton(QStringLiteral("Mode"), &form.widget);
    mode->setObjectName(QStringLiteral("FileProcessingOptionMode"));
    auto* options = new QAction(&form.widget);
    options->setObjectName(QStringLiteral("Opt_FileProccessing"));
    // Both menu actions start disabled so that the check after attaching proves that attaching
    // enabled them.
    options->setEnabled(false);
    auto* endings = new QAction(&form.widget);
    endings->setObjectName(QStringLiteral("Option_Endings"));
    endings->setEnabled(false);
    AppState s;
    FakeDesktop d;
    int changed = 0;
    // The callback counts how often the form is told that something may have changed. The counter
    // is captured by reference and outlives every opening below.
    attach_mode_dialogs(&form.widget, s, d, [&] { ++changed; });
    QVERIFY(options->isEnabled() && endings->isEnabled());

    d.modal_handlers.push_back([](QDialog* dlg) {
        child<QRadioButton>(dlg, "File_processing_CSV")->click();
        child<QPushButton>(dlg, "OK_button")->click();
    });
    mode->click();
    QCOMPARE(form.panel5->text(), QStringLiteral("Mode: CSV"));
    // No handler is queued for this opening, so nobody presses OK, but the dialog is still
    // recorded and counted.
    options->trigger();
    d.modal_handlers.push_back([](QDialog* dlg) {
        child<QCheckBox>(dlg, "Check3")->setChecked(false);
        child<QPushButton>(dlg, "OK")->click();
    });
    endings->trigger();
    QVERIFY(!s.endings.question);
    QCOMPARE(d.modal_titles, (QStringList{QStringLiteral("File Processing Options"),
                                          QStringLiteral("File Processing Options"),
                                          QStringLiteral("Sentence Endings Options")}));
    // The callback ran once for each of the three openings, including the one in which no option
    // was touched.
    QCOMPARE(changed, 3);
}

void ModeDialogsTest::endings_ok_sets_six_flags() {
    AppState s;
    // One flag is cleared beforehand so that the check of the boxes can tell loading the state
    // from simply ticking everything. Check4 is the box that must come up empty.
    s.endings.question_quote = false;
    FakeDesktop d;
    // The wanted values are in box order, Check1 to Check6. They mix true and false so that two
    // swapped flags are likely to be noticed.
    const bool want[6] = {false, true, false, true, true, false};
    // QCOMPARE and QVERIFY return from the function they stand in, which here is the handler. A
    // failed check therefore skips the rest of the handler, including the click on OK.
    d.modal_handlers.push_back([&](QDialog* dlg) {
        QCOMPARE(child<QLabel>(dlg, "Label2")->text(),
                 QStringLiteral(" LINE TERMINATOR(S) FOR SENTENCE MODE"));
        QCOMPARE(child<QLabel>(dlg, "Label5")->text(), QStringLiteral("CHECK ALL THAT APPLY"));
        QCOMPARE(child<QCheckBox>(dlg, "Check4")->text(), QStringLiteral("QUESTION/QUOTE "));
        QCOMPARE(child<QCheckBox>(dlg, "Check5")->text(),
                 QStringLiteral("EXCLAMATION/QUOTE  OR EXCLAMATION/QUOTE CR/LF"));
        QVERIFY(child<QPlainTextEdit>(dlg, "Text1")
                    ->toPlainText()
                    .startsWith(QStringLiteral("You may need to play with these a bit by trying")));
        QVERIFY(child<QPlainTextEdit>(dlg, "Text1")
                    ->toPlainText()
                    .endsWith(QStringLiteral("NON-Sentence Mode as a Sanity Check.")));
        // Each box shows its flag.
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(child<QCheckBox>(dlg, QStringLiteral("Check%1").arg(i).toLatin1())->isChecked(), i != 4);
        // The boxes are numbered from 1 and the array from 0, so Check1 takes want[0]. The
        // QByteArray made by toLatin1() lives until the end of the statement, long enough for the
        // lookup.
        for (int i = 1; i <= 6; ++i)
            child<QCheckBox>(dlg, QStringLiteral("Check%1").arg(i).toLatin1())->setChecked(want[i - 1]);
        child<QPushButton>(dlg, "OK")->click();
    });
    show_sentence_endings(nullptr, s, d);
    QCOMPARE(d.modal_titles, QStringList{QStringLiteral("Sentence Endings Options")});
    const SentenceEndings& e = s.endings;
    // The flags are listed in box order, where Check5 is the exclamation with a quote and Check6
    // the plain one. Clearing Check1 and setting Check2, for example, must give period false and
    // period_quote true.
    const bool got[6] = {e.period,         e.period_quote,      e.question,
                         e.question_quote, e.exclamation_quote, e.exclamation};
    for (int i = 0; i < 6; ++i) QCOMPARE(got[i], want[i]);
    // This flag has no box in the dialog, so OK must leave it as it was.
    QVERIFY(e.fixed_exclamation);
}

void ModeDialogsTest::endings_escape_does_not_close() {
    AppState s;
    Endings dlg(s);
    QVERIFY(!(dlg.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(dlg.windowFlags() & Qt::WindowMaximizeButtonHint));
    // The dialog has to be shown first, otherwise the visibility check after the key press would
    // prove nothing.
    dlg.show();
    child<QCheckBox>(&dlg, "Check1")->setChecked(false);
    // A plain QDialog treats Escape as reject and hides itself, so staying visible shows that this
    // dialog handles the key differently.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(dlg.isVisible());
    QVERIFY(s.endings.period);  // nothing stored until OK
}

void ModeDialogsTest::err_prompt_texts_and_answers() {
    // The accented letter makes this a line that really contains a non-ASCII character, and it
    // must reach the display unchanged.
    const QString line = QStringLiteral("a,b,\u00e9,c");
    {
        ErrPrompt dlg(nullptr, line);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("CSV Hard Error "));
        QCOMPARE(child<QPlainTextEdit>(&dlg, "Text1")->toPlainText(),
                 QStringLiteral("There may be NON ASCII characters in this file!\n"
                                "This may cause Fatal Errors. . .Try to continue."));
        QCOMPARE(child<QLabel>(&dlg, "Label1")->text(), QStringLiteral("Failing Line Input"));
        QCOMPARE(child<QPlainTextEdit>(&dlg, "StatusText")->toPlainText(), line);
        QCOMPARE(child<QPushButton>(&dlg, "Continue")->text(), QStringLiteral("Try to Continue"));
        QCOMPARE(child<QPushButton>(&dlg, "Command2")->text(), QStringLiteral("END"));
    }
    // Only END ends the program; every other way out goes on.
    struct Case {
        std::function<void(QDialog*)> act;
        int result;
    };
    // Escape and closing the window would both give Rejected in a plain QDialog. Here that result
    // means ending the program, so both must be turned into Accepted.
    const Case cases[] = {
        {[](QDialog* d) { child<QPushButton>(d, "Continue")->click(); }, QDialog::Accepted},
        {[](QDialog* d) { child<QPushButton>(d, "Command2")->click(); }, QDialog::Rejected},
        {[](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, QDialog::Accepted},
        {[](QDialog* d) { d->close(); }, QDialog::Accepted},
    };
    // A new desktop and dialog for every case keep a result or a queued handler from carrying over
    // to the next.
    for (const Case& c : cases) {
        FakeDesktop d;
        d.modal_handlers.push_back(c.act);
        ErrPrompt dlg(nullptr, line);
        QCOMPARE(d.show_modal(&dlg), c.result);
    }
}

// The macro supplies main() with the application object that widgets need before they can be
// created. The moc file is included after it because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(ModeDialogsTest)
#include "test_mode_dialogs.moc"
