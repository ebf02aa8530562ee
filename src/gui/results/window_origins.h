#pragma once
// The results window's memory of where its text came from. A search puts
// result bytes into Pad_text as text; each paragraph whose text does not give
// its bytes back (a Windows-1252 line, a line broken by U+2029) keeps its
// bytes beside it, in the paragraph's user data, so that a transfer writes
// the results as they were found. What is kept lives and dies with the
// window's paragraphs: emptying the window drops it, and text the user types
// or pastes has none. Char formats are not touched.
#include <QTextCursor>
#include <string>
#include <string_view>

class QTextDocument;

namespace rummix {

// Inserts result bytes at the cursor (replacing its selection) in one
// insertion, as the window shows them, and keeps the origins of the
// paragraphs they make.
void insert_results(QTextCursor& cursor, std::string_view bytes);

// The window's content as files::window_bytes writes it: the bytes of the
// results where the window still shows them, its text as UTF-8 elsewhere.
std::string results_window_bytes(const QTextDocument& document);

}  // namespace rummix
