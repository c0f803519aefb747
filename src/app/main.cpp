#include "cinstapp.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The user's locale for everything but the C library's number conversions, which the
    // file writers rely on.
    std::setlocale(LC_NUMERIC, "C");
    CInstApp instApp;
    if (!instApp.InitInstance(QApplication::arguments()))
        return 0;
    return QApplication::exec();
}
