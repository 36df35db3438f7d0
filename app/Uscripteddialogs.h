#pragma once
// A dialog layer that answers from a script, for tests: queue the answers in the order
// the dialogs will come, run the code, then look at what was asked. A dialog that comes
// with no answer queued, or of another kind than the next answer, throws
// TUnexpectedDialog naming it, so a test never hangs on a modal window.
//
//   auto script = std::make_shared<TScriptedDialogs>();
//   TDialogsScope scope(script);
//   script->AnswerQuestion(false, true);   // No, with "do not ask" checked
//   ... code under test ...
//   EXPECT_EQ(script->Asked().size(), 1u);
//   EXPECT_TRUE(script->AllAnswered());
//
// A real modal dialog runs the event loop while it is shown (QMessageBox::exec, the file
// dialogs, the question form): queued calls, posted events and timers that come due run
// inside it, under the code that showed it. RunEventLoopInDialogs makes every scripted dialog
// do the same for a while before it answers, so that code showing a box is tested with what
// can happen under that box.

#include "app/Udialogs.h"

#include <QEventLoop>
#include <QTimer>

#include <deque>
#include <stdexcept>
#include <utility>
#include <vector>

enum class TDialogKind : uint8_t { MessageBox, Question, OpenFile, OpenFiles, SaveFile, ChooseFolder };

inline const char *DialogKindName(TDialogKind kind)
{
    switch (kind) {
    case TDialogKind::MessageBox:
        return "message box";
    case TDialogKind::Question:
        return "question";
    case TDialogKind::OpenFile:
        return "open file";
    case TDialogKind::OpenFiles:
        return "open files";
    case TDialogKind::SaveFile:
        return "save file";
    case TDialogKind::ChooseFolder:
        return "choose folder";
    }
    return "dialog";
}

class TUnexpectedDialog : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// One dialog as the code under test asked for it.
struct TAskedDialog
{
    TDialogKind kind = TDialogKind::MessageBox;
    QWidget *parent = nullptr;
    QString caption;
    QString text;        // message box text, question, or proposed file name
    QString explanation; // question only
    TDialogIcon icon = TDialogIcon::None;
    uint32_t buttons = dbNone;
    bool checkBoxShown = false;
    QString folder;
    QString filter;
    QString defaultSuffix;
};

class TScriptedDialogs final : public IDialogs
{
public:
    // Queue answers, in the order the dialogs will be shown.
    void AnswerMessageBox(uint32_t button) { Push(TDialogKind::MessageBox).button = button; }
    void AnswerQuestion(bool yes, bool checkBoxChecked = false)
    {
        TAnswer &a = Push(TDialogKind::Question);
        a.yes = yes;
        a.checked = checkBoxChecked;
    }
    void AnswerOpenFile(QString path) { Push(TDialogKind::OpenFile).files = QStringList{std::move(path)}; }
    void AnswerOpenFiles(QStringList paths) { Push(TDialogKind::OpenFiles).files = std::move(paths); }
    void AnswerSaveFile(QString path) { Push(TDialogKind::SaveFile).files = QStringList{std::move(path)}; }
    void AnswerChooseFolder(QString path) { Push(TDialogKind::ChooseFolder).files = QStringList{std::move(path)}; }

    // From now on every dialog runs the event loop for the given time before it answers, as a
    // dialog the user reads for a moment does; a negative time: dialogs answer at once (the
    // default).
    void RunEventLoopInDialogs(int milliseconds = 50) { eventLoopMs = milliseconds; }

    const std::vector<TAskedDialog> &Asked() const { return asked; }
    bool AllAnswered() const { return answers.empty(); }
    size_t Pending() const { return answers.size(); }
    void Clear()
    {
        asked.clear();
        answers.clear();
    }

    uint32_t MessageBox(QWidget *parent, const TMessageBoxRequest &request) override
    {
        TAskedDialog d;
        d.kind = TDialogKind::MessageBox;
        d.parent = parent;
        d.caption = request.caption;
        d.text = request.text;
        d.icon = request.icon;
        d.buttons = request.buttons;
        return Take(std::move(d)).button;
    }

