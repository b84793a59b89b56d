#include "app/splashwindow.h"

#include "app/form.h"
#include "app/windowlifetime.h"
#include "bill/ui/calcwindow.h"

#include <QMouseEvent>
#include <QPixmap>

void PictureControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Сметката за тока..."));
    setWindowIcon(QIcon(QStringLiteral(":/lightning.png")));
    setFixedSize(Form::twips(5280), Form::twips(4320));

    auto *picture = Form::place(new PictureControl(this), QStringLiteral("Image1"), rect());
    picture->setPixmap(QPixmap(QStringLiteral(":/meter.png")));
    picture->setCursor(Qt::PointingHandCursor);
    picture->setAccessibleName(QStringLiteral("Щракнете, за да продължите"));
    connect(picture, &PictureControl::clicked, this, &SplashWindow::pictureClicked);
}

void SplashWindow::pictureClicked()
{
    Windows::show<CalcWindow>();
    Windows::unload(this);
}
