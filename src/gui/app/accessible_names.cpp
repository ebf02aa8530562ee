/*
 * Gives screen readers a name for the main window's controls whose own text does not say what they
 * are. Fixed controls get theirs once, from a table and a loop over the banks. File buttons change
 * caption at run time, so a factory hands the toolkit an interface that works the name out at each
 * query. The controls must exist under their object names before the call, as a missing one stops
 * the program.
 */
#include "gui/app/accessible_names.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>

#include "gui/app/form1.h"

namespace rummix {

namespace {

struct Named {
    const char* control;
    const char* accessible;
};

// Both AND boxes share one name; the descriptions set at the end of
// name_controls_for_accessibility tell them apart.
const Named kNames[] = {
    {name::Target_FileNameBox, "TARGET File"},
    {name::FileBox_Name, "SOURCE File"},
    {name::file_Date_box, "SOURCE File Date"},
    {name::find_text, "FIND"},
    {name::also_Text1, "AND"},
    {name::Also_Text2, "AND"},
    {name::And_Not1, "NOT"},
    {name::HeaderBar, "Header Bar"},
    {name::Text2, "Web Address"},
    {name::Pad_text, "Search Results Window"},
    {name::Status_Bar, "Status Box"},
    {name::StatusBar1, "Status Bar"},
    {name::ReDefTargetFile, "Select TARGET File"},
    {name::ReDef_SourceFile, "Select SOURCE File"},
};

// A file button is named by its caption, which changes while the program
// runs, or "File button n" while it has none.
class FileButtonAccessible : public QAccessibleWidget {
public:
    FileButtonAccessible(QPushButton* button, int n)
        : QAccessibleWidget(button, QAccessible::Button), n_(n) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const QString caption = static_cast<QPushButton*>(widget())->text();
        return caption.isEmpty() ? QStringLiteral("File button %1").arg(n_) : caption;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) static_cast<QPushButton*>(widget())->click();
    }

private:
    int n_;
};

// Returning null declines the object, which then gets its usual interface. The window test goes
// two parents up because a file button sits in the client widget, whose parent is Form1;
// "File7Button" there gives n = 7.
QAccessibleInterface* file_button_factory(const QString& class_name, QObject* object) {
    static const QRegularExpression file_button(QStringLiteral("^File(\\d+)[Bb]utton$"));
    if (class_name != QLatin1String("QPushButton") || !object) return nullptr;
    const QRegularExpressionMatch m = file_button.match(object->objectName());
    if (!m.hasMatch() || !qobject_cast<Form1*>(object->parent() ? object->parent()->parent() : nullptr))
        return nullptr;
    return new FileButtonAccessible(static_cast<QPushButton*>(object), m.captured(1).toInt());
}

}  // namespace

void name_controls_for_accessibility(Form1& form) {
    // A static initialiser runs once, so a rebuilt window does not install the factory a second
    // time.
    static const bool installed = (QAccessible::installFactory(file_button_factory), true);
    (void)installed;
    // A button caches the toolkit's interface as soon as its caption is set,
    // which the first window does before the factory is there: drop those.
    for (int n = 1; n <= kFileButtons; ++n) {
        // The query creates an interface when none is cached, so a button without one gets it from
        // the factory here.
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(form.file_button(n));
        if (i && !dynamic_cast<FileButtonAccessible*>(i))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
    }
    for (const Named& n : kNames) {
        QWidget* w = form.findChild<QWidget*>(QLatin1String(n.control));
        if (!w) qFatal("Form1 has no control named \"%s\"", n.control);
        w->setAccessibleName(QLatin1String(n.accessible));
    }
    for (int b = 1; b <= 4; ++b) {
        form.button(bank_select_name(b).constData())->setAccessibleName(QStringLiteral("Bank %1").arg(b));
        form.label(bank_light_name(b).constData())->setAccessibleName(QStringLiteral("Bank %1 light").arg(b));
    }
    form.line_edit(name::also_Text1)->setAccessibleDescription(QStringLiteral("first AND term"));
    form.line_edit(name::Also_Text2)->setAccessibleDescription(QStringLiteral("second AND term"));
}

}  // namespace rummix
