#include "statusline.h"

#include "parts.h"

#include <deque>

namespace {

// One news of a status line: a notification that has no place on the
// screen, so that reading the window does not meet it again. It says what it
// was told with, whenever it is read; only the last one shows.
class NewsInterface : public Part<StatusLine> {
  public:
    NewsInterface(StatusLine* line, const QString& news) : Part(line), news_(news) {}

    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Name ? news_ : QString();
    }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !last_ || news_.isEmpty() || !owner() || !owner()->window()->isVisible();
        return state;
    }
    void passOn() { last_ = false; }

  private:
    QString news_;
    bool last_ = true;
};

// A status bar that reads its text, over its area, holding its last news,
// the oldest first.
class StatusLineInterface : public ReaderOnly<StatusLine> {
  public:
    // With the news before it was made, none at the start, which does not
    // show.
    explicit StatusLineInterface(StatusLine* line) : ReaderOnly(line, QAccessible::StatusBar) {
        add(line->news());
    }
    ~StatusLineInterface() override {
        for (QAccessible::Id id : news_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(news_.size()); }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < childCount()
                   ? QAccessible::accessibleInterface(news_[size_t(index)])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessible::accessibleInterface(news_[size_t(i)]) == child)
                return i;
        return -1;
    }
    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Name ? owned()->text() : QString();
    }
    QRect rect() const override { return onScreen(owned()->window(), owned()->area()); }

    // A screen reader speaks a notification as it comes to show; the one
    // before hides, and beyond those kept the oldest goes.
    void announce(const QString& news) {
        QAccessibleInterface* before = child(childCount() - 1);
        QAccessibleInterface* added = add(news);
        if (before) {
            static_cast<NewsInterface*>(before)->passOn();
            send(before, QAccessible::ObjectHide);
        }
        send(added, QAccessible::ObjectCreated);
        send(added, QAccessible::ObjectShow);
        if (childCount() > StatusLine::kept) {
            send(child(0), QAccessible::ObjectDestroyed);
            const QAccessible::Id oldest = news_.front();
            news_.pop_front();
            QAccessible::deleteAccessibleInterface(oldest);
        }
    }

  private:
    QAccessibleInterface* add(const QString& news) {
        news_.push_back(QAccessible::registerAccessibleInterface(new NewsInterface(owned(), news)));
        return QAccessible::accessibleInterface(news_.back());
    }
    static void send(QAccessibleInterface* news, QAccessible::Event change) {
        QAccessibleEvent event(news, change);
        QAccessible::updateAccessibility(&event);
    }

    std::deque<QAccessible::Id> news_;
};

} // namespace

StatusLine::StatusLine(QWidget* window, const QRect& area, std::function<QString()> text)
    : QObject(window), area_(area), text_(std::move(text)) {
    setObjectName("status");
}

QWidget* StatusLine::window() const {
    return static_cast<QWidget*>(parent());
}

void StatusLine::announce(const QString& news) {
    // Asked for first: an interface made now starts with the news before.
    auto* line =
        QAccessible::isActive()
            ? static_cast<StatusLineInterface*>(QAccessible::queryAccessibleInterface(this))
            : nullptr;
    news_ = news;
    if (line)
        line->announce(news);
}

QAccessibleInterface* makeInterface(StatusLine* line) {
    return new StatusLineInterface(line);
}
