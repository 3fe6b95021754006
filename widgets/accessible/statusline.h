// A line of text that only a screen reader is shown: the status bar of its
// window, whose notification carries the news of the last change.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <functional>

class QAccessibleInterface;
class QWidget;

class StatusLine : public QObject {
    Q_OBJECT

  public:
    // Over `area` of the window; its text is asked for whenever it is read.
    StatusLine(QWidget* window, const QRect& area, std::function<QString()> text);
    QString text() const { return text_(); }
    QRect area() const { return area_; }
    QWidget* window() const;

    // Has a screen reader, if one listens, speak `news` at once, whatever has
    // the focus: the status bar's notification shows it. (The toolkit's
    // bridge sends the changed object rather than its new text with a name or
    // description change, which a screen reader then cannot speak.)
    void tell(const QString& news);
    QString news() const { return news_; }

  private:
    QRect area_;
    std::function<QString()> text_;
    QString news_;
};

QAccessibleInterface* makeInterface(StatusLine* line);
