#pragma once
// The open-picture dialog shared by every window that lets the user choose a picture file
// (image chooser, counting, special-frame editor): the picture files the program reads,
// starting in the folder of the last picture chosen (the documents folder at first).
// Through the dialog seam (app/Udialogs.h), so tests script it.

#include <QString>

class QWidget;

// The chosen file; "" when the user cancels.
QString RunOpenPictureDialog(QWidget *parent);
