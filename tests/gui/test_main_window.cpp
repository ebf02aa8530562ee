// The main window and its start-up, driven through the recording desktop.
#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "fake_desktop.h"
#include "gui/app/application.h"
#include "gui/app/form1.h"
#include "gui/app/menus.h"
#include "program_fixture.h"
#include "test_helpers.h"

using namespace rummix;
using rummix::test::FakeDesktop;

namespace {

// A program directory (with a mixed-case name, so that its upper-cased form
// differs from the real one) and the desktop that reports it.
struct Fixture : rummix::test::ProgramFixture {
    // HOME names a directory that does not exist and there is no TEMP entry, so a test that wants
    // a per-user or temp directory must set the environment itself before start().
    Fixture() : ProgramFixture(QStringLiteral("RunDir")) {
        desktop.environment = {QStringLiteral("HOME=/nonexistent/home/user"), QStringLiteral("PATH=/bin")};
    }
    // The file is closed when f goes out of scope, so its bytes are on disk before the program
    // reads them.
    void write(const QString& name, const QByteArray& content) {
        QFile f(dir + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Tips off, unless a test turns them on again.
    void config(const QByteArray& lines) {
        write(QStringLiteral("Rummix.ini"), "RUMMIX32 test\r\n" + lines + "Do_notShowTips\r\n");
    }
    // Hands back the result unchecked, because one test expects start-up to fail.
    bool start() {
        app = std::make_unique<Application>(desktop);
        return app->start();
    }
    // Looked up at each call and not stored, since reload() replaces the window; a reference taken
    // before it must not be used afterwards.
    Form1& form() { return *app->window(); }
    QString box(const char* name) { return form().line_edit(name)->text(); }
    QString panel(int n) { return form().panel(n)->text(); }
    QStringList prompts() const { return rummix::test::message_prompts(desktop); }
};

// Colours are read from the widget's palette, so a test compares what the widget was given and not
// only the value the form keeps.
QColor back(QWidget* w) { return w->palette().color(QPalette::Window); }

}  // namespace

// Each test slot makes its own Fixture, so program directory, desktop and window start afresh. A
// slot ending in _data supplies the rows for the slot of the same name.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startsWithoutConfiguration();
    void readsConfigurationKeepingThePathsCase();
    void installedProgramUsesPerUserDirectory();
    void configurationErrorsAreReportedAndStartUpGoesOn();
    void overlongConfigurationLineIsNotedInTheResults();
    void unwritableTempDirectoryEndsProgram();
    void screenPercentSizesAndPlacesWindow();
    void commandLineFile_data();
    void commandLineFile();
    void missingCommandLineFileDoesNotStopStartUp();
    void bankSelectShowsOneBank();
    void menuBarFollowsTheTable();
    void fontSizeItemsSetTheResultsFont();
    void findTwoItemSelectsTheFirstAndTerm();
    void commandLineMenuItem();
    void exitItemsEndWithoutWriting();
    void rereadBuildsNewWindowAndCarriesSettings();
};

void TestMainWindow::startsWithoutConfiguration() {
    Fixture f;
    QVERIFY(f.start());
    AppState& s = f.app->state();

    // Counting the messages first keeps the two indexes below within range: a failed comparison
    // leaves the test here.
    QCOMPARE(f.desktop.messages.size(), size_t(2));
    QVERIFY(f.desktop.messages[0].prompt.startsWith(
        QStringLiteral("Oops ! No RUMMIX.INI file in directory:   ") + f.dir));
    // Tips are on by default; with no program directory there is no counter file.
    QCOMPARE(f.desktop.messages[1].prompt,
             QStringLiteral("Error #  53\r\nFile not found\r\n in Tips of the Day/(10)"));
    // program_dir is empty in this case, so paths built from it begin with the slash:
    // "/RUMMIX.INI" here and "/save.rmx" in the target box below.
    QCOMPARE(f.form().pad_text()->toPlainText(),
             QStringLiteral("Missing initialization file: /RUMMIX.INI  While loading. \n"));
    QCOMPARE(QString::fromStdString(s.program_dir), QString());
    QCOMPARE(QString::fromStdString(s.system_temp_dir), f.dir);  // no TEMP entry: the run directory
    QCOMPARE(f.box("Target_FileNameBox"), QStringLiteral("/save.rmx"));

    const QStringList panels{
        "Lines: ", "%Done: ", "Time: ", "Found:", "Mode: Text/Normal", "Bank 1", "Path: ", "Temp: "};
    // Panels are numbered from 1, the list from 0.
    for (int i = 0; i < 8; ++i) QCOMPARE(f.panel(i + 1), panels[i]);
    QCOMPARE(f.form().panel(7)->width(), px(4200));

    QCOMPARE(f.form().windowTitle(), QStringLiteral("RUMMIX32 Rev 3.19 "));
    QCOMPARE(f.form().background(), 0x00C0FFC0u);
    QCOMPARE(back(f.form().label("Label1")), QColor(0xC0, 0xFF, 0xC0));
    // QFontInfo tells which font is really used, not which was asked for. The settings still say
    // COURIER NEW while Liberation Mono is drawn, so the test needs the Liberation fonts on the
    // machine.
    QCOMPARE(QFontInfo(f.form().pad_text()->font()).family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(f.form().line_edit("HeaderBar")->font().family(), f.form().pad_text()->font().family());
    QVERIFY(f.form().isVisible());
    QVERIFY(!f.form().status_box()->isVisible());

    QCOMPARE(s.settings.status_interval, 50);
    QCOMPARE(s.settings.font_face, std::string("COURIER NEW"));
    QVERIFY(s.settings.show_tips);
    QCOMPARE(f.form().file_button(1)->text(), QString());  // "File01" has no dot
}

void TestMainWindow::readsConfigurationKeepingThePathsCase() {
    Fixture f;
    // FULTEMP ends in TEMP but must not be taken for it, which is why it comes first. The real
    // entry is accepted in mixed case and loses the blanks before its value.
    f.desktop.environment = {QStringLiteral("FULTEMP=/nowhere"), QStringLiteral("Temp=  ") + f.dir};
    // The keys differ in spacing around "=" on purpose of the checks below: "EQUAL =2000" has no
    // blank after it and must still give 2000.
    f.config(
        "BACKGROUND_COLOR_CHOICE = LIGHT BLUE\r\nDEFAULT_FONT_SIZE = 14\r\nDEFAULT_FONT = ARIAL\r\n"
        "FIND_FILE01 = C:\\Data\\Phone.TXT\r\nFIND_FILE12 = c:\\data\\archive.2023.log\r\n"
        "FILE EXTENSION AUTO DETECT MODE = TRUE\r\nSTATUSBARCHANGESONLINESEQUAL =2000\r\n");
    QVERIFY(f.start());
    AppState& s = f.app->state();

    QCOMPARE(f.prompts(), QStringList());
    // Paths as they are on disk, never upper- or lower-cased.
    QCOMPARE(QString::fromStdString(s.program_dir), f.dir);
    QCOMPARE(QString::fromStdString(s.system_temp_dir), f.dir);
    QCOMPARE(f.panel(7), QStringLiteral("Path: ") + f.dir);
    QCOMPARE(f.panel(5), QStringLiteral("Mode: Text/Auto"));
    QCOMPARE(f.box("Target_FileNameBox"), f.dir + QStringLiteral("/save.rmx"));
    QCOMPARE(s.settings.buttons[0].path, std::string("C:\\Data\\Phone.TXT"));
    QCOMPARE(f.form().pad_text()->toPlainText(),
             QStringLiteral("Showing Search status every 2000 line increment as set in Rummix.ini\n"));

    // The low byte is red: 0x00FFFFC0 means red C0, green FF, blue FF, a light blue. Read as the
    // usual RGB order it would be a yellow.
    QCOMPARE(f.form().background(), 0x00FFFFC0u);
    QCOMPARE(f.form().pad_text()->font().pointSize(), 14);
    QCOMPARE(f.form().line_edit("HeaderBar")->font().pointSize(), 14);
    // ARIAL is drawn with Liberation Sans, again the font in use and not the one named.
    QCOMPARE(QFontInfo(f.form().pad_text()->font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(f.form().file_button(1)->text(), QStringLiteral("PHONE"));
    // A caption is the file name without its directory and last extension, in capitals, cut to ten
    // characters: archive.2023.log gives ARCHIVE.2023 and then ARCHIVE.20.
    QCOMPARE(f.form().file_button(12)->text(), QStringLiteral("ARCHIVE.20"));
}

// Run from <prefix>/bin without a configuration beside it: the per-user
// directory is made from the shipped files in <prefix>/share/rummix and
// serves as the program directory.
void TestMainWindow::installedProgramUsesPerUserDirectory() {
    // The fixture's root plays the part of <prefix>, with RunDir in place of bin. No configuration
    // is written into RunDir, since one found there would be used instead.
    Fixture f;
    const QString shipped = f.root.path() + QStringLiteral("/share/rummix");
    QVERIFY(QDir().mkpath(shipped));
    QFile ini(shipped + QStringLiteral("/RUMMIX.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("RUMMIX32 shipped\r\nDo_notShowTips\r\nBACKGROUND_COLOR_CHOICE = LIGHT YELLOW\r\n");
    // Closed by hand because ini lives until the end of the test, and its bytes must be on disk
    // before start() copies the file.
    ini.close();
    const QString home = f.root.path() + QStringLiteral("/Home");
    QVERIFY(QDir().mkpath(home));
    // Replaces the fixture's environment, whose HOME does not exist; here the per-user directory
    // has to be made below HOME.
    f.desktop.environment = {QStringLiteral("HOME=") + home, QStringLiteral("PATH=/bin")};
    QVERIFY(f.start());

    const QString user_dir = home + QStringLiteral("/.config/rummix");
    QCOMPARE(f.prompts(), QStringList());
    QVERIFY(QFile::exists(user_dir + QStringLiteral("/RUMMIX.INI")));
    QCOMPARE(QString::fromStdString(f.app->state().program_dir), user_dir);
    QCOMPARE(f.panel(7), QStringLiteral("Path: ") + user_dir);
    QCOMPARE(f.box("Target_FileNameBox"), user_dir + QStringLiteral("/save.rmx"));
    QCOMPARE(f.form().background(), 0x00C0FFFFu);  // read from the seeded copy
}

void TestMainWindow::configurationErrorsAreReportedAndStartUpGoesOn() {
    Fixture f;
    f.config("PERCENT_SCREENSIZE = 99999\r\nBACKGROUND_COLOR_CHOICE = LIGHT ORANGE\r\n");
    QVERIFY(f.start());
    QCOMPARE(f.prompts(),
             QStringList{QStringLiteral("Error #  6\r\nOverflow\r\nLoad Rummix Main Form\r\non line#      "
                                        "2 (PERCENT_SCREENSIZE)")});
    QCOMPARE(f.form().background(), 0x00C0E0FFu);  // the lines after the faulty one still count
    QCOMPARE(f.app->state().settings.screen_percent, 0);
}

void TestMainWindow::overlongConfigurationLineIsNotedInTheResults() {
    // A stored help text whose words hold other keys, then a line too long to
    // read: the window starts, the note names the line, nothing after it counts.
    Fixture f;
    f.config(
        "Do_notShowTips\r\nHelp_File01_Text= Dataset temperatures 2023\r\n"
        "BACKGROUND_COLOR_CHOICE = LIGHT BLUE\r\n" +
        QByteArray(70000, 'x') + "\r\nBACKGROUND_COLOR_CHOICE = LIGHT ORANGE\r\n");
    QVERIFY(f.start());
    QVERIFY(f.form().isVisible());
    QCOMPARE(f.prompts(), QStringList());
    QCOMPARE(f.form().pad_text()->toPlainText(),
             QStringLiteral("Line 5 of RUMMIX.INI is longer than 65536 bytes: reading stopped there, and the "
                            "lines from it on were not read. \n\n"));
    QCOMPARE(f.form().background(), 0x00FFFFC0u);
    QCOMPARE(f.app->state().settings.buttons[0].help, std::string("Dataset temperatures 2023"));
    // "Dataset temperatures" holds the letters of SET TEMP. The temp directory must stay empty,
    // which shows that the key is not picked out of the middle of another line's text.
    QCOMPARE(f.app->state().settings.temp_dir, std::string());
}

// The directory named does not exist, so start() gives false after one message. The window has
// been built by then, which is why form() can still be asked, but it is not shown.
void TestMainWindow::unwritableTempDirectoryEndsProgram() {
    Fixture f;
    f.config("SET TEMP = " + f.dir.toUtf8() + "/missing\r\n");
    QVERIFY(!f.start());
    QVERIFY(f.desktop.ended);
    QCOMPARE(f.desktop.messages.size(), size_t(1));
    QVERIFY(f.desktop.messages[0].prompt.contains(
        QStringLiteral("is specified in this INI file as your Temp directory")));
    QVERIFY(!f.form().isVisible());
}

void TestMainWindow::screenPercentSizesAndPlacesWindow() {
    Fixture f;
    f.config("PERCENT_SCREENSIZE = 50\r\nSCREEN_TOPEDGE = 150\r\nSCREEN_LEFTEDGE = 300\r\n");
    QVERIFY(f.start());
    // The screen is asked from the window, so the sizes hold on whatever display the tests run on.
    const QRect screen = f.form().screen()->geometry();
    // Halved in twips and then turned into pixels, in the order written here; halving the pixels
    // directly could round differently.
    QCOMPARE(f.form().width(), px(twips(screen.width()) / 2));
    QCOMPARE(f.form().height(), px(twips(screen.height()) / 2));
    // The results box follows the window's width, less 330 twips, and the header bar follows the
    // results box, less another 255.
    QCOMPARE(f.form().pad_text()->width(), f.form().width() - px(330));
    QCOMPARE(f.form().line_edit("HeaderBar")->width(), f.form().pad_text()->width() - px(255));
    // The left edge, 300, is the x value and the top edge, 150, the y value. Both count from the
    // screen's own corner, which need not be 0,0 with several screens.
    QCOMPARE(f.form().pos(), screen.topLeft() + QPoint(px(300), px(150)));  // not centred
}

void TestMainWindow::commandLineFile_data() {
    QTest::addColumn<QString>("file");      // created in the program directory
    QTest::addColumn<QString>("command");   // %1 stands for the program directory
    QTest::addColumn<QString>("expected");  // SOURCE box: the name as given, leading blanks dropped
    QTest::newRow("blanks before the name") << "Notes.txt"
                                            << "  %1/Notes.TXT"
                                            << "%1/Notes.TXT";
    // %U stands for the program directory in capitals. Neither RUNDIR nor NOTES.TXT exists under
    // that spelling, so the file must be found regardless of letter case while the box keeps the
    // name as typed.
    QTest::newRow("upper-case name") << "Notes.txt"
                                     << "%U/NOTES.TXT"
                                     << "%U/NOTES.TXT";
    QTest::newRow("blanks inside the name") << "My Notes.txt"
                                            << "%1/My Notes.txt"
                                            << "%1/My Notes.txt";
    // The empty file name means nothing is created: the program directory itself is the argument,
    // and it is accepted like a file.
    QTest::newRow("a directory") << ""
                                 << "%1"
                                 << "%1";
}

void TestMainWindow::commandLineFile() {
    QFETCH(QString, file);
    QFETCH(QString, command);
    QFETCH(QString, expected);
    Fixture f;
    if (!file.isEmpty()) f.write(file, "x\r\n");
    // replace() changes the string it is called on, so it works on a copy of the fetched text. A
    // row uses %1 or %U, and the other replacement then does nothing.
    f.desktop.cmdline = QString(command).replace("%1", f.dir).replace("%U", f.dir.toUpper());
    QVERIFY(f.start());
    const QString source = QString(expected).replace("%1", f.dir).replace("%U", f.dir.toUpper());
    QCOMPARE(f.box("FileBox_Name"), source);
    QCOMPARE(QString::fromStdString(f.app->state().source_path), source);
    QCOMPARE(f.desktop.messages.size(), size_t(2));  // only the missing-configuration and tips boxes
    // A filled date box shows that the file was really found and asked for its time; for a missing
    // file the box stays empty.
    QVERIFY(QRegularExpression("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d$")
                .match(f.box("file_Date_box"))
                .hasMatch());
}

void TestMainWindow::missingCommandLineFileDoesNotStopStartUp() {
    Fixture f;
    f.config("FIND_FILE03 = c:\\temp\\temp.rmx\r\nBACKGROUND_COLOR_CHOICE = LIGHT YELLOW\r\n");
    f.desktop.cmdline = f.dir + QStringLiteral("/Absent.txt");
    QVERIFY(f.start());
    // The part after "on line#" is blank because the fault lies in the command line and not in a
    // line of the configuration.
    QCOMPARE(
        f.prompts(),
        QStringList{QStringLiteral("Error #  53\r\nFile not found\r\nLoad Rummix Main Form\r\non line#      "
                                   "\r\nFile: ") +
                    f.dir + QStringLiteral("/Absent.txt")});
    // The name stays in the box although the file is missing; only the date is left out.
    QCOMPARE(f.box("FileBox_Name"), f.dir + QStringLiteral("/Absent.txt"));
    QCOMPARE(f.box("file_Date_box"), QString());
    // Every later step was still done.
    QCOMPARE(f.box("Target_FileNameBox"), f.dir + QStringLiteral("/save.rmx"));
    QCOMPARE(f.form().file_button(3)->text(), QStringLiteral("TEMP"));
    QCOMPARE(f.panel(6), QStringLiteral("Bank 1"));
    QCOMPARE(f.form().background(), 0x00C0FFFFu);
    QCOMPARE(f.form().windowTitle(), QStringLiteral("RUMMIX32 Rev 3.19 "));
}

// Forty buttons form four banks of ten, and one bank is visible at a time: bank 3 is buttons 21 to
// 30.
void TestMainWindow::bankSelectShowsOneBank() {
    Fixture f;
    QVERIFY(f.start());
    for (int n = 1; n <= 40; ++n) QCOMPARE(f.form().file_button(n)->isVisible(), n <= 10);
    // The names differ in the case of "button", and Qt compares object names exactly, so code that
    // looks a button up by name must use the right spelling.
    QCOMPARE(f.form().file_button(21)->objectName(), QStringLiteral("File21button"));
    QCOMPARE(f.form().file_button(20)->objectName(), QStringLiteral("File20Button"));
    // The banks lie on top of each other: button 16 is the sixth of bank 2 and shares the place of
    // button 6. Showing two banks at once would hide one behind the other.
    QCOMPARE(f.form().file_button(16)->geometry(), f.form().file_button(6)->geometry());

    QTest::mouseClick(f.form().button("Bank3select"), Qt::LeftButton);
    for (int n = 1; n <= 40; ++n) QCOMPARE(f.form().file_button(n)->isVisible(), n >= 21 && n <= 30);
    // The label of the chosen bank is green and the other three are black, so a change of bank has
    // to reset the old label too.
    for (int b = 1; b <= 4; ++b)
        QCOMPARE(back(f.form().label(QByteArray("BankLbl" + QByteArray::number(b)).constData())),
                 b == 3 ? QColor(0, 255, 0) : QColor(0, 0, 0));
    QCOMPARE(f.panel(6), QStringLiteral("Bank 3"));
    QCOMPARE(f.app->state().current_bank, 3);
}

void TestMainWindow::menuBarFollowsTheTable() {
    Fixture f;
    QVERIFY(f.start());
    Form1& form = f.form();
    // One line per entry: what it is, its name, text and shortcut; an item
    // also says whether it can be chosen (its feature enables it).
    auto line = [](const QString& kind, const QString& name, const QString& text, const QString& key) {
        return kind + QLatin1Char(' ') + name + QStringLiteral(" \"") + text + QStringLiteral("\" ") + key;
    };
    // What the table promises for an entry straight after start-up: each item can be chosen, and a
    // Ticked one is also checked.
    auto wanted = [&line](const MenuEntry& e) {
        const QString kind = e.kind == MenuEntry::Menu     ? QStringLiteral("menu")
                             : e.kind == MenuEntry::Ticked ? QStringLiteral("ticked enabled")
                                                           : QStringLiteral("item enabled");
        return line(kind, QLatin1String(e.name), QString::fromUtf8(e.text), QLatin1String(e.key));
    };
    // An entry that opens a submenu is known by its QMenu, whose object name is compared, not the
    // action's. It is given no shortcut, so its key in the table has to be empty.
    auto shown = [&line](const QAction* a) {
        if (a->menu()) return line(QStringLiteral("menu"), a->menu()->objectName(), a->text(), QString());
        QString kind = !a->isCheckable() ? QStringLiteral("item")
                       : a->isChecked()  ? QStringLiteral("ticked")
                                         : QStringLiteral("unticked");
        if (a->isEnabled()) kind += QStringLiteral(" enabled");
        return line(kind, a->objectName(), a->text(), a->shortcut().toString(QKeySequence::PortableText));
    };
    // What a screen reader says for a text: the "&" that marks a letter is silent.
    auto spoken = [](const char* text) {
        // Drops the "&" and keeps the character after it, so "&&" is heard as a single "&".
        return QString::fromUtf8(text).replace(QRegularExpression(QStringLiteral("&(.)")),
                                               QStringLiteral("\\1"));
    };

    // The bar and each menu hold the table's entries for them, in order, and nothing else.
    std::vector<const char*> menus{nullptr};
    for (const MenuEntry& e : kMenuBar)
        if (e.kind == MenuEntry::Menu) menus.push_back(e.name);
    for (const char* in : menus) {
        QWidget* menu = in ? static_cast<QWidget*>(form.menu(in)) : form.menuBar();
        QStringList expected, names;
        for (const MenuEntry& e : kMenuBar)
            if (in ? e.in && qstrcmp(e.in, in) == 0 : !e.in) {
                expected << wanted(e);
                names << spoken(e.text);
            }
        QStringList got, heard;
        for (const QAction* a : menu->actions()) got << shown(a);
        // The accessible children must match the entries in number and order as well, since the
        // lists are compared whole.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; i < reader->childCount(); ++i) heard << reader->child(i)->text(QAccessible::Name);
        QCOMPARE(got, expected);
        QCOMPARE(heard, names);
    }
    // Each name is the window's only object of that name, so a feature finds its own item.
    for (const MenuEntry& e : kMenuBar)
        QCOMPARE(form.findChildren<QObject*>(QLatin1String(e.name)).size(), 1);
}

// Each size item gives the results window and the header bar the size its
// text names.
void TestMainWindow::fontSizeItemsSetTheResultsFont() {
    Fixture f;
    QVERIFY(f.start());
    int items = 0;
    for (const MenuEntry& e : kMenuBar) {
        if (!e.in || qstrcmp(e.in, name::mnuFontSizes) != 0) continue;
        // The size is the last word of the item's text, so a new item must end in its number. It
        // is compared as a fraction with pointSizeF, since pointSize would lose the part after the
        // point.
        const double size = QString::fromUtf8(e.text).split(QLatin1Char(' ')).last().toDouble();
        f.form().action(e.name)->trigger();
        QCOMPARE(f.form().pad_text()->font().pointSizeF(), size);
        QCOMPARE(f.form().line_edit(name::HeaderBar)->font().pointSizeF(), size);
        ++items;
    }
    // Without this count the test would pass with no size items in the table, as the loop would
    // skip every entry.
    QCOMPARE(items, 7);
}

// Find 2 looks for the first AND term, whatever its letter case.
void TestMainWindow::findTwoItemSelectsTheFirstAndTerm() {
    Fixture f;
    QVERIFY(f.start());
    QPlainTextEdit* pad = f.form().pad_text();
    pad->setPlainText(QStringLiteral("Apple pie\nan apple a day\n"));
    // All three boxes hold a word found in the text, so a search that took the wrong box would
    // select "apple" or "pie" instead.
    f.form().line_edit(name::find_text)->setText(QStringLiteral("apple"));
    f.form().line_edit(name::also_Text1)->setText(QStringLiteral("DAY"));
    f.form().line_edit(name::Also_Text2)->setText(QStringLiteral("pie"));
    f.form().action(name::AlsoFind_text2)->trigger();
    QCOMPARE(pad->textCursor().selectedText(), QStringLiteral("day"));
    // The first line and its line break take positions 0 to 9, so the second line starts at 10,
    // and "an apple a " puts "day" at 21.
    QCOMPARE(pad->textCursor().selectionStart(), 21);
    QCOMPARE(f.app->state().last_find_kind, 2);
}

void TestMainWindow::commandLineMenuItem() {
    Fixture f;
    f.config("");
    f.write(QStringLiteral("Data.TXT"), "x");
    QVERIFY(f.start());
    QAction* item = f.form().action("mnuCommandLine");

    // start() was also run without a command line and said nothing; only the menu item complains
    // about it.
    item->trigger();  // no command line
    QCOMPARE(f.prompts().last(),
             QStringLiteral(
                 "No File was specified on the command line !\r\n\r\nUse the FILE MENU to select a file"));

    f.desktop.cmdline = f.dir + QStringLiteral("/DATA.txt");
    item->trigger();
    QCOMPARE(f.box("FileBox_Name"), f.dir + QStringLiteral("/DATA.txt"));
    QVERIFY(!f.box("file_Date_box").isEmpty());
    // Still the one message from before: the file was found as Data.TXT although the command line
    // says DATA.txt.
    QCOMPARE(f.prompts().size(), 1);

    f.desktop.cmdline = f.dir + QStringLiteral("/gone.txt");
    item->trigger();
    QCOMPARE(f.prompts().last(), QStringLiteral("Error #  53\r\nFile not found\r\nLoad Rummix Main Form"));
    // The missing name replaces the earlier source even though an error was reported.
    QCOMPARE(QString::fromStdString(f.app->state().source_path), f.dir + QStringLiteral("/gone.txt"));
}

void TestMainWindow::exitItemsEndWithoutWriting() {
    // Both Exit items, and closing the window through its frame.
    for (const char* name : {"mnuExit", "mnuExitTop", "frame"}) {
        Fixture f;
        f.config("SET TEMP = SYSTEM\r\n");
        QVERIFY(f.start());
        const QStringList before = QDir(f.dir).entryList(QDir::Files);
        // Read in a function called on the spot, so the file is closed again before the program is
        // told to exit.
        const QByteArray config = [&] {
            QFile c(f.dir + "/Rummix.ini");
            c.open(QIODevice::ReadOnly);
            return c.readAll();
        }();
        if (QByteArray(name) == "frame")
            f.form().close();
        else
            f.form().action(name)->trigger();
        QVERIFY2(f.desktop.ended, name);
        QVERIFY(f.app->ended());
        // No file may appear or vanish, and the bytes compared below show that the configuration
        // was not rewritten either.
        QCOMPARE(QDir(f.dir).entryList(QDir::Files), before);
        QFile c(f.dir + "/Rummix.ini");
        QVERIFY(c.open(QIODevice::ReadOnly));
        QCOMPARE(c.readAll(), config);
    }
}

void TestMainWindow::rereadBuildsNewWindowAndCarriesSettings() {
    Fixture f;
    f.write(QStringLiteral("a.txt"), "x");
    f.config("WEBBROWSER = /usr/bin/browser\r\nHEADER_FILE02 = NAME PHONE\r\n");
    QVERIFY(f.start());
    AppState& s = f.app->state();
    // A QPointer turns null when its object is deleted, which makes the end of the old window
    // testable after the reload.
    QPointer<Form1> first = f.app->window();
    first->pad_text()->setPlainText(QStringLiteral("results of a search"));
    first->line_edit("find_text")->setText(QStringLiteral("term"));
    s.source_path = "/data/chosen.txt";
    s.csv_mode = true;
    // These values are set in memory alone and stand in no file, so whatever is left of them after
    // the reload was carried over and not read again.
    s.settings.temp_dir = "/CONFIGURED";
    s.settings.colour_choice = 7;
    s.settings.status_interval = 900;
    QTest::mouseClick(first->button("Bank2select"), Qt::LeftButton);

    f.config("BACKGROUND_COLOR_CHOICE = LIGHT BLUE\r\n");  // browser and header lines gone
    QVERIFY(f.app->reload());
    // The old window is deleted through a posted event, and no event loop runs in this test, so
    // that event has to be delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());

    // Taken after the reload, so this is the new window; first pointed to the old one.
    Form1& form = f.form();
    QVERIFY(form.isVisible());
    QCOMPARE(form.pad_text()->toPlainText(), QString());
    QCOMPARE(form.line_edit("find_text")->text(), QString());
    QCOMPARE(form.line_edit("FileBox_Name")->text(), QString());
    QCOMPARE(form.background(), 0x00FFFFC0u);
    QCOMPARE(form.panel(6)->text(), QStringLiteral("Bank 1"));
    // The new file has no SET TEMP line, so the directory set in memory stays in force and the new
    // panel shows it.
    QCOMPARE(form.panel(8)->text(), QStringLiteral("Temp: /CONFIGURED"));
    // Without a start value: kept.
    QCOMPARE(s.settings.browser_path, std::string("/usr/bin/browser"));
    // Button 2 is index 1. The header keeps the blank that follows "=", while the browser path
    // above is stored without it.
    QCOMPARE(s.settings.buttons[1].header, std::string(" NAME PHONE"));
    // The chosen file is kept in the state although the new window's FileBox_Name is empty.
    QCOMPARE(s.source_path, std::string("/data/chosen.txt"));
    QVERIFY(s.csv_mode);
    QCOMPARE(form.panel(5)->text(), QStringLiteral("Mode: CSV"));  // the mode in force
    // With a start value: given again.
    QCOMPARE(s.settings.status_interval, 50);
    QCOMPARE(s.current_bank, 1);
    QVERIFY(f.desktop.messages.empty());
}

// Makes the QApplication that the widgets need and runs the slots. The .moc file included after it
// holds the meta-object code, needed because the Q_OBJECT class is declared in a source file and
// not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
