#ifndef MESSAGES_H
#define MESSAGES_H

#include <QtGlobal>

/*
 * The tool's messages on standard error, each followed by a line break, formatted as printf
 * does. A file name is passed on as the exact bytes it was given as, which the toolkit's
 * message functions cannot do: they decode every argument as UTF-8.
 */
void printMessage(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);

// Prints the message and ends the process with abort(), as the toolkit's fatal messages do;
// what standard output still buffers is flushed first, so the listing so far is not lost.
[[noreturn]] void fatalMessage(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);

#endif
