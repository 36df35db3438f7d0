#pragma once
// Sizes and dates of Qt's file-system model in the program's language. QFileSystemModel
// writes its size and date columns in the system's formats (QLocale::system()), which the
// program's language does not change; these write them as the language does (the default
// locale, UseLanguageInQt in app/Umsgroutines.h): "4.06 KiB" and "14/12/2026 05:38" in
// English, "4,06 Kio" in French, "4,06 KiB" and "14.12.2026 05:38" in Polish. Every view of
// such a model shows them through these: the explorers' lists and Qt's file dialogs.

#include <QIdentityProxyModel>
#include <QVariant>

class QFileDialog;
class QFileSystemModel;
class QModelIndex;

// QFileSystemModel's columns.
enum eFileModelColumn { FileModelName = 0, FileModelSize = 1, FileModelKind = 2, FileModelDate = 3 };

// What the model shows for an index of its size or date column, in the language's formats: an
// entry's size (none for a folder), its last change in the language's short form. Other
// columns as the model shows them.
QVariant LanguageFileModelText(const QFileSystemModel &model, const QModelIndex &index);

// A file-system model seen through LanguageFileModelText; the rest as the model has it.
class TLanguageFileModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit TLanguageFileModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

// Makes a Qt file dialog show its entries through TLanguageFileModel. A dialog of the
// desktop, which shows no model of ours, is left as it is.
void UseLanguageFileModel(QFileDialog &dialog);
