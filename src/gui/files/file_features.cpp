/*
 * Ties the SOURCE and TARGET boxes and the numbered file buttons together: a path gets into a box
 * by typing, dialog or drop, for the source also by button, and the results window can be copied
 * or appended to the target. The target path in the state follows every change of its box. The
 * source path follows typing only, so code that sets the SOURCE box must set the path as well.
 * Drops are judged by takes_drop and then carried out by dropped; the SOURCE box dropped on a file
 * button leads to assign.
 */
#include "gui/files/file_features.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QUrl>
#include <optional>

#include "core/base/paths.h"
#include "core/config/writer.h"
#include "core/files/file_buttons.h"
#include "core/files/source_target.h"
#include "gui/app/form1.h"
#include "gui/app/hint_filter.h"
#include "gui/app/names.h"
#include "gui/app/qt_text.h"
#include "gui/app/startup_sequence.h"
#include "gui/files/query_fileinfo.h"
#include "gui/platform/desktop.h"
#include "gui/results/window_origins.h"

namespace rummix {

namespace {

// The drag of one of the main window's boxes carries the box's objectName.
const QString kBoxDragFormat = QStringLiteral("application/x-rummix-control");

// Missing data or another format gives an empty string, which takes_drop reads as a drag that did
// not start from a box.
QString dragged_box(const QMimeData* data) {
    return data && data->hasFormat(kBoxDragFormat) ? QString::fromUtf8(data->data(kBoxDragFormat))
                                                   : QString();
}

// A child of the form, which deletes it. The state and desktop are held by reference and must
// outlive it.
class FileFeatures : public QObject {
public:
    FileFeatures(Form1& form, AppState& state, Desktop& desktop, std::function<void()> on_mode_change)
        : QObject(&form),
          form_(form),
          state_(state),
          desktop_(desktop),
          on_mode_change_(std::move(on_mode_change)),
          source_(form.line_edit(name::FileBox_Name)),
          target_(form.line_edit(name::Target_FileNameBox)),
          date_(form.line_edit(name::file_Date_box)),
          header_(form.line_edit(name::HeaderBar)) {
        for (QLineEdit* box : {source_, target_}) {
            box->setCursor(Qt::CrossCursor);
            box->setAcceptDrops(true);
            box->installEventFilter(this);
        }
        // textChanged also fires when code sets the text, textEdited only when the user types. The
        // mode rule therefore runs for both, the path update below for typing alone.
        connect(source_, &QLineEdit::textChanged, this, &FileFeatures::source_changed);
        // A path typed into the SOURCE box is the file the next search reads.
        connect(source_, &QLineEdit::textEdited, this,
                [this](const QString& text) { state_.source_path = text.toStdString(); });
        // Connected to textChanged, so a setText on the TARGET box is enough to update the path.
        connect(target_, &QLineEdit::textChanged, this,
                [this](const QString& text) { state_.target_path = text.toStdString(); });

        for (int n = 1; n <= kFileButtons; ++n) {
            QPushButton* b = form.file_button(n);
            // A push button takes no drops by default; without this no drag events would reach the
            // filter.
            b->setAcceptDrops(true);
            b->installEventFilter(this);
            // n is captured by value so that each button keeps its own number after the loop has
            // ended.
            connect(b, &QPushButton::clicked, this, [this, n] { button_clicked(n); });
        }

        // The ">" buttons pass true, which puts the file type back to the first one; the menu
        // items pass false and keep the type last used.
        connect(form.button(name::ReDef_SourceFile), &QPushButton::clicked, this,
                [this] { choose_source(true); });
        connect(form.button(name::ReDefTargetFile), &QPushButton::clicked, this,
                [this] { choose_target(true); });
        connect(form.button(name::Cpy2Trgt), &QPushButton::clicked, this,
                [this] { transfer(files::Transfer::CopyButton); });
        connect(form.button(name::Command8), &QPushButton::clicked, this,
                [this] { transfer(files::Transfer::AppendButton); });
        item(name::Select_Source_file, [this] { choose_source(false); });
        item(name::Select_Target_File, [this] { choose_target(false); });
        item(name::Filesubsearch, [this] { take_results_file(); });
        item(name::File_Copy, [this] { transfer(files::Transfer::CopyMenu); });
        item(name::File_Append, [this] { transfer(files::Transfer::AppendMenu); });
    }

protected:
    // Handles the mouse for the two boxes and drops for the boxes and file buttons alike. True
    // means the control never sees the event.
    bool eventFilter(QObject* object, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove:
                // The object is compared first, so the casts and drag_box run only for the two
                // boxes; presses and moves on the file buttons pass through.
                return (object == source_ || object == target_) &&
                       drag_box(static_cast<QLineEdit*>(object), static_cast<QMouseEvent*>(event));
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                // QDragEnterEvent derives from QDragMoveEvent, so this one cast serves both event
                // types.
                auto* e = static_cast<QDragMoveEvent*>(event);
                if (takes_drop(object, e->mimeData()))
                    e->acceptProposedAction();
                else
                    e->ignore();
                return true;
            }
            case QEvent::Drop: {
                auto* e = static_cast<QDropEvent*>(event);
                if (takes_drop(object, e->mimeData())) {
                    e->acceptProposedAction();
                    dropped(object, e->mimeData());
                } else {
                    e->ignore();
                }
                // Also true for a refused drop, since a line edit left to itself would insert
                // dropped text.
                return true;
            }
            default:
                return false;
        }
    }

private:
    void item(const char* name, std::function<void()> run) {
        QAction* a = form_.action(name);
        connect(a, &QAction::triggered, this, std::move(run));
        a->setEnabled(true);
    }

