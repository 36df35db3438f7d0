#pragma once
// Texts as the user sees them, for the window tests:
// - TTextCapture: the texts a widget draws, as it draws them: a paint device whose engine
//   keeps the text of every drawText and draws nothing. For texts that only a painter shows
//   (a delegate's row, a painted caption), read as strings instead of guessed from pixels.
// - WrappedLines: where a word-wrapped label breaks its text at a given width, laid out as
//   the label lays out a plain text.
//
//   vx5test::TTextCapture capture(view->viewport()->size());
//   view->viewport()->render(&capture);
//   EXPECT_TRUE(capture.Texts().contains("Frame: 4"));
//   for (const auto &[start, length] : vx5test::WrappedLines(*label, 120)) ...

#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>
#include <QStringList>
#include <QTextItem>
#include <QTextLayout>

#include <utility>
#include <vector>

namespace vx5test {

class TTextCapture : public QPaintDevice
{
public:
    explicit TTextCapture(QSize size) : m_size(size), m_engine(*this) {}
    ~TTextCapture() override = default;

    // Every text drawn so far, in drawing order.
    const QStringList &Texts() const { return m_texts; }

    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    class TEngine : public QPaintEngine
    {
    public:
        explicit TEngine(TTextCapture &device) : QPaintEngine(QPaintEngine::AllFeatures), m_device(device) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override { m_device.m_texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }

    private:
        TTextCapture &m_device;
    };

    QSize m_size;
    mutable TEngine m_engine;
    QStringList m_texts;
};

// The lines (start and length in the text) of a word-wrapped label's plain text in `width`
// pixels.
inline std::vector<std::pair<qsizetype, qsizetype>> WrappedLines(const QLabel &label, int width)
{
    // A line break of the text ends a line, as the painter makes it do.
    QString text = label.text();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, label.font());
    QTextOption option(label.alignment());
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    std::vector<std::pair<qsizetype, qsizetype>> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

} // namespace vx5test
