#include "app/splashwindow.h"

#include "bill/ui/calcwindow.h"
#include "widgets/form.h"
#include "widgets/windowlifetime.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

void PictureControl::setPixmap(const QPixmap &pixmap)
{
    pixmap_ = pixmap;
    update();
}

void PictureControl::paintEvent(QPaintEvent *)
{
    QPainter(this).drawPixmap(0, 0, pixmap_);
}

void PictureControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Сметката за тока..."));
    setWindowIcon(Form::programIcon());
    setFixedSize(Form::twips(5280), Form::twips(4320));

    picture_ = Form::place(new PictureControl(this), QStringLiteral("Image1"), rect());
    picture_->setPixmap(Form::resourcePicture(QStringLiteral(":/meter.ppm"), "ppm"));
    picture_->setAccessibleName(QStringLiteral("Щракнете, за да продължите"));
    connect(picture_, &PictureControl::clicked, this, &SplashWindow::pictureClicked);
}

void SplashWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The hand cursor reads the cursor theme from disk; it comes right after the window is up,
    // so that the picture does not wait for it.
    if (picture_->cursor().shape() != Qt::PointingHandCursor) {
        QTimer::singleShot(0, picture_, [picture = picture_] {
            picture->setCursor(Qt::PointingHandCursor);
        });
    }
}

void SplashWindow::pictureClicked()
{
    Windows::show<CalcWindow>();
    Windows::unload(this);
}