    // The boxes' drag: pressing on a box and moving the mouse drags the box
    // itself (a plain click still places the caret).
    bool drag_box(QLineEdit* box, QMouseEvent* e) {
        if (e->type() == QEvent::MouseButtonPress) {
            if (e->button() == Qt::LeftButton) press_at_ = e->position().toPoint();
            return false;
        }
        // Small movements stay with the box. With a drag distance of 10, a move of 4 across and 5
        // down adds up to 9 and is no drag yet; 6 and 4 make 10 and start one.
        if (!(e->buttons() & Qt::LeftButton) ||
            (e->position().toPoint() - press_at_).manhattanLength() < QApplication::startDragDistance())
            return false;
        // Qt deletes the drag, which in turn owns its data. exec returns only when the drag is
        // over, so a drop inside this program is handled during that call.
        auto* drag = new QDrag(box);
        drag->setMimeData(box_drag_data(box->objectName()));
        drag->exec(Qt::CopyAction);
        return true;
    }

    // Which drops a control takes: a file button the SOURCE box; the SOURCE
    // box the TARGET box or one local file from the desktop; the TARGET box
    // the SOURCE box.
    bool takes_drop(QObject* object, const QMimeData* data) const {
        const QString box = dragged_box(data);
        if (object == source_) {
            // A drag from a box is judged by its name alone, so the SOURCE box cannot be dropped
            // on itself.
            if (!box.isEmpty()) return box == QLatin1String(name::Target_FileNameBox);
            return desktop_file(data).has_value();
        }
        if (object == target_) return box == QLatin1String(name::FileBox_Name);
        return slot_of(object) > 0 && box == QLatin1String(name::FileBox_Name);
    }

