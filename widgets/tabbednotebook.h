// A row of tabs above a framed page area; only the page of the current tab is
// shown. The page area starts 4 pixels from the left edge and 24 from the top.
#pragma once

#include <QWidget>

class QStackedWidget;
class QTabBar;

class TabbedNotebook : public QWidget {
    Q_OBJECT

  public:
    TabbedNotebook(QWidget* parent, const QString& name, const QRect& area);

    // A new page with its tab; the page is empty, for the caller to fill.
    QWidget* addPage(const QString& caption);
    int currentIndex() const;
    void setCurrentIndex(int index);
    QTabBar* tabBar() const { return tabs_; }
    QRect pageArea() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void tellFocusedTab();
    void tellSelectedTab(int index);

    QTabBar* tabs_;
    QStackedWidget* pages_;
    int selectedTab_ = -1; // as last told
};
