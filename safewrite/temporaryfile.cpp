/*
 * Makes and removes the temporary file that stands beside a file being saved. create() tries
 * random names until an exclusive open succeeds, shortening the name part when the whole is too
 * long, and remove() undoes it. Both change the folder and the signal handler's record together,
 * under one SignalGuard::Held.
 */
#include "safewrite_p.h"
#include "signalguard_p.h"
#include "temporaryfile_p.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <unistd.h>

namespace
{

QByteArray randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, '\0');
    for (char &letter : suffix) {
        letter = letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))];
    }
    return suffix;
}

} // namespace

namespace TemporaryFile
{

QByteArray cutName(const QByteArray &name, qsizetype limit)
{
    if (name.size() <= limit) {
        return name;
    }
    qsizetype end = std::max<qsizetype>(limit, 0);
    // A byte of the form 10xxxxxx continues a character: "aé" (61 C3 A9) cut to 2 bytes steps back
    // from A9 to C3 and leaves "a".
    while (end > 0 && (uchar(name.at(end)) & 0xC0) == 0x80) {
        --end;
    }
    return name.left(end);
}

Made create(int folder, const QByteArray &name, mode_t mode, const void *owner, int *fd, QByteArray *temporaryName)
{
    constexpr qsizetype marks = 8; // the leading and separating dots and six random letters
    qsizetype nameLimit = name.size();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = '.' + cutName(name, nameLimit) + '.' + randomSuffix();
        int made = -1;
        if (candidate.size() > NAME_MAX) {
            errno = ENAMETOOLONG; // longer than any name the handler's record can hold
        } else {
            // Made and recorded with the signals held, so that the record always names a
            // file that exists and is ours.
            const SignalGuard::Held held;
            made = safeWriteSystemCalls.openat(
                folder, candidate.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (made >= 0) {
                SignalGuard::arm(folder, candidate, owner);
            }
        }
        if (made >= 0) {
            *fd = made;
            *temporaryName = candidate;
            return Made::Created;
        }
        switch (errno) {
        case EEXIST:
            continue;
        case ENAMETOOLONG: {
            if (nameLimit == 0) {
                return Made::Failed;
            }
            const long limit = ::fpathconf(folder, _PC_NAME_MAX);
            const qsizetype fits = (limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX)) - marks;
            // The limit drops by at least one each time, so the retries get on even where the
            // folder takes less than it reports. With 255 allowed, a 255-byte name makes a
            // candidate of 263 bytes, is cut to 247 and then fits exactly.
            nameLimit = std::max<qsizetype>(std::min(nameLimit - 1, fits), 0);
            continue;
        }
        case EACCES:
        case EPERM:
        case EROFS:
            return Made::FolderRefuses;
        default:
            return Made::Failed;
        }
    }
    errno = EEXIST;
    return Made::Failed;
}

void remove(int folder, QByteArray *temporaryName, const void *owner)
{
    if (temporaryName->isEmpty()) {
        return;
    }
    const int saved = errno;
    {
        // Were a signal to arrive between the two steps, the handler would unlink the name a
        // second time, when it might already belong to another process's file.
        const SignalGuard::Held held;
        ::unlinkat(folder, temporaryName->constData(), 0);
        SignalGuard::disarm(owner);
    }
    temporaryName->clear();
    errno = saved;
}

} // namespace TemporaryFile