    static std::optional<QString> desktop_file(const QMimeData* data) {
        if (!data || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
        const QUrl url = data->urls().front();
        if (!url.isLocalFile()) return std::nullopt;
        return url.toLocalFile();
    }

    // Gives the button's number from 1 up, or 0 for an object that is not a file button.
    int slot_of(QObject* object) const {
        for (int n = 1; n <= kFileButtons; ++n)
            if (form_.file_button(n) == object) return n;
        return 0;
    }

    // Relies on takes_drop having agreed: on the SOURCE box, data without a desktop file must be
    // the TARGET box, and an object that is neither box must be a file button.
    void dropped(QObject* object, const QMimeData* data) {
        if (object == source_) {
            if (auto file = desktop_file(data)) {
                take_source(file->toStdString());
            } else {
                // The TARGET box onto the SOURCE box: its text becomes the source, unchecked.
                source_->setText(target_->text());
                // setText does not fire textEdited, so the path is set by hand.
                state_.source_path = source_->text().toStdString();
            }
        } else if (object == target_) {
            target_->setText(source_->text());
        } else {
            // The dialog opens once the drag has ended.
            const int n = slot_of(object);
            QMetaObject::invokeMethod(
                this, [this, n] { assign(n); }, Qt::QueuedConnection);
        }
    }

    // Gets the new text as an argument because the source path in the state may not be updated
    // yet. Without a panel text from the rule nothing happens; an empty callback is skipped, as
    // calling it would throw.
    void source_changed(const QString& text) {
        if (auto panel = files::source_change_rule(state_, text.toStdString())) {
            form_.panel(5)->setText(q(*panel));
            if (on_mode_change_) on_mode_change_();
        }
    }

    // An empty slot clears the SOURCE box and path, leaves the date as it is and still sets the
    // header bar. If the date cannot be read, box and path have already changed, but date, header
    // bar and focus stay as they were.
    void button_clicked(int n) {
        // Buttons count from 1 and the settings from 0: button 1 reads entry 0.
        const FileButton& slot = state_.settings.buttons[n - 1];
        source_->setText(q(slot.path));
        state_.source_path = slot.path;
        if (!slot.path.empty()) {
            Error e;
            const std::string date = files::readable_file_date(slot.path, e);
            if (e) {
                desktop_.message_box(q(files::click_error_message(e, files::click_location(n))));
                return;
            }
            date_->setText(q(date));
        }
        header_->setText(q(files::header_to_show(slot.header)));
        form_.line_edit(name::find_text)->setFocus();
    }

    // Stores the file named in the SOURCE box under button n. The results window is emptied before
    // the question, so it stays empty when the user declines.
    void assign(int n) {
        QPlainTextEdit* pad = form_.pad_text();
        pad->clear();
        if (!ask_file_info(&form_, state_, desktop_)) return;
        // Takes the box's text, not the source path: after take_source meets an unreadable file
        // the two differ, and the box is empty.
        const files::Assignment a = files::assign_file_button(state_, n, source_->text().toStdString());
        if (a.probe) {
            if (a.probe->replace_window) {
                pad->setPlainText(window_text(a.probe->window_text));
                pad->moveCursor(QTextCursor::End);
            } else {
                // A cursor made from a document stands at its start, so the text goes in front of
                // what the window holds.
                QTextCursor start(pad->document());
                start.insertText(window_text(a.probe->window_text));
            }
        }
        if (a.bad_file) return;
        if (a.header_bar) header_->setText(q(*a.header_bar));
        // A failed backup is reported but does not end the assignment; only keys that were not
        // written do, and the button then keeps its old caption.
        if (a.keys.backup_error) desktop_.message_box(q(config::bak_ini_message(a.keys.backup_error)));
        if (!a.keys.written) {
            desktop_.message_box(q(config::update_button_keys_message(a.keys.append_error)));
            return;
        }
        form_.file_button(n)->setText(q(*a.caption));
    }

    // A file chosen as the source: the box, the date and an empty header bar
    // when it can be read; otherwise empty boxes (the source path keeps it).
    void take_source(const std::string& path) {
        state_.source_path = path;
        if (File_Exists(path)) {
            Error ignored;
            source_->setText(q(path));
            header_->clear();
            // Unlike in button_clicked, a failure to read the date raises no message.
            date_->setText(q(file_date_text(path, ignored)));
        } else {
            date_->clear();
            source_->clear();
        }
    }

    // Select Source File and ">": a cancelled dialog changes nothing.
    void choose_source(bool first_filter) {
        if (first_filter) filter_index_ = 1;
        if (auto chosen =
                desktop_.open_file(QStringLiteral("Select Source File"), QLatin1String(files::kFileFilter),
                                   filter_index_, dialog_name_)) {
            remember(*chosen);
            take_source(chosen->path.toStdString());
        }
        // From here on only for the ">" button, and also after a cancelled dialog.
        if (!first_filter) return;
        source_->setFocus();
        if (source_->text().isEmpty()) return;
        // The empty text is ruled out above, so the position cannot be negative: 12 characters put
        // the caret at 11, before the last one.
        source_->setCursorPosition(source_->text().size() - 1);
        form_.line_edit(name::find_text)->setFocus();
    }

    void choose_target(bool first_filter) {
        if (first_filter) filter_index_ = 1;
        if (auto chosen =
                desktop_.save_file(QStringLiteral("Select Target File"), QLatin1String(files::kFileFilter),
                                   filter_index_, dialog_name_)) {
            remember(*chosen);
            target_->setText(chosen->path);
        }
    }

    // The dialog opens next time at the name and the file type chosen.
    void remember(const Desktop::FileChoice& chosen) {
        // Source and target dialogs share these two, so the target dialog opens at the file last
        // chosen as source, and the other way round.
        dialog_name_ = chosen.path;
        filter_index_ = chosen.filter_index;
    }

    // "Source  File = Last Search Results File ": the results file of the last
    // search becomes the file the next search reads.
    void take_results_file() {
        // Only box and path change here; date and header bar keep what they showed.
        const std::string results = state_.results_file();
        source_->setText(q(results));
        state_.source_path = results;
    }

    // Serves both buttons and both menu items. Success is silent; for the copy button, a failure
    // switches the busy pointer off before the message opens.
    void transfer(files::Transfer how) {
        const Error e = files::transfer_results(how, state_.target_path, state_.source_path,
                                                results_window_bytes(*form_.pad_text()->document()));
        if (!e) return;
        if (how == files::Transfer::CopyButton) desktop_.set_busy_pointer(false);
        desktop_.message_box(q(files::transfer_message(how, e)));
    }

    Form1& form_;
    AppState& state_;
    Desktop& desktop_;
    std::function<void()> on_mode_change_;
    QLineEdit* source_;
    QLineEdit* target_;
    QLineEdit* date_;
    QLineEdit* header_;
    // Where the left button last went down, in the coordinates of the pressed box; drag_box
    // measures the distance from here.
    QPoint press_at_;
    // The one file dialog of the window keeps its last name and filter.
    QString dialog_name_;
    int filter_index_ = 1;
};

}  // namespace

// The caller owns the result; drag_box passes it on to the drag. The name is stored as UTF-8, as
// dragged_box reads it back.
QMimeData* box_drag_data(const QString& control_name) {
    auto* data = new QMimeData;
    data->setData(kBoxDragFormat, control_name.toUtf8());
    return data;
}

void install_file_features(Form1& form, AppState& state, Desktop& desktop,
                           std::function<void()> on_mode_change) {
    new FileFeatures(form, state, desktop, std::move(on_mode_change));
    install_control_hints(form, state);
}

}  // namespace rummix
