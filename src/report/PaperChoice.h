#pragma once

#include <QString>

class QPrinter;

// The paper every list prints on: its size and whether it lies portrait or landscape, as chosen
// in the preview's 纸张 or in the print dialog, kept in set.ini ([打印] 纸张, 方向) for every
// report of this run and the next runs. Without a program folder it lasts for this report only.
class PaperChoice {
public:
    explicit PaperChoice(const QString& programFolder);

    // The kept paper on `printer`; one that was never chosen leaves the printer's own.
    void applyTo(QPrinter& printer) const;
    // What `printer` is set to now, for the next reports and runs.
    void keepFrom(const QPrinter& printer) const;

private:
    QString m_settingsFile;
};
