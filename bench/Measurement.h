#pragma once

#include <QList>
#include <QString>

#include <optional>

// One line of the benchmark's table: an operation at one size, as medians of its runs.
struct Measurement {
    QString operation;
    qint64 customers = 0;
    qint64 rows = 0; // data rows the operation read
    double programMs = 0;
    double engineMs = 0;
    int repaints = -1;  // progress bar repaints of a search; -1 where there is no bar
    qint64 peakKiB = 0; // peak resident memory of the process that ran the program
    QString database = embeddedDatabase;
    double psqlMs = 0;        // psql running the same statements (wall), where there is a server
    double programWallMs = 0; // the program by the wall clock, where the figure is not already

    static const QString embeddedDatabase;
    static const QString serverDatabase;

    // The line a measuring process hands to the one that prints the table, and back.
    QString toLine() const;
    static std::optional<Measurement> fromLine(const QString& line);
};

double median(QList<double> values);

extern const QString startUpOperation;

// Starts the program once over the program folder, and the engine once for the same work (and
// psql, on a shared server), and writes their line to standard output. A user starts the program in
// a fresh process, so each start-up is measured in a process of its own. Returns the exit code.
int measureStartUp(const QString& programFolder, const QString& workingFolder);

// Runs every other operation `runs` times over the program folder's database (program and
// engine taking turns, and psql after them on a shared server) in one window, checks that both
// saw the same rows, and writes one line per operation to standard output, each with the peak
// memory of this process. Operations on the embedded file alone (backup, restore, password,
// upgrade) and those whose cost is the window's, not the database's (expiry colours, printing),
// run on the embedded database only. Returns the exit code.
int measureFolder(const QString& programFolder, const QString& workingFolder, int runs);
