// The editor's start-up, as in application/main.cpp, ending at the window's first paint.
#include "firstpaint.h"
#include "mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    Q_INIT_RESOURCE(application);

    QApplication app(argc, argv);
    MainWindow mainWin;
    QuitOnFirstPaint quit;
    mainWin.installEventFilter(&quit);
    mainWin.show();
    return app.exec();
}
