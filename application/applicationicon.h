#ifndef APPLICATIONICON_H
#define APPLICATIONICON_H

#include <QIcon>

/*
 * The icon of the editor's windows, from the collection "appicon" compiled into the program:
 * the pictures that the package also installs into the hicolor icon theme for the desktop
 * entry, so the window shows the same picture whether or not the program is installed, and
 * whatever icon theme is in use. Kept apart from the six toolbar pictures of ":/images".
 *
 * It holds 16, 22, 24, 32, 48, 64 and 128 pixels: the sizes of a title bar, a taskbar and a
 * task switcher at scale 1 and 2. The toolkit hands every one of them to the window system
 * (on X11 as _NET_WM_ICON), so the larger theme sizes stay out.
 */
QIcon applicationIcon();

#endif
