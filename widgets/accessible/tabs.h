// A notebook's row of tabs: a page tab list whose tabs are its parts, each
// selected while its page shows.
#pragma once

class QAccessibleInterface;
class QTabBar;

QAccessibleInterface* makeInterface(QTabBar* tabs);
