/*
 * Formats a message completely in memory, then hands it to standard error in a single call; both
 * public functions share this path, and the fatal one aborts afterwards.
 */
#include "messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

void printMessageList(const char *format, va_list arguments)
{
    // The measuring pass uses up its argument list, so it gets a copy.
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        return;
    }
    // For "ab" this is 3 bytes; the line break later takes the terminator's place.
    std::string message(std::size_t(length) + 1, '\0');
    std::vsnprintf(&message[0], message.size(), format, arguments);
    message.back() = '\n';
    // Standard error is unbuffered: one call, one write, so messages do not interleave.
    std::fwrite(message.data(), 1, message.size(), stderr);
}

} // namespace

void printMessage(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printMessageList(format, arguments);
    va_end(arguments);
}

void fatalMessage(const char *format, ...)
{
    std::fflush(stdout);
    va_list arguments;
    va_start(arguments, format);
    printMessageList(format, arguments);
    va_end(arguments);
    std::abort();
}
