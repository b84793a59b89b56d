#pragma once

#include <QLabel>
#include <QWidget>

// The picture control of the splash: a picture that reports a click.
class PictureControl : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// Borderless start-up picture of the meter's counters; a click opens the main window.
class SplashWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SplashWindow(QWidget *parent = nullptr);

private:
    void pictureClicked();
};
