#include <QApplication>

#include "applicationicon.h"
#include "displayguard.h"
#include "mainwindow.h"
#include "translators.h"

int main(int argc, char *argv[])
{
    // The collection registered itself during static initialization already; registering it
    // again here is harmless and keeps the icons available whatever the link order did.
    Q_INIT_RESOURCE(application);

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // On a scaled screen the icons take their @2x pictures instead of blowing up the small ones;
    // Qt 6 always does.
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
    // Without a display one line says so, instead of the toolkit's abort.
    DisplayGuard displayGuard(argv[0]);
    QApplication app(argc, argv);
    displayGuard.release();

    // The desktop's shell matches the window to its entry org.kestrane.Application.desktop
    // (grouping, the launcher's icon): on X11 by WM_CLASS, whose class the toolkit takes from
    // the application name (its instance stays the program's name, or -name), on Wayland by the
    // app_id, taken from the desktop file name.
    QCoreApplication::setApplicationName(QStringLiteral("org.kestrane.Application"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kestrane.Application"));
    QGuiApplication::setWindowIcon(applicationIcon());

    // The window's texts, and the toolkit's buttons and dialogs, in the user's language where
    // there is a catalogue for it; installed before the window takes its texts.
    const Translators translators;
    MainWindow mainWin;
    mainWin.show();
    return app.exec();
}
