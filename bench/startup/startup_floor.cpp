// The floor for any Qt Widgets program's start: an application showing one plain window of the
// splash window's size, and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(352, 288);
    window.show();
    return app.exec();
}
