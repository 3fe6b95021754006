#include "textspans.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

// Where the finder's items begin. Each step must move on, and there are at
// most as many as characters.
std::vector<int> finderStarts(const QString& text, QTextBoundaryFinder::BoundaryType type) {
    std::vector<int> starts{0};
    QTextBoundaryFinder finder(type, text);
    const int length = int(text.size());
    for (int last = 0, steps = 0; steps <= length; ++steps) {
        const int position = int(finder.toNextBoundary());
        if (position <= last || position >= length)
            break;
        starts.push_back(position);
        last = position;
    }
    return starts;
}

// The punctuation at which the toolkit's caret stops as it moves by words,
// as at the start of a word: a run of it is a word of its own.
bool isWordSeparator(QChar c) {
    return QStringView(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").contains(c);
}

// Where the caret of the edits and boxes stops as Ctrl+Right and Ctrl+Left
// move it by a word, so that the word a screen reader reads at the caret is
// the one the caret stands on: in each paragraph at its start, at each word
// and each run of punctuation (the spaces after them belong to them), and at
// its end, from where the next step goes to the next paragraph's start. (The
// finder's words span "www.molva" and "software.example", where the caret
// stops at each part.)
std::vector<int> wordStarts(const QString& text) {
    std::vector<int> starts;
    const int length = int(text.size());
    const auto push = [&](int at) {
        if ((at < length || at == 0) && (starts.empty() || at > starts.back()))
            starts.push_back(at);
    };
    for (int paragraph = 0, at = 0; at <= length; ++at) {
        if (at < length && text[at] != '\n')
            continue;
        push(paragraph);
        for (int p = paragraph + 1; p < at; ++p)
            if (!text[p].isSpace() &&
                (text[p - 1].isSpace() || isWordSeparator(text[p - 1]) != isWordSeparator(text[p])))
                push(p);
        push(at);
        paragraph = at + 1;
    }
    return starts;
}

// The finder's sentences, each beginning where the caret stops at a word, so
// that a sentence is whole words.
std::vector<int> sentenceStarts(const QString& text, const std::vector<int>& words) {
    std::vector<int> starts{0};
    for (int start : finderStarts(text, QTextBoundaryFinder::Sentence)) {
        const auto word = std::lower_bound(words.begin(), words.end(), start);
        if (word != words.end() && *word > starts.back())
            starts.push_back(*word);
    }
    return starts;
}

std::vector<int> paragraphStarts(const QString& text) {
    std::vector<int> starts{0};
    for (qsizetype end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', end + 1))
        starts.push_back(int(end) + 1);
    return starts;
}

// The lines as the caller laid them out, taken only as far as they make
// sense: ascending, inside the text, beginning at 0.
std::vector<int> checkedLineStarts(const std::vector<int>& lineStarts, int length) {
    std::vector<int> starts{0};
    for (int start : lineStarts)
        if (start > starts.back() && start <= length)
            starts.push_back(start);
    return starts;
}

std::vector<int> spanStarts(const QString& text, const std::vector<int>& lineStarts,
                            QAccessible::TextBoundaryType boundary) {
    switch (boundary) {
    case QAccessible::CharBoundary:
        return finderStarts(text, QTextBoundaryFinder::Grapheme);
    case QAccessible::WordBoundary:
        return wordStarts(text);
    case QAccessible::SentenceBoundary:
        return sentenceStarts(text, wordStarts(text));
    case QAccessible::ParagraphBoundary:
        return paragraphStarts(text);
    case QAccessible::LineBoundary:
        return checkedLineStarts(lineStarts, int(text.size()));
    case QAccessible::NoBoundary:
        break;
    }
    return {0};
}

// The span at an offset inside the text, 0 to its length.
TextSpan spanAt(const std::vector<int>& starts, int length, int offset, bool isCharacter) {
    if (isCharacter && offset == length)
        return {length, length};
    const auto next = std::upper_bound(starts.begin(), starts.end(), offset);
    const int start = *(next - 1); // starts[0] is 0, never above the offset
    return {start, next == starts.end() ? length : *next};
}

} // namespace

TextSpan textSpan(const QString& text, const std::vector<int>& lineStarts, int offset,
                  QAccessible::TextBoundaryType boundary, Whence whence) {
    const int length = int(text.size());
    if (offset == -1)
        offset = length;
    if (offset < 0)
        return {0, 0};
    if (offset > length)
        return {length, length};
    const std::vector<int> starts = spanStarts(text, lineStarts, boundary);
    const bool isCharacter = boundary == QAccessible::CharBoundary;
    const TextSpan at = spanAt(starts, length, offset, isCharacter);
    switch (whence) {
    case Whence::at:
        return at;
    case Whence::before:
        return at.start == 0 ? TextSpan{0, 0} : spanAt(starts, length, at.start - 1, isCharacter);
    case Whence::after:
        return at.end >= length ? TextSpan{length, length}
                                : spanAt(starts, length, at.end, isCharacter);
    }
    return at;
}
