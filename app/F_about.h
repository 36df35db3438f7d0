#pragma once
// The About window of both programs: a borderless picture with the maker's slogan and logo,
// the program's name and version, the rights line, an extra line and the maker's web
// address as a link. Each program hands in its own texts; no language is applied to it.
//
// It opens centred on the screen. Enter, Esc and Space close it, as does a click on the small
// picture at the bottom right.
// A click on the web address opens it in the default browser and leaves the window open.
// Pressing anywhere else (background, logo, texts) drags the window: the window system
// moves it when it can (startSystemMove), else the window follows the pointer itself.
//
// Pictures come from the resources ":/images/ID_LOGO.png", ":/images/ID_ABOUT_BKG.png"
// and ":/images/ID_ABOUT_CLOSE.png"; a picture missing there is drawn by the window.

#include <QDialog>
#include <QLabel>
#include <QPoint>
#include <QString>

// The maker's web address shown and opened by the About window.
inline const QString AboutWebAddress = QStringLiteral("https://www.krv-led.example");

// Size of the background picture, and so of the window's client area.
// The window's pictures, drawn by tools/artwork and embedded.
inline const QString LogoResource = QStringLiteral(":/images/ID_LOGO.png");
inline const QString AboutBackgroundResource = QStringLiteral(":/images/ID_ABOUT_BKG.png");
inline const QString AboutCloseResource = QStringLiteral(":/images/ID_ABOUT_CLOSE.png");

constexpr int AboutWidth = 495;
constexpr int AboutHeight = 272;

// A label that reports a left click (press and release on it).
class TClickLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool pressed = false;
};

class TFAbout : public QDialog
{
    Q_OBJECT

public:
    // The five texts in this order: slogan, program name, version text, rights line, extra line.
    TFAbout(QWidget *owner, const QString &slogan, const QString &appName, const QString &version,
            const QString &allRights, const QString &additionalInfo);

    QLabel *imgBkg = nullptr;
    QLabel *lbProducerAd = nullptr;
    QLabel *imgLogo = nullptr;
    QLabel *lbAppName = nullptr;
    QLabel *lbAppVersion = nullptr;
    QLabel *lbAllRights = nullptr;
    QLabel *lbAdditionalInfo = nullptr;
    TClickLabel *LWWW = nullptr;
    TClickLabel *Image = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void LWWWClick();
    void ImageClick();

    bool dragging = false;   // the window follows the pointer itself
    QPoint dragOffset;       // pointer position in the window when the drag began
};
