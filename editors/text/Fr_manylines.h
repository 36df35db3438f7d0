#pragma once
// The many-lines dialog: a list of text lines, each with its own font, size, style, level,
// alignment, spacing and motion, stacked from a chosen row downwards over a background
// (gradient, level or picture). The still preview shows the layout, with guide lines at the
// slots when asked; Generate (F9) makes the frames, one pixel of movement per frame
// (effects/Utmanylines.h), into the dialog's spot and plays them. OK always closes with OK;
// the main window appends the spot's frames (none before a generation) to the selected spot.

#include "editors/text/Ubackgroundpage.h"
#include "editors/text/Utextdialog.h"
#include "effects/Ubackgroundrenderer.h"
#include "effects/Utmanylines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>

#include <memory>

class TColorBox;
class TFontList;
class TfPreview;

class TfManyLines : public TTextDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    explicit TfManyLines(QWidget *owner = nullptr);
    ~TfManyLines() override;

    // Draws the background from the background page's controls.
    void RenderBackground();
    // The still preview: the background with the composed lines over it.
    void Refresh();
    // Guide lines over the preview when cbShowLine is checked.
    void DrawOverlay(TfPreview *sender, QImage &overlay);

    // ---- handlers ----
    void acAddLineExecute();
    void acDeleteLineExecute();
    void acLineUpExecute();
    void acLineDownExecute();
    void lvLinesSelectItem();
    void edTextChange();
    void FontChanged();
    void acTextAlignExecute(int alignment);
    void seSpaceChange();
    void cbEffectSelect();
    void seOffsetChange();
    void acGenerateExecute();

    // The selected line (-1 none).
    int SelectedLine() const;

    // ---- members ----
    TMLHolder Lines;
    TLevelFont EditFont;
    TLevelBitmap Composite;
    TLevelBitmap Background;
    TfPreview *Preview = nullptr;
    std::unique_ptr<TBackgroundPage> BackgroundPage;

    // ---- components ----
    QTabWidget *pcML = nullptr;
    QWidget *tbContent = nullptr;
    QWidget *tbBkg = nullptr;
    QListWidget *lvLines = nullptr;
    QAction *acAddLine = nullptr;
    QAction *acDeleteLine = nullptr;
    QAction *acLineUp = nullptr;
    QAction *acLineDown = nullptr;
    QLabel *Label1 = nullptr; // text
    QLineEdit *edText = nullptr;
    QLabel *Label4 = nullptr; // font
    TFontList *cbFont = nullptr;
    QAction *acFontBold = nullptr;
    QAction *acFontItalic = nullptr;
    QAction *acFontUnderline = nullptr;
    QAction *acFontStrikeOut = nullptr;
    QLabel *Label5 = nullptr; // level
    TColorBox *cbColor = nullptr;
    QLabel *Label6 = nullptr; // size
    QSpinBox *seSize = nullptr;
    QAction *acTextAlignLeft = nullptr;
    QAction *acTextAlignCenter = nullptr;
    QAction *acTextAlignRight = nullptr;
    QLabel *Label7 = nullptr; // distance
    QSpinBox *seSpace = nullptr;
    QLabel *Label8 = nullptr; // motion
    QComboBox *cbEffect = nullptr;
    QLabel *Label9 = nullptr; // text from
    QSpinBox *seOffset = nullptr;
    QCheckBox *cbShowLine = nullptr;
    QWidget *pnlBottom = nullptr;
    QAction *acGenerate = nullptr;
    QAction *acOK = nullptr;
    QAction *acCancel = nullptr;

private:
    QWidget *BuildContentPage();
    QAction *Toggle(const char *name, const QString &letter);
    // The selected line's controls show its values (no change reported).
    void ShowLine(int index);
    void EnableLineActions();

    TBackgroundRenderer m_renderer;
    bool m_showing = false; // the controls are being filled from a line
};
