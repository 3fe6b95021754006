// The spans of a text that a screen reader reads by: the character, word,
// sentence, line and paragraph at, before and after an offset.
#include "widgets/accessible/textspans.h"

#include <gtest/gtest.h>

namespace {

using Kind = QAccessible::TextBoundaryType;

struct Case {
    const char* text;
    std::vector<int> lines;
    int offset;
    Kind kind;
    Whence whence;
    TextSpan expected;
};

const Case cases[] = {
    // The end of a short edit, where the toolkit's own answer never came.
    {"GmbH", {0}, 4, QAccessible::WordBoundary, Whence::at, {0, 4}},
    {"GmbH", {0}, 4, QAccessible::WordBoundary, Whence::before, {0, 0}},
    {"GmbH", {0}, 4, QAccessible::WordBoundary, Whence::after, {4, 4}},
    {"GmbH", {0}, 4, QAccessible::CharBoundary, Whence::at, {4, 4}},
    {"GmbH", {0}, 4, QAccessible::CharBoundary, Whence::before, {3, 4}},
    {"GmbH", {0}, 2, QAccessible::CharBoundary, Whence::after, {3, 4}},
    {"GmbH", {0}, 3, QAccessible::CharBoundary, Whence::after, {4, 4}},
    // Offsets outside the text: -1 is its end, others nothing at the nearer end.
    {"GmbH", {0}, -1, QAccessible::WordBoundary, Whence::at, {0, 4}},
    {"GmbH", {0}, -1, QAccessible::CharBoundary, Whence::before, {3, 4}},
    {"GmbH", {0}, -2, QAccessible::WordBoundary, Whence::at, {0, 0}},
    {"GmbH", {0}, -2, QAccessible::WordBoundary, Whence::after, {0, 0}},
    {"GmbH", {0}, 5, QAccessible::WordBoundary, Whence::before, {4, 4}},
    {"GmbH", {0}, 5, QAccessible::LineBoundary, Whence::at, {4, 4}},
    // A word runs to the next one's start, with the spaces after it; a run of
    // punctuation is a word of its own, as the edits' caret stops at it.
    {"Spalte 3, Reihe 2", {0}, 8, QAccessible::WordBoundary, Whence::at, {8, 10}},
    {"Spalte 3, Reihe 2", {0}, 8, QAccessible::WordBoundary, Whence::before, {7, 8}},
    {"Spalte 3, Reihe 2", {0}, 8, QAccessible::WordBoundary, Whence::after, {10, 16}},
    {"Spalte 3, Reihe 2", {0}, 0, QAccessible::WordBoundary, Whence::at, {0, 7}},
    {"  zwei", {0}, 1, QAccessible::WordBoundary, Whence::at, {0, 2}},
    {"www.molva-software.example", {0}, 26, QAccessible::WordBoundary, Whence::at, {19, 26}},
    {"www.molva-software.example", {0}, 3, QAccessible::WordBoundary, Whence::at, {3, 4}},
    {"www.molva-software.example", {0}, 3, QAccessible::WordBoundary, Whence::after, {4, 9}},
    {"www.molva-software.example", {0}, 9, QAccessible::WordBoundary, Whence::at, {9, 10}},
    {"ab...cd", {0}, 3, QAccessible::WordBoundary, Whence::at, {2, 5}},
    {"(ab", {0}, 1, QAccessible::WordBoundary, Whence::at, {1, 3}},
    // A paragraph's end is a stop of its own, and the next begins a word.
    {"ab\ncd", {0}, 2, QAccessible::WordBoundary, Whence::at, {2, 3}},
    {"ab\ncd", {0}, 2, QAccessible::WordBoundary, Whence::after, {3, 5}},
    {"\n\n", {0}, 1, QAccessible::WordBoundary, Whence::at, {1, 2}},
    {"ab\n  cd", {0}, 3, QAccessible::WordBoundary, Whence::at, {3, 5}},
    // A sentence is whole words, of those the caret stops at.
    {"Eins. Zwei.Drei", {0}, 12, QAccessible::SentenceBoundary, Whence::at, {11, 15}},
    {"Eins. Zwei.Drei", {0}, 2, QAccessible::SentenceBoundary, Whence::after, {6, 11}},
    // Lines as laid out; after a closing line break comes an empty last line.
    {"ab\ncd\n", {0, 3, 6}, 4, QAccessible::LineBoundary, Whence::at, {3, 6}},
    {"ab\ncd\n", {0, 3, 6}, 6, QAccessible::LineBoundary, Whence::at, {6, 6}},
    {"ab\ncd\n", {0, 3, 6}, 6, QAccessible::LineBoundary, Whence::before, {3, 6}},
    {"ab\ncd\n", {0, 3, 6}, 0, QAccessible::LineBoundary, Whence::after, {3, 6}},
    {"ab\ncd\n", {0, 3, 6}, 3, QAccessible::LineBoundary, Whence::after, {6, 6}},
    {"eins zwei", {0, 5}, 7, QAccessible::LineBoundary, Whence::at, {5, 9}},
    // Line starts that make no sense are passed over.
    {"abcdefgh", {5, 2, 99}, 3, QAccessible::LineBoundary, Whence::at, {0, 5}},
    {"abcdefgh", {5, 2, 99}, 6, QAccessible::LineBoundary, Whence::at, {5, 8}},
    {"Eins. Zwei.", {0}, 7, QAccessible::SentenceBoundary, Whence::at, {6, 11}},
    {"Eins. Zwei.", {0}, 7, QAccessible::SentenceBoundary, Whence::before, {0, 6}},
    {"Eins. Zwei.", {0}, 11, QAccessible::SentenceBoundary, Whence::at, {6, 11}},
    {"ab\ncd", {0}, 4, QAccessible::ParagraphBoundary, Whence::at, {3, 5}},
    {"ab\ncd", {0}, 1, QAccessible::ParagraphBoundary, Whence::after, {3, 5}},
    {"ab\n\ncd", {0}, 3, QAccessible::ParagraphBoundary, Whence::at, {3, 4}}, // an empty one
    {"\nab", {0}, 2, QAccessible::ParagraphBoundary, Whence::at, {1, 3}},
    {"ab cd", {0}, 2, QAccessible::NoBoundary, Whence::at, {0, 5}},
    {"", {0}, 0, QAccessible::WordBoundary, Whence::at, {0, 0}},
    {"", {0}, 0, QAccessible::CharBoundary, Whence::after, {0, 0}},
};

TEST(TextSpans, AtBeforeAndAfterAnyOffset) {
    for (const Case& c : cases) {
        const TextSpan span = textSpan(c.text, c.lines, c.offset, c.kind, c.whence);
        EXPECT_EQ(span, c.expected)
            << '"' << c.text << "\" at " << c.offset << ", kind " << int(c.kind) << ", whence "
            << int(c.whence) << ": " << span.start << "-" << span.end;
    }
}

} // namespace
