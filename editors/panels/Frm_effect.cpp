/*
 * Draws an effect tile: a frame line around a vertical gradient painted by PBPaint, a bold title,
 * a GIF icon and a wrapped description. Entering the tile or any of its parts switches to the
 * hover colours and plays the icon; leaving restores the normal colours and rewinds it. A left
 * press and release inside the tile calls OnTileClick with EffectNumber and PresetIndex. FitHeight
 * sizes the tile to its description through DescriptionLineCount, and free functions build icon
 * paths.
 */
#include "editors/panels/Frm_effect.h"

#include "platform/Ufileio.h"
#include "platform/Ufolders.h"
#include "platform/Ufonts.h"

#include <QEnterEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

namespace {

constexpr int TitleLeft = 5;
constexpr int TitleTop = 8;
constexpr int TitleHeight = 13;
constexpr int IconLeft = 34;
constexpr int IconTop = 24;
constexpr int IconWidth = 128;
constexpr int IconHeight = 64;
constexpr int DescriptionLeft = 5;
constexpr int DescriptionTop = 94;
constexpr int FrameLineInset = 4;
constexpr int HeightBelowDescription = 10;

TTriVertex Vertex(uint16_t red, uint16_t green, uint16_t blue)
{
    TTriVertex v;
    v.Red = red;
    v.Green = green;
    v.Blue = blue;
    return v;
}

QColor ColorOfValue(int32_t value)
{
    // Red is in the low byte, then green, then blue: 0x666666 is a mid grey.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The words of a description: runs of characters up to a space or control character; a run
// that starts with a double quote lasts up to the closing quote (two quotes stand for one).
QStringList DescriptionWords(const QString &text)
{
    QStringList words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Any character up to and including the space separates words, so newlines split words
        // too.
        while (i < n && text.at(i).unicode() <= u' ')
            ++i;
        if (i >= n)
            break;
        QString word;
        // The text "a ""b"" c"d e gives the words a "b" cd and e; a quote never closed runs to the
        // end of the text.
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        word += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                word += text.at(i++);
            }
            // Characters right after the closing quote join the same word.
            while (i < n && text.at(i).unicode() > u' ')
                word += text.at(i++);
        } else {
            while (i < n && text.at(i).unicode() > u' ')
                word += text.at(i++);
        }
        words << word;
    }
    return words;
}

