// Outside programs and the web, driven through the main window and the
// recording desktop: File > Send, the Define items, the Web button and its
// options dialog, the browse window and links followed from the results.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>
#include <memory>

#include "fake_desktop.h"
#include "gui/app/application.h"
#include "gui/app/form1.h"
#include "gui/external/browser.h"
#include "program_fixture.h"
#include "test_form.h"
#include "test_helpers.h"

using namespace rummix;
using rummix::test::child;
using rummix::test::FakeDesktop;
using rummix::test::read_file;
using rummix::test::write_file;

namespace {

// start() writes these lines in front of the test's own, so the text must end with CR LF, or the
// first added line would run on from the last one here.
const QByteArray kIni = "RUMMIX32 test\r\nDo_notShowTips\r\n";

// A program directory with a mixed-case name (the configuration upper-cases
// what it loads), a temp directory, and two programs: "Opener" stands for
// the browser and "Office" for the word processor and spreadsheet.
struct Fixture : rummix::test::ProgramFixture {
    QString temp;

    // The constructor prepares the directories and the environment but starts nothing; start()
    // does that, so a test can first build configuration lines from path().
    Fixture() : ProgramFixture(QStringLiteral("RunDir")) {
        temp = root.path() + QStringLiteral("/Temp");
        QDir().mkpath(temp);
        // Set before the Application is built in start(). TEMP names the directory where the tests
        // expect temp.txt, temp.csv and temp.rmx as long as no temp directory is set in the
        // settings.
        desktop.environment = {QStringLiteral("PATH=/bin"), QStringLiteral("TEMP=") + temp};
        for (const char* program : {"Opener", "Office"}) {
            write_file(path(program), "#!/bin/sh\n");
            // The owner gets the right to execute, so that the two files look like programs and
            // not like plain text files.
            QFile::setPermissions(path(program), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    QString path(const char* name) const { return dir + QLatin1Char('/') + QString::fromLatin1(name); }
    // Writes the configuration, builds the application on it and clears the messages of the start,
    // so that prompts() holds just what the test itself caused. form() and state() may be used
    // after this call and not before, since app is still empty until then.
    void start(const QByteArray& lines = {}) {
        write_file(path("Rummix.ini"), kIni + lines);
        app = std::make_unique<Application>(desktop);
        QVERIFY(app->start());
        desktop.messages.clear();
    }
    // Gives a whole configuration line, such as "EXCEL = <path>" with CR LF, so several results
    // can be joined by + without anything between them.
    QByteArray program_line(const char* key, const char* program) const {
        return QByteArray(key) + " = " + path(program).toUtf8() + "\r\n";
    }
    Form1& form() { return *app->window(); }
    AppState& state() { return app->state(); }
    void trigger(const char* item) { form().action(item)->trigger(); }
    QStringList prompts() const { return rummix::test::message_prompts(desktop); }
    // Reads the file from disk at each call, so bytes kept from before an action can be compared
    // with those after it.
    QByteArray ini() const { return read_file(path("Rummix.ini")); }
    // Answers the next CONFIRMATION with OK (true) or CANCEL.
    void answer_confirmation(bool yes) {
        // The title is checked before a button is pressed, so a handler that meets another dialog
        // than the one it was queued for makes the test fail instead of answering it.
        desktop.modal_handlers.push_back([yes](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("CONFIRMATION"));
            child<QPushButton>(d, yes ? "ProConfirm" : "ProCancel")->click();
        });
    }
};

}  // namespace

// The tests share one pattern: write configuration lines with start(), queue answers for the
// dialogs to come, press a button or trigger a menu item, then compare what the recording desktop
// noted. Handlers are used up in the order they were queued, one for each dialog.
class TestExternal : public QObject {
    Q_OBJECT
private slots:
    void webSearchLaunchesEnabledEnginesWithPauses();
    void webSearchInterleavesASecondPress();
    void webSearchRefusals();
    void wwwDialogIsHiddenAndSavesItsLines();
    void sendTextToWord();
    void sendToWordAsksAgainAfterTheTempDirectoryDialog();
    void sendToExcel();
    void sendWithoutPrograms();
    void defineProgramPaths();
    void defineBrowser();
    void browseWindowAndPages();
    void doubleClickOnALinkFillsTheBrowseWindow();
};

void TestExternal::webSearchLaunchesEnabledEnginesWithPauses() {
    Fixture f;
    // Five of the seven engines are switched off, which leaves Dogpile and Yahoo; they need no
    // line of their own to be on. WEBHOST_YAHOO replaces the host in Yahoo's address and leaves
    // the rest of it as it was.
    f.start(
        f.program_line("WEBBROWSER", "Opener") +
        "SEARCHENGINE_THUNDERSTONE = FALSE\r\nSEARCHENGINE_LYCOS = FALSE\r\nSEARCHENGINE_WEBCRAWLER = "
        "FALSE\r\n"
        "SEARCHENGINE_ALTAVISTA = FALSE\r\nSEARCHENGINE_GO2NET = FALSE\r\nWEBHOST_YAHOO = yahoo.example\r\n");
    // The quotes, the $( ), the backquotes, the semicolon and the é are expected in the address
    // just as typed. The launch is a list of program and argument, so the text must arrive as one
    // item, neither split nor run.
    f.form().line_edit(name::find_text)->setText(QStringLiteral("red fox \"$(touch x)\"; `id` & é"));
    f.form().line_edit(name::also_Text1)->setText(QStringLiteral("den"));
    const double start = f.desktop.now;
    f.form().button(name::Command2)->click();

    const QString query = QStringLiteral("red fox \"$(touch x)\"; `id` & é");
    QCOMPARE(f.desktop.launches.size(), size_t(2));
    // The second word is joined in each engine's own way: "%20and%20den" for Dogpile, "+den" for
    // Yahoo.
    QCOMPARE(f.desktop.launches[0],
             (QStringList{f.path("Opener"), "http://www.dogpile.com/texis/search?sa=1&q=" + query +
                                                "%20and%20den&fs=web&ss=&to=forty"}));
    QCOMPARE(f.desktop.launches[1],
             (QStringList{f.path("Opener"), "http://yahoo.example/bin/search?p=" + query + "+den"}));
    // 4.5 seconds after each: Yahoo waits long only after Thunderstone, go2net and AltaVista.
    QVERIFY(qAbs(f.desktop.now - start - 9.0) < 0.06);
    QCOMPARE(f.prompts(), QStringList());
}

void TestExternal::webSearchInterleavesASecondPress() {
    Fixture f;
    f.start(f.program_line("WEBBROWSER", "Opener") +
            "SEARCHENGINE_THUNDERSTONE = FALSE\r\nSEARCHENGINE_LYCOS = FALSE\r\nSEARCHENGINE_WEBCRAWLER = "
            "FALSE\r\n"
            "SEARCHENGINE_ALTAVISTA = FALSE\r\nSEARCHENGINE_GO2NET = FALSE\r\n");
    QLineEdit* find = f.form().line_edit(name::find_text);
    find->setText(QStringLiteral("first"));
    // The second press waits between its engines too, which calls on_wait again; without this flag
    // each pause would start another search.
    bool pressed = false;
    f.desktop.on_wait = [&] {
        if (pressed) return;
        pressed = true;
        find->setText(QStringLiteral("second"));
        f.form().button(name::Command2)->click();
    };
    f.form().button(name::Command2)->click();
    // The second search runs from start to end inside the first one's pause. The order is
    // therefore Dogpile "first", Dogpile "second", Yahoo "second", and Yahoo "first" once the
    // outer search goes on. The last one still carries "first" although the box now says "second",
    // so a search must keep the text it began with.
    QCOMPARE(f.desktop.launches.size(), size_t(4));
    QVERIFY(f.desktop.launches[0][1].contains("q=first&"));
    QVERIFY(f.desktop.launches[1][1].contains("q=second&"));
    QVERIFY(f.desktop.launches[2][1].endsWith("p=second"));
    QVERIFY(f.desktop.launches[3][1].endsWith("p=first"));
}

void TestExternal::webSearchRefusals() {
    Fixture f;
    // The path given here does not count as a browser, so the second press below ends in the
    // message about an undefined browser.
    f.start("WEBBROWSER = /BIN\r\n");
    // With text in And_Not1 alone there is nothing to search for, and the first press stops there.
    // Once find_text is filled, the second press gets as far as the check of the browser, which
    // gives the two messages in this order.
    f.form().line_edit(name::And_Not1)->setText(QStringLiteral("only not"));
    f.form().button(name::Command2)->click();
    f.form().line_edit(name::find_text)->setText(QStringLiteral("x"));
    f.form().button(name::Command2)->click();
    QCOMPARE(f.prompts(),
             (QStringList{
                 "Nothing to Search for on the Web. Type something into the of the find boxes and try again.",
                 kBrowserUndefinedMessage}));
    QVERIFY(f.desktop.launches.empty());

    // Every engine off: nothing launched and no pause.
    Fixture g;
    // A browser is defined this time, so the switched-off engines are the one reason left for
    // launching nothing.
    QByteArray off = g.program_line("WEBBROWSER", "Opener");
    for (const char* e : {"THUNDERSTONE", "LYCOS", "DOGPILE", "YAHOO", "ALTAVISTA", "GO2NET", "WEBCRAWLER"})
        off += "SEARCHENGINE_" + QByteArray(e) + " = FALSE\r\n";
    g.start(off);
    const double start = g.desktop.now;
    g.form().line_edit(name::find_text)->setText(QStringLiteral("x"));
    g.form().button(name::Command2)->click();
    QVERIFY(g.desktop.launches.empty());
    // The clock must be exactly where it was: pauses belong to launches and not to engines that
    // are passed over.
    QCOMPARE(g.desktop.now, start);
}

void TestExternal::wwwDialogIsHiddenAndSavesItsLines() {
    Fixture f;
    f.start();
    const QByteArray before = f.ini();
    // Saving and taking over are two steps here. Save Settings writes the lines to the file, while
    // the Cancel that follows leaves the flags in memory as they were.
    f.desktop.modal_handlers.push_back([](QDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Web Search Engines to Use"));
        child<QCheckBox>(d, "Check_Yahoo")->setChecked(false);
        child<QPushButton>(d, "Command2")->click();  // Save Settings: the dialog stays open
        QVERIFY(d->isVisible());
        child<QPushButton>(d, "Command1")->click();  // Cancel
    });
    f.trigger(name::DefineWebSearchOptions);
    // Yahoo is still on in memory although the file now says FALSE, because the dialog was
    // cancelled after saving.
    QVERIFY(f.state().settings.engines[Yahoo]);
    // The backup must hold the bytes from before the new lines were added.
    QCOMPARE(read_file(f.path("rummix.bak")), before);
    // The lines are put at the end of the file, one for each of the seven engines in a fixed
    // order, and not just for the one that was changed.
    QCOMPARE(f.ini(), before +
                          "SEARCHENGINE_DOGPILE = TRUE\r\nSEARCHENGINE_YAHOO = FALSE\r\n"
                          "SEARCHENGINE_ALTAVISTA = TRUE\r\nSEARCHENGINE_GO2NET = TRUE\r\n"
                          "SEARCHENGINE_WEBCRAWLER = TRUE\r\nSEARCHENGINE_THUNDERSTONE = TRUE\r\n"
                          "SEARCHENGINE_LYCOS = TRUE\r\n");
    auto* www = child<QDialog>(&f.form(), "www");
    QVERIFY(www->isHidden());

    // Opened again: the same dialog, its boxes set from the flags; Ok takes them.
    f.desktop.modal_handlers.push_back([www](QDialog* d) {
        // The dialog is hidden after use and kept, so the second opening has to show the same
        // object.
        QCOMPARE(d, www);
        // Yahoo is ticked again: the boxes follow the flags in memory and not the FALSE saved to
        // the file a moment ago.
        QVERIFY(child<QCheckBox>(d, "Check_Yahoo")->isChecked());
        child<QCheckBox>(d, "Check_Lycos")->setChecked(false);
        child<QPushButton>(d, "search")->click();
    });
    f.trigger(name::DefineWebSearchOptions);
    QVERIFY(!f.state().settings.engines[Lycos]);
    QVERIFY(f.state().settings.engines[Yahoo]);
    QVERIFY(www->isHidden());
    // Two openings in all, so neither saving nor Ok asked anything further.
    QCOMPARE(f.desktop.modal_titles.size(), qsizetype(2));
}

void TestExternal::sendTextToWord() {
    Fixture f;
    f.start(f.program_line("WINWORD", "Office"));
    // The text has no line end after its last line and holds an ö, so the check below covers both
    // the closing CR LF and the UTF-8 bytes c3 b6.
    f.form().pad_text()->setPlainText(QStringLiteral("line one\nline twö"));
    f.answer_confirmation(true);
    const double start = f.desktop.now;
    f.trigger(name::msword_SendPadText);
    const QString txt = f.temp + QStringLiteral("/temp.txt");
    QCOMPARE(read_file(txt), QByteArray("line one\r\nline tw\xc3\xb6\r\n"));
    QCOMPARE(f.desktop.launches, (std::vector<QStringList>{{f.path("Office"), txt}}));
    // The clock moves on by 1.5 seconds between the start of the action and its end, within 0.06
    // either way.
    QVERIFY(qAbs(f.desktop.now - start - 1.5) < 0.06);
    QCOMPARE(
        QString::fromStdString(f.state().prompt_text),
        QStringLiteral("Yes I want to Open MicroSoft Word\r\npassing the search text results window\r\n"));

    // Declined: nothing written, nothing started.
    QFile::remove(txt);
    f.answer_confirmation(false);
    f.trigger(name::msword_SendPadText);
    QVERIFY(!QFile::exists(txt));
    // Still the one launch from the first round, so declining started nothing.
    QCOMPARE(f.desktop.launches.size(), size_t(1));

    // The results file goes as it is, without a pause.
    f.answer_confirmation(true);
    f.trigger(name::MSWordSendTempRmx);
    QCOMPARE(f.desktop.launches.back(),
             (QStringList{f.path("Office"), f.temp + QStringLiteral("/temp.rmx")}));
}

void TestExternal::sendToWordAsksAgainAfterTheTempDirectoryDialog() {
    Fixture f;
    f.start(f.program_line("WINWORD", "Office"));
    // Changed in memory after the start, so the directory is already missing when the menu item
    // looks for it.
    f.state().settings.temp_dir = (f.root.path() + QStringLiteral("/gone")).toStdString();
    f.answer_confirmation(true);
    // The three handlers stand in the order in which the dialogs must come: the confirmation, the
    // question for a temp directory, and the confirmation once more.
    f.desktop.modal_handlers.push_back([&f](QDialog* d) {
        auto* box = child<QLineEdit>(d, "dirbox");
        box->setText(f.temp);
        child<QPushButton>(d, "Command2")->click();  // Cancel: the typed directory stays in force
    });
    f.answer_confirmation(true);
    f.trigger(name::MSWordSendTempRmx);
    QCOMPARE(f.desktop.modal_titles, (QStringList{"CONFIRMATION", "Define Temp Directory", "CONFIRMATION"}));
    // Two confirmations lead to a single launch, because the first one was cut short by the
    // missing directory.
    QCOMPARE(f.desktop.launches.size(), size_t(1));

    // Left empty: the message, and nothing started.
    f.state().settings.temp_dir = (f.root.path() + QStringLiteral("/gone")).toStdString();
    f.answer_confirmation(true);
    // With the box left empty there is no second confirmation, so just two handlers are queued for
    // this round.
    f.desktop.modal_handlers.push_back([](QDialog* d) {
        child<QLineEdit>(d, "dirbox")->clear();
        child<QPushButton>(d, "Command2")->click();
    });
    f.trigger(name::msword_SendPadText);
    QCOMPARE(f.prompts(), QStringList{"Temp file for Rummix still not define. Make more space or use the "
                                      "system's Temp directory"});
    // The count still stands at one from the first half of the test.
    QCOMPARE(f.desktop.launches.size(), size_t(1));
}

void TestExternal::sendToExcel() {
    Fixture f;
    f.start(f.program_line("EXCEL", "Office"));
    f.form().pad_text()->setPlainText(QStringLiteral("a,b\n1,2"));
    const double start = f.desktop.now;
    f.trigger(name::callMSExcelText);
    const QString csv = f.temp + QStringLiteral("/temp.csv");
    // The text is written to the program directory first and then copied to the temp directory.
    // Both files must hold the same bytes, and it is the copy that is handed to the program.
    QCOMPARE(read_file(f.path("temp.csv")), QByteArray("a,b\r\n1,2\r\n"));
    QCOMPARE(read_file(csv), QByteArray("a,b\r\n1,2\r\n"));
    QCOMPARE(f.desktop.launches, (std::vector<QStringList>{{f.path("Office"), csv}}));
    QVERIFY(qAbs(f.desktop.now - start - 1.5) < 0.06);
    // Excel is started without a confirmation, unlike the Word items above.
    QVERIFY(f.desktop.modal_titles.isEmpty());

    // The temp directory is the program directory under another spelling: no copy onto itself.
    f.state().settings.temp_dir = f.dir.toUpper().toStdString();
    f.trigger(name::callMSExcelText);
    // A copy from a file onto itself could leave it empty, so the contents are read again here.
    // The launch below is expected with the directory's spelling on disk and not with the
    // upper-case one from the setting.
    QCOMPARE(read_file(f.path("temp.csv")), QByteArray("a,b\r\n1,2\r\n"));
    QCOMPARE(f.desktop.launches.back(), (QStringList{f.path("Office"), f.path("temp.csv")}));
    // With the setting empty, the TEMP directory of the environment is in force again, and the
    // checks below look for their files there.
    f.state().settings.temp_dir.clear();

    // The results file of the last search: missing, then present.
    f.trigger(name::CallMSExcelFile);
    QCOMPARE(f.prompts(), QStringList{"File not found in CallMSExcelFile_Click."});
    // The two launches are those made above; the missing results file added none.
    QCOMPARE(f.desktop.launches.size(), size_t(2));
    // The results file is written by hand here, so no search has to run first.
    write_file(f.temp + QStringLiteral("/temp.rmx"), "found\r\n");
    f.trigger(name::CallMSExcelFile);
    QCOMPARE(read_file(csv), QByteArray("found\r\n"));
    QCOMPARE(f.desktop.launches.back(), (QStringList{f.path("Office"), csv}));
}

void TestExternal::sendWithoutPrograms() {
    Fixture f;
    f.start();
    // The four items are triggered in turn and their messages gathered, so the list below is in
    // the same order. The last text differs from the third by the word "first".
    for (const char* item :
         {name::msword_SendPadText, name::MSWordSendTempRmx, name::callMSExcelText, name::CallMSExcelFile})
        f.trigger(item);
    QCOMPARE(f.prompts(), (QStringList{"Please define Under Options, where WINWORD is.",
                                       "Please define Under Options, where WINWORD is.",
                                       "Please define Under Options, where EXCEL is.",
                                       "Please first define Under Options, where EXCEL is."}));
    QVERIFY(f.desktop.launches.empty());
    // The program's path is checked before anything is asked, so no confirmation appears for a
    // program that is not defined.
    QVERIFY(f.desktop.modal_titles.isEmpty());
}

void TestExternal::defineProgramPaths() {
    Fixture f;
    f.start(f.program_line("WINWORD", "Office"));
    const std::string word = f.state().settings.word_path;
    const QByteArray before = f.ini();

    // Cancelled: the path stays and nothing is asked.
    f.trigger(name::Preference_Define_WhereIs_Winword);
    QCOMPARE(f.state().settings.word_path, word);
    QVERIFY(f.desktop.modal_titles.isEmpty());

    // Declined: in force for this run, not stored.
    f.desktop.file_answers.push_back(QStringLiteral("/usr/bin/lowriter"));
    f.answer_confirmation(false);
    f.trigger(name::Preference_Define_WhereIs_Winword);
    QCOMPARE(f.state().settings.word_path, std::string("/usr/bin/lowriter"));
    QCOMPARE(f.ini(), before);
    QCOMPARE(
        QString::fromStdString(f.state().prompt_text),
        QStringLiteral(" You have defined  your  path to Winword as /usr/bin/lowriter\r\n\r\nYes,  I want to "
                       "save Winword's  setup info in the  rummix.ini initialization file. \r\n\r\nThe "
                       "path:/usr/bin/lowriter\r\nis correct."));

    // Confirmed: backup, then the key line and an empty line.
    f.desktop.file_answers.push_back(QStringLiteral("/usr/bin/localc"));
    f.answer_confirmation(true);
    f.trigger(name::Preference_Define_WhereIs_Excel);
    // The declined choice before this wrote nothing, so the backup still equals the bytes from the
    // start of the test.
    QCOMPARE(read_file(f.path("rummix.bak")), before);
    // Word's path is not in the file, though it was changed for this run: a confirmed choice
    // stores its own key and no other.
    QCOMPARE(f.ini(), before + "EXCEL = /usr/bin/localc\r\n\r\n");
    QCOMPARE(f.state().settings.excel_path, std::string("/usr/bin/localc"));
    QVERIFY(f.prompts().isEmpty());
}

void TestExternal::defineBrowser() {
    Fixture f;
    f.start();
    const QByteArray before = f.ini();
    f.desktop.file_answers.push_back(f.path("Opener"));
    f.answer_confirmation(true);
    f.trigger(name::definebrowser);
    QCOMPARE(f.ini(), before + "WEBBROWSER = " + f.path("Opener").toUtf8() + "\r\n\r\n");
    // The browser item reports success with a message, where the Excel item in defineProgramPaths
    // stays silent.
    QCOMPARE(f.prompts(), QStringList{"Created a backup INI file,  then Updated RUMMIX.INI with a browser "
                                      "definition by defining your broswer path as " +
                                      f.path("Opener")});
    QVERIFY(QString::fromStdString(f.state().prompt_text)
                .startsWith(" You have defined your broswer path as " + f.path("Opener") +
                            "\r\n\r\nYes,  I want"));

    // Cancelled: nothing changes.
    f.trigger(name::definebrowser);
    // The second opening has no answer queued and so counts as cancelled; the path from the first
    // must remain, and no confirmation may be added to the one already counted.
    QCOMPARE(QString::fromStdString(f.state().settings.browser_path), f.path("Opener"));
    QCOMPARE(f.desktop.modal_titles.size(), qsizetype(1));
}

void TestExternal::browseWindowAndPages() {
    Fixture f;
    f.start(f.program_line("WEBBROWSER", "Opener") +
            "SEARCHABLES_ADDRESS = http://Example.org/Searchables\r\n");
    // The address holds a space and a quote, and both must reach the box and the launch unchanged,
    // as one argument.
    show_browse_window(f.form(), f.state(), f.desktop, "http://a.example/x y\"z");
    auto* window = child<QWidget>(&f.form(), "BrowseWindow");
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("BROWSE  URL LOCATION"));
    auto* text1 = child<QLineEdit>(window, "Text1");
    QCOMPARE(text1->text(), QStringLiteral("http://a.example/x y\"z"));
    child<QPushButton>(window, "Command1")->click();
    QCOMPARE(f.desktop.launches.back(), (QStringList{f.path("Opener"), "http://a.example/x y\"z"}));
    // An empty box gives a message, which is checked further down together with the next one,
    // since the messages are not cleared in between.
    text1->clear();
    child<QPushButton>(window, "Command1")->click();
    child<QPushButton>(window, "Command2")->click();
    QVERIFY(window->isHidden());
    // The main window's Text2 keeps feeding the hidden window.
    f.form().line_edit(name::Text2)->setText(QStringLiteral("/home/me/page.html"));
    // The window was closed by hiding it, so its box still exists and follows Text2 of the main
    // window.
    QCOMPARE(text1->text(), QStringLiteral("/home/me/page.html"));

