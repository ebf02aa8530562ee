#include "gui/app/startup_sequence.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>

#include "core/app/startup.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/config/loader.h"
#include "gui/app/form1.h"
#include "gui/app/qt_text.h"
#include "gui/help/tips_window.h"
#include "gui/platform/desktop.h"

namespace rummix {

QString window_text(const std::string& text) {
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string program_text(const QString& text) {
    return QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}

namespace {

void insert_at_caret(QPlainTextEdit* box, const std::string& text) {
    QTextCursor c = box->textCursor();
    c.insertText(window_text(text));
    box->setTextCursor(c);
}

void set_face(QWidget* w, const QString& family) {
    QFont f = w->font();
    f.setFamily(family);
    w->setFont(f);
}

void set_point_size(QWidget* w, int size) {
    if (size <= 0) return;  // a size the font system cannot honour is left as it was
    QFont f = w->font();
    f.setPointSize(size);
    w->setFont(f);
}

// Reports a failed step with the start-up's message; the start-up goes on.
void report(Desktop& desktop, const AppState& state, const Error& e, const std::string& stage = {}) {
    desktop.message_box(q(startup_error_message(e, state, stage)));
}

}  // namespace

bool run_startup(Form1& form, AppState& state, Desktop& desktop) {
    QPlainTextEdit* pad = form.pad_text();
    QLineEdit* header = form.line_edit("HeaderBar");

    // Start values of the program-wide state (those without one carry over).
    reset_to_start_values(state);

    // The status box waits hidden over the results window.
    form.status_box()->move(px(300), px(4440));
    form.status_box()->hide();

    // Caret of the results window at the start.
    QTextCursor caret = pad->textCursor();
    caret.setPosition(0);
    pad->setTextCursor(caret);

    // Faces before the configuration is read: the header bar takes the first
    // installed font, then both boxes the last installed "Courier New" face.
    std::vector<std::string> installed;
    for (const QString& f : QFontDatabase::families()) installed.push_back(f.toStdString());
    if (!installed.empty()) set_face(header, q(installed.front()));
    header->resize(pad->width() - px(255), header->height());
    const std::string results_face = pick_results_face(installed);
    if (!results_face.empty()) {
        set_face(pad, q(results_face));
        set_face(header, q(results_face));
    }

    // Program directory, configuration file and system temp directory.
    const std::string run_dir = desktop.program_directory().toStdString();
    const WhereIsRummix found =
        Where_Is_Rummix(run_dir, [&desktop](int n) { return desktop.environment_entry(n).toStdString(); });
    if (!found.message.empty()) desktop.message_box(q(found.message));
    state.run_dir = run_dir;
    state.program_dir = program_directory_from(found.found_dir);
    state.system_temp_dir = trim(found.system_temp_dir);
    state.config_file = join_path(state.program_dir, "RUMMIX.INI");

    // The configuration is read under the start-up's own location (report()).
    if (!File_Exists(state.config_file)) {
        insert_at_caret(pad, missing_config_note(state.config_file));
    } else {
        const config::LoadOutcome outcome =
            config::load(state.config_file, state.settings, state.system_temp_dir);
        if (!outcome.notes.empty()) insert_at_caret(pad, outcome.notes);
        if (outcome.long_line) insert_at_caret(pad, config::long_line_note(outcome.long_line));
        if (outcome.read_error) report(desktop, state, outcome.read_error);
        for (const config::LineError& e : outcome.errors) report(desktop, state, e.error, e.place());
        if (outcome.fatal) {
            desktop.message_box(q(outcome.fatal_message));
            desktop.end_program();
            return false;
        }
        if (state.settings.font_size) {
            set_point_size(pad, *state.settings.font_size);
            set_point_size(header, *state.settings.font_size);
        }
    }

    // The face the configuration names, as the font system resolves it.
    const QString face = q(face_family(state.settings.font_face));
    set_face(pad, face);
    set_face(header, face);

    // Centred on the screen.
    QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    form.move(available.x() + (available.width() - form.width()) / 2,
              available.y() + (available.height() - form.height()) / 2);

    // The file named on the command line becomes the source file. A file that
    // cannot be found is reported and its date box stays empty.
    const std::string command_line = desktop.command_line().toStdString();
    if (!command_line.empty()) {
        const std::string source = command_line_source(command_line);
        state.source_path = source;
        form.line_edit("FileBox_Name")->setText(q(source));
        form.line_edit("FileBox_Name")->setCursorPosition(0);
        if (!source.empty()) {
            Error e;
            const std::string date = file_date_text(source, e);
            if (e)
                desktop.message_box(q(command_line_file_message(e, state, source)));
            else
                form.line_edit("file_Date_box")->setText(q(date));
        }
    }

    // Default target file.
    state.target_path = default_target_path(state.program_dir);
    form.line_edit("Target_FileNameBox")->setText(q(state.target_path));
    form.line_edit("Target_FileNameBox")->setCursorPosition(0);

    // File-button captions from their paths.
    for (int n = 1; n <= kFileButtons; ++n)
        form.file_button(n)->setText(q(startup_caption(state.settings.buttons[n - 1].path)));

    // Status bar panels.
    state.current_bank = 1;
    const auto panels = startup_status_panels(state);
    for (int i = 0; i < 8; ++i) form.set_panel(i + 1, q(panels[i].text), panels[i].width_twips);

    form.action(name::mnuHighlightTerms)->setChecked(state.settings.highlight_terms);
    form.apply_background(background_colour(state.settings.colour_choice));
    form.select_bank(1);

    // The header bar shows the results window's font, plain.
    QFont header_font = pad->font();
    header_font.setItalic(false);
    header_font.setUnderline(false);
    header_font.setStrikeOut(false);
    header->setFont(header_font);

    // A configured screen percent sizes the window and places it at the
    // configured edges.
    if (screen) {
        const QRect full = screen->geometry();
        if (auto g =
                percent_geometry(state.settings.screen_percent, twips(full.width()), twips(full.height()),
                                 state.settings.screen_left, state.settings.screen_top)) {
            form.resize(px(g->window_width), px(g->window_height));
            pad->resize(px(g->pad_width), px(g->pad_height));
            header->resize(px(g->header_width), px(g->header_height));
            form.move(full.x() + px(g->window_left), full.y() + px(g->window_top));
        }
    }

    form.setWindowTitle(QLatin1String(kMainCaption));

    // Tips of the day, as long as the configuration wants them and the user
    // asks for the next one.
    show_tips_at_startup(&form, state, desktop);
    return true;
}

}  // namespace rummix
