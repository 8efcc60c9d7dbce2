#pragma once

#include <QAccessible>
#include <QString>

namespace velorand {

// The pieces of a text a screen reader asks for by offset: the character, word, sentence, line
// or paragraph at, before or after an offset, or the whole text. Qt 6.4's own answer for a word
// at the end of a text never returns (QTextBoundaryFinder walks past the end), so the boxes
// answer from here: every offset from 0 to the length answers, at once.
struct TextPiece {
    int start = 0;
    int end = 0;
};

enum class TextSide { Before, At, After };

// The piece of `text` of kind `boundary` on `side` of `offset` (clamped to 0..length). Pieces
// cover the text with no gaps: a word's piece and the spaces after it are pieces of their own;
// lines and paragraphs end after their line break. At the end of the text the piece at it and
// after it are empty and the piece before it is the last one ("1000" before offset 4 is
// "1000", as Ctrl+Left at the end asks); before the first piece the answer is the empty piece
// at the start.
TextPiece textPiece(const QString &text, int offset, QAccessible::TextBoundaryType boundary,
                    TextSide side);

// The same piece as an accessible text interface answers it: its text, its offsets written to
// `startOffset` and `endOffset`.
QString textPieceOf(const QString &text, int offset, QAccessible::TextBoundaryType boundary,
                    TextSide side, int *startOffset, int *endOffset);

} // namespace velorand
