// A line of text that only a screen reader is shown: the status bar of its
// window, whose notifications carry the news of the last changes.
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
    // the focus: a notification of its own shows it. (The toolkit's bridge
    // sends the changed object rather than its new text with a name or
    // description change, which a screen reader then cannot speak.) Each
    // news is a notification of its own, which says that news for as long as
    // it is kept: a screen reader reads what a notification says when it
    // comes to it, later than it was announced, and takes a second showing of the
    // same notification for a repeat of the first, so one notification announced
    // twice would be heard once, saying the second news.
    void announce(const QString& news);
    QString news() const { return news_; } // the last one announced

    // How many of the last notifications are kept for a screen reader that
    // has not yet read them; the oldest goes as one more comes.
    static constexpr int kept = 16;

  private:
    QRect area_;
    std::function<QString()> text_;
    QString news_;
};

QAccessibleInterface* makeInterface(StatusLine* line);
