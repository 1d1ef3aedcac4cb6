#ifndef FILEMIGRATION_H
#define FILEMIGRATION_H

#include <QByteArray>
#include <QtGlobal>

#include <string>
#include <string_view>

class RewriteRules;

// The counters of one file. Both are 64 bits wide: a file may hold more than 2^31 lines.
struct LineCounts
{
    qint64 lineNumber = 0; // of the line last taken, counting from 1
    qint64 changedLines = 0;
};

// Takes the next line of a file, as LineReader gives it: numbers it and runs the rules over
// it. Returns whether they changed it; then newLine holds the new text and it is counted.
bool migrateLine(const RewriteRules &rules, std::string_view line, std::string &newLine, LineCounts &counts);

// The rewrite mode's report on a file: "a.cpp: 2 changes made.", no line break.
QByteArray summaryLine(const char *argument, qint64 changedLines);

/*
 * Passes every line of a file's bytes through the rewrite rules, split as LineReader splits
 * a file.
 *
 * With newContents, it receives the whole new text: every line, changed or not, in file order,
 * each ending in "\n" where the line read had a line end. With listing, it receives one block
 * for each changed line: "<n>c<n>", the old line behind "<", "---", the new line behind ">",
 * the lines converted from Latin-1 to the local 8-bit encoding. Returns how many lines changed.
 */
qint64 migrateText(const QByteArray &input, const RewriteRules &rules, QByteArray *newContents,
                   QByteArray *listing);

// The same, with the counters going on from those in counts, which receives their final values.
qint64 migrateText(const QByteArray &input, const RewriteRules &rules, QByteArray *newContents,
                   QByteArray *listing, LineCounts &counts);

/*
 * Migrates the file named by a command-line argument, opened by the argument's exact bytes:
 * in difference mode it prints the "diff" header and the listing on standard output;
 * otherwise it reports the number of changed lines and, when there are any, replaces the
 * file. The file is read a line at a time, and the new text goes to the replacement as it is
 * made; a pipe or a device is read to its end and closed before it is opened for writing, and
 * a pipe's new text waits a few seconds at most for a reader. A file in which nothing changes
 * is never written, and a name that was no symbolic link when it was read is never followed as
 * one when it is written.
 *
 * Outside difference mode, a regular file is read under a shared lock (flock), which an
 * overwrite in place by another run waits for; a lock that another program holds for more than
 * a few seconds ends the run, with the file untouched.
 *
 * A file that cannot be opened, read or written, and a failed write to standard output, end
 * the process with a fatal message.
 */
void migrateFile(const char *argument, bool printDiff, const RewriteRules &rules);

#endif
