#include "ui/text_pieces.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace velorand {

namespace {

// The boundaries between the pieces, from 0 to the length, each once, in order.
QList<int> boundaries(const QString &text, QAccessible::TextBoundaryType boundary)
{
    const int length = int(text.size());
    QList<int> at = {0};
    const auto finder = [&](QTextBoundaryFinder::BoundaryType type) {
        QTextBoundaryFinder find(type, text);
        // A finder moves forward at every step; the bound keeps a faulty one from looping.
        for (int step = 0; step <= length; ++step) {
            const qsizetype next = find.toNextBoundary();
            if (next <= at.back() || next > length)
                break;
            at.append(int(next));
        }
    };
    switch (boundary) {
    case QAccessible::CharBoundary:
        finder(QTextBoundaryFinder::Grapheme);
        break;
    case QAccessible::WordBoundary:
        finder(QTextBoundaryFinder::Word);
        break;
    case QAccessible::SentenceBoundary:
        finder(QTextBoundaryFinder::Sentence);
        break;
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        for (int i = 0; i < length; ++i) {
            if (text[i] == u'\n' && i + 1 < length)
                at.append(i + 1);
        }
        break;
    case QAccessible::NoBoundary:
        break;
    }
    if (at.back() != length)
        at.append(length);
    return at;
}

} // namespace

TextPiece textPiece(const QString &text, int offset, QAccessible::TextBoundaryType boundary,
                    TextSide side)
{
    const int length = int(text.size());
    if (length == 0)
        return {};
    offset = std::clamp(offset, 0, length);
    const QList<int> at = boundaries(text, boundary);
    const int pieces = int(at.size()) - 1;
    // At the end of the text nothing follows: the piece before it is the last one.
    if (offset == length) {
        if (side == TextSide::Before)
            return {at[pieces - 1], length};
        return {length, length};
    }
    // The piece that holds the offset.
    const int piece = int(std::upper_bound(at.cbegin(), at.cend(), offset) - at.cbegin()) - 1;
    switch (side) {
    case TextSide::Before:
        return piece == 0 ? TextPiece{0, 0} : TextPiece{at[piece - 1], at[piece]};
    case TextSide::At:
        return {at[piece], at[piece + 1]};
    case TextSide::After:
        return piece + 1 >= pieces ? TextPiece{length, length}
                                   : TextPiece{at[piece + 1], at[piece + 2]};
    }
    return {};
}

QString textPieceOf(const QString &text, int offset, QAccessible::TextBoundaryType boundary,
                    TextSide side, int *startOffset, int *endOffset)
{
    const TextPiece piece = textPiece(text, offset, boundary, side);
    *startOffset = piece.start;
    *endOffset = piece.end;
    return text.mid(piece.start, piece.end - piece.start);
}

} // namespace velorand
