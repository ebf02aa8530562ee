/*
 * Puts result bytes into a text document and later gives bytes back from it. Insertion attaches
 * the original bytes to those paragraphs that need them, and reading walks the blocks and pairs
 * each one's present text with whatever was attached.
 */
#include "gui/results/window_origins.h"

#include <QTextBlock>
#include <QTextDocument>
#include <cstdint>
#include <vector>

#include "core/files/source_target.h"
#include "core/search/result_text.h"

namespace rummix {

namespace {

// Once attached, the block owns this object and deletes it with itself.
struct OriginData : QTextBlockUserData {
    explicit OriginData(files::ParagraphOrigin o) : origin(std::move(o)) {}
    files::ParagraphOrigin origin;
};

// Numbers the paragraphs of every insertion in one sequence, so that
// consecutive numbers mean "followed it in the results", never by chance.
std::uint64_t next_serial = 1;

}  // namespace

void insert_results(QTextCursor& cursor, std::string_view bytes) {
    std::string utf8;
    append_display_utf8(utf8, bytes);
    const std::vector<ResultParagraph> paragraphs = result_paragraphs(bytes);
    // Taken before the insertion, which moves the cursor past the new text.
    const int start = cursor.selectionStart();
    cursor.insertText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));

    const std::uint64_t first = next_serial;
    // Plain paragraphs use up a number too. Starting at 1, three paragraphs with a plain one in
    // the middle store 1 and 3, and the next insertion begins at 4.
    next_serial += paragraphs.size();
    QTextBlock block = cursor.document()->findBlock(start);
    for (std::size_t i = 0; i < paragraphs.size() && block.isValid(); ++i, block = block.next()) {
        const ResultParagraph& p = paragraphs[i];
        if (p.plain) continue;
        block.setUserData(
            new OriginData(files::ParagraphOrigin{std::string(p.bytes), std::string(p.after), first + i}));
    }
}

std::string results_window_bytes(const QTextDocument& document) {
    std::vector<files::WindowParagraph> paragraphs;
    paragraphs.reserve(static_cast<std::size_t>(document.blockCount()));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block without user data gives a null pointer here, which passes on as no origin.
        const auto* data = dynamic_cast<const OriginData*>(block.userData());
        paragraphs.push_back({block.text().toStdString(), data ? &data->origin : nullptr});
    }
    return files::window_bytes(paragraphs);
}

}  // namespace rummix
