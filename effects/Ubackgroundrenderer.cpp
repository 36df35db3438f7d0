/*
 * Draws a background look (a gradient, one level, or a picture file placed by PicturePlacement and
 * turned into levels) into a level bitmap. Render copies the last result when nothing changed;
 * otherwise it fills the target and, for pictures, calls RenderPicture. RenderPicture loads the
 * file through Picture, which is checked against the file's path, time of change and size. The
 * loaded picture and the last drawn background are kept between calls.
 */
#include "effects/Ubackgroundrenderer.h"

#include "effects/Uteffectgenerator.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>

TBackgroundLook BackgroundLookOf(const TEffectBackgroundOptions &options)
{
    TBackgroundLook look;
    look.Kind = options.Kind;
    look.GradientFrom = options.Color1;
    look.GradientTo = options.Color2;
    look.Vertical = options.GradientDirection == 1;
    look.Color = options.Color1;
    look.PicturePath = options.Image.Path;
    look.Placement = options.Image.DisplayMode;
    look.PictureFill = options.Color1;
    return look;
}

std::vector<TRect> PicturePlacement(uint8_t placement, int width, int height, int pictureWidth, int pictureHeight)
{
    std::vector<TRect> rects;
    // Without this guard, a picture of zero pixels would keep the tile loops below from ever
    // advancing.
    if (width <= 0 || height <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return rects;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    switch (placement) {
    case idmFitHeight: {
        const float extent = ScaledLength(h / static_cast<float>(pictureHeight), pictureWidth);
        // The extent may be wider than the display: a display 200 wide and an extent of 300 give x
        // = -50, a rectangle from -50 to 250 that is cut on both sides.
        const int x = static_cast<int>((w - extent) * 0.5f);
        rects.emplace_back(x, 0, x + static_cast<int>(extent), height);
        break;
    }
    case idmFitWidth: {
        const float extent = ScaledLength(w / static_cast<float>(pictureWidth), pictureHeight);
        const int y = static_cast<int>((h - extent) * 0.5f);
        rects.emplace_back(0, y, width, y + static_cast<int>(extent));
        break;
    }
    case idmStretch:
        rects.emplace_back(0, 0, width, height);
        break;
    case idmTile:
        // A display 100 wide and a picture 40 wide give copies at 0, 40 and 80; the last copy
        // reaches to 120 and is cut.
        for (int y = 0; y < height; y += pictureHeight)
            for (int x = 0; x < width; x += pictureWidth)
                rects.emplace_back(x, y, x + pictureWidth, y + pictureHeight);
        break;
    case idmCentre: {
        // A picture larger than the display gets negative offsets here.
        const int x = (width - pictureWidth) / 2;
        const int y = (height - pictureHeight) / 2;
        rects.emplace_back(x, y, x + pictureWidth, y + pictureHeight);
        break;
    }
    default:
        break;
    }
    return rects;
}

void TBackgroundRenderer::Forget()
{
    // A null picture makes PictureFresh false, so the file is read again; sizes of -1 match no
    // display of zero or more pixels.
    m_picture = QImage();
    m_path.clear();
    m_modified = QDateTime();
    m_fileSize = -1;
    m_lastWidth = -1;
    m_lastHeight = -1;
}

bool TBackgroundRenderer::PictureFresh(const QString &path) const
{
    const QFileInfo info(path);
    return !m_picture.isNull() && path == m_path && info.exists() && info.lastModified() == m_modified
           && info.size() == m_fileSize;
}

bool TBackgroundRenderer::Picture(const QString &path)
{
    // The time and size are read before loading, and later freshness checks compare against these
    // values.
    const QFileInfo info(path);
    if (PictureFresh(path))
        return true;
    // Forgetting first means a failed load leaves behind no old picture that could pass for this
    // path.
    Forget();
    ePictureError why = ePictureError::None;
    QImage picture;
    if (!LoadPictureFile(picture, path, &why)) {
        m_problem = TPictureProblem{path, why};
        return false;
    }
    m_picture = picture.convertToFormat(QImage::Format_RGB32);
    if (m_picture.isNull()) {
        m_problem = TPictureProblem{path, ePictureError::TooLarge};
        return false;
    }
    // The path is recorded only on success, so PictureFresh stays false after any failure.
    m_path = path;
    m_modified = info.lastModified();
    m_fileSize = info.size();
    return true;
}

bool TBackgroundRenderer::RenderPicture(const TBackgroundLook &look, int width, int height, TLevelBitmap &target)
{
    const uint8_t fill = LevelOfColor(look.PictureFill);
    target.Fill(fill);
    if (look.PicturePath.isEmpty())
        return true;
    if (!Picture(look.PicturePath))
        return false;

    const std::vector<TRect> rects =
        PicturePlacement(look.Placement, width, height, m_picture.width(), m_picture.height());
    const TRect display(0, 0, width, height);
    // The placed picture in screen colours over black; black adds no error to the diffusion.
    QImage scratch(width, height, QImage::Format_RGB32);
    if (scratch.isNull()) {
        m_problem = TPictureProblem{look.PicturePath, ePictureError::TooLarge};
        return false;
    }
    scratch.fill(Qt::black);
    {
        QPainter painter(&scratch);
        // Tile and centre draw the whole picture at each rectangle's corner and let the painter
        // clip it.
        const bool scaled = look.Placement == idmFitHeight || look.Placement == idmFitWidth || look.Placement == idmStretch;
        for (const TRect &r : rects) {
            const TRect visible = r.Intersected(display);
            if (visible.IsEmpty())
                continue;
            if (!scaled) {
                painter.drawImage(r.left, r.top, m_picture);
                continue;
            }
            // Only the part of the picture that shows is scaled (a picture fitted to the
            // height may be far wider than the display), averaged over each pixel's area.
            const double fx = static_cast<double>(m_picture.width()) / r.Width();
            // fx and fy are picture pixels per display pixel. A picture 800 wide in a rectangle
            // from -100 to 300, on a display 200 wide, gives fx 2, sx 200 and sw 400, so picture
            // columns 200 to 600 are scaled to the 200 visible columns.
            const double fy = static_cast<double>(m_picture.height()) / r.Height();
            const int sx = static_cast<int>((visible.left - r.left) * fx);
            const int sy = static_cast<int>((visible.top - r.top) * fy);
            // At least one pixel is copied, and the copy never reaches past the picture's edge.
            const int sw = std::max(1, std::min(m_picture.width() - sx, static_cast<int>(std::ceil(visible.Width() * fx))));
            const int sh = std::max(1, std::min(m_picture.height() - sy, static_cast<int>(std::ceil(visible.Height() * fy))));
            const QImage part = m_picture.copy(sx, sy, sw, sh)
                                    .scaled(visible.Width(), visible.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            painter.drawImage(visible.left, visible.top, part);
        }
    }
    if (!m_converter.Convert(scratch, m_converted, true)) {
        m_problem = TPictureProblem{look.PicturePath, ePictureError::TooLarge};
        return false;
    }
    // Only the placed rectangles are copied from the converted image, so the black around them
    // never reaches the target and the fill level stays exact there.
    for (const TRect &r : rects) {
        const TRect visible = r.Intersected(display);
        if (!visible.IsEmpty())
            target.Copy(visible.left, visible.top, visible.Width(), visible.Height(), m_converted, visible.left, visible.top);
    }
    return true;
}

bool TBackgroundRenderer::Render(const TBackgroundLook &look, int width, int height, TLevelBitmap &target)
{
    // The same background again (a picture only while its file is unchanged): a copy.
    const bool picture = look.Kind == bkPicture && !look.PicturePath.isEmpty();
    if (width == m_lastWidth && height == m_lastHeight && look == m_lastLook && m_lastDrawn
        && (!picture || PictureFresh(look.PicturePath))) {
        target.Assign(m_last);
        // The problem recorded with the kept draw is restored so that Problem() agrees with the
        // copy.
        m_problem = m_lastProblem;
        return true;
    }
    m_problem = TPictureProblem{};
    // Negative sizes become zero. A failed resize is reported with the look's picture path,
    // whatever the kind.
    if (!target.SetSize(std::max(0, width), std::max(0, height))) {
        m_problem = TPictureProblem{look.PicturePath, ePictureError::TooLarge};
        return false;
    }
    bool drawn = true;
    switch (look.Kind) {
    case bkGradient:
        target.GradientFill(target.ClientRect(), look.GradientFrom, look.GradientTo, look.Vertical);
        break;
    case bkSolid:
        target.Fill(LevelOfColor(look.Color));
        break;
    case bkPicture:
        drawn = RenderPicture(look, width, height, target);
        break;
    default:
        target.Fill(0);
        break;
    }
    // A background that failed is drawn again next time (the file may have come). The copy
    // is kept first: when memory runs out on the way, nothing claims it holds this one.
    m_lastDrawn = false;
    if (drawn)
        m_last.Assign(target);
    m_lastLook = look;
    m_lastWidth = width;
    m_lastHeight = height;
    m_lastProblem = m_problem;
    m_lastDrawn = drawn;
    return drawn;
}
