// A window of the game: its controls are made when it is first shown (or when
// asked to, earlier), in the forms' font, so that start-up pays only for what
// the first frame shows.
#pragma once

#include <QFont>
#include <QWidget>
#include <vector>

class Form : public QWidget {
    Q_OBJECT

  public:
    Form(QWidget* owner, Qt::WindowFlags flags);
    void setVisible(bool visible) override;
    // Makes the controls now, unless they are made already.
    void ensureControls();
    // What a screen reader finds in the window, in reading order; any other
    // control is left out, so that pictures of no meaning do not clutter it.
    const std::vector<QObject*>& accessibleChildren() const { return accessibleChildren_; }
    void setAccessibleChildren(std::vector<QObject*> inReadingOrder);

  protected:
    // Makes the form's controls, bottom to top: the toolkit stacks later
    // siblings above earlier ones, for painting and for taking clicks alike.
    virtual void createControls() = 0;

  private:
    bool controlsMade_ = false;
    std::vector<QObject*> accessibleChildren_;
};

// "MS Sans Serif" at 11 pixels, as the forms are laid out for. Where it is
// missing, a sans-serif of that pixel height with the widths of Arial
// (Liberation Sans, Arimo, or URW's Nimbus Sans where only the URW fonts are
// installed) takes its place, narrowed a little to the original's width, so
// that every line fits its box.
QFont formFont();

// The toolkit's own texts (the edit boxes' context menus) in German, as every
// other text of the game, whatever the user's locale; loaded at the first call.
void useGermanToolkitTexts();
