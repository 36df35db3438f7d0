#pragma once
// The counting dialog: one-second frames that count numbers (1, 2, 3, ...) or time in
// seconds (00:00:00, 00:00:01, ...), upwards or downwards, in a chosen font and level over a
// chosen background. The preview shows a sample ("123" or "01:00:00") while the user edits;
// Generate (F9) checks the value (effects/Ucounting.h), makes the frames into Frames, moves
// them into the dialog's spot and plays them. The main window appends the spot's frames to
// the selected spot when the dialog closes with OK.

#include "editors/text/Ubackgroundpage.h"
#include "editors/text/Utextdialog.h"
#include "effects/Ubackgroundrenderer.h"
#include "effects/Ucounting.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <memory>
#include <vector>

class TColorBox;
class TFontList;
class TfImageChooser;
class TfPreview;

class TfCounting : public TTextDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    explicit TfCounting(QWidget *owner = nullptr);
    ~TfCounting() override;

    void RenderBackground();
    void RenderSample();
    // The font of the texts: the face of cbFont in the level of cbColor (its size is fitted).
    TLevelFont TextFont() const;
    eCountingKind Kind() const;

    // ---- handlers ----
    void cbCountTypeSelect();
    void acGenerateExecute();

    // ---- members ----
    TLevelBitmap Background;
    TfPreview *Preview = nullptr;
    TfImageChooser *Chooser = nullptr;
    std::vector<TFrm> Frames;
    std::unique_ptr<TBackgroundPage> BackgroundPage;

    // ---- components ----
    QTabWidget *pcML = nullptr;
    QWidget *tbContent = nullptr;
    QWidget *tbBkg = nullptr;
    QLabel *Label1 = nullptr;  // counting (up or down)
    QLabel *Label4 = nullptr;  // counting type
    QLabel *Label5 = nullptr;  // font
    QLabel *Label6 = nullptr;  // text colour
    QLabel *Label11 = nullptr; // value
    QComboBox *cbCountType = nullptr;
    QLineEdit *edValue = nullptr;
    QComboBox *cbCountUpDown = nullptr;
    TColorBox *cbColor = nullptr;
    TFontList *cbFont = nullptr;
    QWidget *pnlBottom = nullptr;
    QPushButton *Button1 = nullptr; // acCancel
    QPushButton *Button2 = nullptr; // acOK
    QPushButton *Button3 = nullptr; // acGenerate
    QAction *acOK = nullptr;
    QAction *acCancel = nullptr;
    QAction *acGenerate = nullptr;

private:
    QWidget *BuildContentPage();

    TBackgroundRenderer m_renderer;
    TCountingRenderer m_counter;
};
