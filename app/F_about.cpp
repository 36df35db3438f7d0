/*
 * Builds a borderless About dialog whose size comes from the background picture, with centred text
 * labels, a logo, a link label and a close picture laid over it. TClickLabel turns a left press
 * and release on the same label into Clicked, which the dialog routes either to opening the link
 * or to closing with accept. All other children let mouse presses through to the dialog, whose
 * handlers drag the window. The dialog also handles the keys.
 */
#include "app/F_about.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include <algorithm>

namespace {

// Each text label spans the full AboutWidth and is pixelSize + 10 pixels high from y. For example,
// the program name at 24 px and y 128 takes rows 128 to 161, which keeps it clear of the version
// line at 166.
QLabel *TextLabel(QWidget *parent, const char *name, const QString &text, int pixelSize, bool bold, int y,
                  const QColor &colour)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, y, AboutWidth, pixelSize + 10);
    // Presses fall through to the window, which drags itself.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

void TClickLabel::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms the click; other buttons get QLabel's handling. Accepting the press
    // keeps it from reaching the dialog, so the link and the close picture do not start a drag.
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    pressed = true;
    event->accept();
}

void TClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left release inside the label after a press on it, so pressing, moving off
    // and releasing outside emits nothing. pressed is cleared either way.
    const bool click = pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed = false;
    event->accept();
    if (click)
        emit Clicked();
}

TFAbout::TFAbout(QWidget *owner, const QString &slogan, const QString &appName, const QString &version,
                 const QString &allRights, const QString &additionalInfo)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(appName);

    imgBkg = new QLabel(this);
    imgBkg->setObjectName(QStringLiteral("imgBkg"));
    const QPixmap background = QPixmap(AboutBackgroundResource);
    imgBkg->setPixmap(background);
    imgBkg->setGeometry(QRect(QPoint(0, 0), background.size()));
    imgBkg->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The dialog's size is fixed to the picture's size, so the link and close positions below
    // follow the picture's width and height.
    setFixedSize(background.size());
    const int width = background.width();
    const int height = background.height();
    // Centred on the screen (the owner's, else the primary one), not over the owner.
    if (QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width / 2, height / 2));

    // Dark texts on the light background picture.
    const QColor light(0x1c, 0x2a, 0x3c);
    const QColor dim(0x4a, 0x58, 0x6a);
    lbProducerAd = TextLabel(this, "lbProducerAd", slogan, 13, false, 10, dim);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    const QPixmap logo = QPixmap(LogoResource);
    imgLogo->setPixmap(logo);
    // The logo is centred across the width and centred vertically in a 72-pixel band that starts
    // at 40. A 48-high logo sits at 40 + 12 = 52; a logo taller than 72 starts at 40.
    imgLogo->setGeometry((width - logo.width()) / 2, 40 + std::max(0, (72 - logo.height()) / 2), logo.width(),
                         logo.height());
    imgLogo->setAttribute(Qt::WA_TransparentForMouseEvents);

    lbAppName = TextLabel(this, "lbAppName", appName, 24, true, 128, light);
    lbAppVersion = TextLabel(this, "lbAppVersion", version, 14, false, 166, light);
    lbAllRights = TextLabel(this, "lbAllRights", allRights, 12, false, 190, dim);
    lbAdditionalInfo = TextLabel(this, "lbAdditionalInfo", additionalInfo, 12, false, 210, dim);

    LWWW = new TClickLabel(AboutWebAddress, this);
    LWWW->setObjectName(QStringLiteral("LWWW"));
    QFont linkFont = LWWW->font();
    linkFont.setPixelSize(12);
    linkFont.setUnderline(true);
    LWWW->setFont(linkFont);
    QPalette linkPalette = LWWW->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0x1a, 0x5c, 0xb0));
    LWWW->setPalette(linkPalette);
    LWWW->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LWWW->setCursor(Qt::PointingHandCursor);
    LWWW->adjustSize();
    // adjustSize runs before move so that the label's own height puts its bottom 16 pixels above
    // the window's bottom.
    LWWW->move(16, height - 16 - LWWW->height());
    connect(LWWW, &TClickLabel::Clicked, this, &TFAbout::LWWWClick);

    Image = new TClickLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    const QPixmap close = QPixmap(AboutCloseResource);
    Image->setPixmap(close);
    Image->setGeometry(width - 12 - close.width(), height - 12 - close.height(), close.width(), close.height());
    Image->setCursor(Qt::PointingHandCursor);
    connect(Image, &TClickLabel::Clicked, this, &TFAbout::ImageClick);
}

void TFAbout::LWWWClick()
{
    // The label's text is opened as a URL by the desktop's handler, and the dialog stays open.
    QDesktopServices::openUrl(QUrl(LWWW->text()));
}

void TFAbout::ImageClick()
{
    accept();
}

void TFAbout::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
        accept();
        break;
    default:
        // Other keys are ignored so that they pass on to the parent.
        event->ignore();
        break;
    }
}

void TFAbout::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    event->accept();
    // The window system moves the window with the pointer where it can.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // When the window system cannot move the window, the dialog tracks the drag itself. dragOffset
    // keeps the pointer's place relative to the window: a pointer at (500, 300) with the window at
    // (400, 200) gives (100, 100), and a move to (520, 310) puts the window at (420, 210).
    dragging = true;
    dragOffset = event->globalPosition().toPoint() - pos();
}

void TFAbout::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    move(event->globalPosition().toPoint() - dragOffset);
    event->accept();
}

void TFAbout::mouseReleaseEvent(QMouseEvent *event)
{
    // The manual drag ends only on the left button's release; the base handler runs in every case.
    if (dragging && event->button() == Qt::LeftButton)
        dragging = false;
    QDialog::mouseReleaseEvent(event);
}
