#ifndef LOADERTUNING_H
#define LOADERTUNING_H

#include "documentloader_p.h"

#include <QtGlobal>

#include <atomic>

#include <cerrno>

#include <unistd.h>

// The loader's sizes and read call, for tests: small files read in small slices, and reads
// that fail part way with EIO, as on a failing disk.
namespace LoaderTuning
{

inline std::atomic<qint64> failAfter { 0 };
inline std::atomic<qint64> readSoFar { 0 };

inline ssize_t failingRead(int fd, void *data, size_t size)
{
    const qint64 left = failAfter - readSoFar;
    if (left <= 0) {
        errno = EIO;
        return -1;
    }
    const ssize_t count = ::read(fd, data, size_t(qMin(qint64(size), left)));
    if (count > 0) {
        readSoFar += count;
    }
    return count;
}

// Files from slicedFrom bytes on are read in slices of sliceBytes, as long as this lives.
class InSlices
{
public:
    InSlices(qint64 slicedFrom, qint64 sliceBytes) : saved(documentLoaderTuning)
    {
        documentLoaderTuning.slicedFrom = slicedFrom;
        documentLoaderTuning.sliceBytes = sliceBytes;
    }
    ~InSlices() { documentLoaderTuning = saved; }
    InSlices(const InSlices &) = delete;
    InSlices &operator=(const InSlices &) = delete;

    // Every read after the first bytes fails.
    void failAfter(qint64 bytes)
    {
        LoaderTuning::failAfter = bytes;
        readSoFar = 0;
        documentLoaderTuning.read = failingRead;
    }

private:
    const DocumentLoaderTuning saved;
};

} // namespace LoaderTuning

#endif
