#pragma once
// The effect settings panel: for the chosen effect one group box per adjustable setting (in
// the order of the settings' keys), each holding the selector frame of the setting's kind.
// Every change the user makes is written at once into the effect's settings, where the
// generator reads them, and announced through OnChange (sender: the selector that changed).
//
// Values live in the effect's settings, not in the panel: a value once chosen is shown again
// at the next build, except a list of more than three choices (it restarts at its middle
// item) and the move method (it restarts at its first choices). Building reports no change.
// A list with no item selected (a stored value that is not among three or fewer choices)
// leaves its setting's value as it is.
//
// Use by the main window:
//   panel->OnChange = [this](QObject *) { RegeneratePreview(false); };
//   panel->BuildForEffect(&DM->Generator.Effects[k]);   // after the stripe choices are set
//   height = panel->RequiredHeight;                      // never lowered
//   panel->RefreshCaptions();                            // after a language change
//
// The effect must outlive its build: the panel keeps a pointer to it (the generator's
// catalogue, built once).

#include "editors/panels/Usettingselector.h"
#include "model/Uteffect.h"

#include <QVariant>
#include <QWidget>

#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class TFlowLayout;

// The strip counts offered for a display side of `pixels` pixels: every count that gives
// strips of whole pixels at least 8 wide, the largest count first and 1 last, followed by
// one 0 element that is not offered (choices are read below their upper bound).
// 96 gives 12, 8, 6, 4, 3, 2, 1, 0.
QVariant StripeCountChoices(int pixels);

class TfEffectSettings : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    using TChangeEvent = std::function<void(QObject *sender)>;

    // A setting the last build shows.
    struct TShownSetting
    {
        std::string key;
        QGroupBox *box = nullptr;
        TSettingSelector *selector = nullptr; // none for a kind the panel does not know
        int selectorWidth = 0;                // the selector's own width
    };

    explicit TfEffectSettings(QWidget *parent = nullptr);
    ~TfEffectSettings() override;

    // Shows the settings of the effect (null: none); the previous build is removed first.
    void BuildForEffect(TEffect *effect);
    // Writes every selector's value into its setting and announces the change (bound to
    // every selector's OnChange).
    void ApplyValues(QObject *sender);
    // The captions in the current language.
    void RefreshCaptions();
    // Removes what the last build made. RequiredHeight stays.
    void ClearSelectors();

    const std::vector<TShownSetting> &Shown() const { return m_shown; }

    // The largest title height + box height of the list, two-picture, scale and effect-on
    // boxes built so far; never lowered.
    int RequiredHeight = 0;
    TEffect *Effect = nullptr;
    TChangeEvent OnChange;

    QLabel *Label1 = nullptr;
    QWidget *fpPanel = nullptr;

private:
    TSettingSelector *MakeSelector(TEffectSetting &setting, QWidget *box);
    TFlowLayout *m_flow = nullptr;
    std::vector<TShownSetting> m_shown;
};
