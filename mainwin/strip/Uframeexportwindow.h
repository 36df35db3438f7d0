#pragma once
// The main window's frame export (File > Export): message 42 when the composition has no
// frames, the folder chooser, then the files (mainwin/strip/Uframeexport.h) with a modal
// progress window whose Cancel stops the export (files written stay). The composition
// cannot change meanwhile; the windows keep painting. A folder or file that cannot be
// written ends the export with a message naming it.

#include <QString>

class QWidget;
class TComposition;

enum class eExportOutcome : uint8_t { NoFrames, Cancelled, Stopped, Failed, Done };

// The progress window shows itself after showAfterMs of work.
eExportOutcome ExportFrames(QWidget *owner, const TComposition &composition, bool bySpot, int showAfterMs = 400);
