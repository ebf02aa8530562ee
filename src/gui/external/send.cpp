#include "gui/external/send.h"

#include <QPlainTextEdit>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/config/writer.h"
#include "core/external/send_files.h"
#include "core/external/wait.h"
#include "gui/app/form1.h"
#include "gui/config/tempdir.h"
#include "gui/external/config_backup.h"
#include "gui/external/connect_item.h"
#include "gui/external/launch.h"
#include "gui/files/user_prompt.h"
#include "gui/platform/desktop.h"

namespace rummix {

namespace {

const std::string kCrLf(CRLF);

constexpr const char* kTempStillUndefined =
    "Temp file for Rummix still not define. Make more space or use the system's Temp directory";

void show(Desktop& desktop, const std::string& text) { desktop.message_box(QString::fromStdString(text)); }

void pause_tenths(Desktop& desktop, int tenths) {
    web::Wait_Tenths(
        tenths, [&desktop] { return desktop.timer(); }, [&desktop](int ms) { desktop.wait_events(ms); });
}

bool temp_dir_exists(const AppState& state) { return Folder_Exists(state.effective_temp_dir()); }

// The results window's text as the file holds it: CR LF line ends, UTF-8.
std::string results_text(Form1& form) {
    return form.pad_text()->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
}

// Where a failure of a send entry is reported: the entry's own location
// until the temp directory dialog backs up the configuration, the backup's
// from then on.
void after_temp_dir_dialog(bool backed_up, std::string& location) {
    if (backed_up) location = config::kBakIniLocation;
}

// The confirmation, asked again after each visit to the temp directory dialog
// that leaves a directory named. False when the user declines or leaves the
// directory empty (then with its message).
bool confirm_with_temp_dir(Form1& form, AppState& state, Desktop& desktop, const std::string& prompt,
                           std::string& location) {
    for (;;) {
        if (!confirm(&form, state, desktop, prompt)) return false;
        if (temp_dir_exists(state)) return true;
        after_temp_dir_dialog(define_temp_directory(&form, state, desktop), location);
        if (state.settings.temp_dir.empty()) {
            show(desktop, kTempStillUndefined);
            return false;
        }
    }
}

// The temp directory dialog until the temp directory exists. False when the
// user leaves it empty (then with its message).
bool ensure_temp_dir(Form1& form, AppState& state, Desktop& desktop, std::string& location) {
    while (!temp_dir_exists(state)) {
        after_temp_dir_dialog(define_temp_directory(&form, state, desktop), location);
        if (state.settings.temp_dir.empty()) {
            show(desktop, kTempStillUndefined);
            return false;
        }
    }
    return true;
}

// Whether the file at path handed to the other program was written; when it
// was not (a link or file of another user at its name, a full disk), the
// message names it and says why under location, and the action stops.
bool written(Desktop& desktop, const std::string& path, const Error& e, const std::string& location) {
    if (e) {
        const Error named{e.number, map_path(path) + ": " + e.description};
        show(desktop, common_error_message(named, location));
    }
    return !e;
}

std::string in_temp_dir(const AppState& state, const char* name) {
    return map_path(join_path(state.effective_temp_dir(), name));
}

void send_text_to_word(Form1& form, AppState& state, Desktop& desktop) {
    std::string location = "Ms Word_Send Search Text from Rummix ";
    if (state.settings.word_path.empty()) {
        show(desktop, "Please define Under Options, where WINWORD is.");
        return;
    }
    const std::string prompt =
        "Yes I want to Open MicroSoft Word" + kCrLf + "passing the search text results window" + kCrLf;
    if (!confirm_with_temp_dir(form, state, desktop, prompt, location)) return;
    const std::string file = in_temp_dir(state, "temp.txt");
    if (!written(desktop, file, web::write_send_file(file, results_text(form)), location)) return;
    pause_tenths(desktop, 15);
    launch_outside(desktop, state.settings.word_path, file);
}

void send_results_file_to_word(Form1& form, AppState& state, Desktop& desktop) {
    std::string location = "Ms Word_Send File temp.rmx from Rummix ";
    if (state.settings.word_path.empty()) {
        show(desktop, "Please define Under Options, where WINWORD is.");
        return;
    }
    const std::string prompt =
        "Yes I want to Open MicroSoft Word" + kCrLf + "With the File temp.rmx from the last Search." + kCrLf;
    if (!confirm_with_temp_dir(form, state, desktop, prompt, location)) return;
    launch_outside(desktop, state.settings.word_path, in_temp_dir(state, "temp.rmx"));
}

void send_text_to_excel(Form1& form, AppState& state, Desktop& desktop) {
    std::string location = "Send last search results window to Excel";
    if (state.settings.excel_path.empty()) {
        show(desktop, "Please define Under Options, where EXCEL is.");
        return;
    }
    const std::string beside_program = join_path(state.program_dir, "temp.csv");
    if (!written(desktop, beside_program, web::write_send_file(beside_program, results_text(form)), location))
        return;
    pause_tenths(desktop, 15);
    if (!ensure_temp_dir(form, state, desktop, location)) return;
    // Copied only between two directories: the same directory under another
    // spelling would be a copy of the file onto itself.
    const std::string temp_csv = join_path(state.effective_temp_dir(), "temp.csv");
    if (!web::same_directory(state.effective_temp_dir(), state.program_dir) &&
        !written(desktop, temp_csv, web::copy_send_file(beside_program, temp_csv), location))
        return;
    launch_outside(desktop, state.settings.excel_path, in_temp_dir(state, "temp.csv"));
}

void send_results_file_to_excel(AppState& state, Desktop& desktop) {
    if (state.settings.excel_path.empty()) {
        show(desktop, "Please first define Under Options, where EXCEL is.");
        return;
    }
    const Error e =
        web::copy_send_file(state.results_file(), join_path(state.effective_temp_dir(), "temp.csv"));
    if (e) {
        show(desktop, e.description + " in CallMSExcelFile_Click.");
        return;
    }
    pause_tenths(desktop, 15);
    launch_outside(desktop, state.settings.excel_path, in_temp_dir(state, "temp.csv"));
}

// Define Winword's Path / Define Excel's Path.
struct ProgramSetting {
    std::string Settings::*path;
    const char* title;
    const char* defined_as;
    const char* save_line;
    std::string (*key_line)(const std::string&);
};

const ProgramSetting kWord{
    &Settings::word_path, "Define Winword's Path", " You have defined  your  path to Winword as ",
    "Yes,  I want to save Winword's  setup info in the  rummix.ini initialization file. ",
    config::winword_line};
const ProgramSetting kExcel{
    &Settings::excel_path, "Define Excel's Path", " You have defined your path to EXCEL as ",
    "Yes,  I want to save EXCEL's  setup info in the  rummix.ini initialization file. ", config::excel_line};

void define_program(Form1& form, AppState& state, Desktop& desktop, const ProgramSetting& p) {
    // A cancelled dialog leaves the path as it was.
    const std::optional<QString> chosen = desktop.choose_program(QString::fromLatin1(p.title));
    if (!chosen || chosen->isEmpty()) return;
    const std::string path = chosen->toStdString();
    state.settings.*p.path = path;  // in force for this run, stored or not
    const std::string prompt = p.defined_as + path + kCrLf + kCrLf + p.save_line + kCrLf + kCrLf +
                               "The path:" + path + kCrLf + "is correct.";
    if (!confirm(&form, state, desktop, prompt)) return;
    backup_config(state, desktop);
    // A line that cannot be appended is simply missing from the file.
    (void)config::append_config(state.program_dir, {p.key_line(path)});
}

}  // namespace

void install_send_actions(Form1& form, AppState& state, Desktop& desktop) {
    connect_item(form, name::msword_SendPadText,
                 [&form, &state, &desktop] { send_text_to_word(form, state, desktop); });
    connect_item(form, name::MSWordSendTempRmx,
                 [&form, &state, &desktop] { send_results_file_to_word(form, state, desktop); });
    connect_item(form, name::callMSExcelText,
                 [&form, &state, &desktop] { send_text_to_excel(form, state, desktop); });
    connect_item(form, name::CallMSExcelFile,
                 [&state, &desktop] { send_results_file_to_excel(state, desktop); });
    connect_item(form, name::Preference_Define_WhereIs_Winword,
                 [&form, &state, &desktop] { define_program(form, state, desktop, kWord); });
    connect_item(form, name::Preference_Define_WhereIs_Excel,
                 [&form, &state, &desktop] { define_program(form, state, desktop, kExcel); });
}

}  // namespace rummix
