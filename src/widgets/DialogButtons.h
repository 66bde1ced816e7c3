#pragma once

class QDialog;
class QHBoxLayout;

// The 确定 and 取消 buttons that close the program's own dialogs, at the right of the row;
// 确定 is the default button. A dialog puts buttons of its own at the left with
// insertWidget(0, …).
QHBoxLayout* okCancelButtons(QDialog* dialog);
