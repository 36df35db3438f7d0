#pragma once
// Export of a composition's frames as 24-bit BMP files at the display's size, numbered
// through the whole composition from 1. Either all into one folder, the numbers padded to
// the digits of the total ("001.bmp" .. "123.bmp"), or into one folder per spot named
// "[001] name", "[002] name", ..., each padded to the digits of its own spot's frame count
// while the numbers run on across the folders. Special frames are written as their stored
// pixels only.
//
// Names are made by concatenation: nothing in the folder or in a spot's name is read as a
// format, and a spot's name becomes one path component (SpotFolderName), so no file lands
// outside the chosen folder.
//
//   TFrameExport job(composition, folder, bySpot);
//   while (!job.Done()) if (!job.Step()) { show Msg(MsgExportWriteFailed) with job.FailedPath(); break; }
//
// Files written stay when the export ends early (an error or the caller stopping).

#include <QString>

#include <cstdint>

class TComposition;

// The spot's name as one path component: / \ : * ? " < > | and control characters become
// '_', leading dots and trailing blanks and dots go; an empty result is message 170.
QString SpotFolderName(const QString &spotName);
// The decimal number zero-padded to the digits (written in full when it has more).
QString PaddedNumber(unsigned number, int digits);
// The folder of a spot in a by-spot export: "[%03d] " and the spot folder name.
QString SpotFolderOf(int spotNumber, const QString &spotName);

class TFrameExport
{
public:
    // The composition must not change while the export runs.
    TFrameExport(const TComposition &composition, const QString &folder, bool bySpot);

    // Frames in the composition (the export's length).
    unsigned Total() const { return m_total; }
    // Frames handled so far.
    unsigned Handled() const { return m_number - 1; }
    bool Done() const;
    // Writes the next frame (making the spot's folder first in a by-spot export, also for a
    // spot without frames). False when a folder or file could not be written: the export
    // ends, FailedPath names it.
    bool Step();
    const QString &FailedPath() const { return m_failed; }
    // The file the frame of the spot gets (for tests and the caller's messages).
    QString FileName(int spot, unsigned number) const;

private:
    bool EnterSpot();

    const TComposition &m_composition;
    QString m_folder;
    bool m_bySpot = false;
    unsigned m_total = 0;
    unsigned m_number = 1; // the next frame's number
    int m_spot = 0;
    unsigned m_frame = 0;  // within m_spot
    bool m_entered = false;
    QString m_spotFolder;
    QString m_failed;
};
