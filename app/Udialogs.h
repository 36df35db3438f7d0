#pragma once
// The one way the program talks to the user through modal dialogs: message boxes, the
// Yes/No question dialog, file-open and file-save dialogs and the folder chooser.
//
// Every caller goes through Dialogs(). The program runs with the Qt implementation
// (QMessageBox, QFileDialog and the question form itself); tests install a scripted one
// (app/Uscripteddialogs.h) that answers from a queue and records what was asked.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QWidget;

// Buttons of a message box; a box offers an OR of them and reports the one pressed.
enum TDialogButton : uint32_t {
    dbNone = 0,
    dbOk = 1,
    dbCancel = 2,
    dbYes = 4,
    dbNo = 8,
    dbAbort = 16,
    dbRetry = 32,
    dbIgnore = 64,
};

enum class TDialogIcon : uint8_t { None, Information, Warning, Error, Question };

struct TMessageBoxRequest
{
    QString caption;
    QString text;
    TDialogIcon icon = TDialogIcon::None;
    uint32_t buttons = dbOk;       // OR of TDialogButton
    uint32_t defaultButton = dbNone; // dbNone: the toolkit's choice
};

// What the question form shows; the form itself is reached through IQuestionForm.
struct TQuestionRequest
{
    QString caption;
    QString question;
    QString explanation;
    bool showCheckBox = false;
};

// The question form as the dialog layer sees it. The form has already laid itself out;
// the layer either runs it modally (the program) or sets its check box and answers
// for the user (tests).
class IQuestionForm
{
public:
    virtual ~IQuestionForm() = default;
    virtual TQuestionRequest Request() const = 0;
    virtual void SetCheckBoxChecked(bool checked) = 0;
    virtual bool CheckBoxChecked() const = 0;
    // Shows the form modally; true when the user answered Yes.
    virtual bool ExecModal() = 0;
};

struct TQuestionAnswer
{
    bool yes = false;
    bool checkBoxChecked = false;
};

// File dialogs. The filter has the program's form "Description|*.a;*.b|Other|*.c"
// (the form of the filter messages of the language files); a Qt filter string
// ("Description (*.a *.b);;Other (*.c)") is accepted as it is.
struct TFileDialogRequest
{
    QString caption;
    QString folder;        // initial folder; "" for the toolkit's choice
    QString fileName;      // proposed file name (save) or selection (open)
    QString filter;
    int filterIndex = 0;   // 0-based entry of the filter selected at start
    QString defaultSuffix; // save: extension added when the user types none ("krvvn5")
    bool confirmOverwrite = true;
};

class IDialogs
{
public:
    virtual ~IDialogs() = default;
    // The button pressed; dbCancel (or dbNo without a Cancel button) when closed otherwise.
    virtual uint32_t MessageBox(QWidget *parent, const TMessageBoxRequest &request) = 0;
    // The answer of the question form; the form's check box ends up in the answer's state.
    virtual TQuestionAnswer Question(IQuestionForm &form) = 0;
    // The chosen file; "" when cancelled.
    virtual QString OpenFile(QWidget *parent, const TFileDialogRequest &request) = 0;
    // The chosen files; empty when cancelled.
    virtual QStringList OpenFiles(QWidget *parent, const TFileDialogRequest &request) = 0;
    // The chosen file; "" when cancelled.
    virtual QString SaveFile(QWidget *parent, const TFileDialogRequest &request) = 0;
    // The chosen folder; "" when cancelled.
    virtual QString ChooseFolder(QWidget *parent, const QString &caption, const QString &folder) = 0;
};

// The installed dialog layer; the Qt one until another is installed.
IDialogs &Dialogs();
// Installs a dialog layer and returns the one it replaces (null: the built-in Qt one).
// Passing null goes back to the Qt layer.
std::shared_ptr<IDialogs> InstallDialogs(std::shared_ptr<IDialogs> dialogs);
// A fresh Qt dialog layer.
std::shared_ptr<IDialogs> MakeQtDialogs();

// "Description|*.a;*.b|Other|*.c" as a Qt filter string; a text without "|" is returned
// as it is (already a Qt filter).
QString QtFileFilter(const QString &filter);
