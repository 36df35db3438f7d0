#pragma once
// The records a composition upload sends besides the frame packets: the schedule block
// (picture size, spot count, frames per spot and the mode's timing) and the spot header
// (name and number), and the single-byte code page in which spot names reach a controller.

#include <QByteArray>
#include <QString>

#include <cstdint>

class TComposition;

// Size of the schedule block and of the spot header.
constexpr int ScheduleBlockLength = 8761;
constexpr int SpotHeaderLength = 70;
// Bytes of the spot header that hold the name; the last of them always stays 0.
constexpr int SpotNameFieldLength = 68;

// Code page of the spot names sent to controllers: a setting, Windows-1250 for a Polish
// user interface and Windows-1252 otherwise.
enum eDeviceCodePage : uint8_t {
    dcpWindows1252 = 0,
    dcpWindows1250 = 1,
};

// The current setting (Windows-1252 until the settings change it). Safe to read from the
// sender thread while the user-interface thread changes it.
eDeviceCodePage DeviceCodePage();
void SetDeviceCodePage(eDeviceCodePage codePage);
// The code page that goes with a language code of the program ("PL" gives Windows-1250).
eDeviceCodePage DeviceCodePageForLanguage(const QString &languageCode);
// iconv's name of the code page ("WINDOWS-1250", "WINDOWS-1252").
const char *DeviceCodePageName(eDeviceCodePage codePage);
// The code page of a name such as "windows-1250" (any letter case). False, with codePage
// unchanged, for a name that is not one of the two.
bool DeviceCodePageFromName(const QString &name, eDeviceCodePage &codePage);

// The 70-byte spot header: the name in the code page from byte 0 (at most 67 bytes, the
// rest 0), the number big-endian in bytes 68-69.
void BuildSpotHeader(const QString &name, uint16_t number, eDeviceCodePage codePage, QByteArray &header);

// The 8,761-byte schedule block of a composition. False (and an empty block) for a
// composition of more than 512 spots, which the block cannot describe.
bool BuildCompositionScheduleBlock(const TComposition &composition, QByteArray &block);
