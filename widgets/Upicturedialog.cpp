/*
 * Keeps the folder of the last picture opened during the run and starts the next open-file dialog
 * there, else in the data module's documents folder; a cancel leaves the folder unchanged.
 */
#include "widgets/Upicturedialog.h"

#include "app/Udialogs.h"
#include "app/Udm.h"
#include "model/Ulngstrings.h"

#include <QFileInfo>

namespace {

// Folder of the last picture chosen during this run.
QString &LastPictureFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString RunOpenPictureDialog(QWidget *parent)
{
    TFileDialogRequest request;
    request.filter = Msg(MsgPictureFileFilter);
    request.folder = LastPictureFolder();
    if (request.folder.isEmpty() && DM)
        request.folder = DM->DocumentsFolder;
    const QString file = Dialogs().OpenFile(parent, request);
    if (!file.isEmpty())
        LastPictureFolder() = QFileInfo(file).absolutePath();
    return file;
}
