/*
 * Builds a bare window whose children carry the object names that a lookup by name needs, and
 * gives the fixtures plain whole-file reading and writing. The widgets and actions have the form
 * as parent and the panels have the status bar, so they go with the form and the public pointers
 * own nothing.
 */
#include "test_form.h"

#include <QFile>
#include <QVBoxLayout>

namespace rummix::test {

namespace {
// Hands back the pointer in its own type, so a child is made, named and stored in one expression.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
}  // namespace

TestForm::TestForm() {
    setObjectName(QStringLiteral("Form1"));
    auto* layout = new QVBoxLayout(this);
    find = named(new QLineEdit(this), "find_text");
    and1 = named(new QLineEdit(this), "also_Text1");
    and2 = named(new QLineEdit(this), "Also_Text2");
    not_term = named(new QLineEdit(this), "And_Not1");
    go = named(new QPushButton(QStringLiteral("GO"), this), "Command4");
    fast = named(new QPushButton(QStringLiteral("Fast"), this), "FastMode");
    status_box = named(new QPlainTextEdit(this), "Status_Bar");
    pad = named(new QPlainTextEdit(this), "Pad_text");
    bar = named(new QStatusBar(this), "StatusBar1");
    for (int i = 0; i < 8; ++i) {
        panels[i] = new QLabel(bar);
        panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        bar->addWidget(panels[i]);
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{find, and1, and2, not_term, go, fast, status_box, pad, bar})
        layout->addWidget(w);
    // An explicit hide() lasts: showing the form later does not bring the box up.
    status_box->hide();
    search_to_end = named(new QAction(QStringLiteral("When Search Buffer  Full - Search to End "), this),
                          "SetNoPromptSearch");
    prompt_action = named(new QAction(QStringLiteral("When  Search Buffer Full - Prompt  Action"), this),
                          "Set_PromptSearch");
    search_to_end->setEnabled(false);
    prompt_action->setEnabled(false);
}

QStringList TestForm::panel_texts() const {
    return {panels[0]->text(), panels[1]->text(), panels[2]->text(), panels[3]->text()};
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QByteArray read_file(const QString& path) {
    QFile f(path);
    // The marker tells a file that cannot be opened from an empty one, which reads as no bytes.
    if (!f.open(QIODevice::ReadOnly)) return QByteArrayLiteral("<missing>");
    return f.readAll();
}

}  // namespace rummix::test