    TQuestionAnswer Question(IQuestionForm &form) override
    {
        const TQuestionRequest request = form.Request();
        TAskedDialog d;
        d.kind = TDialogKind::Question;
        d.caption = request.caption;
        d.text = request.question;
        d.explanation = request.explanation;
        d.checkBoxShown = request.showCheckBox;
        const TAnswer a = Take(std::move(d));
        // The user can only tick a box that is shown.
        if (request.showCheckBox)
            form.SetCheckBoxChecked(a.checked);
        return TQuestionAnswer{a.yes, form.CheckBoxChecked()};
    }

    QString OpenFile(QWidget *parent, const TFileDialogRequest &request) override
    {
        return First(Take(File(TDialogKind::OpenFile, parent, request)).files);
    }
    QStringList OpenFiles(QWidget *parent, const TFileDialogRequest &request) override
    {
        return Take(File(TDialogKind::OpenFiles, parent, request)).files;
    }
    QString SaveFile(QWidget *parent, const TFileDialogRequest &request) override
    {
        return First(Take(File(TDialogKind::SaveFile, parent, request)).files);
    }
    QString ChooseFolder(QWidget *parent, const QString &caption, const QString &folder) override
    {
        TAskedDialog d;
        d.kind = TDialogKind::ChooseFolder;
        d.parent = parent;
        d.caption = caption;
        d.folder = folder;
        return First(Take(std::move(d)).files);
    }

private:
    struct TAnswer
    {
        TDialogKind kind = TDialogKind::MessageBox;
        uint32_t button = dbOk;
        bool yes = false;
        bool checked = false;
        QStringList files;
    };

    TAnswer &Push(TDialogKind kind)
    {
        answers.push_back(TAnswer{});
        answers.back().kind = kind;
        return answers.back();
    }

    static TAskedDialog File(TDialogKind kind, QWidget *parent, const TFileDialogRequest &request)
    {
        TAskedDialog d;
        d.kind = kind;
        d.parent = parent;
        d.caption = request.caption;
        d.text = request.fileName;
        d.folder = request.folder;
        d.filter = request.filter;
        d.defaultSuffix = request.defaultSuffix;
        return d;
    }

    static QString First(const QStringList &files) { return files.isEmpty() ? QString() : files.first(); }

    TAnswer Take(TAskedDialog dialog)
    {
        const TDialogKind kind = dialog.kind;
        const QString what = QStringLiteral("%1 \"%2\": %3")
                                 .arg(QString::fromLatin1(DialogKindName(kind)), dialog.caption, dialog.text);
        asked.push_back(std::move(dialog));
        RunEventLoopWhileShown();
        if (answers.empty())
            throw TUnexpectedDialog("unexpected " + what.toStdString() + " (no answer queued)");
        if (answers.front().kind != kind) {
            throw TUnexpectedDialog("unexpected " + what.toStdString() + " (next answer is for a " +
                                    DialogKindName(answers.front().kind) + ")");
        }
        TAnswer a = std::move(answers.front());
        answers.pop_front();
        return a;
    }

    // What a shown modal dialog does until the user answers it.
    void RunEventLoopWhileShown() const
    {
        if (eventLoopMs < 0)
            return;
        QEventLoop loop;
        QTimer::singleShot(eventLoopMs, &loop, &QEventLoop::quit);
        loop.exec();
    }

    std::vector<TAskedDialog> asked;
    std::deque<TAnswer> answers;
    int eventLoopMs = -1;
};

// Installs a dialog layer for the lifetime of the scope and puts the previous one back.
class TDialogsScope
{
public:
    explicit TDialogsScope(std::shared_ptr<IDialogs> dialogs) : previous(InstallDialogs(std::move(dialogs))) {}
    ~TDialogsScope() { InstallDialogs(previous); }
    TDialogsScope(const TDialogsScope &) = delete;
    TDialogsScope &operator=(const TDialogsScope &) = delete;

private:
    std::shared_ptr<IDialogs> previous;
};
