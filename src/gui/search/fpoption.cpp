/*
 * Edits the file processing settings directly in the shared AppState, with no working copy to
 * commit or discard. The constructor connects the widgets before it loads the state, because
 * filling the boxes runs the connected handlers. Those handlers write accepted values into the
 * state, while the save buttons hand a line to append_setting for the configuration file. Closing
 * by either route settles the status interval and composes the mode text, which
 * show_file_processing_options then copies to the form's status panel. attach_mode_dialogs
 * connects the form's controls to this dialog and to the sentence endings dialog.
 */
#include "gui/search/fpoption.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/base/errors.h"
#include "core/base/text.h"
#include "core/config/writer.h"
#include "core/search/processing_options.h"
#include "gui/platform/desktop.h"
#include "gui/search/endings.h"

namespace rummix {

namespace {

const char* const kRefusedTip = "Type a whole number from -32768 to 32767.";

// Qt makes radio buttons with the same parent exclusive, so the parent must be the frame: each
// frame then holds an independent choice, and checking one button unchecks the others in it.
QRadioButton* option(QWidget* parent, const char* name, const char* text) {
    auto* b = new QRadioButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QPushButton* save_button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(QStringLiteral("Save Setting"), parent);
    b->setObjectName(QString::fromLatin1(name));
    // With auto-default off, Enter on a focused save button goes to the dialog's default button,
    // OK; the space bar or a click still saves.
    b->setAutoDefault(false);
    return b;
}

QGroupBox* frame(QWidget* parent, const char* name, const char* caption) {
    auto* f = new QGroupBox(QString::fromLatin1(caption), parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

// Text whose value does not fit the 16-bit setting is shown in red and left
// unapplied, with a tip that says what the box takes.
void mark_refused(QLineEdit* box, bool refused) {
    if (refused) {
        QPalette p = box->palette();
        p.setColor(QPalette::Text, Qt::red);
        box->setPalette(p);
    } else {
        box->setPalette(QPalette());
    }
    box->setToolTip(refused ? QString::fromLatin1(kRefusedTip) : QString());
    box->setProperty("refused", refused);
}

}  // namespace

FPOption::FPOption(AppState& state, Desktop& desktop, QPlainTextEdit* pad_text, QWidget* parent)
    : QDialog(parent), state_(state), desktop_(desktop) {
    setObjectName(QStringLiteral("FPOption"));
    setWindowTitle(QStringLiteral("File Processing Options"));
    build();
    load();
    if (state_.sentence_mode && pad_text) pad_text->insertPlainText(QStringLiteral("sentencemode\n"));
}

void FPOption::build() {
    auto* layout = new QVBoxLayout(this);

    auto* frame1 = frame(this, "Frame1", "File Processing Mode");
    text_mode_ = option(frame1, "File_processing_text", "Text Mode");
    sentence_mode_ = option(frame1, "File_processing_Sentences", "Sentence Mode");
    csv_mode_ = option(frame1, "File_processing_CSV", "Comma Delimited Files (CSV)");
    auto* l1 = new QVBoxLayout(frame1);
    l1->addWidget(text_mode_);
    l1->addWidget(sentence_mode_);
    l1->addWidget(csv_mode_);
    layout->addWidget(frame1);

    auto* frame5 = frame(this, "Frame5", "Set Spaces between CSV Records");
    spaces_box_ = new QLineEdit(frame5);
    spaces_box_->setObjectName(QStringLiteral("SpacesTextBox"));
    spaces_box_->setAlignment(Qt::AlignCenter);
    spaces_box_->setMaximumWidth(80);
    auto* label3 = new QLabel(QStringLiteral("Spaces"), frame5);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setBuddy(spaces_box_);
    save_spaces_ = save_button(frame5, "Command4");
    auto* l5 = new QHBoxLayout(frame5);
    l5->addWidget(spaces_box_);
    l5->addWidget(label3);
    l5->addStretch();
    l5->addWidget(save_spaces_);
    layout->addWidget(frame5);

    auto* frame4 = frame(this, "Frame4", "Sentence Mode File Extention");
    QFont caption(QStringLiteral("MS Sans Serif"));
    caption.setPointSize(12);
    frame4->setFont(caption);
    no_extension_ = option(frame4, "NoSentenceEXT", "There is no specific Fle Extention");
    recognise_extension_ =
        option(frame4, "RecogniseSentenceEXT", "Process Sentence Mode when Extension matches");
    extension_box_ = new QLineEdit(frame4);
    extension_box_->setObjectName(QStringLiteral("Text2"));
    extension_box_->setMaximumWidth(80);
    auto* label2 = new QLabel(QStringLiteral("Extention"), frame4);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setBuddy(extension_box_);
    save_extension_ = save_button(frame4, "Command3");
    // The larger font is the caption's only; the controls inside keep the
    // dialog's size.
    QFont inner = font();
    // Writing the size back looks idle, but it marks the size as explicitly set. Without that mark
    // Qt would resolve it from the parent frame, and the controls would take the caption's 12
    // points.
    inner.setPointSizeF(font().pointSizeF());
    for (QWidget* w : {static_cast<QWidget*>(no_extension_), static_cast<QWidget*>(recognise_extension_),
                       static_cast<QWidget*>(extension_box_), static_cast<QWidget*>(label2),
                       static_cast<QWidget*>(save_extension_)})
        w->setFont(inner);
    auto* l4 = new QGridLayout(frame4);
    l4->addWidget(no_extension_, 0, 0, 1, 3);
    l4->addWidget(recognise_extension_, 1, 0, 1, 3);
    l4->addWidget(extension_box_, 2, 0);
    l4->addWidget(label2, 2, 1);
    l4->addWidget(save_extension_, 2, 2, Qt::AlignRight);
    layout->addWidget(frame4);

    auto* frame2 = frame(this, "Frame2", "When the File is Opened and the Extension is CSV");
    ignore_extensions_ =
        option(frame2, "Ignore_FileExtensions", "Ignore Extensions -Always use the mode I have PreSet");
    auto_detect_ =
        option(frame2, "CSV_AutoDetect", "Auto Detect Comma Delimited (CSV) Files and set the Mode");
    save_auto_detect_ = save_button(frame2, "Save_AutoDetectMode");
    auto* l2 = new QVBoxLayout(frame2);
    l2->addWidget(ignore_extensions_);
    l2->addWidget(auto_detect_);
    l2->addWidget(save_auto_detect_, 0, Qt::AlignRight);
    layout->addWidget(frame2);

    auto* frame3 = frame(this, "Frame3", "");
    auto* label1 =
        new QLabel(QStringLiteral("Status Updates on this increment of  lines  Searched (50 min.)"), frame3);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    interval_box_ = new QLineEdit(frame3);
    interval_box_->setObjectName(QStringLiteral("Text1"));
    label1->setBuddy(interval_box_);
    interval_box_->setMaximumWidth(80);
    save_interval_ = save_button(frame3, "Command1");
    auto* l3 = new QHBoxLayout(frame3);
    l3->addWidget(label1, 1);
    l3->addWidget(interval_box_);
    l3->addWidget(save_interval_);
    layout->addWidget(frame3);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK_button"));
    QFont bold = ok->font();
    bold.setBold(true);
    ok->setFont(bold);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    cancel->setAutoDefault(false);
    auto* lb = new QHBoxLayout;
    lb->addStretch();
    lb->addWidget(ok);
    lb->addWidget(cancel);
    layout->addLayout(lb);

    // The extension frame opens as designed, whatever the setting holds:
    // no extension chosen, an empty box and its Save Setting disabled.
    no_extension_->setChecked(true);
    save_extension_->setEnabled(false);

    // Option buttons act on clicks; loading calls the same handlers itself.
    connect(text_mode_, &QRadioButton::clicked, this, [this] { mode_selected(text_mode_); });
    connect(sentence_mode_, &QRadioButton::clicked, this, [this] { mode_selected(sentence_mode_); });
    connect(csv_mode_, &QRadioButton::clicked, this, [this] { mode_selected(csv_mode_); });
    connect(ignore_extensions_, &QRadioButton::clicked, this,
            [this] { state_.settings.auto_detect = false; });
    connect(auto_detect_, &QRadioButton::clicked, this, [this] { state_.settings.auto_detect = true; });
    connect(no_extension_, &QRadioButton::clicked, this,
            [this] { state_.settings.sentence_extension.clear(); });
    connect(recognise_extension_, &QRadioButton::clicked, this,
            [this] { state_.settings.sentence_extension = extension_box_->text().toStdString(); });

    // textChanged fires for setText as well as for typing, so load() passes its values through the
    // same checks, which also set the colour and the save buttons for the starting text.
    connect(spaces_box_, &QLineEdit::textChanged, this, &FPOption::spaces_changed);
    connect(interval_box_, &QLineEdit::textChanged, this, &FPOption::interval_changed);
    connect(extension_box_, &QLineEdit::textChanged, this, &FPOption::extension_changed);

    // Built from the applied setting, not from the box, so text the box refused is not written; a
    // save then writes the last accepted number.
    connect(save_interval_, &QPushButton::clicked, this,
            [this] { append_setting(config::status_interval_line(state_.settings.status_interval), ""); });
    connect(save_spaces_, &QPushButton::clicked, this, [this] {
        append_setting(config::csv_spacing_line(spaces_box_->text().toStdString()), " in module   ");
    });
    connect(save_extension_, &QPushButton::clicked, this, [this] {
        append_setting(config::sentence_extension_line(extension_box_->text().toStdString()),
                       " in module   ");
    });
    connect(save_auto_detect_, &QPushButton::clicked, this, [this] {
        append_setting(config::auto_detect_line(state_.settings.auto_detect), " in module   ");
    });

    connect(ok, &QPushButton::clicked, this, &FPOption::ok_clicked);
    connect(cancel, &QPushButton::clicked, this, &FPOption::reject);
}

// Shows the stored settings. The order counts: the mode comes before the CSV detection choice,
// because selecting Sentence mode switches detection off.
void FPOption::load() {
    interval_box_->setText(QString::number(state_.settings.status_interval));
    spaces_box_->setText(QString::fromStdString(number_text(state_.settings.csv_spacing)));

    // Later tests win: if both flags were on, the sentence button is picked, and mode_selected
    // then clears csv_mode.
    QRadioButton* mode = text_mode_;
    if (state_.csv_mode) mode = csv_mode_;
    if (state_.sentence_mode) mode = sentence_mode_;
    mode->setChecked(true);
    mode_selected(mode);

    // Read after mode_selected, which may just have cleared the flag: with sentence_mode and
    // auto_detect both stored as true, the else branch runs and Ignore Extensions is checked.
    if (state_.settings.auto_detect) {
        auto_detect_->setChecked(true);
        state_.settings.auto_detect = true;
    } else {
        ignore_extensions_->setChecked(true);
        state_.settings.auto_detect = false;
    }
}

// Turns the choice into two flags of which at most one is on; Text mode is both off. A pointer
// that is neither the text nor the CSV button is taken as Sentence mode, so callers must pass one
// of the three.
void FPOption::mode_selected(QRadioButton* option) {
    if (option == text_mode_) {
        state_.csv_mode = false;
        state_.sentence_mode = false;
        // Sentence mode hides this choice, so it is shown again here. The flag is not restored:
        // after auto detect, Sentence, Text, the button is back but detection stays off until it
        // is clicked.
        auto_detect_->setVisible(true);
    } else if (option == csv_mode_) {
        state_.sentence_mode = false;
        state_.csv_mode = true;
        auto_detect_->setVisible(true);
    } else {
        // Sentence mode and automatic CSV detection are never on together.
        state_.csv_mode = false;
        state_.sentence_mode = true;
        // Checking this button unchecks auto_detect_ through the frame's exclusivity but emits no
        // clicked signal, so the next line has to clear the flag.
        ignore_extensions_->setChecked(true);
        state_.settings.auto_detect = false;
        auto_detect_->setVisible(false);
    }
}

// The change carries two independent optionals. No value means the text was refused and the
// setting keeps its last accepted number; no save_enabled means the save button stays as it was.
void FPOption::spaces_changed(const QString& text) {
    const OptionBoxChange change = csv_spacing_change(text.toStdString());
    mark_refused(spaces_box_, !change.value);
    if (change.value) state_.settings.csv_spacing = *change.value;
    if (change.save_enabled) save_spaces_->setEnabled(*change.save_enabled);
}

void FPOption::interval_changed(const QString& text) {
    const OptionBoxChange change = status_interval_change(text.toStdString());
    mark_refused(interval_box_, !change.value);
    // Each keystroke is applied. Typing 40000 stores 4, 40, 400 and 4000 on the way; the last
    // digit leaves the 16-bit range, so the setting stays at 4000 and the box turns red.
    if (change.value) state_.settings.status_interval = *change.value;
    if (change.save_enabled) save_interval_->setEnabled(*change.save_enabled);
}

void FPOption::extension_changed(const QString& text) {
    // Only the length is tested. Going from tx to txt enables the button; other lengths change
    // nothing, so it stays enabled when the text grows or shrinks afterwards.
    if (text.size() == 3) save_extension_->setEnabled(true);
}

void FPOption::ok_clicked() {
    // This adjustment of the spacing belongs to OK alone; reject() leaves the spacing as the box
    // last set it.
    state_.settings.csv_spacing = csv_spacing_on_ok(state_.settings.csv_spacing);
    state_.settings.status_interval = status_interval_on_close(state_.settings.status_interval);
    mode_text_ = QString::fromStdString(
        processing_mode_text(state_.sentence_mode, state_.csv_mode, state_.settings.auto_detect));
    accept();
}

void FPOption::reject() {
    state_.settings.status_interval = status_interval_on_close(state_.settings.status_interval);
    // The changes made here stay in force, so panel 5 must name the mode they
    // leave, as after OK; otherwise it would show a mode that no longer holds.
    mode_text_ = QString::fromStdString(
        processing_mode_text(state_.sentence_mode, state_.csv_mode, state_.settings.auto_detect));
    QDialog::reject();
}

void FPOption::append_setting(const std::string& line, const std::string& location_prefix) {
    // An Error that converts to true means failure. A failed backup is reported but does not stop
    // the append, so the setting can still be saved, and if both steps fail the user sees two
    // messages.
    if (Error e = config::Bak_ini(state_.program_dir))
        desktop_.message_box(QString::fromStdString(config::bak_ini_message(e)));
    if (Error e = config::append_config(state_.program_dir, {line})) {
        desktop_.message_box(QString::fromStdString(e.description + std::string(CRLF) + location_prefix +
                                                    config::kBakIniLocation + std::string(CRLF)));
    }
}

// The form may be null: the dialog then has no parent and no pad, and the panel update is skipped.
void show_file_processing_options(QWidget* form, AppState& state, Desktop& desktop) {
    auto* pad = form ? form->findChild<QPlainTextEdit*>(QStringLiteral("Pad_text")) : nullptr;
    FPOption dialog(state, desktop, pad, form);
    // Has to block until the dialog closes: the dialog is a local object, and its mode text is
    // read on the next line.
    desktop.show_modal(&dialog);
    if (!form || dialog.mode_text().isEmpty()) return;
    if (auto* panel = form->findChild<QLabel*>(QStringLiteral("Panel5"))) panel->setText(dialog.mode_text());
}

namespace {

// Runs an action when the left mouse button is released over a watched label.
class LabelClick : public QObject {
public:
    // The parent owns the filter; with the watched label as parent, the filter is deleted along
    // with it.
    LabelClick(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The type is tested first because the cast to QMouseEvent is valid only for mouse events.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            action_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

}  // namespace

// The form must not be null, and state and desktop must outlive it, since the handlers keep
// references to them. Call this once per form: a second call would connect everything again, and
// one click would open the dialog twice in a row.
void attach_mode_dialogs(QWidget* form, AppState& state, Desktop& desktop, std::function<void()> changed) {
    auto options = [form, &state, &desktop, changed] {
        show_file_processing_options(form, state, desktop);
        if (changed) changed();
    };
    auto endings = [form, &state, &desktop, changed] {
        show_sentence_endings(form, state, desktop);
        if (changed) changed();
    };
    if (auto* mode = form->findChild<QPushButton*>(QStringLiteral("FileProcessingOptionMode")))
        QObject::connect(mode, &QPushButton::clicked, form, options);
    if (auto* item = form->findChild<QAction*>(QStringLiteral("Opt_FileProccessing"))) {
        // Passing form as the context object ends the connection when the form is destroyed, so
        // the captured pointer is not used after that.
        QObject::connect(item, &QAction::triggered, form, options);
        item->setEnabled(true);
    }
    if (auto* item = form->findChild<QAction*>(QStringLiteral("Option_Endings"))) {
        QObject::connect(item, &QAction::triggered, form, endings);
        item->setEnabled(true);
    }
    // A click on the "SOURCE File " label opens the sentence endings too.
    if (auto* label = form->findChild<QLabel*>(QStringLiteral("Label6")))
        label->installEventFilter(new LabelClick(label, endings));
}

}  // namespace rummix
