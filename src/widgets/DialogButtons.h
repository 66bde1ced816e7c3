#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The 确定 and 取消 buttons that close the program's own dialogs, at the right of the row;
// 确定 is the default button. A dialog puts buttons of its own at the left with
// insertWidget(0, …).
QHBoxLayout* okCancelButtons(QDialog* dialog);

// Puts a dialog in the middle of the screen of `window`. At start-up the window a dialog belongs
// to is not on the screen yet, and the dialog would come up over where it will be.
void centreOnScreen(QDialog* dialog, const QWidget* window);

// A button of a window's own row of commands, named for the tests and the style sheet; it never
// takes Enter from a field of the window, which belongs to the window's default action.
QPushButton* commandButton(QWidget* parent, const char* name, const char* text);
