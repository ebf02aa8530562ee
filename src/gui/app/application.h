#pragma once
// The owner of the program: holds the program-wide state and the desktop
// services, builds the main window and runs its start-up. A re-read of the
// configuration builds a new main window over the same state, so that the
// settings the start-up gives no start value carry over.
#include <QObject>
#include <QPointer>

#include "core/app/state.h"
#include "gui/app/form1.h"

namespace rummix {

class Desktop;

class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(Desktop& desktop, QObject* parent = nullptr);
    ~Application() override;

    // Builds and shows the main window. False when the start-up ended the
    // program.
    bool start();
    // Closes the main window and builds it again: the whole start-up runs
    // once more, reading the configuration file. False when it ended the
    // program.
    bool reload();

    Form1* window() const { return form_; }
    AppState& state() { return state_; }
    Desktop& desktop() { return desktop_; }
    // Whether the program was ended (by Exit, by closing the window, or by
    // the start-up).
    bool ended() const { return ended_; }

    // "File  - Command  Line": the command-line file becomes the source file again.
    void take_command_line_file();
    // Both Exit items: end the program without writing anything.
    void exit_program();

private:
    bool build_window();
    void attach_features(Form1& form);

    Desktop& desktop_;
    AppState state_;
    QPointer<Form1> form_;
    bool ended_ = false;
};

}  // namespace rummix
