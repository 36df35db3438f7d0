#include "app/F_about.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <array>

namespace {

// ---- pictures drawn when the resources have none ------------------------------------------

// Dark blue with a faint grid of unlit LEDs and a red line under the logo band.
QPixmap DrawBackground()
{
    QPixmap pixmap(AboutWidth, AboutHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, AboutHeight);
    sky.setColorAt(0.0, QColor(0x14, 0x22, 0x38));
    sky.setColorAt(1.0, QColor(0x06, 0x0b, 0x14));
    p.fillRect(pixmap.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 10));
    for (int y = 6; y < AboutHeight; y += 12)
        for (int x = 6; x < AboutWidth; x += 12)
            p.drawEllipse(QPointF(x, y), 2.0, 2.0);
    p.setPen(QPen(QColor(0xd0, 0x20, 0x20), 2));
    p.drawLine(QPointF(40, 118), QPointF(AboutWidth - 40, 118));
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, AboutWidth - 1, AboutHeight - 1));
    return pixmap;
}

// The letters K, R and V as 5 x 7 LED dots, lit in red.
QPixmap DrawLogo()
{
    constexpr std::array<std::array<const char *, 7>, 3> Letters = {{
        {"10001", "10010", "10100", "11000", "10100", "10010", "10001"},
        {"11110", "10001", "10001", "11110", "10100", "10010", "10001"},
        {"10001", "10001", "10001", "10001", "10001", "01010", "00100"},
    }};
    constexpr int Pitch = 9;
    constexpr int Gap = 12;
    const int width = 3 * 5 * Pitch + 2 * Gap;
    const int height = 7 * Pitch;
    QPixmap pixmap(width + 8, height + 8);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int letter = 0; letter < 3; ++letter) {
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                const QPointF centre(4 + letter * (5 * Pitch + Gap) + col * Pitch + Pitch / 2.0,
                                     4 + row * Pitch + Pitch / 2.0);
                if (Letters[size_t(letter)][size_t(row)][col] == '1') {
                    QRadialGradient glow(centre, Pitch * 0.55);
                    glow.setColorAt(0.0, QColor(0xff, 0xb0, 0x90));
                    glow.setColorAt(0.5, QColor(0xf0, 0x30, 0x20));
                    glow.setColorAt(1.0, QColor(0x90, 0x10, 0x10));
                    p.setBrush(glow);
                } else {
                    p.setBrush(QColor(0x50, 0x10, 0x10, 120));
                }
                p.drawEllipse(centre, Pitch * 0.4, Pitch * 0.4);
            }
        }
    }
    return pixmap;
}

// A round button with a cross.
QPixmap DrawClose()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
    p.setBrush(QColor(0xb0, 0x18, 0x18));
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(16, 16));
    p.drawLine(QPointF(16, 8), QPointF(8, 16));
    return pixmap;
}

QPixmap Picture(const char *resource, QPixmap (*draw)())
{
    QPixmap pixmap(QString::fromLatin1(resource));
    return pixmap.isNull() ? draw() : pixmap;
}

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
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    pressed = true;
    event->accept();
}

void TClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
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
    const QPixmap background = Picture(":/images/ID_ABOUT_BKG.png", DrawBackground);
    imgBkg->setPixmap(background);
    imgBkg->setGeometry(QRect(QPoint(0, 0), background.size()));
    imgBkg->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(background.size());
    const int width = background.width();
    const int height = background.height();

    const QColor light(0xe8, 0xee, 0xf4);
    const QColor dim(0xa8, 0xb4, 0xc4);
    lbProducerAd = TextLabel(this, "lbProducerAd", slogan, 13, false, 10, dim);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    const QPixmap logo = Picture(":/images/ID_LOGO.png", DrawLogo);
    imgLogo->setPixmap(logo);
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
    linkPalette.setColor(QPalette::WindowText, QColor(0x7c, 0xb8, 0xff));
    LWWW->setPalette(linkPalette);
    LWWW->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LWWW->setCursor(Qt::PointingHandCursor);
    LWWW->adjustSize();
    LWWW->move(16, height - 16 - LWWW->height());
    connect(LWWW, &TClickLabel::Clicked, this, &TFAbout::LWWWClick);

    Image = new TClickLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    const QPixmap close = Picture(":/images/ID_ABOUT_CLOSE.png", DrawClose);
    Image->setPixmap(close);
    Image->setGeometry(width - 12 - close.width(), height - 12 - close.height(), close.width(), close.height());
    Image->setCursor(Qt::PointingHandCursor);
    connect(Image, &TClickLabel::Clicked, this, &TFAbout::ImageClick);
}

void TFAbout::LWWWClick()
{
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
    if (dragging && event->button() == Qt::LeftButton)
        dragging = false;
    QDialog::mouseReleaseEvent(event);
}
