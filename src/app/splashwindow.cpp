#include "app/splashwindow.h"

#include "widgets/form.h"
#include "widgets/windowlifetime.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

void PictureControl::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

void PictureControl::paintEvent(QPaintEvent *)
{
    QPainter(this).drawPixmap(0, 0, m_pixmap);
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

    m_picture = Form::place(new PictureControl(this), QStringLiteral("Image1"), rect());
    m_picture->setPixmap(Form::resourcePicture(QStringLiteral(":/meter.ppm"), "ppm"));
    m_picture->setAccessibleName(QStringLiteral("Щракнете, за да продължите"));
    connect(m_picture, &PictureControl::clicked, this, &SplashWindow::pictureClicked);
}

void SplashWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The hand cursor reads the cursor theme from disk; it comes right after the window is up,
    // so that the picture does not wait for it.
    if (m_picture->cursor().shape() != Qt::PointingHandCursor) {
        QTimer::singleShot(0, m_picture, [picture = m_picture] {
            picture->setCursor(Qt::PointingHandCursor);
        });
    }
}

void SplashWindow::pictureClicked()
{
    // With no window left open the program would end.
    emit done();
    Windows::unload(this);
}
