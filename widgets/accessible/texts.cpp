/*
 * Answers a screen reader's questions about the read-only edits and boxes by reading the live
 * widget at each call; no text or position is kept here. A shared base turns the questions into a
 * few primitives (the whole text, its line starts, the selection, the cursor), which one subclass
 * for each kind of widget supplies. Questions about words, lines and the like pass through a
 * single helper to textSpan(), which does the boundary arithmetic. Offsets count the UTF-16 units
 * of the whole text, and one selection, index 0, is all there is.
 */
#include "texts.h"

#include "parts.h"
#include "textspans.h"
#include "widgets/readonlytext.h"

#include <QTextBlock>
#include <QTextLayout>
#include <vector>

namespace {

// What the edits and the boxes share.
class ReadOnlyTextInterface : public Listed<QAccessibleWidget>, public QAccessibleTextInterface {
  public:
    explicit ReadOnlyTextInterface(QWidget* box) : Listed(box, QAccessible::EditableText) {}

    // The cast matters: the result travels as a void pointer, and the text interface is a second
    // base at its own address, so a plain `this` would be read as the wrong object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type); // no EditableTextInterface
    }
    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Value ? all() : QAccessibleWidget::text(which);
    }
    void setText(QAccessible::Text which, const QString& text) override {
        if (which != QAccessible::Value) // the bridge's fallback for editing commands
            QAccessibleWidget::setText(which, text);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.selectableText = true;
        return state;
    }
    // Its viewport and scroll bars are the box's own make, not for reading.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // The text interface.
    QString text(int start, int end) const override {
        // Without the check a start above the end would give mid() a negative length, which it
        // takes as "up to the end of the text". An end beyond the text is cut off by mid() itself.
        return start <= end ? all().mid(start, end - start) : QString();
    }
    int characterCount() const override { return int(all().size()); }
    int selectionCount() const override {
        int start = 0, end = 0;
        // Relies on selection() setting both ends to 0 when nothing is selected, so that equal
        // ends mean no selection.
        selection(0, &start, &end);
        return start != end ? 1 : 0;
    }
    // Replaces whatever was selected, as the widgets hold one selection at a time.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Collapses the selection onto the cursor: with 2 to 5 selected and the cursor at 5, it
    // becomes 5 to 5, and the cursor stays put.
    void removeSelection(int index) override {
        if (index == 0)
            setSelection(0, cursorPosition(), cursorPosition());
    }
    // A box without formatting is one run of no attributes over its whole
    // text. (The toolkit's edit reports an empty run at each offset, and a
    // screen reader that reads a line run by run then drops its last letter.)
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }
    void scrollToSubstring(int, int) override {} // the text always shows whole

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override {
        return spanText(offset, boundary, Whence::before, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        return spanText(offset, boundary, Whence::at, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override {
        return spanText(offset, boundary, Whence::after, start, end);
    }

  protected:
    virtual QString all() const = 0;
    // Where each line begins as the text is laid out.
    virtual std::vector<int> lineStarts() const = 0;

  private:
    QString spanText(int offset, QAccessible::TextBoundaryType boundary, Whence whence, int* start,
                     int* end) const {
        // Fetched once, so that the span is measured on the same string it is cut from.
        const QString text = all();
        const TextSpan span = textSpan(text, lineStarts(), offset, boundary, whence);
        *start = span.start;
        *end = span.end;
        return text.mid(span.start, span.end - span.start);
    }
};

class EditTextInterface : public ReadOnlyTextInterface {
  public:
    explicit EditTextInterface(ReadOnlyEdit* edit) : ReadOnlyTextInterface(edit) {}

    QString all() const override { return edit()->text(); }
    // The whole text is a single line, so a question for the line at an offset gets all of it.
    std::vector<int> lineStarts() const override { return {0}; }
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !edit()->hasSelectedText())
            return;
        *start = edit()->selectionStart();
        *end = *start + int(edit()->selectedText().size());
    }
    void setSelection(int index, int start, int end) override {
        // The edit takes a length, not an end: 3 to 7 is passed as start 3, length 4.
        if (index == 0)
            edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QRect characterRect(int offset) const override { return edit()->characterRect(offset); }
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }

  private:
    // The cast holds because the constructor accepts nothing but a ReadOnlyEdit.
    ReadOnlyEdit* edit() const { return static_cast<ReadOnlyEdit*>(widget()); }
};

class BoxTextInterface : public ReadOnlyTextInterface {
  public:
    explicit BoxTextInterface(ReadOnlyBox* box) : ReadOnlyTextInterface(box) {}

    QAccessible::State state() const override {
        QAccessible::State state = ReadOnlyTextInterface::state();
        state.multiLine = true;
        return state;
    }
    QString all() const override { return box()->toPlainText(); }
    // A paragraph not laid out yet, on a page never shown, is one line.
    std::vector<int> lineStarts() const override {
        std::vector<int> starts;
        // Block positions count one separator between paragraphs, matching the one newline
        // toPlainText() puts there, so these starts are offsets into all(). They come out
        // ascending, as textSpan() wants them.
        for (QTextBlock block = box()->document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            starts.push_back(block.position());
            for (int i = 1; layout && i < layout->lineCount(); ++i)
                starts.push_back(block.position() + layout->lineAt(i).textStart());
        }
        return starts;
    }
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        const QTextCursor cursor = box()->textCursor();
        if (index != 0 || !cursor.hasSelection())
            return;
        *start = cursor.selectionStart();
        *end = cursor.selectionEnd();
    }
    void setSelection(int index, int start, int end) override {
        if (index != 0)
            return;
        // textCursor() hands out a copy, so nothing changes in the box until setTextCursor(). The
        // first setPosition() moves anchor and cursor together, the second leaves the anchor at
        // `start`; the cursor therefore ends at `end`, even when that is the smaller one.
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        box()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return box()->textCursor().position(); }
    // Equal ends leave nothing selected, so moving the cursor also drops a selection.
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    QRect characterRect(int offset) const override { return box()->characterRect(offset); }
    int offsetAtPoint(const QPoint& point) const override {
        // The point comes in screen coordinates, while cursorForPosition() counts from the
        // viewport's corner, not the box's, which may differ by the frame.
        return box()->cursorForPosition(box()->viewport()->mapFromGlobal(point)).position();
    }

  private:
    ReadOnlyBox* box() const { return static_cast<ReadOnlyBox*>(widget()); }
};

} // namespace

// Nothing here keeps the new interface; it belongs to the caller.
QAccessibleInterface* makeInterface(ReadOnlyEdit* edit) {
    return new EditTextInterface(edit);
}
QAccessibleInterface* makeInterface(ReadOnlyBox* box) {
    return new BoxTextInterface(box);
}
