#ifndef LINEREADER_P_H
#define LINEREADER_P_H

#include <sys/types.h>

// The read call that LineReader makes, so that a test can fail it or feed it on demand.
extern ssize_t (*lineReaderRead)(int fd, void *buffer, size_t size);

#endif
