/*
 * Builds one icon from seven compiled-in pictures; size 16, for example, loads ":/appicon/16.png".
 */
#include "applicationicon.h"

#include <QSize>
#include <QString>

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : { 16, 22, 24, 32, 48, 64, 128 }) {
        icon.addFile(QStringLiteral(":/appicon/%1.png").arg(size), QSize(size, size));
    }
    return icon;
}
