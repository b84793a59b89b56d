#include "app/splashwindow.h"

#include "widgets/pictures.h"
#include "widgets/twips.h"
#include "widgets/windowlifetime.h"

#include <QKeyEvent>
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
    setFixedSize(Form::twips(5280), Form::twips(4320));

    m_picture = Form::place(new PictureControl(this), QStringLiteral("Image1"), rect());
    m_picture->setPixmap(Form::resourcePpm(QStringLiteral(":/meter.ppm")));
    m_picture->hide(); // shown once the window is up
    connect(m_picture, &PictureControl::clicked, this, &SplashWindow::pictureClicked);
    setFocusPolicy(Qt::StrongFocus);
}

void SplashWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape:
        pictureClicked();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SplashWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The picture, its name, its hand cursor and the window's icon come right after the window
    // is mapped, before its first paint: the first control named or shown connects the
    // accessibility bridge to the session bus, a round trip of its own, the cursor reads the
    // cursor theme from disk, and the icon's reader looks through Qt's image plugins. None of
    // them holds the window up.
    if (m_picture->isHidden()) {
        // The keys reach the splash only with the focus.
        activateWindow();
        setFocus();
        QTimer::singleShot(0, this, [this, picture = m_picture] {
            setWindowIcon(Form::programIcon());
            picture->setAccessibleName(QStringLiteral("Щракнете или натиснете Enter, за да продължите"));
            picture->show();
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
