#pragma once
// The two-lines dialog: the display split into an upper and a lower half, each showing one
// line of text with its own font, style, alignment, level and motion (standing, entering,
// leaving, passing once or continuously, from either side). Each line is edited in a simple
// text panel; the still preview shows both lines in the LED colours the panels chose, with
// a dashed line between the halves. Generate (F9) makes the frames, one pixel of movement
// per frame (effects/Utwolines.h), into the dialog's spot and plays them; OK without frames
// warns and stays open. The main window appends the spot's frames to the selected spot.

#include "editors/text/Utextdialog.h"
#include "effects/Utwolines.h"
#include "model/Uteffect.h"

#include <QComboBox>
#include <QGroupBox>

#include <array>

class TfPreview;
class TfSimpleTextProperties;

class TfTwoLines : public TTextDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    explicit TfTwoLines(QWidget *owner = nullptr);
    ~TfTwoLines() override;

    // Applies both panels to their options and draws the still preview.
    void ApplyAndRender();
    void RenderPreview();
    // The preview's overlay: a dashed pure-green line across at half its height.
    void DrawOverlay(TfPreview *sender, QImage &overlay);

    // ---- handlers ----
    void cbMSTopLineSelect();
    void acGenerateExecute();
    void acOkExecute();

    // The lines as the generation draws them (level colours of the panels' levels).
    std::array<TTwoLinesLine, 2> Lines() const;

    // ---- members ----
    std::array<TEffectTextOptions, 2> Options;
    TfSimpleTextProperties *FirstLine = nullptr;
    TfSimpleTextProperties *SecondLine = nullptr;
    TfPreview *Preview = nullptr;

    // ---- components ----
    QWidget *pFirstLine = nullptr;
    QWidget *pSecondLine = nullptr;
    QGroupBox *Panel1 = nullptr;
    QGroupBox *Panel2 = nullptr;
    QComboBox *cbMSTopLine = nullptr;
    QComboBox *cbMSBottomLine = nullptr;
    QWidget *pnlBottom = nullptr;
    QAction *acGenerate = nullptr;
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;

private:
    QWidget *MakeLinePanel(const char *name, const char *boxName, const char *listName, QGroupBox *&box,
                           QComboBox *&list, TfSimpleTextProperties *&panel, int index, int title);

    TTwoLinesRenderer m_renderer;
};
