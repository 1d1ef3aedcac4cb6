#ifndef FILEMIGRATION_H
#define FILEMIGRATION_H

#include <QByteArray>

class RewriteRules;

/*
 * Passes every line of a file's bytes through the rewrite rules. A line is decoded as Latin-1
 * with its line end; a final "\r\n" reads as "\n", and any other byte, a lone "\r" or a NUL
 * included, is kept.
 *
 * With newContents, it receives the whole new text: every line, changed or not, in file order,
 * each ending in "\n" where the line read had a line end. With listing, it receives one block
 * for each changed line: "<n>c<n>", the old line behind "<", "---", the new line behind ">",
 * in the local 8-bit encoding. Returns how many lines changed.
 */
int migrateText(const QByteArray &input, const RewriteRules &rules, QByteArray *newContents,
                QByteArray *listing);

/*
 * Migrates the file named by a command-line argument: in difference mode it prints the
 * "diff" header and the listing on standard output; otherwise it reports the number of
 * changed lines and, when there are any, replaces the file. A file that cannot be opened,
 * read or written ends the process with a fatal message.
 */
void migrateFile(const char *argument, bool printDiff, const RewriteRules &rules);

#endif
