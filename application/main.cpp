#include <QApplication>

#include "mainwindow.h"

int main(int argc, char *argv[])
{
    // The collection registered itself during static initialization already; registering it
    // again here is harmless and keeps the icons available whatever the link order did.
    Q_INIT_RESOURCE(application);

    QApplication app(argc, argv);
    MainWindow mainWin;
    mainWin.show();
    return app.exec();
}
