/*
 * Puts the dialog layer on Qt and keeps the process-wide layer that every caller reaches through
 * Dialogs(). Message boxes turn the OR of TDialogButton bits into Qt standard buttons and turn the
 * pressed one back through a single table. The file dialogs share one set-up helper that applies
 * the request's filter, suffix, overwrite option and proposed name. The installed layer starts
 * empty, is created as the Qt layer on first use, and InstallDialogs swaps it for another.
 */
#include "app/Udialogs.h"

#include "app/Ulanguagefilemodel.h"

#include <QFileDialog>
#include <QMessageBox>

#include <array>
#include <utility>

namespace {

// The table is read both ways: buttons are added in its order, and the pressed Qt button is looked
// up in it to get our bit.
constexpr std::array<std::pair<uint32_t, QMessageBox::StandardButton>, 7> ButtonMap = {{
    {dbOk, QMessageBox::Ok},
    {dbCancel, QMessageBox::Cancel},
    {dbYes, QMessageBox::Yes},
    {dbNo, QMessageBox::No},
    {dbAbort, QMessageBox::Abort},
    {dbRetry, QMessageBox::Retry},
    {dbIgnore, QMessageBox::Ignore},
}};

QMessageBox::Icon QtIcon(TDialogIcon icon)
{
    switch (icon) {
    case TDialogIcon::Information:
        return QMessageBox::Information;
    case TDialogIcon::Warning:
        return QMessageBox::Warning;
    case TDialogIcon::Error:
        return QMessageBox::Critical;
    case TDialogIcon::Question:
        return QMessageBox::Question;
    case TDialogIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

class TQtDialogs final : public IDialogs
{
public:
    uint32_t MessageBox(QWidget *parent, const TMessageBoxRequest &request) override
    {
        QMessageBox box(QtIcon(request.icon), request.caption, request.text, QMessageBox::NoButton, parent);
        // A request with no buttons still gets Ok, so the box can always be closed with a button.
        uint32_t buttons = request.buttons == dbNone ? uint32_t(dbOk) : request.buttons;
        for (const auto &[ours, qt] : ButtonMap) {
            if (buttons & ours)
                box.addButton(qt);
        }
        for (const auto &[ours, qt] : ButtonMap) {
            if (request.defaultButton == ours)
                box.setDefaultButton(qt);
        }
        box.exec();
        const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
        for (const auto &[ours, qt] : ButtonMap) {
            if (pressed == qt)
                return ours;
        }
        // Reached when no mapped button was pressed. Yes|No gives dbNo, Yes|No|Cancel gives
        // dbCancel, and Ok alone gives dbCancel.
        return (buttons & dbCancel) || !(buttons & dbNo) ? uint32_t(dbCancel) : uint32_t(dbNo);
    }

    TQuestionAnswer Question(IQuestionForm &form) override
    {
        TQuestionAnswer answer;
        // The check box is read only after the modal run, so the answer holds the state the user
        // left it in.
        answer.yes = form.ExecModal();
        answer.checkBoxChecked = form.CheckBoxChecked();
        return answer;
    }

    QString OpenFile(QWidget *parent, const TFileDialogRequest &request) override
    {
        const QStringList files = Run(parent, request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
        return files.isEmpty() ? QString() : files.first();
    }

    QStringList OpenFiles(QWidget *parent, const TFileDialogRequest &request) override
    {
        return Run(parent, request, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
    }

    QString SaveFile(QWidget *parent, const TFileDialogRequest &request) override
    {
        const QStringList files = Run(parent, request, QFileDialog::AcceptSave, QFileDialog::AnyFile);
        return files.isEmpty() ? QString() : files.first();
    }

    QString ChooseFolder(QWidget *parent, const QString &caption, const QString &folder) override
    {
        QFileDialog dialog(parent, caption, folder);
        UseLanguageFileModel(dialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        // value(0) gives an empty string when nothing is selected, which matches the cancelled
        // result.
        return dialog.selectedFiles().value(0);
    }

private:
    static QStringList Run(QWidget *parent, const TFileDialogRequest &request, QFileDialog::AcceptMode accept,
                           QFileDialog::FileMode mode)
    {
        QFileDialog dialog(parent, request.caption, request.folder);
        UseLanguageFileModel(dialog);
        dialog.setAcceptMode(accept);
        dialog.setFileMode(mode);
        if (!request.filter.isEmpty()) {
            const QStringList filters = QtFileFilter(request.filter).split(QStringLiteral(";;"));
            dialog.setNameFilters(filters);
            // An index outside the converted list leaves the toolkit's own first selection.
            if (request.filterIndex >= 0 && request.filterIndex < filters.size())
                dialog.selectNameFilter(filters.at(request.filterIndex));
        }
        if (!request.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(request.defaultSuffix);
        if (!request.confirmOverwrite)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles();
    }
};

// The layer starts null. Dialogs() or InstallDialogs fills it, so the Qt layer is built only when
// first needed.
std::shared_ptr<IDialogs> &Installed()
{
    static std::shared_ptr<IDialogs> installed;
    return installed;
}

} // namespace

std::shared_ptr<IDialogs> MakeQtDialogs()
{
    return std::make_shared<TQtDialogs>();
}

IDialogs &Dialogs()
{
    std::shared_ptr<IDialogs> &installed = Installed();
    if (!installed)
        installed = MakeQtDialogs();
    return *installed;
}

std::shared_ptr<IDialogs> InstallDialogs(std::shared_ptr<IDialogs> dialogs)
{
    // The previous layer is moved out, so it is null when nothing was installed before, as the
    // header promises.
    std::shared_ptr<IDialogs> previous = std::move(Installed());
    Installed() = dialogs ? std::move(dialogs) : MakeQtDialogs();
    return previous;
}

QString QtFileFilter(const QString &filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // The parts are read in pairs, and an odd trailing part is dropped. "Pics|*.a;*.b|Other|*.c"
    // becomes "Pics (*.a *.b);;Other (*.c)". A pair whose patterns are empty is skipped, and an
    // empty description falls back to the patterns.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1).trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns = patterns.simplified();
        if (patterns.isEmpty())
            continue;
        QString description = parts.at(i).trimmed();
        if (description.isEmpty())
            description = patterns;
        out << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}
