#pragma once
// The simple sending window (form fStandaloneSending): the user types a text, sees it as one
// frame of the display and sends it at once to chosen displays, without touching the
// composition being edited. It keeps a one-spot composition of its own, of the edited
// composition's size, whose spot holds the current text as its one frame once the text panel
// reported its first change; the docked sending page sends that composition.
//
// The main window makes one when its page is first shown, docks it on tbInstant, applies its texts
// (ApplyLanguage), refreshes its displays after the display list changed (RefreshDisplays)
// and tells it of every new composition size (SizeChanged: the own composition takes the
// size and the frame is made again, so what it sends matches its schedule block).
//
// The text panel writes the first text record of the generator's creation settings
// (TEffectCreationHelper::Text1), which the main window's first text panel shares. Every
// frame is made from the panel's values of the moment: the content kind becomes text, the
// source is prepared from the panel, then the frame and the preview are drawn from it, so
// the frame sent is the frame shown. Values the panel refuses (an empty font size) leave the
// last frame and preview. Start is refused with message 189 while the spot has no frame.

#include <QWidget>

#include <memory>

class QSplitter;
class QTabWidget;
class TComposition;
class TSpot;
class TfPreview;
class TfSending;
class TfTextProperties;
struct TSenderSettings;

class TfStandaloneSending : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    explicit TfStandaloneSending(QWidget *owner = nullptr);
    // The sending page with the sender's settings (tests pass a fast clock).
    TfStandaloneSending(QWidget *owner, const TSenderSettings &senderSettings);
    ~TfStandaloneSending() override;

    // The text panel's change event: the one frame and the preview anew.
    void RegenerateFrames();
    void ApplyLanguage();
    void RefreshDisplays();
    // The page's Start: refused with 189 while the spot has no frame.
    void acStartExecute();
    // The edited composition's size changed: the own composition takes it, and the frame
    // is made again when there is one.
    void SizeChanged();

    const TComposition &Composition() const { return *m_composition; }
    const TSpot &Spot() const;

    QTabWidget *pcMain = nullptr;
    QWidget *tbCreating = nullptr;
    QWidget *tbSending = nullptr;
    QWidget *pTextProps = nullptr;
    QSplitter *Splitter1 = nullptr;
    TfPreview *Preview = nullptr;
    TfSending *SendingWindow = nullptr;
    TfTextProperties *TextPanel = nullptr;

private:
    void Build(const TSenderSettings &senderSettings);
    void TakeSize();

    std::unique_ptr<TComposition> m_composition;
};
