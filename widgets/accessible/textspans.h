// Where a character, word, sentence, line or paragraph of a text begins and
// ends, as a screen reader asks for the one at, before or after an offset.
// Every question is answered at once and inside the text, for any offset:
// the toolkit's own answer loops for ever on some offsets of a short edit.
#pragma once

#include <QAccessible>
#include <QString>
#include <vector>

struct TextSpan {
    int start = 0;
    int end = 0;
    bool operator==(const TextSpan&) const = default;
};

enum class Whence { at, before, after };

// The span of `boundary` kind at, before or after `offset` of `text`, whose
// lines as laid out begin at `lineStarts` (ascending, the first 0). An
// offset of -1 means the end of the text, as the toolkit reads it; the span
// at the end is the last one (the last word, the last line), but for a
// character, of which there is none there. Before the first span and after
// the last, and at offsets outside the text, the span is empty, at the
// nearer end.
TextSpan textSpan(const QString& text, const std::vector<int>& lineStarts, int offset,
                  QAccessible::TextBoundaryType boundary, Whence whence);
