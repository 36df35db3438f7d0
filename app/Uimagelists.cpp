/*
 * Cuts each named image list from one embedded strip into equal cells on first demand, sized by
 * the list's name, and hands the cells out as images, pixmaps or icons. It also maps the four
 * display formats to their picture paths.
 */
#include "app/Uimagelists.h"


namespace {

// Cell sizes of the lists, by name (the wide lists do not say theirs in their name).
QSize CellSizeOf(const QString &name)
{
    // Exact names are tested first and the rest by prefix, so il64x32Disabled gets 96 x 32 and
    // il16x16Std gets 16 x 16. An unknown name gives an empty size, and Images() then leaves that
    // list empty.
    if (name == QLatin1String("ilImageFill"))
        return {64, 41};
    if (name == QLatin1String("ilFill"))
        return {25, 16};
    if (name.startsWith(QLatin1String("il64x32")))
        return {96, 32};
    if (name.startsWith(QLatin1String("il12x12")))
        return {12, 12};
    if (name.startsWith(QLatin1String("il16x16")))
        return {16, 16};
    if (name.startsWith(QLatin1String("il24x24")))
        return {24, 24};
    if (name.startsWith(QLatin1String("il32x32")))
        return {32, 32};
    if (name.startsWith(QLatin1String("il48x48")))
        return {48, 48};
    return {};
}

} // namespace

TImageList::TImageList(const QString &name) : m_name(name), m_size(CellSizeOf(name)) {}

const std::vector<QImage> &TImageList::Images() const
{
    if (m_loaded || m_name.isEmpty())
        return m_images;
    // The flag is set before any check, so a missing or misshapen strip is tried only once and the
    // list stays empty afterwards.
    m_loaded = true;
    const QImage strip(QStringLiteral(":/images/IL_%1.png").arg(m_name));
    // The strip must be exactly one cell high, or no cells are cut.
    if (strip.isNull() || m_size.isEmpty() || strip.height() != m_size.height())
        return m_images;
    // Leftover columns are dropped: a 400-pixel strip of 96-pixel cells gives 4 cells and ignores
    // the last 16 pixels.
    const int count = strip.width() / m_size.width();
    m_images.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        m_images.push_back(strip.copy(i * m_size.width(), 0, m_size.width(), m_size.height()));
    return m_images;
}

QImage TImageList::Image(int index) const
{
    // Count() goes through Images(), so this first bounds check is what loads and cuts the strip.
    if (index < 0 || index >= Count())
        return QImage();
    return Images()[static_cast<size_t>(index)];
}

QPixmap TImageList::Pixmap(int index) const
{
    return QPixmap::fromImage(Image(index));
}

QIcon TImageList::Icon(int index, const TImageList *disabledTwin) const
{
    QIcon icon;
    const QImage image = Image(index);
    if (image.isNull())
        return icon;
    icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal);
    // The twin adds a Disabled state only where it has a non-null picture at the same index;
    // otherwise Qt derives the disabled look.
    if (disabledTwin) {
        const QImage disabled = disabledTwin->Image(index);
        if (!disabled.isNull())
            icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
    }
    return icon;
}

TImageLists::TImageLists()
    : il16x16Std(QStringLiteral("il16x16Std")), il16x16(QStringLiteral("il16x16")),
      il16x16Disabled(QStringLiteral("il16x16Disabled")), il24x24Std(QStringLiteral("il24x24Std")),
      il32x32(QStringLiteral("il32x32")), il32x32Disabled(QStringLiteral("il32x32Disabled")),
      il32x32Std(QStringLiteral("il32x32Std")), il48x48Std(QStringLiteral("il48x48Std")),
      ilImageFill(QStringLiteral("ilImageFill")), il64x32(QStringLiteral("il64x32")),
      il64x32Disabled(QStringLiteral("il64x32Disabled"))
{
}

// Any format outside 0..3 gives an empty path.
QString DisplayFormatResource(int format)
{
    switch (format) {
    case 0:
        return QStringLiteral(":/images/ID_FORMAT_RECT.png");
    case 1:
        return QStringLiteral(":/images/ID_FORMAT_RECT_TWO_SIDED.png");
    case 2:
        return QStringLiteral(":/images/ID_FORMAT_CROSS.png");
    case 3:
        return QStringLiteral(":/images/ID_FORMAT_CROSS_TWO_SIDED.png");
    default:
        return QString();
    }
}
