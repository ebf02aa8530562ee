#pragma once
// "STATUS": the small modeless window that a Comma Delimited search uses for
// its measuring note and its "Blank line at line = " notes.
#include <QDialog>

class QPlainTextEdit;

namespace rummix {

class StatusForm : public QDialog {
    Q_OBJECT
public:
    explicit StatusForm(QWidget* parent);

    // Replaces the text of the box.
    void set_text(const QString& text);
    // Adds text at the end of the box, with no separator before it.
    void append(const QString& text);
    QString text() const;

private:
    QPlainTextEdit* text_;
};

}  // namespace rummix
