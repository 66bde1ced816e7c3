#pragma once

#include "FakeDialogs.h"
#include "FakePrinterChooser.h"
#include "FakeSoundPlayer.h"

#include "db/Customers.h"
#include "widgets/CellTint.h"

#include <QDate>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class MainWindow;

// What the search panel is set to before a search runs.
struct SearchSettings {
    int field = 1;         // item of 查找组合框: 1 is 主机名
    bool contains = false; // 模糊组合框 "≈"
    QString text;
    std::optional<QDate> from;
    std::optional<QDate> to;
    bool descending = false;
};

// The program itself, measured in-process: the real main window over a program folder, with
// doubles only for the message boxes and the speakers. Each timed operation runs the handler
// the user would start and then lets the window repaint, so the time is what the user waits.
class ProgramBench : public QObject {
    Q_OBJECT

public:
    ProgramBench(const QString& programFolder, const QString& workingFolder);
    ~ProgramBench() override;

    // Builds the whole window over the folder (start-up fills the tree, the category grid and
    // the customer grid), then throws it away; the milliseconds of building it, and by the wall
    // clock in *wallMilliseconds.
    double startUp(double* wallMilliseconds);

    // The window that the other operations work on, shown on the screen.
    void open();
    double rebuildTree();
    double clickCategory(int category);
    // Reads every customer into the grid and paints the rows in view, with the 到期时间
    // colours, or with that column left to its stripes as before there were any.
    double loadGrid(bool coloured);
    double search(const SearchSettings& settings);
    // Opens the add page and fills it in, then times the click on 保存.
    double add(const CustomerRecord& customer);
    // Puts the grid's cursor on this customer's row, then times the 删除客户 command,
    // confirmed.
    double remove(qint64 bh);
    // The figures of the statistics window for every customer, as the data library reads them;
    // the customers they counted go to *customers.
    double statistics(qint64* customers);
    // The statistics window's income by month, as the data library reads it from the ledger;
    // the months it found go to *months.
    double ledgerMonths(qint64* months);
    // Reads 到期提醒 again on its default span (30 days), the window open, up to the filled
    // list; the customers it lists go to *customers.
    double dueList(qint64* customers);
    // Renews these customers by a year from the expiry each has now, as the due list's 续费
    // writes them: the data library's one transaction of guarded updates.
    double renew(const QList<qint64>& numbers);
    // Reads every customer into the grid, then times 导出 from the grid's pop-up menu, saving
    // to `path` as UTF-8, up to the written file; the customers written go to *customers.
    double exportGrid(const QString& path, qint64* customers);
    // Reads every customer into the grid, then times 打印 from the 操作 menu to a PDF at `path`
    // (the printer dialog answered with that file), columns fitted to every customer's texts,
    // up to the written file; its pages go to *pages.
    double printGrid(const QString& path, int* pages);

    // Starts the background backup as start-up does when one is due, and returns the longest
    // time in milliseconds (wall clock) between two turns of the event loop until it ends.
    double longestPauseDuringBackup();

    // Customer rows the grid shows now.
    qint64 customersShown() const;
    // Text of the tree's root node.
    QString rootText() const;
    // Repaints of the progress bar during the last search.
    int progressRepaints() const { return m_progressRepaints; }
    // Boxes that came up although nothing went wrong; empty when all went well.
    QString unexpectedBoxes() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double timed(const std::function<void()>& operation);
    std::unique_ptr<MainWindow> build();

    QString m_programFolder;
    QString m_workingFolder;
    FakeDialogs m_dialogs;
    FakeSoundPlayer m_sounds;
    FakePrinterChooser m_printer;
    std::unique_ptr<MainWindow> m_window;
    int m_progressRepaints = 0;
    ColumnTint m_expiryTint;
};
