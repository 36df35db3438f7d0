#pragma once
// The effect tile: the clickable tile the main window shows for every effect, for every
// preset of the chosen effect and for every special-frame kind. A dark panel with a bold
// title, an animated picture and a wrapped description; it turns red while the mouse is
// over any part of it and reports a click with the two numbers it stands for.
//
// The owner places the tile (position, width, component name), sets the two numbers, the
// click event, the texts (SetTitle, SetDescription), loads the icon (LoadIcon) and calls
// FitHeight after the description and after a language change. The colour scheme may be
// replaced (special tiles); ShowNormalColors then makes it current.
//
// The geometry is the tile's behaviour: 197 x 164 at first; the title at (5, 8), 187 x 13;
// the picture at (34, 24), 128 x 64; the description at (5, 94), 187 x 66, growing with the
// tile; the frame line 4 pixels inside the edges and the gradient 5 pixels inside.

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QMovie;
class QFont;

// A gradient corner: 16-bit colour channels, of which the high byte is the 8-bit value.
struct TTriVertex
{
    int x = 0;
    int y = 0;
    uint16_t Red = 0;
    uint16_t Green = 0;
    uint16_t Blue = 0;
    uint16_t Alpha = 0;

    QColor Color() const;
};

// The corners of the one gradient rectangle: indices into the vertices.
struct TGradientRect
{
    uint32_t UpperLeft = 0;
    uint32_t LowerRight = 1;
};

// Icon files beside the program (gfx/): of an effect's preset, by the entry's key and the
// 0-based preset index ("<Key>-<index + 1>.gif"), and of a special-frame tile by its kind
// 0..4 ("eefFrmSpec-<kind + 1>.gif").
QString EffectIconPath(const QString &key, int presetIndex);
QString SpecialIconPath(int kind);

// Lines of a tile description: the words (separated by spaces and control characters; a
// double-quoted run is one word) laid one after another, each followed by a space, a new
// line started when the line reaches the width; plus one line per line break of the text.
int DescriptionLineCount(const QString &text, const QFont &font, int width);

// The painted background of the tile (a paint box filling it).
class TTilePaintBox : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    std::function<void(QWidget *)> OnPaint;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TfrmEffect : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    // The click: the effect number and preset index of the tile, by reference.
    using TTileClick = std::function<void(int &effectNumber, int &presetIndex)>;

    static constexpr int DefaultWidth = 197;
    static constexpr int DefaultHeight = 164;
    static constexpr int GradientInset = 5;

    explicit TfrmEffect(QWidget *parent = nullptr);
    ~TfrmEffect() override;

    // Height so that the whole description fits: line height x DescriptionLineCount +
    // the description's top + 10.
    void FitHeight();
    // Makes the normal colours current (after the owner replaced the scheme; then repaint).
    void ShowNormalColors();
    // Makes the hover colours current and animates the picture (the mouse is over the tile).
    void ShowHoverColors();
    bool IsHovered() const { return m_hovered; }

    // Texts of the tile. A description's CR LF pairs are line breaks.
    void SetTitle(const QString &title);
    void SetDescription(const QString &description);
    // Loads the animated GIF picture of the file and centres the picture horizontally, as
    // wide as the picture. False, and the tile left without picture, when the file does not
    // exist or is no GIF. The first frame is decoded when the picture is first painted.
    bool LoadIcon(const QString &path);
    // The picture is animating (only while the mouse is over the tile).
    bool IconAnimating() const;
    bool HasIcon() const { return m_movie != nullptr; }

    // Runs the click as the user's click does.
    void FrameClick();

    int EffectNumber = 0;
    int PresetIndex = 0;
    TTileClick OnTileClick;

    // The colour scheme.
    TTriVertex NormalTop;
    TTriVertex HoverTop;
    TTriVertex NormalBottom;
    TTriVertex HoverBottom;
    int32_t NormalFrameColor = 0; // colour values: red in the low byte
    int32_t HoverFrameColor = 0;

    // Working state: the two corners of the gradient with their current colours.
    TTriVertex Vertices[2];
    TGradientRect GradientRect;
    int32_t FrameColor = 0;

    // Components.
    TTilePaintBox *PB = nullptr;
    QLabel *lbTitle = nullptr;
    QLabel *imEffect = nullptr;
    QLabel *lbDescription = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PBPaint(QWidget *box);
    void FrameResize();
    // The parts follow the tile's size (the description anchored on all sides).
    void LayoutParts();
    void SetCurrentColors(const TTriVertex &top, const TTriVertex &bottom, int32_t frame);
    void StopIcon();

    QMovie *m_movie = nullptr;
    QString m_description;
    bool m_hovered = false;
    bool m_pressed = false;
};
