#pragma once
// The simple text properties panel: one line of text with its font face, style bits,
// alignment and brightness level, the level shown in the colours of the LED type the user
// picks. It is bound to a text options record of its user, writes the style and the
// alignment into it at once and the rest on ApplyToOptions, and reports every edit through
// OnChange. The two-lines dialog docks one per line.
//
// Alignment is stored as the middle row of the 3 x 3 placement grid: 1 left, 4 centre,
// 7 right. The text colour written is the chosen level's colour in the chosen LED scheme;
// the user of the panel reads the level itself from Level().

#include "app/Ulistviewhelpers.h"
#include "model/Ulngstrings.h"
#include "model/Uteffect.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include <functional>

class TFontList;

class TfSimpleTextProperties : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    explicit TfSimpleTextProperties(QWidget *owner = nullptr);

    // Binds the record the panel writes (not owned; null unbinds).
    void SetOptions(TEffectTextOptions *options) { m_options = options; }
    // Writes text, text colour and font name into the bound record: ecOK, or ecDataError
    // when no record is bound.
    eErrorCode ApplyToOptions();
    void SetTitle(const QString &title);
    // Enables or disables the three alignment actions (the alignment keeps its value).
    void SetAlignmentEnabled(bool enabled);

    // The level chosen, 0..15.
    int Level() const;
    // The LED colour scheme chosen, 0..5.
    int Scheme() const { return m_scheme; }

    // Called with the control that changed, after every edit.
    std::function<void(QObject *sender)> OnChange;

    // Components (objectNames as the language file names them).
    QLabel *lbText;
    QLineEdit *edText;
    QLabel *lbCharCount;
    TFontList *cbFont;
    TColorBox *cbColor;
    TColorBox *cbColorScheme;
    QAction *acFontBold;
    QAction *acFontItalic;
    QAction *acFontUnderline;
    QAction *acFontStrikeOut;
    QAction *acAlignLeft;
    QAction *acAlignCenter;
    QAction *acAlignRight;
    QAction *acOpenFile;

private:
    void FireChange(QObject *sender);
    void UpdateCharCount();
    void SetStyleBit(uint8_t bit, bool on, QObject *sender);
    void SetAlignment(uint8_t placement, QObject *sender);
    void SchemeChanged();
    void OpenFile();
    QAction *MakeAction(const char *name, bool checkable);
    QToolButton *ButtonFor(QAction *action);

    TEffectTextOptions *m_options = nullptr;
    int m_scheme = 0;
};
