#include <QApplication>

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
    QApplication app(argc, argv);
    // The window's texts, and the toolkit's buttons and dialogs, in the user's language where
    // there is a catalogue for it; installed before the window takes its texts.
    const Translators translators;
    MainWindow mainWin;
    mainWin.show();
    return app.exec();
}
