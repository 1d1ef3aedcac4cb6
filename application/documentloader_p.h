#ifndef DOCUMENTLOADER_P_H
#define DOCUMENTLOADER_P_H

#include "plaintext.h"

#include <QString>

#include <sys/types.h>

// The sizes the loader works with, and the read call it makes, which its tests change: small
// slices make a small file a large one, and a read can be made to fail part way.
struct DocumentLoaderTuning
{
    // A file at least this large, or one of unknown size, is read in slices.
    qint64 slicedFrom;
    // What each read asks for.
    qint64 sliceBytes;
    ssize_t (*read)(int fd, void *data, size_t size);
};

extern DocumentLoaderTuning documentLoaderTuning;

/*
 * The decoded text of a file as its bytes come, handed on in whole lines: text appended to a
 * document then always ends in a new paragraph, so that no paragraph grows slice by slice and
 * is laid out again each time. A file without line ends comes whole at the end.
 */
class LineSlices
{
public:
    QString take(const QByteArray &bytes);
    QString finish();

    const PlainText::Decoder &decoder() const { return decoding; }

private:
    PlainText::Decoder decoding;
    QString rest;
};

#endif