// The picture size of a GIF file (its logical screen, which every frame fills), from the
// header alone; empty when the file is no GIF.
QSize GifPictureSize(const QString &path)
{
    QFile file(path);
    if (!OpenFileForReading(file, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    const QByteArray header = file.read(10);
    // Ten bytes: the six-byte signature, then the width and height as little-endian 16-bit
    // numbers.
    if (header.size() < 10 || !(header.startsWith("GIF87a") || header.startsWith("GIF89a")))
        return {};
    const auto byte = [&header](int i) { return static_cast<int>(static_cast<uint8_t>(header.at(i))); };
    // Bytes 80 00 40 00 give 128 x 64.
    return QSize(byte(6) | byte(7) << 8, byte(8) | byte(9) << 8);
}

} // namespace

QString EffectIconPath(const QString &key, int presetIndex)
{
    // Built in the program folder's gfx subfolder and numbered from 1: preset 0 of key x is
    // x-1.gif.
    return PathInFolder(PathInFolder(BaseFolder(eFolderKind::Program), QStringLiteral("gfx")),
                        QStringLiteral("%1-%2.gif").arg(key).arg(presetIndex + 1));
}

QString SpecialIconPath(int kind)
{
    // Kind 2 gives eefFrmSpec-3.gif.
    return EffectIconPath(QStringLiteral("eefFrmSpec"), kind);
}

QColor TTriVertex::Color() const
{
    // Channels are 16-bit and the high byte is the 8-bit colour, so 0x3D00 gives 0x3D.
    return QColor(Red >> 8, Green >> 8, Blue >> 8);
}

int DescriptionLineCount(const QString &text, const QFont &font, int width)
{
    // The tiles' descriptions share most of their words: each word's width is measured once
    // per font (the user-interface thread alone lays tiles out).
    static QHash<QString, int> widths;
    const QFontMetrics metrics(font);
    const QString fontKey = font.key() + QLatin1Char('\n');
    int lines = 1;
    int lineWidth = 0;
    for (const QString &word : DescriptionWords(text)) {
        const QString key = fontKey + word;
        // Each word is measured with a trailing space, so the gap between words counts.
        auto known = widths.constFind(key);
        if (known == widths.constEnd())
            known = widths.insert(key, metrics.horizontalAdvance(word + QLatin1Char(' ')));
        const int wordWidth = *known;
        lineWidth += wordWidth;
        // A word that reaches the width starts the next line. With width 100 and words of 40, 40
        // and 40 pixels, the third brings the line to 120, so lines becomes 2 and the new line
        // holds 40.
        if (lineWidth >= width) {
            lineWidth = wordWidth;
            ++lines;
        }
    }
    // Newlines only split words above, so each one adds its line here.
    return lines + static_cast<int>(text.count(QLatin1Char('\n')));
}

void TTilePaintBox::paintEvent(QPaintEvent *)
{
    if (OnPaint)
        OnPaint(this);
}

TfrmEffect::TfrmEffect(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmEffect"));
    setFocusPolicy(Qt::ClickFocus);
    QFont font(ResolveFontFamily(QStringLiteral("Segoe UI")));
    font.setPixelSize(FontPixelSize(8));
    setFont(font);

    // Colours are in 16-bit channels for the gradient's top and bottom, normal and hovered.
    NormalTop = Vertex(0x3D00, 0x3D00, 0x3D00);
    HoverTop = Vertex(0xFE00, 0x4400, 0x2D00);
    NormalBottom = Vertex(0x6600, 0x6600, 0x6600);
    HoverBottom = Vertex(0xA700, 0x0F00, 0x0100);
    NormalFrameColor = 0x666666;
    HoverFrameColor = 0x6B66FF; // red 0xFF, green 0x66, blue 0x6B

    // Created before ShowNormalColors below, which repaints it.
    PB = new TTilePaintBox(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->OnPaint = [this](QWidget *box) { PBPaint(box); };

    QPalette white = palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lbTitle = new QLabel(this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont bold = font;
    bold.setBold(true);
    lbTitle->setFont(bold);
    lbTitle->setPalette(white);
    lbTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbTitle->setWordWrap(true);
    lbTitle->setTextFormat(Qt::PlainText);

    imEffect = new QLabel(this);
    imEffect->setObjectName(QStringLiteral("imEffect"));
    imEffect->setAlignment(Qt::AlignCenter);
    imEffect->setGeometry(IconLeft, IconTop, IconWidth, IconHeight);

    lbDescription = new QLabel(this);
    lbDescription->setObjectName(QStringLiteral("lbDescription"));
    lbDescription->setPalette(white);
    lbDescription->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbDescription->setWordWrap(true);
    lbDescription->setTextFormat(Qt::PlainText);

    // Filters on the parts let hovering a child keep the hover look, and let the icon decode its
    // first frame just before its first paint.
    for (QWidget *part : {static_cast<QWidget *>(PB), static_cast<QWidget *>(lbTitle), static_cast<QWidget *>(imEffect),
                          static_cast<QWidget *>(lbDescription)})
        part->installEventFilter(this);

    // The top-left corner is fixed; the bottom-right one follows the size in FrameResize.
    Vertices[0].x = GradientInset;
    Vertices[0].y = GradientInset;
    ShowNormalColors();
    resize(DefaultWidth, DefaultHeight);
    LayoutParts();
}

TfrmEffect::~TfrmEffect() = default;

void TfrmEffect::SetCurrentColors(const TTriVertex &top, const TTriVertex &bottom, int32_t frame)
{
    // Only colours are copied, so the corner positions set by the constructor and FrameResize
    // stay.
    for (int i = 0; i < 2; ++i) {
        const TTriVertex &from = i == 0 ? top : bottom;
        Vertices[i].Red = from.Red;
        Vertices[i].Green = from.Green;
        Vertices[i].Blue = from.Blue;
        Vertices[i].Alpha = from.Alpha;
    }
    FrameColor = frame;
}

void TfrmEffect::ShowNormalColors()
{
    m_hovered = false;
    SetCurrentColors(NormalTop, NormalBottom, NormalFrameColor);
    // Returning to normal halts the icon and rewinds it.
    StopIcon();
    PB->update();
}

void TfrmEffect::ShowHoverColors()
{
    m_hovered = true;
    SetCurrentColors(HoverTop, HoverBottom, HoverFrameColor);
    // Started only when not running, so the Enter events of each part do not restart a running
    // animation.
    if (m_movie && m_movie->state() != QMovie::Running)
        m_movie->start();
    PB->update();
}

void TfrmEffect::StopIcon()
{
    if (!m_movie)
        return;
    m_movie->stop();
    // A picture never decoded yet shows its first frame when it is first painted.
    if (m_movie->currentFrameNumber() > 0)
        m_movie->jumpToFrame(0);
}

void TfrmEffect::SetTitle(const QString &title)
{
    lbTitle->setText(title);
}

void TfrmEffect::SetDescription(const QString &description)
{
    QString shown = description;
    // Windows line ends become single newlines, so DescriptionLineCount counts one line each.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lbDescription->setText(shown);
}

bool TfrmEffect::LoadIcon(const QString &path)
{
    // On failure the tile keeps its current icon.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // Only the header is read here; the first frame is decoded when the picture is first
    // painted (a tile scrolled out of sight costs nothing).
    const QSize picture = GifPictureSize(path);
    if (picture.isEmpty())
        return false;
    auto *movie = new QMovie(path, QByteArrayLiteral("gif"), this);
    movie->setSpeed(100);
    // The label lets go of the old movie before it is deleted.
    if (m_movie) {
        imEffect->setMovie(nullptr);
        delete m_movie;
    }
    m_movie = movie;
    imEffect->setMovie(m_movie);
    // The icon box takes the picture's width and is centred: a 128-pixel picture on a 196-pixel
    // tile starts at 34, and the height stays 64.
    imEffect->setGeometry((width() - picture.width()) / 2, IconTop, picture.width(), IconHeight);
    // A tile already hovered plays its new icon at once.
    if (m_hovered)
        m_movie->start();
    return true;
}

bool TfrmEffect::IconAnimating() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

void TfrmEffect::FitHeight()
{
    // From the tile's own width: a hidden tile's parts are laid out only when it is shown.
    const QFontMetrics metrics(lbDescription->font());
    const int lines = DescriptionLineCount(lbDescription->text(), lbDescription->font(), width() - 2 * DescriptionLeft);
    // Line height times lines, plus the room above and below: 3 lines of 13 pixels give 39 + 94 +
    // 10 = 143.
    resize(width(), metrics.height() * lines + DescriptionTop + HeightBelowDescription);
    LayoutParts();
}

void TfrmEffect::FrameClick()
{
    setFocus(Qt::MouseFocusReason);
    if (OnTileClick)
        OnTileClick(EffectNumber, PresetIndex);
}

void TfrmEffect::FrameResize()
{
    // The bottom-right gradient corner stays GradientInset inside each edge.
    Vertices[1].x = width() - GradientInset;
    Vertices[1].y = height() - GradientInset;
}

void TfrmEffect::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Every resize, FitHeight's included, moves the parts and the gradient corner.
    LayoutParts();
}

void TfrmEffect::LayoutParts()
{
    const int w = width();
    const int h = height();
    PB->setGeometry(0, 0, w, h);
    lbTitle->setGeometry(TitleLeft, TitleTop, w - 2 * TitleLeft, TitleHeight);
    // The description fills down to 4 pixels above the bottom, never to a negative height.
    lbDescription->setGeometry(DescriptionLeft, DescriptionTop, w - 2 * DescriptionLeft, std::max(0, h - DescriptionTop - 4));
    // Without a movie the icon box keeps its constructor geometry.
    if (m_movie)
        imEffect->move((w - imEffect->width()) / 2, IconTop);
    FrameResize();
}

void TfrmEffect::PBPaint(QWidget *box)
{
    QPainter painter(box);
    const int w = box->width();
    const int h = box->height();
    const QRect line(FrameLineInset, FrameLineInset, w - 2 * FrameLineInset, h - 2 * FrameLineInset);
    if (line.isEmpty())
        return;
    // The frame colour fills the inset rectangle, then black covers all but its one-pixel edge.
    painter.fillRect(line, ColorOfValue(FrameColor));
    painter.fillRect(line.adjusted(1, 1, -1, -1), Qt::black);
    // Vertical gradient from the top corner's colour to the bottom corner's, row by row in
    // 16-bit channels.
    const int top = Vertices[0].y;
    const int rows = Vertices[1].y - top;
    const int columns = Vertices[1].x - Vertices[0].x;
    if (rows <= 0 || columns <= 0)
        return;
    // Linear in 16-bit channels over rows - 1 steps, so the first row is the top colour and the
    // last row the bottom colour; one row avoids dividing by zero. With three rows from 0x3D00 to
    // 0x6600, the middle row is 0x5180, drawn as 0x51.
    auto channel = [rows](uint16_t a, uint16_t b, int row) {
        if (rows == 1)
            return a >> 8;
        return static_cast<int>((int64_t(a) * (rows - 1 - row) + int64_t(b) * row) / (rows - 1)) >> 8;
    };
    for (int row = 0; row < rows; ++row) {
        const QColor colour(channel(Vertices[0].Red, Vertices[1].Red, row), channel(Vertices[0].Green, Vertices[1].Green, row),
                            channel(Vertices[0].Blue, Vertices[1].Blue, row));
        painter.fillRect(Vertices[0].x, top + row, columns, 1, colour);
    }
}

void TfrmEffect::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    ShowHoverColors();
}

void TfrmEffect::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    ShowNormalColors();
}

bool TfrmEffect::eventFilter(QObject *watched, QEvent *event)
{
    // Every part of the tile sets the hover colours again when the mouse comes onto it.
    if (event->type() == QEvent::Enter)
        ShowHoverColors();
    else if (event->type() == QEvent::Paint && watched == imEffect && m_movie && m_movie->currentFrameNumber() < 0)
        m_movie->jumpToFrame(0);
    // The event goes on as usual, so the parts still paint and react.
    return QWidget::eventFilter(watched, event);
}

void TfrmEffect::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms a click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TfrmEffect::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press and a left release inside the tile; releasing outside cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        FrameClick();
}
