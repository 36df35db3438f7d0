// The data module of the benchmarks and the dialog layer they run with.
#pragma once

#include "app/Udialogs.h"
#include "model/Uteffect.h"

#include <QSize>
#include <QString>

class TDM;

namespace vx5bench {

// Answers every message box with OK and every other dialog with nothing; a message box is
// printed to stderr as "<program>: message box: <text>" (the runs have none).
class TBenchDialogs final : public IDialogs
{
public:
    uint32_t MessageBox(QWidget *parent, const TMessageBoxRequest &request) override;
    TQuestionAnswer Question(IQuestionForm &form) override;
    QString OpenFile(QWidget *parent, const TFileDialogRequest &request) override;
    QStringList OpenFiles(QWidget *parent, const TFileDialogRequest &request) override;
    QString SaveFile(QWidget *parent, const TFileDialogRequest &request) override;
    QString ChooseFolder(QWidget *parent, const QString &caption, const QString &folder) override;
};

// The data module of the run, made at the first call: its configuration and documents in a
// temporary home of the run's own, the dialogs above installed, English loaded and nothing
// kept at the end (Terminating). Never destroyed.
TDM &Data();

// Shows `first` once and hides it again: the first window shown sets up the style, fonts and
// screen, which is no part of a run's figures.
void ShowFirstWindow(QWidget &first);

// Readies Data()'s generator for a run of a content extractor: a new composition for a
// single-sided rectangular display of `display` pixels (whole modules), the first preset of
// `effect`, the content of `kind` read from `path` with "VX5" written over it; no frames.
void PrepareExtraction(QSize display, eEffectType effect, eContentKind kind, const QString &path);

} // namespace vx5bench
