#pragma once
// The file-system side of the explorers: one QFileSystemModel of the whole file system
// (hidden entries left out) and two views of it, the folders of the tree and the filtered
// entries of the list. Both views read the same model, so a folder is listed once and
// changes on disk show in both.

#include <QAbstractFileIconProvider>
#include <QCollator>
#include <QIcon>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QStringList>

// Whether the list shows an entry: folders always; a file when its extension, lower-cased
// with its dot, is among `extensions` (compared without regard to case), or when the list
// of extensions is empty.
bool ExplorerAcceptsEntry(const QStringList &extensions, const QString &fileName, bool isFolder);

// Names in natural order: runs of digits by their value ("img2" before "img10"), the rest by
// the collator. Negative, 0 or positive.
int NaturalCompare(const QString &a, const QString &b, const QCollator &collator);

// The folders of the model, for the folder tree.
class TFolderProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit TFolderProxy(QFileSystemModel *model, QObject *parent = nullptr);

    QFileSystemModel *FileModel() const { return m_model; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QFileSystemModel *m_model;
};

// Folders and the files of the accepted extensions, folders first, then by the sort column:
// names in natural order without regard to case ("img2" before "img10"), sizes, kinds or
// dates. The column titles and kinds come from the message table; sizes and dates are
// written as the language writes them (app/Ulanguagefilemodel.h).
class TExplorerListProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit TExplorerListProxy(QFileSystemModel *model, QObject *parent = nullptr);

    QFileSystemModel *FileModel() const { return m_model; }

    void SetExtensions(const QStringList &extensions);
    const QStringList &Extensions() const { return m_extensions; }

    bool IsFolder(const QModelIndex &index) const;
    QString FilePath(const QModelIndex &index) const;
    // The list's index of a path (invalid when the model does not hold it).
    QModelIndex IndexOf(const QString &path) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The column titles, kinds, sizes and dates are read again (after a change of language).
    void RefreshTexts();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QFileSystemModel *m_model;
    QStringList m_extensions;
    QCollator m_collator;
};

// The kind of an entry as the details view shows it: the folder message for a folder, else
// the file message filled with the upper-cased extension ("PNG file").
QString ExplorerKindText(const QString &fileName, bool isFolder);

// The pictures of the entries: the style's folder, drive and file icons, made once on the
// user-interface thread (the model asks for them on its own thread too).
class TExplorerIconProvider : public QAbstractFileIconProvider
{
public:
    TExplorerIconProvider();
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo &info) const override;

private:
    QIcon m_folder;
    QIcon m_file;
    QIcon m_drive;
};

// Makes the model the explorers share: the whole file system, folders and files, hidden
// entries left out, read-only.
QFileSystemModel *NewExplorerFileModel(QObject *parent);
