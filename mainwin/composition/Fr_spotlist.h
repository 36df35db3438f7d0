#pragma once
// The spot schedule window: the composition's spots as one picture, drawn once when the
// window is made (mainwin/composition/Uspotschedule.h), in a black scroll box over the
// maximised window, with an Ok button below. It applies its texts itself (section
// fSpotList). The main window's action for it stays hidden, so users do not reach it.
//
//   TfSpotList list(owner, DM->Composition);
//   list.exec();   // 1: Ok, 2: Esc

#include <QDialog>

class QAction;
class QLabel;
class QScrollArea;
class QWidget;
class TComposition;

class TfSpotList : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    TfSpotList(QWidget *owner, const TComposition &composition);

    QScrollArea *SB = nullptr;
    QLabel *imSpots = nullptr;
    QWidget *pnlBottom = nullptr;
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;

public slots:
    void reject() override;

private:
    void DrawSchedule(const TComposition &composition);
};
