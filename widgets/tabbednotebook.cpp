#include "tabbednotebook.h"

#include "accessible.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTimer>

TabbedNotebook::TabbedNotebook(QWidget* parent, const QString& name, const QRect& area)
    : QWidget(parent), tabs_(new QTabBar(this)), pages_(new QStackedWidget(this)) {
    setObjectName(name);
    setGeometry(area);
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(false);
    tabs_->setFocusPolicy(Qt::StrongFocus); // a click on a tab focuses the notebook too
    tabs_->installEventFilter(this);        // the wheel does not turn the pages
    tabs_->setGeometry(0, 0, width(), pageArea().top()); // the row above the pages
    pages_->setGeometry(pageArea());
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    connect(tabs_, &QTabBar::currentChanged, this, &TabbedNotebook::tellSelectedTab);
}

QRect TabbedNotebook::pageArea() const {
    return {4, 24, width() - 8, height() - 28};
}

QWidget* TabbedNotebook::addPage(const QString& caption) {
    auto* page = new QWidget;
    pages_->addWidget(page);
    tabs_->addTab(caption);
    return page;
}

int TabbedNotebook::currentIndex() const {
    return tabs_->currentIndex();
}
void TabbedNotebook::setCurrentIndex(int index) {
    tabs_->setCurrentIndex(index);
}

bool TabbedNotebook::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabs_ && event->type() == QEvent::FocusIn)
        tellFocusedTab();
    return watched == tabs_ && event->type() == QEvent::Wheel;
}

// The toolkit tells a screen reader which tab is now selected, not that the
// one before is no longer.
void TabbedNotebook::tellSelectedTab(int index) {
    if (selectedTab_ >= 0 && selectedTab_ < tabs_->count())
        tell(tabs_, QAccessible::Selection, selectedTab_);
    selectedTab_ = index;
}

// The toolkit tells a screen reader that the row of tabs took the focus, not
// which tab is current; once it has, the current tab is told as focused too.
void TabbedNotebook::tellFocusedTab() {
    if (!QAccessible::isActive())
        return;
    QTimer::singleShot(0, tabs_, [tabs = tabs_] {
        if (tabs->hasFocus())
            tell(tabs, QAccessible::Focus, tabs->currentIndex());
    });
}

// The style's frame around the pages, whose inside is the dialog's own button
// face: the style would fill it lighter.
void TabbedNotebook::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = QRect(0, 22, width(), height() - 22);
    frame.tabBarSize = tabs_->sizeHint();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
    painter.fillRect(frame.rect.adjusted(1, 1, -1, -2), palette().button());
}
