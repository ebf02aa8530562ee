#pragma once
// A small stand-in for the main window: the named widgets and menu actions
// that the search run uses, with the classes the main window gives them.
#include <QAction>
#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>

namespace rummix::test {

class TestForm : public QWidget {
public:
    TestForm();

    QPlainTextEdit* pad;         // Pad_text
    QPlainTextEdit* status_box;  // Status_Bar, hidden
    QLineEdit* find;             // find_text
    QLineEdit* and1;             // also_Text1
    QLineEdit* and2;             // Also_Text2
    QLineEdit* not_term;         // And_Not1
    QPushButton* go;             // Command4
    QPushButton* fast;           // FastMode
    QStatusBar* bar;             // StatusBar1
    QLabel* panels[8];           // Panel1 .. Panel8
    QAction* search_to_end;      // SetNoPromptSearch (disabled until connected)
    QAction* prompt_action;      // Set_PromptSearch (disabled until connected)

    // "Lines: ..", "%Done: ..", "Time: ..", "Found: .." of panels 1 to 4.
    QStringList panel_texts() const;
};

// Whole-file helpers for the fixtures of the search tests.
void write_file(const QString& path, const QByteArray& bytes);
QByteArray read_file(const QString& path);  // "<missing>" when it cannot be read

}  // namespace rummix::test
