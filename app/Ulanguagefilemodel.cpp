/*
 * Shows a QFileSystemModel's size and date columns in the default locale's formats.
 * TLanguageFileModel is an identity proxy that, for the display role only, maps the index to its
 * source and asks LanguageFileModelText. Other roles, and a source that is not a QFileSystemModel,
 * pass through unchanged. UseLanguageFileModel puts the proxy on a file dialog.
 */
#include "app/Ulanguagefilemodel.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>

QVariant LanguageFileModelText(const QFileSystemModel &model, const QModelIndex &index)
{
    switch (index.column()) {
    case FileModelSize:
        if (!model.isDir(index))
            return QLocale().formattedDataSize(model.size(index));
        break;
    case FileModelDate: {
        const QDateTime changed = model.lastModified(index);
        if (changed.isValid())
            return QLocale().toString(changed, QLocale::ShortFormat);
        break;
    }
    default:
        break;
    }
    // A folder's size, an invalid date and every other column keep the model's own text.
    return model.data(index, Qt::DisplayRole);
}

TLanguageFileModel::TLanguageFileModel(QObject *parent) : QIdentityProxyModel(parent)
{
}

QVariant TLanguageFileModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole)
        if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel()))
            return LanguageFileModelText(*files, mapToSource(index));
    return QIdentityProxyModel::data(index, role);
}

void UseLanguageFileModel(QFileDialog &dialog)
{
    // The dialog gives the proxy its own model and takes it as a child.
    dialog.setProxyModel(new TLanguageFileModel(&dialog));
}
