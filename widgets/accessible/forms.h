// The windows and their simple controls: a form is a frame or a dialog holding
// the controls it lists, a picture a push button or an image, the buttons
// beyond the main window's edge push buttons that never show.
#pragma once

class Form;
class OffscreenButton;
class Picture;
class QAccessibleInterface;

QAccessibleInterface* makeInterface(Form* form);
QAccessibleInterface* makeInterface(Picture* picture);
QAccessibleInterface* makeInterface(OffscreenButton* button);
