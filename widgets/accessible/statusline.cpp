#include "statusline.h"

#include "parts.h"

namespace {

// The last news of a status line: a notification that has no place on the
// screen, so that reading the window does not meet it again.
class NewsInterface : public Part<StatusLine> {
  public:
    explicit NewsInterface(StatusLine* line) : Part(line) {}

    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Name && owner() ? owner()->news() : QString();
    }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !owner() || owner()->news().isEmpty() || !owner()->window()->isVisible();
        return state;
    }
};

// A status bar that reads its text, over its area, holding its news.
class StatusLineInterface : public ReaderOnly<StatusLine> {
  public:
    explicit StatusLineInterface(StatusLine* line)
        : ReaderOnly(line, QAccessible::StatusBar),
          newsId_(QAccessible::registerAccessibleInterface(new NewsInterface(line))) {}
    ~StatusLineInterface() override { QAccessible::deleteAccessibleInterface(newsId_); }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::accessibleInterface(newsId_) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child == QAccessible::accessibleInterface(newsId_) ? 0 : -1;
    }
    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Name ? owned()->text() : QString();
    }
    QRect rect() const override { return onScreen(owned()->window(), owned()->area()); }

  private:
    QAccessible::Id newsId_;
};

} // namespace

StatusLine::StatusLine(QWidget* window, const QRect& area, std::function<QString()> text)
    : QObject(window), area_(area), text_(std::move(text)) {
    setObjectName("status");
}

QWidget* StatusLine::window() const {
    return static_cast<QWidget*>(parent());
}

// A screen reader speaks a notification as it comes to show.
void StatusLine::tell(const QString& news) {
    news_ = news;
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(this)->child(0);
    for (QAccessible::Event change :
         {QAccessible::NameChanged, QAccessible::ObjectHide, QAccessible::ObjectShow}) {
        QAccessibleEvent event(notification, change);
        QAccessible::updateAccessibility(&event);
    }
}

QAccessibleInterface* makeInterface(StatusLine* line) {
    return new StatusLineInterface(line);
}
