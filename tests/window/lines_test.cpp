// The lines a screen reader reads in a help box are the lines the box draws,
// however its font wraps them. Run again as window.dejavu.* with only the
// DejaVu fonts installed, whose wider letters wrap paragraphs that other fonts
// set on one line.
#include "widgets/tabbednotebook.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QTextBlock>
#include <QTextLayout>

#include <cstdlib>

namespace {

struct DrawnLine {
    int start, end; // offsets in the box's text, the end past the last character
};

// Every line as the box has laid it out, paragraph by paragraph.
std::vector<DrawnLine> drawnLines(const QPlainTextEdit* box) {
    std::vector<DrawnLine> lines;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.push_back({block.position() + line.textStart(),
                             block.position() + line.textStart() + line.textLength()});
        }
    }
    return lines;
}

class HelpLines : public WindowTest {};

TEST_F(HelpLines, EveryLineIsReadAsItIsDrawn) {
    const struct {
        int page;
        QPlainTextEdit* box;
    } boxes[] = {{0, Form2->Memo1}, {1, Form2->Memo5}, {3, Form2->Memo4}};
    int wrapped = 0;
    Form2->show();
    for (const auto& [page, box] : boxes) {
        Form2->TabbedNotebook1->setCurrentIndex(page);
        QCoreApplication::processEvents();
        SCOPED_TRACE(qPrintable(box->objectName()));
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(box)->textInterface();
        ASSERT_TRUE(text);
        const QString all = box->toPlainText();
        const std::vector<DrawnLine> lines = drawnLines(box);
        for (size_t i = 0; i < lines.size(); ++i) {
            const DrawnLine& line = lines[i];
            if (line.start > 0 && all.at(line.start - 1) != '\n')
                ++wrapped;
            for (int offset : {line.start, (line.start + line.end) / 2, line.end - 1}) {
                if (offset < line.start)
                    continue; // an empty line
                int start = -1, end = -1;
                const QString read =
                    text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
                EXPECT_EQ(start, line.start) << "line " << i << ", offset " << offset;
                EXPECT_GE(end, line.end) << "line " << i << ", offset " << offset;
                EXPECT_EQ(read.trimmed(), all.mid(line.start, line.end - line.start).trimmed())
                    << "line " << i << ", offset " << offset;
            }
        }
    }
    Form2->hide();
    Form2->TabbedNotebook1->setCurrentIndex(0);
    // The font set that is meant to wrap the help still does.
    if (QString(std::getenv("FONTCONFIG_FILE")).endsWith("/dejavu-only.conf")) {
        EXPECT_GT(wrapped, 0) << "no paragraph wraps in these fonts";
    }
}

} // namespace
