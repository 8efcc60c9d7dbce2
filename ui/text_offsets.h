// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace velorand {

// A reader counts a text's offsets in characters (code points), Qt in UTF-16 code units, of
// which a character beyond the Basic Multilingual Plane, an emoji say, takes two: in "🎰10"
// the "0" is at character 2 and unit 3, and the text is 3 characters long.
//
// Both ways a negative offset stays as it is; one past the end goes to the end.

// The unit at which character `character` of `text` starts.
int unitOf(const QString &text, int character);
// The character that unit `unit` of `text` starts, or is inside of, counting from 0; a unit
// inside a character is counted as past it.
int characterOf(const QString &text, int unit);
// The length of `text` in characters.
inline int characterCountOf(const QString &text)
{
    return characterOf(text, int(text.size()));
}

} // namespace velorand
