#pragma once

#include <QPixmap>
#include <QWidget>

// The picture control of the splash: a picture that reports a click. A plain widget that
// paints its pixmap; a label's text handling has nothing to do here.
class PictureControl : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    QPixmap pixmap() const { return m_pixmap; }
    void setPixmap(const QPixmap &pixmap);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_pixmap;
};

// Borderless start-up picture of the meter's counters; a click on it ends it, and so do Enter,
// the space bar and Escape, for a start without a mouse.
class SplashWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SplashWindow(QWidget *parent = nullptr);

signals:
    // The picture was clicked, or a key pressed: the main window opens now, before the splash goes.
    void done();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pictureClicked();

    PictureControl *m_picture = nullptr;
};
