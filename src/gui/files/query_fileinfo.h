#pragma once
// Query_FileInfo: asks, when a file is bound to a file button, for the help
// text a right press on the button will show and whether the file's first
// non-blank line is to be the header shown above the results.
#include <QDialog>

#include "core/app/state.h"

class QCheckBox;
class QPlainTextEdit;

namespace rummix {

class Desktop;

class QueryFileInfo : public QDialog {
    Q_OBJECT
public:
    QueryFileInfo(QWidget* parent, AppState& state);

private:
    void header_choice_changed();
    void done_clicked();

    AppState& state_;
    QPlainTextEdit* help_ = nullptr;
    QCheckBox* use_header_ = nullptr;
};

// Shows the dialog modally. On OK the prompt text holds the help text typed,
// as one line, and the prompt answer "YES" or "NO" for the header, and the
// result is true. Closing the dialog any other way (the window's close box,
// Escape) gives false: the assignment is abandoned and nothing changes.
bool ask_file_info(QWidget* parent, AppState& state, Desktop& desktop);

}  // namespace rummix
