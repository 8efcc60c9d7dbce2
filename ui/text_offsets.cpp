// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/text_offsets.h"

#include <algorithm>

namespace velorand {

namespace {

// Whether unit `i` of `text` is the second half of a surrogate pair.
bool continues(const QString &text, qsizetype i)
{
    return i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate();
}

} // namespace

int unitOf(const QString &text, int character)
{
    if (character <= 0)
        return character;
    int seen = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (continues(text, i))
            continue;
        if (seen == character)
            return int(i);
        ++seen;
    }
    return int(text.size());
}

int characterOf(const QString &text, int unit)
{
    if (unit <= 0)
        return unit;
    const qsizetype end = std::min(qsizetype(unit), text.size());
    int characters = 0;
    for (qsizetype i = 0; i < end; ++i)
        characters += continues(text, i) ? 0 : 1;
    return characters;
}

} // namespace velorand
