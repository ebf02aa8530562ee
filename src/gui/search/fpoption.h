#pragma once
// "File Processing Options": the processing mode, the CSV record spacing,
// automatic Comma Delimited detection, the sentence-mode file extension and
// the status interval. Every choice takes effect at once; each frame's
// "Save Setting" appends its key to the configuration file.
#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "core/app/state.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace rummix {

class Desktop;

class FPOption : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog from state. When Sentence mode is on, "sentencemode"
    // and a line break are inserted into pad_text (the results window; may be
    // null).
    FPOption(AppState& state, Desktop& desktop, QPlainTextEdit* pad_text, QWidget* parent = nullptr);

    // The text for panel 5 of the status bar, set when the dialog closes.
    QString mode_text() const { return mode_text_; }

    // Cancel, Escape and the window's close box all close the dialog as Cancel
    // does: a status interval of 0 becomes 50; every other change stays, and
    // the mode text names the mode they leave.
    void reject() override;

private:
    void build();
    void load();

    void mode_selected(QRadioButton* option);
    void spaces_changed(const QString& text);
    void interval_changed(const QString& text);
    void extension_changed(const QString& text);
    void ok_clicked();

    // Backs up the configuration file, then appends line (which already ends
    // in CR LF) followed by CR LF. The backup has run when the append fails,
    // so the failure is reported under the backup's location, with
    // location_prefix before it.
    void append_setting(const std::string& line, const std::string& location_prefix);

    AppState& state_;
    Desktop& desktop_;
    QString mode_text_;

    QRadioButton* text_mode_ = nullptr;
    QRadioButton* sentence_mode_ = nullptr;
    QRadioButton* csv_mode_ = nullptr;
    QLineEdit* spaces_box_ = nullptr;
    QPushButton* save_spaces_ = nullptr;
    QRadioButton* no_extension_ = nullptr;
    QRadioButton* recognise_extension_ = nullptr;
    QLineEdit* extension_box_ = nullptr;
    QPushButton* save_extension_ = nullptr;
    QRadioButton* ignore_extensions_ = nullptr;
    QRadioButton* auto_detect_ = nullptr;
    QPushButton* save_auto_detect_ = nullptr;
    QLineEdit* interval_box_ = nullptr;
    QPushButton* save_interval_ = nullptr;
};

// Shows the dialog modally over the main window form; when it closes, puts
// the mode text into the status bar panel "Panel5". The results window "Pad_text" is
// found on form.
void show_file_processing_options(QWidget* form, AppState& state, Desktop& desktop);

// Wires the main window form: the "Mode" button (FileProcessingOptionMode) and
// the "Processing File Options" item (Opt_FileProccessing) open the options
// above, "Define Sentence Endings" (Option_Endings) opens the endings dialog;
// the two actions are enabled. changed, when given, is called after either
// dialog closes, so that a search in progress takes up the new settings.
void attach_mode_dialogs(QWidget* form, AppState& state, Desktop& desktop,
                         std::function<void()> changed = {});

}  // namespace rummix