    f.trigger(name::BrowseSearchables);
    // The address is expected in the mixed case in which it was configured.
    QCOMPARE(f.desktop.launches.back(), (QStringList{f.path("Opener"), "http://Example.org/Searchables"}));
    write_file(f.path("rummixhp.txt"), "help");
    f.trigger(name::BrowseRummix);
    QCOMPARE(f.desktop.launches.back(), (QStringList{f.path("Opener"), f.path("rummixhp.txt")}));
    // From here on the desktop reports each launch as failed, which the help item must turn into
    // the error 53 message.
    f.desktop.launch_result = false;
    f.trigger(name::WelbHelpPages);
    // Two messages since the start: the first from the empty address box, the second from the
    // launch that failed.
    QCOMPARE(f.prompts(),
             (QStringList{"You have not defined a http:// target for the Browser.",
                          "Error #  53\r\nFile not found\r\nWeb Browser Help Pages with HTTP:// address"}));

    // The browser is made unusable after the start. Text1 still holds the page put there through
    // Text2, so the address is not the cause of either refusal below.
    f.state().settings.browser_path = "/bin";
    f.desktop.messages.clear();
    child<QPushButton>(window, "Command1")->click();
    f.trigger(name::BrowseRummix);
    QCOMPARE(f.prompts(), (QStringList{kBrowserUndefinedMessage, kBrowserUndefinedMessage}));
}

void TestExternal::doubleClickOnALinkFillsTheBrowseWindow() {
    Fixture f;
    f.start(f.program_line("WEBBROWSER", "Opener"));
    QPlainTextEdit* pad = f.form().pad_text();
    pad->setPlainText(
        QStringLiteral("first line\n<DT><A HREF=\"http://www.example.com/a b\" ADD_DATE=\"1\">Example "
                       "Site</A>\nlast line"));
    // Places the click by text and not by fixed pixels: it finds the first place where the word
    // occurs, goes two characters in so that the point lies inside the word, and asks the box
    // where that is. The events are then run, so that work put off by the double click is done
    // before the checks.
    auto double_click = [&](const QString& word) {
        QTextCursor c(pad->document());
        c.setPosition(pad->toPlainText().indexOf(word) + 2);
        QTest::mouseDClick(pad->viewport(), Qt::LeftButton, {}, pad->cursorRect(c).center());
        QCoreApplication::processEvents();
    };
    // The window is given its size and shown before the first click, because the position of a
    // word depends on the layout.
    f.form().resize(1200, 800);
    f.form().show();

    // Not an HTML source: only the word is selected.
    f.form().line_edit(name::FileBox_Name)->setText(QStringLiteral("/data/bookmarks.txt"));
    double_click(QStringLiteral("Site"));
    QCOMPARE(pad->textCursor().selectedText(), QStringLiteral("Site"));
    // The window does not exist yet at this point; it is made when the first link is followed.
    QVERIFY(!f.form().findChild<QWidget*>(QStringLiteral("BrowseWindow")));

    // The same double click now counts as a link. What changed is the name in the source box, from
    // .txt to .htm.
    f.form().line_edit(name::FileBox_Name)->setText(QStringLiteral("/data/bookmarks.htm"));
    double_click(QStringLiteral("Site"));
    // The address is what stands between the quotes after HREF, with its space; the ADD_DATE part
    // is left out.
    QCOMPARE(f.form().line_edit(name::HeaderBar)->text(), QStringLiteral("http://www.example.com/a b"));
    auto* window = child<QWidget>(&f.form(), "BrowseWindow");
    QVERIFY(window->isVisible());
    child<QPushButton>(window, "Command1")->click();
    // One launch in all, so neither double click started the browser by itself; the button in the
    // browse window did.
    QCOMPARE(f.desktop.launches,
             (std::vector<QStringList>{{f.path("Opener"), "http://www.example.com/a b"}}));

    // No end tag after the word: the passes run out and the message says how links look.
    double_click(QStringLiteral("last"));
    QCOMPARE(f.desktop.messages.size(), size_t(1));
    // The start and the end of the message are compared separately, so the wording of the sample
    // link between them is left open.
    QVERIFY(f.desktop.messages[0].prompt.startsWith(
        "Parsed 3000 characters without finding a link, or bottomed out and ran out of characters\r\n"
        "Links should look like <A HREF=''http://"));
    QVERIFY(f.desktop.messages[0].prompt.endsWith("</A>\r\nTry it again."));
}

// The test runs in a QApplication, since the program's windows are real widgets; what they would
// start outside is merely recorded by the fake desktop.
QTEST_MAIN(TestExternal)
#include "test_external.moc"
