#pragma once
// "Define Temp Directory": the user names the temp directory, can make it,
// and stores the choice in the configuration file.
#include <QDialog>

#include "core/app/state.h"

class QLineEdit;
class QPushButton;

namespace rummix {

class Desktop;

// Every change of the directory box becomes the temp directory at once (also
// when the dialog is then cancelled); "OK" is enabled only while the box holds
// text. "OK" backs up the configuration file and appends SET TEMP, then
// closes; when the append fails the dialog stays open. The directory is not
// probed here: the next start does that.
class TempDirDialog : public QDialog {
    Q_OBJECT
public:
    TempDirDialog(AppState& state, Desktop& desktop, QWidget* parent = nullptr);
    // Whether "OK" was pressed, so that the configuration was backed up.
    bool backed_up() const { return backed_up_; }

private:
    void dir_changed(const QString& text);
    void make_dir_clicked();
    void ok_clicked();

    AppState& state_;
    Desktop& desktop_;
    QLineEdit* dirbox_ = nullptr;
    QPushButton* ok_ = nullptr;
    bool backed_up_ = false;
};

// The "Define Temp File Directory" menu item (and whoever finds no temp
// directory): shows the dialog modally over parent. True when its "OK" backed
// up the configuration: a caller whose next step fails reports that failure
// under the backup's location (config::kBakIniLocation), not its own.
bool define_temp_directory(QWidget* parent, AppState& state, Desktop& desktop);

}  // namespace rummix
