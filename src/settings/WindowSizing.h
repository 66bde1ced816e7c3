#pragma once

#include <QObject>
#include <QString>

class Dialogs;
class WindowPlacement;
class QWidget;
struct MainForm;

// Whether the main window may be resized, as 允许调整主窗口大小 on the settings page says and
// set.ini ([窗口] 可调整大小) keeps. Off, the window has the design's fixed size and no maximise
// button, and nothing of its size is kept. On, it can be resized and maximised, the tree and the
// grid take the room (the tree as wide as the bar beside it is dragged), and the window's size,
// place, maximised state and the tree's width are kept from one run to the next.
class WindowSizing : public QObject {
    Q_OBJECT

public:
    WindowSizing(const MainForm& form, Dialogs& dialogs, const QString& programFolder);

    // Construction, before the window is first shown: the kept setting, size and tree width.
    void restoreWindowSize();
    // When the program ends: what is kept, when the window may be resized.
    void saveWindowSize() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The click on the check box: applied at once and written for the next start.
    void chooseResizable(bool resizable);
    void applyResizable(bool resizable);
    void layOutControls();
    // Until the user drags the bar, a larger window gives the tree what its longest line needs,
    // up to a third of the room beyond the design's width.
    int fittedTreeWidth() const;

    const MainForm& m_form;
    QWidget& m_window;
    Dialogs& m_dialogs;
    QString m_settingsFile;
    WindowPlacement* m_placement;
    int m_treeWidth;
    int m_treeWidthAtStart;
    bool m_treeWidthChosen = false; // dragged now or at an earlier run
};
