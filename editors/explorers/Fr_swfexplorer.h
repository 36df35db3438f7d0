#pragma once
// The Flash explorer of the main window's Flash input: the list shows folders and Flash
// movies (".swf"); the preview pane (SWF) stands for the movie chosen, on the background
// colour of the colour box (ID_SWF_LOGO over that colour). Choosing a movie sets
// SelectedFile and fires OnChange.
//
//   auto *explorer = new TfSWFExplorer(owner);
//   explorer->ApplyLanguage();                         // section "fSWFExplorer"
//   site->layout()->addWidget(explorer);
//   explorer->OnChange = [this](QObject *) { RegeneratePreview(false); };
//   explorer->BindLevelColors();                       // level colours, none chosen
//   ... explorer->SelectedFile; explorer->BackgroundColorValue();

#include "app/Ulistviewhelpers.h"
#include "editors/explorers/Fr_previewexplorer.h"

#include <functional>

class QLabel;
class TPicturePane;

class TfSWFExplorer : public TfPreviewExplorer
{
    Q_OBJECT

public:
    using TChangeEvent = std::function<void(QObject *sender)>;

    explicit TfSWFExplorer(QWidget *owner = nullptr, const QStringList *extensions = nullptr);

    // The chosen background colour; level 0 (black) while none is chosen.
    QColor BackgroundColor() const;
    // The same as the picture options store a colour (red in the low byte).
    int32_t BackgroundColorValue() const;
    // The colour box lists the 16 level colours of the data module, none chosen.
    void BindLevelColors();
    // Texts of the section "fSWFExplorer", the colour box and the list's column titles.
    void ApplyLanguage();
    // The movie the preview pane stands for.
    const QString &Movie() const { return m_movie; }

    QString SelectedFile;
    TChangeEvent OnChange;

    TPicturePane *SWF = nullptr;
    QLabel *lbSWFInfo = nullptr;
    QAction *ToolButton4 = nullptr; // separator
    TColorBox *cbBkgColor = nullptr;

protected:
    void LVChange(const QModelIndex &item);
    void cbBkgColorSelect();

private:
    QString m_movie;
};

// The colours the Flash explorer's colour box offers before the owner binds its own: the
// sixteen standard colours and four more, with their names in the current language.
QList<TColorItem> StandardColorItems();
